-- CONFIRMACION_PUESTO: one row per connection of the program, made (and committed) when the
-- connection opens. Right before each full commit of the shared transaction over both
-- databases (two phases: both databases prepare, then each commits) the connection writes its
-- row with the number of the transaction in the main database. Whoever finds a transaction
-- prepared and not committed reads the rows: the engine answers "stuck in limbo" for a row whose
-- connection is gone, and taking a row meets a conflict while its connection is still there (its
-- workstation runs and is finishing the commit); either answer names the transaction.
CREATE TABLE CONFIRMACION_PUESTO (
    CONEXION                  BIGINT NOT NULL PRIMARY KEY,
    TRANSACCION               BIGINT NOT NULL
);
CREATE INDEX IX_CONFIRMACION_PUESTO_TR ON CONFIRMACION_PUESTO (TRANSACCION);
