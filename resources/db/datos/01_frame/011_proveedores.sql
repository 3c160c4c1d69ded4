-- Suppliers, shared by all communities. Read by the pickers of the frame before the expenses
-- subsystem that maintains them.

CREATE TABLE PROVEEDORES (
    CODIGO                    INTEGER NOT NULL PRIMARY KEY,
    EMPRESA                   VARCHAR(50) NOT NULL,
    CONTACTO                  VARCHAR(50),
    DOMICILIO                 VARCHAR(50),
    POBLACION                 VARCHAR(30),
    PROVINCIA                 VARCHAR(50),
    CODPOSTAL                 VARCHAR(8),
    TELEFONO                  VARCHAR(15),
    FAX                       VARCHAR(13),
    MOVIL                     VARCHAR(13),
    EMAIL                     VARCHAR(60),
    WWW                       VARCHAR(40),
    CIF                       VARCHAR(15),
    -- Spelt so since the first version of the program.
    OBERVACIONES              BLOB SUB_TYPE TEXT,
    IBAN                      VARCHAR(4),
    BANCO                     VARCHAR(4),
    SUCURSAL                  VARCHAR(4),
    CUENTA1                   VARCHAR(4),
    CUENTA2                   VARCHAR(4),
    CUENTA3                   VARCHAR(10),
    DC                        VARCHAR(2),
    CUENTA                    VARCHAR(10),
    CUENTA_AMERICA            VARCHAR(25),
    EN_347                    CHAR(1),
    MARCA                     CHAR(1)
);

CREATE SEQUENCE GEN_COD_PROVEEDOR;

-- The routines this script defined now live in their own files, under rutinas/.
