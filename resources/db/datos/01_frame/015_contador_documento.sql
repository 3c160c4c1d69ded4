-- Document counters of the expenses: one row per community and prefix (two digits of the year).
-- The number is advanced on this row, never computed as MAX()+1 by the program, so two
-- workstations never receive the same number.

CREATE TABLE CONTADOR_DOCUMENTO (
    CODCOMUNIDAD              INTEGER NOT NULL,
    PREFIJO                   VARCHAR(20) NOT NULL,
    ULTIMO                    INTEGER NOT NULL,
    CONSTRAINT PK_CONTADOR_DOCUMENTO PRIMARY KEY (CODCOMUNIDAD, PREFIJO)
);

SET TERM ^ ;

-- The next counter of the community for the prefix (trimmed and upper-cased here). It runs in a
-- transaction of its own, so the row is locked only for the moment of the draw and the number
-- stays taken even when the caller later discards its invoice. A concurrent draw fails with a
-- lock conflict (the transactions do not wait) and the caller draws again.
-- Counters already stored in GASTOSINGRESOS (typed, imported or older than this table) are
-- respected: the number is always above the highest of them.
CREATE PROCEDURE DAME_CONTADOR_DOCUMENTO (CODCOMUNIDAD INTEGER, PREFIJO VARCHAR(20))
RETURNS (NUMERO INTEGER)
AS
DECLARE VARIABLE P VARCHAR(20);
DECLARE VARIABLE ULTIMO INTEGER;
DECLARE VARIABLE MAXIMO VARCHAR(8);
DECLARE VARIABLE EXISTENTE INTEGER;
BEGIN
    P = UPPER(TRIM(COALESCE(PREFIJO, '')));
    -- Read in the caller's transaction, so its own invoices not yet committed count too.
    -- STARTING WITH takes the prefix literally (a LIKE pattern would read "%" and "_").
    MAXIMO = NULL;
    SELECT MAX(CONTADOR_DOCUMENTO) FROM GASTOSINGRESOS
    WHERE CODCOMUNIDAD = :CODCOMUNIDAD
      AND CONTADOR_DOCUMENTO STARTING WITH :P
      AND TRIM(CONTADOR_DOCUMENTO) <> ''
    INTO :MAXIMO;
    EXISTENTE = 0;
    IF (MAXIMO IS NOT NULL) THEN
    BEGIN
        EXISTENTE = CAST(TRIM(SUBSTRING(MAXIMO FROM 3 FOR 9)) AS INTEGER);
        WHEN ANY DO EXISTENTE = 0;
    END

    IN AUTONOMOUS TRANSACTION DO
    BEGIN
        ULTIMO = NULL;
        SELECT ULTIMO FROM CONTADOR_DOCUMENTO
        WHERE CODCOMUNIDAD = :CODCOMUNIDAD AND PREFIJO = :P
        WITH LOCK
        INTO :ULTIMO;

        NUMERO = MAXVALUE(COALESCE(ULTIMO, 0), EXISTENTE) + 1;
        IF (ULTIMO IS NULL) THEN
            INSERT INTO CONTADOR_DOCUMENTO (CODCOMUNIDAD, PREFIJO, ULTIMO)
            VALUES (:CODCOMUNIDAD, :P, :NUMERO);
        ELSE
            UPDATE CONTADOR_DOCUMENTO SET ULTIMO = :NUMERO
            WHERE CODCOMUNIDAD = :CODCOMUNIDAD AND PREFIJO = :P;
    END
END^

SET TERM ; ^
