-- DAME_CONTADOR_DOCUMENTO_UNIDAD (CODCOMUNIDAD, PREFIJO) -> NUMERO: the next file number of the
-- community for the prefix (trimmed and upper-cased here) by the rule of DAME_CONTADOR_DOCUMENTO
-- (one above the greater of the counter and the highest number the community holds, live or
-- kept by a closed settlement), but the counter row moves in the caller's transaction instead of
-- an autonomous one: a batch of expenses saved in one unit draws each number without a commit
-- of its own, and a unit rolled back gives its numbers back. The counter row stays locked until
-- the caller's unit ends, so another workstation drawing a number of the community meanwhile
-- waits (its draw retries) until then. A counter held by another workstation's draw or batch is
-- waited for here, 15 seconds at most, then the lock conflict is raised. A number the caller
-- then finds taken (typed at another workstation, not yet committed there) is drawn again by
-- the caller: the counter has moved past it.
--   Counter "26" of community 1 at 4 and its highest number "26000006": NUMERO 7, counter 7.
--   No counter and no expenses of "26": NUMERO 1, counter 1 (the row is made).

SET TERM ^ ;

CREATE OR ALTER PROCEDURE DAME_CONTADOR_DOCUMENTO_UNIDAD (CODCOMUNIDAD INTEGER, PREFIJO VARCHAR(20))
RETURNS (NUMERO INTEGER)
AS
DECLARE VARIABLE P VARCHAR(20);
DECLARE VARIABLE EXISTENTE INTEGER;
DECLARE VARIABLE LIMITE TIMESTAMP;
BEGIN
    P = UPPER(TRIM(COALESCE(PREFIJO, '')));
    LIMITE = DATEADD(15 SECOND TO CAST('NOW' AS TIMESTAMP));
    NUMERO = NULL;
    WHILE (NUMERO IS NULL) DO
    BEGIN
        EXECUTE PROCEDURE MAXIMO_CONTADOR_DOCUMENTO :CODCOMUNIDAD, :P RETURNING_VALUES :EXISTENTE;
        -- The update takes the counter's lock for the caller's transaction.
        UPDATE CONTADOR_DOCUMENTO SET ULTIMO = MAXVALUE(ULTIMO, :EXISTENTE) + 1
        WHERE CODCOMUNIDAD = :CODCOMUNIDAD AND PREFIJO = :P
        RETURNING ULTIMO INTO :NUMERO;
        IF (ROW_COUNT = 0) THEN
        BEGIN
            NUMERO = EXISTENTE + 1;
            INSERT INTO CONTADOR_DOCUMENTO (CODCOMUNIDAD, PREFIJO, ULTIMO) VALUES (:CODCOMUNIDAD, :P, :NUMERO);
        END
        WHEN GDSCODE lock_conflict, GDSCODE update_conflict, GDSCODE deadlock, GDSCODE unique_key_violation DO
        BEGIN
            NUMERO = NULL;
            IF (CAST('NOW' AS TIMESTAMP) > LIMITE) THEN EXCEPTION;
        END
    END
END^

SET TERM ; ^
