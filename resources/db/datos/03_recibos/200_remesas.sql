-- Issuing batches and what is frozen with each batch when it is issued: the budget's expense
-- lines, the community's receipt concepts and the expense detail that the receipt layouts and
-- the settlement printouts read. A batch owns its receipts, a receipt its lines, a line its
-- items: deleting a batch (or one receipt) takes everything under it, so nothing is orphaned.

CREATE TABLE REMESAS (
    CODREMESAS                INTEGER NOT NULL PRIMARY KEY,
    CODCOMUNIDAD              INTEGER,
    TEXTOREMESA               VARCHAR(50),
    FECHAEMISION              DATE,
    FECHACARGO                DATE,
    NUMERORECIBOS             INTEGER DEFAULT 0,
    EUROTOTAL                 NUMERIC(18,4) DEFAULT 0,
    FALTA                     DATE,
    SOLOCONSUMOS              D_SINO,
    PAGOAUTOMATICO            D_SINO,
    APLICADO_DOMI             D_SINO,
    MARCA                     CHAR(1),
    -- "S" once a full run has advanced the budget's payments for this batch (so that deleting
    -- the batch puts back only what was advanced).
    PRESUPUESTO_AVANZADO      D_SINO
);

CREATE DESCENDING INDEX IX_REMESAS_COMUNIDAD ON REMESAS (CODCOMUNIDAD, CODREMESAS);

CREATE SEQUENCE GEN_CODREMESAS;

ALTER TABLE VOLUNTA ADD CONSTRAINT FK_VOLUNTA_REMESA FOREIGN KEY (CODREMESAS)
    REFERENCES REMESAS (CODREMESAS) ON DELETE CASCADE;
ALTER TABLE ATRIVAR_R ADD CONSTRAINT FK_ATRIVAR_R_RECIBO FOREIGN KEY (CODRECAUDACION)
    REFERENCES VOLUNTA (CODRECAUDACION) ON DELETE CASCADE;
ALTER TABLE ATRIVAR_GASTOS ADD CONSTRAINT FK_ATRIVAR_GASTOS_LINEA FOREIGN KEY (CODTRIVAR_R)
    REFERENCES ATRIVAR_R (CODTRIVAR_R) ON DELETE CASCADE;

-- The budget's expense lines as they stood when the batch was issued (one row per line of the
-- community's active budget). GRUPO1..6 and SUMAGRUPO1..6 are the amounts of the line and of
-- its group spread over the first six groups of the budget, for the receipt layouts.
CREATE TABLE REMESA_GASTOSCOMUNIDAD (
    CODREMESAS                INTEGER NOT NULL,
    CODIGO                    INTEGER NOT NULL,
    CODPRESUPUESTO            INTEGER NOT NULL,
    CODCOMUNIDAD              INTEGER NOT NULL,
    CODCONCEPTO               INTEGER NOT NULL,
    TIPO                      VARCHAR(7),
    DESCRIPCION               VARCHAR(40),
    EUROIMPORTE               NUMERIC(18,4),
    REMESA                    INTEGER,
    COBROAUTOMATICO           CHAR(1),
    IMPORTE_PRORRATEADO       NUMERIC(18,4),
    CUENTACONTABLE            VARCHAR(7),
    GRUPO1                    NUMERIC(18,4) DEFAULT 0,
    GRUPO2                    NUMERIC(18,4) DEFAULT 0,
    GRUPO3                    NUMERIC(18,4) DEFAULT 0,
    GRUPO4                    NUMERIC(18,4) DEFAULT 0,
    GRUPO5                    NUMERIC(18,4) DEFAULT 0,
    GRUPO6                    NUMERIC(18,4) DEFAULT 0,
    SUMAGRUPO1                NUMERIC(18,4) DEFAULT 0,
    SUMAGRUPO2                NUMERIC(18,4) DEFAULT 0,
    SUMAGRUPO3                NUMERIC(18,4) DEFAULT 0,
    SUMAGRUPO4                NUMERIC(18,4) DEFAULT 0,
    SUMAGRUPO5                NUMERIC(18,4) DEFAULT 0,
    SUMAGRUPO6                NUMERIC(18,4) DEFAULT 0,
    CONSTRAINT PK_REMESA_GASTOSCOMUNIDAD PRIMARY KEY (CODREMESAS, CODCOMUNIDAD, CODPRESUPUESTO, CODCONCEPTO, CODIGO),
    CONSTRAINT FK_REMESA_GASTOS_REMESA FOREIGN KEY (CODREMESAS)
        REFERENCES REMESAS (CODREMESAS) ON DELETE CASCADE
);

-- The community's receipt concepts as they stood when the batch was issued.
CREATE TABLE REMESA_COMUNIDAD_CONCEPTOS (
    CODREMESAS                INTEGER NOT NULL,
    CODCOMUNIDAD              INTEGER NOT NULL,
    CODIGO                    INTEGER NOT NULL,
    DESCONCEPTO               VARCHAR(40),
    CUENTACONTABLE            VARCHAR(7),
    ACTIVO                    CHAR(1),
    TOTAL                     NUMERIC(18,4) DEFAULT 0,
    CONSTRAINT PK_REMESA_COMUNIDAD_CONCEPTOS PRIMARY KEY (CODREMESAS, CODIGO),
    CONSTRAINT FK_REMESA_CONCEPTOS_REMESA FOREIGN KEY (CODREMESAS)
        REFERENCES REMESAS (CODREMESAS) ON DELETE CASCADE
);

-- The expense detail behind the batch: one row per budget expense line (GRUPO = its group,
-- DESCONCEPTO = the group's text, DESGASTO = the line's text), dated the batch's issue date.
CREATE TABLE REMESA_COMUNIDAD_CONCEPTOS_DET (
    CODREMESAS                INTEGER NOT NULL,
    LINEA                     INTEGER NOT NULL,
    FECHA                     DATE,
    GRUPO                     INTEGER,
    DESCONCEPTO               VARCHAR(100),
    DESGASTO                  VARCHAR(40),
    CUENTACONTABLE            VARCHAR(7),
    IMPORTE                   NUMERIC(18,4) DEFAULT 0,
    CONSTRAINT PK_REMESA_CONCEPTOS_DET PRIMARY KEY (CODREMESAS, LINEA),
    CONSTRAINT FK_REMESA_CONCEPTOS_DET_REMESA FOREIGN KEY (CODREMESAS)
        REFERENCES REMESAS (CODREMESAS) ON DELETE CASCADE
);

-- The routines this script defined now live in their own files, under rutinas/.
