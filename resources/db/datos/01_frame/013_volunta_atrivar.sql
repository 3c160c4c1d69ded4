-- Receipts, their concept lines and the accounting items of each line. Created here because
-- the shared routines (property names) and the data module (receipt concepts) read them; the
-- receipts subsystem adds the issuing procedures, which draw from the same generators.

CREATE TABLE VOLUNTA (
    CODRECAUDACION            INTEGER NOT NULL PRIMARY KEY,
    CODREMESAS                INTEGER,
    CODCOMUNIDAD              INTEGER,
    DESCOMUNIDAD              VARCHAR(40),
    CODCLIENTE                INTEGER,
    APEYNOM                   VARCHAR(50),
    NIF                       VARCHAR(15),
    DIRSIGLA                  VARCHAR(2),
    DIR                       VARCHAR(90),
    DIRNUM                    VARCHAR(15),
    DIRPISO                   VARCHAR(4),
    DIRLETRA                  VARCHAR(4),
    POBLACION                 VARCHAR(30),
    PROVINCIA                 VARCHAR(35),
    CODPOSTAL                 VARCHAR(8),
    PAIS                      VARCHAR(60),
    DEPARTAMENTO              VARCHAR(100),
    CODCUENTACOBRO            INTEGER,
    IBAN                      VARCHAR(4),
    BANCO                     VARCHAR(4),
    SUCURSAL                  VARCHAR(4),
    DC                        VARCHAR(2),
    CUENTA                    VARCHAR(10),
    CUENTA1                   VARCHAR(4),
    CUENTA2                   VARCHAR(4),
    CUENTA3                   VARCHAR(10),
    CUENTA_AMERICA            VARCHAR(25),
    TITULAR                   VARCHAR(50),
    REFDOMICI                 VARCHAR(11),
    DCREFDOMI                 VARCHAR(1),
    REFRECIBO                 VARCHAR(10),
    DCREFRECI                 VARCHAR(2),
    FECHAEMISION              DATE,
    FECHACARGO                DATE,
    MESEMISION                SMALLINT,
    ANOEMISION                SMALLINT,
    EUROPRINCIPAL             NUMERIC(18,4),
    EUROIVA                   NUMERIC(18,4),
    EUROIMPORTE               NUMERIC(18,4),
    -- Paid so far: a receipt starts unpaid whoever inserts it.
    AEUROPRINCIPAL            NUMERIC(18,4) DEFAULT 0,
    AEUROIVA                  NUMERIC(18,4) DEFAULT 0,
    AEUROIMPORTE              NUMERIC(18,4) DEFAULT 0,
    CODPRESUPUESTO            INTEGER,
    FECHABAJA                 DATE,
    MOTIVOBAJA                VARCHAR(60),
    DEVUELTO                  CHAR(1),
    FECHADEVOLUCION           DATE,
    MOTIVODEVOLUCION          VARCHAR(45),
    CODIGOLIQUIDACION         INTEGER,
    CODREMESA_BANCARIA        INTEGER,
    MARCA                     CHAR(1),
    RECLAMADO_JUDICIAL        CHAR(1),
    IMPORTE_AUX               NUMERIC(18,4)
);

CREATE INDEX IX_VOLUNTA_COMUNIDAD ON VOLUNTA (CODCOMUNIDAD);
CREATE INDEX IX_VOLUNTA_REMESA ON VOLUNTA (CODREMESAS);
CREATE INDEX IX_VOLUNTA_CLIENTE ON VOLUNTA (CODCLIENTE);

CREATE TABLE ATRIVAR_R (
    CODTRIVAR_R               INTEGER NOT NULL PRIMARY KEY,
    CODRECAUDACION            INTEGER,
    CODINMUEBLE               INTEGER,
    CODCONCEPTO               INTEGER,
    DESCONCEPTO               VARCHAR(100),
    EUROIMPORTE               NUMERIC(18,4),
    PORCENTAJE                NUMERIC(9,4),
    LECTURAANT                NUMERIC(18,4),
    LECTURAACT                NUMERIC(18,4),
    CONSUMO                   NUMERIC(18,4)
);

CREATE INDEX IX_ATRIVAR_R_RECIBO ON ATRIVAR_R (CODRECAUDACION);
CREATE INDEX IX_ATRIVAR_R_INMUEBLE ON ATRIVAR_R (CODINMUEBLE);

CREATE TABLE ATRIVAR_GASTOS (
    CODTRIVAR_R               INTEGER NOT NULL,
    CODGASTO                  INTEGER NOT NULL,
    CUENTACONTABLE            VARCHAR(7),
    DESCRIPCION               VARCHAR(40),
    EUROIMPORTE               NUMERIC(18,4),
    AEUROIMPORTE              NUMERIC(18,4) DEFAULT 0,
    ESCONSUMO                 CHAR(1),
    CONSTRAINT PK_ATRIVAR_GASTOS PRIMARY KEY (CODTRIVAR_R, CODGASTO)
);

-- One sequence per table, whoever draws the key (single receipts here, batches in VOLUNTA_I).
CREATE SEQUENCE GEN_CODRECAUDACION;
CREATE SEQUENCE GEN_CODTRIVAR_R;

-- The routines this script defined now live in their own files, under rutinas/.
