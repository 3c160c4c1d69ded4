-- One issuing run per community at a time. A run writes its community's row here first, inside
-- the unit of the whole run, and keeps it until that unit commits or rolls back: a second run
-- for the community (another workstation, the transaction never waits) meets the row in use
-- and is refused at once instead of billing the same properties again. The row itself says
-- who issued last and when; it holds no other meaning.
CREATE TABLE EMISION_COMUNIDAD (
    CODCOMUNIDAD  INTEGER NOT NULL PRIMARY KEY,
    USUARIO       VARCHAR(60),
    MOMENTO       TIMESTAMP
);
