-- One generation run of fee invoices per community at a time. A run writes the row of each
-- community it bills here first, inside the unit of the whole run, and keeps it until that unit
-- commits or rolls back: a second run for the community (another workstation; the transaction
-- never waits) meets the row in use and leaves the community instead of billing it twice. The
-- row itself says who generated last and when; it holds no other meaning.
CREATE TABLE HONORARIO_GENERACION (
    CODCOMUNIDAD  INTEGER NOT NULL PRIMARY KEY,
    USUARIO       VARCHAR(60),
    MOMENTO       TIMESTAMP
);
