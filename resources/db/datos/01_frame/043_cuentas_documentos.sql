-- The office's chart of ledger accounts, and the predefined document types that expense
-- invoices, bank returns and fee invoices take their description from.

CREATE TABLE CONTA_CUENTAS (
    CODIGO       INTEGER NOT NULL PRIMARY KEY,
    -- What every CUENTACONTABLE column stores: one account per number.
    CUENTA       VARCHAR(7) NOT NULL,
    DESCRIPCION  VARCHAR(40),
    CONSTRAINT UQ_CONTA_CUENTAS_CUENTA UNIQUE (CUENTA)
);

CREATE SEQUENCE GEN_CONTA_CUENTAS_ID;

CREATE INDEX IX_GASTOSINGRESOS_CUENTA ON GASTOSINGRESOS (CUENTACONTABLE);
CREATE INDEX IX_ATRIVAR_GASTOS_CUENTA ON ATRIVAR_GASTOS (CUENTACONTABLE);

CREATE EXCEPTION E_CUENTA_EN_USO 'La cuenta contable está en uso en facturas o conceptos de recibos';

-- The opening-balance account that the bank accounts' first movement is posted to.
APLICAR RUTINA disparadores/CONTA_CUENTAS_BI;

INSERT INTO CONTA_CUENTAS (CUENTA, DESCRIPCION) VALUES ('7510001', 'APERTURA INICIAL');

CREATE TABLE DOCUMENTOS (
    CODIGO      INTEGER NOT NULL PRIMARY KEY,
    -- The column is spelt so.
    DESCIPCION  VARCHAR(35)
);

CREATE SEQUENCE GEN_DOCUMENTOS;

-- The routines this script defined now live in their own files, under rutinas/.
