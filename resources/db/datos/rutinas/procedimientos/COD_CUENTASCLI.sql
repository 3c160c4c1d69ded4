-- The key of a new account (the windows that post with the generator draw from it alike).
SET TERM ^ ;

CREATE OR ALTER PROCEDURE COD_CUENTASCLI
RETURNS (CODIGO INTEGER)
AS
BEGIN
    CODIGO = NEXT VALUE FOR GEN_CUENTASCLI;
    SUSPEND;
END^

SET TERM ; ^
