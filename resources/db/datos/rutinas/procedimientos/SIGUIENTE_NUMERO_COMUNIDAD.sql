-- The draw shared by the numbering procedures below: NUMERO = MAX(counter, EXISTENTE) + 1,
-- stored back on the counter row, in a transaction of its own. EXISTENTE is the highest number
-- already stored in the community, read by the caller in its own transaction (so its own rows
-- not yet committed count too).
SET TERM ^ ;

CREATE OR ALTER PROCEDURE SIGUIENTE_NUMERO_COMUNIDAD (CODCOMUNIDAD INTEGER, SERIE VARCHAR(20), EXISTENTE INTEGER)
RETURNS (NUMERO INTEGER)
AS
DECLARE VARIABLE ULTIMO INTEGER;
BEGIN
    IN AUTONOMOUS TRANSACTION DO
    BEGIN
        ULTIMO = NULL;
        SELECT ULTIMO FROM CONTADOR_COMUNIDAD
        WHERE CODCOMUNIDAD = :CODCOMUNIDAD AND SERIE = :SERIE
        WITH LOCK
        INTO :ULTIMO;

        NUMERO = MAXVALUE(COALESCE(ULTIMO, 0), COALESCE(EXISTENTE, 0)) + 1;
        IF (ULTIMO IS NULL) THEN
            INSERT INTO CONTADOR_COMUNIDAD (CODCOMUNIDAD, SERIE, ULTIMO)
            VALUES (:CODCOMUNIDAD, :SERIE, :NUMERO);
        ELSE
            UPDATE CONTADOR_COMUNIDAD SET ULTIMO = :NUMERO
            WHERE CODCOMUNIDAD = :CODCOMUNIDAD AND SERIE = :SERIE;
    END
END^

SET TERM ; ^
