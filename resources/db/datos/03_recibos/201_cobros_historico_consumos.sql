-- Payments of a receipt, the receipt history, the community's balance of rights and
-- obligations, and the metered-consumption campaigns with their readings.
--
-- ELIMINACOBRO (ICODRECAUDACION, IFECHA, DEVOLUCION): removes the receipt's last payment (the
-- COBRO_BASE row with the highest CODCOBROBASE) and lowers what the receipt has paid by its
-- amount: AEUROIMPORTE by the whole amount, AEUROIVA by as much of it as the VAT paid holds and
-- AEUROPRINCIPAL by the rest; the items (ATRIVAR_GASTOS) give back the amount from the last
-- item paid to the first. A receipt without payments is left as it is, so a caller that loops
-- "while paid" must stop when a call lowers nothing. IFECHA and DEVOLUCION are kept for the
-- callers that record a bank return; nothing here depends on them.
--   Paid 60.00 of 100.00 in two payments, 40.00 then 20.00: one call leaves 40.00 paid and one
--   payment; a second leaves 0.00 and none; a third changes nothing.
--
-- SPVOLUNTA_HIST (CODRECAUDACION, FECHA, MAQUINA, MOVIMIENTO, IMPORTE, CODCUENTACLI): one
-- history line; the account is kept beside it.

CREATE TABLE COBRO_BASE (
    CODCOBROBASE              INTEGER NOT NULL PRIMARY KEY,
    CODRECAUDACION            INTEGER NOT NULL,
    FECHACOBRO                TIMESTAMP NOT NULL,
    EUROIMPORTE               NUMERIC(18,4) NOT NULL,
    CODCUENTACOBRO            INTEGER,
    COMPENSACION              CHAR(1) DEFAULT 'N',
    FECHAENTREGA              TIMESTAMP,
    CONSTRAINT FK_COBRO_BASE_RECIBO FOREIGN KEY (CODRECAUDACION)
        REFERENCES VOLUNTA (CODRECAUDACION) ON DELETE CASCADE
);

CREATE SEQUENCE GEN_COBRO_BASE;

CREATE TABLE VOLUNTA_HISTORICO (
    CODIGO                    INTEGER NOT NULL PRIMARY KEY,
    CODRECAUDACION            INTEGER NOT NULL,
    FECHA                     TIMESTAMP,
    MAQUINA                   VARCHAR(50),
    -- Wider than the 50 characters of the texts, which reach 51 with a ten-digit account.
    MOVIMIENTO                VARCHAR(60),
    IMPORTE                   NUMERIC(18,4),
    CODCUENTACOBRO            INTEGER,
    CONSTRAINT FK_VOLUNTA_HISTORICO_RECIBO FOREIGN KEY (CODRECAUDACION)
        REFERENCES VOLUNTA (CODRECAUDACION) ON DELETE CASCADE
);

CREATE INDEX IX_VOLUNTA_HISTORICO_RECIBO ON VOLUNTA_HISTORICO (CODRECAUDACION);

CREATE SEQUENCE GEN_VOLUNTA_HISTORICO;

-- Balance of rights and obligations of a community (one row per community, made when first
-- written). The pending receipts (SALDOPENDIENTE) are kept by ACTUREMESAS.
CREATE TABLE CUENTAS_COMUNIDAD (
    CODCOMUNIDAD              INTEGER NOT NULL PRIMARY KEY,
    SALDOCAJA                 NUMERIC(18,4) DEFAULT 0,
    SALDOADMINISTRADOR        NUMERIC(18,4) DEFAULT 0,
    SALDOCUENTA               NUMERIC(18,4) DEFAULT 0,
    SALDOPENDIENTE            NUMERIC(18,4) DEFAULT 0,
    SALDOVARIOS               NUMERIC(18,4) DEFAULT 0,
    DEUDAFONDO                NUMERIC(18,4) DEFAULT 0,
    DEUDAPROVEEDOR            NUMERIC(18,4) DEFAULT 0,
    DEUDAIRPF                 NUMERIC(18,4) DEFAULT 0,
    DEUDASEGSOCIAL            NUMERIC(18,4) DEFAULT 0,
    DEUDAVARIOS               NUMERIC(18,4) DEFAULT 0
);

-- Reading campaigns of a community; an active one (ACTIVA "S") enters the next receipts.
CREATE TABLE CONSUMO (
    CODIGO                    INTEGER NOT NULL PRIMARY KEY,
    CODCOMUNIDAD              INTEGER,
    FECHALECTURA              TIMESTAMP,
    OPERADOR                  VARCHAR(45),
    DESCRIPCION               VARCHAR(45) NOT NULL,
    IMPORTEFIJO               NUMERIC(18,4) DEFAULT 0,
    IMPORTEMINIMO             NUMERIC(18,4) DEFAULT 0,
    ACTIVA                    D_SINO,
    CODIGOARRASTRA            INTEGER,
    CUENTACONTABLE            VARCHAR(7)
);

CREATE INDEX IX_CONSUMO_COMUNIDAD ON CONSUMO (CODCOMUNIDAD, ACTIVA);

CREATE SEQUENCE GEN_CONSUMO_ID;

-- One reading per property and campaign.
CREATE TABLE CONSUMO_LECTURAS (
    CODIGO                    INTEGER NOT NULL PRIMARY KEY,
    CODCONSUMO                INTEGER NOT NULL,
    CODINMUEBLE               INTEGER NOT NULL,
    LECTURAANT                NUMERIC(18,4) DEFAULT 0,
    LECTURAACT                NUMERIC(18,4) DEFAULT 0,
    CONSUMO                   NUMERIC(18,4) DEFAULT 0,
    IMPORTE                   NUMERIC(18,4) DEFAULT 0,
    IMPORTE_TARIFA            NUMERIC(18,4) DEFAULT 0,
    DEPARTAMENTO              VARCHAR(20),
    CONSTRAINT FK_CONSUMO_LECTURAS_CONSUMO FOREIGN KEY (CODCONSUMO)
        REFERENCES CONSUMO (CODIGO) ON DELETE CASCADE
);

CREATE INDEX IX_CONSUMO_LECTURAS_INMUEBLE ON CONSUMO_LECTURAS (CODINMUEBLE, CODCONSUMO);

CREATE SEQUENCE GEN_CODCONSULECT;

-- The routines this script defined now live in their own files, under rutinas/.
