-- Receipt printing: the community's counter-collection settings (CSB57), the print-ready
-- receipt rows (IMP_RECIBO) with their key procedure, and the concept items of a receipt as
-- the printing reads them.

-- Counter-collection settings of a community: one row per community.
CREATE TABLE CSB57 (
    CODCOMUNIDAD              INTEGER NOT NULL PRIMARY KEY,
    EMISORA                   VARCHAR(8),
    SUFIJO                    VARCHAR(3),
    PLAZO_PAGO                INTEGER DEFAULT 0,
    BANCOS                    VARCHAR(100)
);

-- One print-ready row per prepared receipt. A per-connection table: each workstation sees
-- and deletes only its own rows, and they last until the connection deletes them or closes.
-- A print run empties it, prepares its receipts and reads every row back in key order.
CREATE GLOBAL TEMPORARY TABLE IMP_RECIBO (
    CODIGO                    INTEGER NOT NULL PRIMARY KEY,
    NUMERORECIBO              VARCHAR(10),
    FECHAEMISION              TIMESTAMP,
    CONCEPTO1                 VARCHAR(60),
    CONCEPTO2                 VARCHAR(60),
    CONCEPTO3                 VARCHAR(60),
    CONCEPTO4                 VARCHAR(60),
    CONCEPTO5                 VARCHAR(60),
    CONCEPTO6                 VARCHAR(60),
    CONCEPTO7                 VARCHAR(60),
    CONCEPTO8                 VARCHAR(60),
    CONCEPTO9                 VARCHAR(60),
    CONCEPTO10                VARCHAR(60),
    CONCEPTO11                VARCHAR(60),
    CONCEPTO12                VARCHAR(60),
    CODIGOCLIENTE             INTEGER,
    NOMBRECLIENTE             VARCHAR(50),
    DOMICILIOCLIENTE          VARCHAR(60),
    POBLACIONCLIENTE          VARCHAR(30),
    CPYPROVINCIACLIENTE       VARCHAR(40),
    IMPORTE                   NUMERIC(18,4),
    PRINCIPAL                 NUMERIC(18,4),
    IVA                       NUMERIC(18,4),
    NOMBRECOMUNIDAD           VARCHAR(50),
    DOMICILIOCOMUNIDAD        VARCHAR(60),
    POBLACIONCOMUNIDAD        VARCHAR(30),
    CPYPROVINCIACOMUNIDAD     VARCHAR(40),
    TEXTOREMESA               VARCHAR(90),
    DEPARTAMENTO              VARCHAR(100),
    CONCEPTO13                VARCHAR(60),
    CONCEPTO14                VARCHAR(60),
    CONCEPTO15                VARCHAR(60),
    CONCEPTO16                VARCHAR(60),
    CONCEPTO17                VARCHAR(60),
    CONCEPTO18                VARCHAR(60),
    CONCEPTO19                VARCHAR(60),
    CONCEPTO20                VARCHAR(60),
    EMISORA                   VARCHAR(8),
    SUFIJO                    VARCHAR(3),
    PLAZO_PAGO                TIMESTAMP,
    IDENTIFICACION            VARCHAR(6),
    CODIGOBARRAS              VARCHAR(46),
    DC                        VARCHAR(2),
    BANCOS                    VARCHAR(100),
    CUENTA_CARGO              VARCHAR(50),
    COMUNIDAD_NIF             VARCHAR(15),
    CLIENTE_DOMICILIACION     VARCHAR(40),
    AEUROIMPORTE              NUMERIC(18,4),
    NIFCLIENTE                VARCHAR(15),
    CODIGO_CLIENTE            INTEGER,
    CODIGO_COMUNIDAD          INTEGER,
    CODIGO_PROPIEDAD          INTEGER,
    -- The receipt the row was prepared from (for the layouts that read its items).
    CODRECAUDACION            INTEGER
) ON COMMIT PRESERVE ROWS;

CREATE SEQUENCE GEN_IMP_RECIBO;

-- The routines this script defined now live in their own files, under rutinas/.
