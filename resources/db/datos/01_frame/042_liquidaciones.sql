-- Settlements of a community: the closings ("S") and the provisional ones ("N") that the
-- settlement reports create for printing, with the invoices each one keeps. Created here
-- because the ledger-account window reads them; the settlements subsystem fills them.

CREATE TABLE LIQUIDACIONES (
    CODIGO           INTEGER NOT NULL PRIMARY KEY,
    CODCOMUNIDAD     INTEGER,
    FECHAINICIO      DATE,
    FECHAFIN         DATE,
    CERRADA          VARCHAR(1) DEFAULT 'N',
    FECHACREACION    TIMESTAMP,
    MAQUINA          VARCHAR(50),
    NUEVO_FORMATO    VARCHAR(1),
    INDIVIDUALIZADO  VARCHAR(1)
);

CREATE INDEX IX_LIQUIDACIONES_COMUNIDAD ON LIQUIDACIONES (CODCOMUNIDAD);

-- The invoices as a settlement kept them: every column of GASTOSINGRESOS, CODIGO being the
-- live invoice's code and CODIGOLIQUIDACION the settlement. They go with their settlement.
CREATE TABLE LIQUIDACIONES_GAS_ING (
    CODIGO                    INTEGER NOT NULL,
    TIPO                      VARCHAR(7),
    DESCRIPCION               VARCHAR(40),
    FECHAALTA                 DATE,
    NUMFACTURA                VARCHAR(20),
    CODCOMUNIDAD              INTEGER,
    CODPROVEEDOR              INTEGER,
    CUENTACONTABLE            VARCHAR(7),
    EUROPRINCIPAL             NUMERIC(18,4),
    PORCENTAJEIVA             NUMERIC(9,4),
    PORCENTAJEIRPF            NUMERIC(9,4),
    EUROIVA                   NUMERIC(18,4),
    EUROIRPF                  NUMERIC(18,4),
    EUROIMPORTE               NUMERIC(18,4),
    AEUROPRINCIPAL            NUMERIC(18,4) DEFAULT 0,
    AEUROIVA                  NUMERIC(18,4) DEFAULT 0,
    AEUROIRPF                 NUMERIC(18,4) DEFAULT 0,
    AEUROIMPORTE              NUMERIC(18,4) DEFAULT 0,
    FECHACOBRO                DATE,
    CODCUENTACOBRO            INTEGER,
    CODINMUEBLE               INTEGER,
    CONTADOR_DOCUMENTO        VARCHAR(8),
    COMENTARIOS               VARCHAR(500),
    CODCONSUMO                INTEGER,
    CODIGOLIQUIDACION         INTEGER NOT NULL,
    REMESA                    INTEGER,
    DESGRUPO                  VARCHAR(40),
    PAGADO_CIERRE             NUMERIC(18,4) DEFAULT 0,
    CONSTRAINT PK_LIQUIDACIONES_GAS_ING PRIMARY KEY (CODIGOLIQUIDACION, CODIGO),
    CONSTRAINT FK_LIQUIDACIONES_GAS_ING_LIQ FOREIGN KEY (CODIGOLIQUIDACION)
        REFERENCES LIQUIDACIONES (CODIGO) ON DELETE CASCADE
);

CREATE INDEX IX_LIQ_GAS_ING_CUENTA ON LIQUIDACIONES_GAS_ING (CUENTACONTABLE);
