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

SET TERM ^ ;

-- The key comes from the database: a row inserted without it takes the next value.
CREATE TRIGGER MUNICIPIOS_BI FOR MUNICIPIOS
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
    IF (NEW.ID IS NULL) THEN
        NEW.ID = NEXT VALUE FOR GEN_MUNICIPIOS;
END^

-- The key of a new row drawn before it is posted, so that the window finds the row again by
-- its key once it is written (two towns may share a name).
CREATE PROCEDURE SPCODMUNICIPIO
RETURNS (ID INTEGER)
AS
BEGIN
    ID = NEXT VALUE FOR GEN_MUNICIPIOS;
END^

CREATE PROCEDURE SPEXISTE_MUNICIPIO (
    PAIS       VARCHAR(15),
    PROVINCIA  VARCHAR(30),
    MUNICIPIO  VARCHAR(70))
RETURNS (EXISTE CHAR(1))
AS
BEGIN
    EXISTE = 'N';
    IF (EXISTS (SELECT 1 FROM MUNICIPIOS M
                WHERE M.DESPAIS IS NOT DISTINCT FROM :PAIS
                  AND M.DESPROVINCIA = :PROVINCIA
                  AND M.DESMUNIINE = :MUNICIPIO)) THEN
        EXISTE = 'S';
END^

SET TERM ; ^
