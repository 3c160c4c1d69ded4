-- Municipalities with their province and country, from which the address forms take province,
-- town and country.

CREATE TABLE MUNICIPIOS (
    ID            INTEGER NOT NULL PRIMARY KEY,
    DESMUNIINE    VARCHAR(70) NOT NULL,
    DESPROVINCIA  VARCHAR(30) NOT NULL,
    DESPAIS       VARCHAR(15)
);

-- The window searches the towns by the beginning of their name.
CREATE INDEX IX_MUNICIPIOS_NOMBRE ON MUNICIPIOS (DESMUNIINE);

CREATE SEQUENCE GEN_MUNICIPIOS;

-- The routines this script defined now live in their own files, under rutinas/.
