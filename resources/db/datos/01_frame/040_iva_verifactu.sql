-- Tax rates, and the invoice-register settings whose issuer name and tax identifier follow
-- the company record.

CREATE TABLE COMUN_IVA (
    CODIGO       INTEGER NOT NULL PRIMARY KEY,
    DESCRIPCION  VARCHAR(40),
    -- A rate in percent ("21", "10,5"): a percentage, so fixed point as every percentage.
    PORCENTAJE   NUMERIC(9,4)
);

CREATE SEQUENCE GEN_COMUN_IVA;

-- One row (CODIGO 1) that the invoice-register settings window inserts when it first opens
-- and deletes again when it is closed unsaved; no row means the register is switched off.
CREATE TABLE VERIFACTU (
    CODIGO            INTEGER NOT NULL PRIMARY KEY,
    DESTIPOFACTURA    VARCHAR(100),
    TIPOFACTURA       VARCHAR(2),
    IMPUESTO          VARCHAR(30),
    EMPRESA_OBLIGADA  VARCHAR(1),
    FECHAINICIO       DATE,
    MOTIVOEXENCION    VARCHAR(1),
    EMPRESA_NOMBRE    VARCHAR(100),
    EMPRESA_CIF       VARCHAR(15),
    DISPOSITIVO       VARCHAR(100)
);

-- Every change of the settings is kept: the tax agency may ask what the register said when.
CREATE TABLE VERIFACTU_LOGS (
    CODIGO             INTEGER NOT NULL PRIMARY KEY,
    TIPOFACTURA        VARCHAR(2),
    IMPUESTO           VARCHAR(30),
    EMPRESA_OBLIGADA   VARCHAR(1),
    MOTIVOEXENCION     VARCHAR(1),
    FECHAINICIO        DATE,
    EMPRESA_CIF        VARCHAR(15),
    EMPRESA_NOMBRE     VARCHAR(100),
    DISPOSITIVO        VARCHAR(100),
    FECHAMODIFICACION  TIMESTAMP
);

CREATE SEQUENCE GEN_VERIFACTU_LOGS;

-- The mail password of the company is kept encrypted (nonce, cipher text and tag in base64
-- after a version prefix), which is longer than the typed password.
ALTER TABLE EMPRESA ALTER COLUMN M_CLAVE TYPE VARCHAR(256);

-- The routines this script defined now live in their own files, under rutinas/.
