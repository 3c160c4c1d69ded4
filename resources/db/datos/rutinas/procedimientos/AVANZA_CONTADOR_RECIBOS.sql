-- The next number of a counter, above EXISTENTE (the highest number already stored, read by
-- the caller in its own transaction). The counter row is advanced in a transaction of its own,
-- so it is locked only for the moment of the draw and a number is never handed out twice, also
-- when the caller later discards its row; a draw that meets another one's lock tries again.
SET TERM ^ ;

CREATE OR ALTER PROCEDURE AVANZA_CONTADOR_RECIBOS (SERIE VARCHAR(20), CODCOMUNIDAD INTEGER, CODPADRE INTEGER,
    EXISTENTE INTEGER)
RETURNS (NUMERO INTEGER)
AS
DECLARE VARIABLE INTENTOS INTEGER = 0;
BEGIN
    NUMERO = NULL;
    WHILE (NUMERO IS NULL) DO
    BEGIN
        BEGIN
            IN AUTONOMOUS TRANSACTION DO
            BEGIN
                UPDATE CONTADOR_RECIBOS SET ULTIMO = MAXVALUE(ULTIMO, COALESCE(:EXISTENTE, 0)) + 1
                WHERE SERIE = :SERIE AND CODCOMUNIDAD = :CODCOMUNIDAD AND CODPADRE = :CODPADRE
                RETURNING ULTIMO INTO :NUMERO;
                IF (ROW_COUNT = 0) THEN
                BEGIN
                    NUMERO = COALESCE(EXISTENTE, 0) + 1;
                    INSERT INTO CONTADOR_RECIBOS (SERIE, CODCOMUNIDAD, CODPADRE, ULTIMO)
                    VALUES (:SERIE, :CODCOMUNIDAD, :CODPADRE, :NUMERO);
                END
            END
            WHEN GDSCODE lock_conflict, GDSCODE update_conflict, GDSCODE deadlock,
                 GDSCODE unique_key_violation, GDSCODE no_dup DO
            BEGIN
                NUMERO = NULL;
                INTENTOS = INTENTOS + 1;
                IF (INTENTOS > 200) THEN EXCEPTION;
            END
        END
    END
END^

SET TERM ; ^
