-- Expense and extra-income invoices. Created here because the document counter of the shared
-- routines reads them; the expenses subsystem maintains them.

CREATE TABLE GASTOSINGRESOS (
    CODIGO                    INTEGER NOT NULL PRIMARY KEY,
    TIPO                      VARCHAR(7) NOT NULL,
    DESCRIPCION               VARCHAR(40) NOT NULL,
    FECHAALTA                 DATE,
    NUMFACTURA                VARCHAR(20),
    CODCOMUNIDAD              INTEGER NOT NULL,
    CODPROVEEDOR              INTEGER,
    CUENTACONTABLE            VARCHAR(7) NOT NULL,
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
    -- Two characters of the year and a six-digit counter of the community (DAME_CONTADOR_DOCUMENTO).
    CONTADOR_DOCUMENTO        VARCHAR(8),
    COMENTARIOS               VARCHAR(500),
    CODCONSUMO                INTEGER,
    CODIGOLIQUIDACION         INTEGER,
    REMESA                    INTEGER,
    DESGRUPO                  VARCHAR(40),
    PAGADO_CIERRE             NUMERIC(18,4) DEFAULT 0
);

CREATE INDEX IX_GASTOSINGRESOS_CONTADOR ON GASTOSINGRESOS (CODCOMUNIDAD, CONTADOR_DOCUMENTO);

-- The one sequence of the table: the dialogs that post with the generator and the windows that
-- call COD_GASTOINGRESO draw from it alike.
CREATE SEQUENCE GEN_GASTOS;

-- The routines this script defined now live in their own files, under rutinas/.
