-- The agenda's appointments: AGENDAX (made with the contracts, which write their reminders into
-- it, as the incidents do) and its archive AGENDAX_HISTORICO, which the agenda only reads.
--
-- Values of an appointment row:
--   TIPE   0 simple, 1 recurring (the series), 2 changed occurrence of a series.
--   STATE  0 "Libre", 1 "De guardia", 2 "Ocupado", 3 "Fuera de Horario".
--   OPTIONS bits: 1 all day, 2 active, 4 reminder. The contracts and the incidents write 6:
--          reminder on, not all day.
--   LABELCOLOR R + 256 G + 65536 B of the label, 536870912 for "Ninguno".
--   RECURRENCEINFO of a recurring row: the RRULE line of the iCalendar standard (RFC 5545),
--          followed by one EXDATE line per deleted occurrence, as UTF-8 text.
--   A changed occurrence is a row of its own: PARENTID = the series' ID, RECURRENCEINDEX = the
--          occurrence's place in the series (0 the first); exported as RECURRENCE-ID.
--   SYNCIDFIELD the UID of the calendar item (.ics) the row was exchanged with, as UTF-8 text.
--   CODUSUARIO the user the row is filed under, "TODOS" for every user; user names are
--          compared without regard to case or surrounding blanks.
-- Keys: CODAGENDA and SPCODAGENDA hand out the values of one sequence (GEN_AGENDAX).

CREATE TABLE AGENDAX_HISTORICO (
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
    CODCOMUNIDAD              INTEGER
);

CREATE INDEX IX_AGENDAX_HIST_INICIO ON AGENDAX_HISTORICO (INICIO);
CREATE INDEX IX_AGENDAX_HIST_COMUNIDAD ON AGENDAX_HISTORICO (CODCOMUNIDAD);
CREATE INDEX IX_AGENDAX_USUARIO ON AGENDAX COMPUTED BY (UPPER(TRIM(CODUSUARIO)));
CREATE INDEX IX_AGENDAX_PADRE ON AGENDAX (PARENTID);
