-- Fee invoices with their lines, and the tax agency's invoice register: the chain of accepted
-- records (HUELLAS), the per-issuer row that a send locks, and the procedure that hands the
-- previous link of the chain.
--
-- The fee invoices outlive the community they bill (deleting a community keeps them), so
-- CODCOMUNIDAD carries no foreign key. Deleting an invoice takes its lines with it, never its
-- accepted records: HUELLAS is the chain the agency holds and is never deleted.

CREATE TABLE HONORARIO_FACTURAS (
    CODFACTURA        INTEGER NOT NULL PRIMARY KEY,
    CODCOMUNIDAD      INTEGER,
    DESCRIPCION       VARCHAR(100),
    FECHAFACTURA      DATE,
    NUMEROFACTURA     VARCHAR(5),
    EUROIMPORTE       NUMERIC(18,4) DEFAULT 0,
    FECHAEMISION      DATE,
    REMESA            INTEGER,
    TICKET_ESTADO     VARCHAR(10),
    -- NULL until the first answer; then "correcto", "aceptadoconerrores", "rechazado",
    -- "duplicado", "anulada".
    VERIFACTU_ESTADO  VARCHAR(20),
    COBRADA           VARCHAR(1) DEFAULT 'N'
);

CREATE INDEX IX_HONORARIO_FACTURAS_COMU ON HONORARIO_FACTURAS (CODCOMUNIDAD);
CREATE INDEX IX_HONORARIO_FACTURAS_FECHA ON HONORARIO_FACTURAS (FECHAFACTURA);

CREATE TABLE HONORARIO_CONCEPTOS (
    CODCONCEPTO      INTEGER NOT NULL PRIMARY KEY,
    CODFACTURA       INTEGER NOT NULL REFERENCES HONORARIO_FACTURAS (CODFACTURA) ON DELETE CASCADE,
    DESCONCEPTO      VARCHAR(100),
    EUROPRINCIPAL    NUMERIC(18,4) DEFAULT 0,
    PORCENTAJE_IVA   NUMERIC(9,4) DEFAULT 0,
    EUROIVA          NUMERIC(18,4) DEFAULT 0,
    PORCENTAJE_IRPF  NUMERIC(9,4) DEFAULT 0,
    EUROIRPF         NUMERIC(18,4) DEFAULT 0
);

-- One row per record that the agency accepted, in the order of the chain (ID).
CREATE TABLE HUELLAS (
    ID               INTEGER NOT NULL PRIMARY KEY,
    CODFACTURA       INTEGER,
    HUELLA           VARCHAR(64),
    CODIGOQR         VARCHAR(1000),
    EMISORCIF        VARCHAR(15),
    NUMEROFACTURA    VARCHAR(20),
    FECHAEXPEDICION  VARCHAR(10),
    MOVIMIENTO       VARCHAR(12),
    FECHAENVIO       VARCHAR(10)
);

CREATE INDEX IX_HUELLAS_FACTURA ON HUELLAS (CODFACTURA);
CREATE INDEX IX_HUELLAS_EMISOR ON HUELLAS (EMISORCIF, ID);

CREATE SEQUENCE GEN_HUELLAS_ID;

-- One row per issuer's chain. A send updates its issuer's row first and keeps it locked until
-- its commit, so two workstations never read the same previous fingerprint: the second one's
-- update waits (retries) until the first has written its link and committed.
CREATE TABLE HUELLAS_CADENA (
    EMISORCIF  VARCHAR(15) NOT NULL PRIMARY KEY,
    ENVIO      TIMESTAMP
);

-- DAME_HUELLA_ANTERIOR: the previous link of the issuer's chain, as HUELLAS keeps it. The
-- issuer is the invoice-register settings' EMPRESA_CIF, trimmed (a new tax id starts a chain
-- of its own); the link is that issuer's HUELLAS row with the highest ID. With no settings
-- row or no such record, every output is empty (the first record of the chain).
-- Worked example: rows (ID 1, 'B1', 'AAA'), (ID 2, 'B2', 'BBB'), (ID 3, 'B1', 'CCC') and
-- EMPRESA_CIF ' B1 ' give HUELLA 'CCC'; EMPRESA_CIF 'B3' gives ''.

-- The routines this script defined now live in their own files, under rutinas/.
