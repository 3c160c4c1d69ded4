SET TERM ^ ;

CREATE OR ALTER PROCEDURE CLIENTES_APEYNOM_NGRAMAS_CAMBIO (CODIGO INTEGER, ANTES VARCHAR(50), DESPUES VARCHAR(50))
AS
DECLARE VARIABLE L SMALLINT;
DECLARE VARIABLE I INTEGER;
DECLARE VARIABLE T VARCHAR(3);
BEGIN
    -- Equal texts compare equal also when they differ in trailing spaces: their lengths tell.
    IF (ANTES IS NOT DISTINCT FROM DESPUES AND CHAR_LENGTH(ANTES) IS NOT DISTINCT FROM CHAR_LENGTH(DESPUES)) THEN
        EXIT;
    -- Each n-gram at its first place in the name, shortest first.
    L = 1;
    WHILE (L <= 3) DO
    BEGIN
        I = 1;
        WHILE (I <= COALESCE(CHAR_LENGTH(ANTES), 0) - L + 1) DO
        BEGIN
            T = SUBSTRING(ANTES FROM I FOR L);
            IF (POSITION(T IN ANTES) = I) THEN
                DELETE FROM CLIENTES_APEYNOM_NGRAMAS
                WHERE LARGO = :L AND NGRAMA = :T AND APEYNOM = :ANTES AND CODIGO = :CODIGO;
            I = I + 1;
        END
        I = 1;
        WHILE (I <= COALESCE(CHAR_LENGTH(DESPUES), 0) - L + 1) DO
        BEGIN
            T = SUBSTRING(DESPUES FROM I FOR L);
            IF (POSITION(T IN DESPUES) = I) THEN
                INSERT INTO CLIENTES_APEYNOM_NGRAMAS (LARGO, NGRAMA, APEYNOM, CODIGO) VALUES (:L, :T, :DESPUES, :CODIGO);
            I = I + 1;
        END
        L = L + 1;
    END
END^

SET TERM ; ^
