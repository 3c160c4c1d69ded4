-- The key of a new row drawn before it is posted, so that the window finds the row again by
-- its key once it is written (two towns may share a name).
SET TERM ^ ;

CREATE OR ALTER PROCEDURE SPCODMUNICIPIO
RETURNS (ID INTEGER)
AS
BEGIN
    ID = NEXT VALUE FOR GEN_MUNICIPIOS;
END^

SET TERM ; ^
