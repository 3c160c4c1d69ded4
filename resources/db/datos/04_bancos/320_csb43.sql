-- Imported Norm 43 account statements: one header per statement of a known account, one
-- detail row per movement; deleting a header deletes its movements.
--
-- COD_CSB43CABECERA, COD_CSB43DETALLE -> CODIGO: the next keys.

CREATE SEQUENCE GEN_CSB43CABECERA;
CREATE SEQUENCE GEN_CSB43DETALLE;

CREATE TABLE CSB43_CABECERA (
    CODIGO                    INTEGER NOT NULL PRIMARY KEY,
    CODCOMUNIDAD              INTEGER,
    CODCUENTACLIENTE          INTEGER,
    BANCO                     CHAR(4),
    SUCURSAL                  CHAR(4),
    CUENTA                    CHAR(10),
    FECHAINICIO               DATE,
    FECHAFIN                  DATE,
    SALDO_DEBE                NUMERIC(18,4) DEFAULT 0,
    SALDO_HABER               NUMERIC(18,4) DEFAULT 0,
    NOMBRE_CLIENTE            VARCHAR(35),
    CONTABILIZADO             CHAR(1) DEFAULT 'N'
);

CREATE INDEX IX_CSB43_CABECERA_CUENTA ON CSB43_CABECERA (BANCO, SUCURSAL, CUENTA, FECHAINICIO);
-- Deleting a community deletes its statements.
CREATE INDEX IX_CSB43_CABECERA_COMUNIDAD ON CSB43_CABECERA (CODCOMUNIDAD);

CREATE TABLE CSB43_DETALLE (
    CODIGO                    INTEGER NOT NULL PRIMARY KEY,
    CODCABECERA               INTEGER NOT NULL,
    BANCO                     CHAR(4),
    FECHAOPERACION            DATE,
    FECHAVALOR                DATE,
    CODCONCEPTO               CHAR(2),
    CODCONCEPTO_PROPIO        CHAR(3),
    DESCONCEPTO               VARCHAR(50),
    IMPORTE_DEBE              NUMERIC(18,4) DEFAULT 0,
    IMPORTE_HABER             NUMERIC(18,4) DEFAULT 0,
    NUMDOC                    CHAR(10),
    REFERENCIA1               CHAR(12),
    REFERENCIA2               CHAR(16),
    CONTABILIZAR              CHAR(1),
    CUENTACONTA               VARCHAR(7),
    CODPROVEEDOR              INTEGER,
    CONSTRAINT FK_CSB43_DETALLE_CABECERA FOREIGN KEY (CODCABECERA)
        REFERENCES CSB43_CABECERA (CODIGO) ON DELETE CASCADE
);

-- The routines this script defined now live in their own files, under rutinas/.
