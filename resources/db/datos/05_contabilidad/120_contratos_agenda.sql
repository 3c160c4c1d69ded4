-- Contracts of the communities and the agenda table, where each contract writes the reminder
-- of its expiry (one row per contract, COD_CONTRATO) beside the appointments of the agenda
-- and the due warnings of the incidents. A contract's reminder goes with the contract.
--
-- Keys: COD_CONTRATOS (OCODIGO) for CONTRATOS; SPCODAGENDA and CODAGENDA (CODIGO) both for
-- AGENDAX, from one sequence, so the agenda and the reminders never hand out one key twice.

CREATE SEQUENCE GEN_CONTRATOS;
CREATE SEQUENCE GEN_AGENDAX;

SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE VARIABLE N INTEGER;
BEGIN
    SELECT COALESCE(MAX(CODIGO), 0) FROM CONTRATOS INTO :N;
    IF (N > 0) THEN EXECUTE STATEMENT 'ALTER SEQUENCE GEN_CONTRATOS RESTART WITH ' || N;
END^
SET TERM ; ^

CREATE TABLE AGENDAX (
    ID                        INTEGER NOT NULL PRIMARY KEY,
    PARENTID                  INTEGER,
    TIPE                      INTEGER,
    INICIO                    TIMESTAMP,
    FINISH                    TIMESTAMP,
    OPTIONS                   INTEGER,
    CAPTION                   VARCHAR(200),
    RECURRENCEINDEX           INTEGER,
    RECURRENCEINFO            BLOB SUB_TYPE 0,
    RESOURCEID                BLOB SUB_TYPE 0,
    LOCATION                  VARCHAR(200),
    MENSAGE                   VARCHAR(3000),
    REMINDERDATE              TIMESTAMP,
    REMINDERMINUTES           INTEGER,
    STATE                     INTEGER,
    -- R + 256 G + 65536 B; 536870912 for no colour.
    LABELCOLOR                DOUBLE PRECISION,
    ACTUALSTART               TIMESTAMP,
    ACTUALFINISH              TIMESTAMP,
    TASKCOMPLETE              INTEGER,
    TASKINDEX                 INTEGER,
    TASKSTATUS                INTEGER,
    SYNCIDFIELD               BLOB SUB_TYPE 0,
    CODUSUARIO                VARCHAR(50),
    CODCLIENTE                INTEGER,
    ACTDEMO                   CHAR(1),
    CODACTUACION              INTEGER,
    COD_CONTRATO              INTEGER,
    COD_GESTION               INTEGER,
    CODCOMUNIDAD              INTEGER,
    CONSTRAINT FK_AGENDAX_CONTRATO FOREIGN KEY (COD_CONTRATO)
        REFERENCES CONTRATOS (CODIGO) ON DELETE CASCADE
);

CREATE INDEX IX_AGENDAX_INICIO ON AGENDAX (INICIO);
CREATE INDEX IX_AGENDAX_COMUNIDAD ON AGENDAX (CODCOMUNIDAD, COD_GESTION);

CREATE INDEX IX_CONTRATOS_VENCIMIENTO ON CONTRATOS (FECHA_VENCIMIENTO);
CREATE INDEX IX_CONTRATOS_TIPO ON CONTRATOS (CODTIPO_SERVICIO);

-- The routines this script defined now live in their own files, under rutinas/.
