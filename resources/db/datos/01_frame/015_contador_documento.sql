-- Document counters of the expenses: one row per community and prefix (two digits of the year).
-- The number is advanced on this row, never computed as MAX()+1 by the program, so two
-- workstations never receive the same number.

CREATE TABLE CONTADOR_DOCUMENTO (
    CODCOMUNIDAD              INTEGER NOT NULL,
    PREFIJO                   VARCHAR(20) NOT NULL,
    ULTIMO                    INTEGER NOT NULL,
    CONSTRAINT PK_CONTADOR_DOCUMENTO PRIMARY KEY (CODCOMUNIDAD, PREFIJO)
);

-- The routines this script defined now live in their own files, under rutinas/.
