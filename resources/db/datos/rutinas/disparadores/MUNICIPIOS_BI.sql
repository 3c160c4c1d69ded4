-- The key comes from the database: a row inserted without it takes the next value.
SET TERM ^ ;

CREATE OR ALTER TRIGGER MUNICIPIOS_BI FOR MUNICIPIOS
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
    IF (NEW.ID IS NULL) THEN
        NEW.ID = NEXT VALUE FOR GEN_MUNICIPIOS;
END^

SET TERM ; ^
