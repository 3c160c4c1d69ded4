-- The bank return files that have been applied: one row per application, so that loading the
-- same file again is told to the user (HUELLA = SHA-256 of the file's bytes, in hex).
-- Applying a file locks and re-reads each receipt inside its unit; a receipt already returned
-- is skipped there, so this record only warns, it is not what keeps a return from being
-- undone twice.

CREATE SEQUENCE GEN_DEVOLUCIONES_FICHEROS;

CREATE TABLE DEVOLUCIONES_FICHEROS (
    CODIGO                    INTEGER NOT NULL PRIMARY KEY,
    HUELLA                    CHAR(64) NOT NULL,
    NOMBRE                    VARCHAR(255),
    FECHA                     TIMESTAMP NOT NULL,
    MAQUINA                   VARCHAR(50),
    DEVOLUCIONES              INTEGER NOT NULL
);

CREATE INDEX IX_DEVOLUCIONES_FICHEROS_HUELLA ON DEVOLUCIONES_FICHEROS (HUELLA);

-- A return file names its receipts by REFRECIBO.
CREATE INDEX IX_VOLUNTA_REFRECIBO ON VOLUNTA (REFRECIBO);
