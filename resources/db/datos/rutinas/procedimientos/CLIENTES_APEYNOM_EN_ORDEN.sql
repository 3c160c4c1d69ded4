SET TERM ^ ;

-- The owners whose name has every one of the n-grams N1 to N4 (of LARGO characters; all but N1
-- may be null), in the order of their names and, for equal names, of their codes: the rows
-- of the n-grams in CLIENTES_APEYNOM_NGRAMAS are walked together, each one jumping
-- through its index to the place the others have reached, so that the rows of one n-gram that
-- lie between two owners of the others are never read. An owner is given as soon as it is
-- found, so a caller that stops reading stops the walk.
CREATE OR ALTER PROCEDURE CLIENTES_APEYNOM_EN_ORDEN (LARGO SMALLINT, N1 VARCHAR(3), N2 VARCHAR(3), N3 VARCHAR(3),
    N4 VARCHAR(3))
RETURNS (APEYNOM VARCHAR(50), CODIGO INTEGER)
AS
DECLARE VARIABLE A VARCHAR(50) = '';
DECLARE VARIABLE C BIGINT = -2147483648;
DECLARE VARIABLE K INTEGER;
DECLARE VARIABLE N VARCHAR(3);
DECLARE VARIABLE OTRO VARCHAR(50);
DECLARE VARIABLE OTRA INTEGER;
BEGIN
    -- (A, C): no owner before it in that order has them all.
    WHILE (1 = 1) DO
    BEGIN
        K = 1;
        APEYNOM = NULL;
        WHILE (K <= 4) DO
        BEGIN
            N = DECODE(K, 1, N1, 2, N2, 3, N3, N4);
            IF (N IS NOT NULL) THEN
            BEGIN
                OTRO = NULL;
                SELECT FIRST 1 APEYNOM, CODIGO FROM CLIENTES_APEYNOM_NGRAMAS
                WHERE LARGO = :LARGO AND NGRAMA = :N AND APEYNOM >= :A AND (APEYNOM > :A OR CODIGO >= :C)
                ORDER BY LARGO, NGRAMA, APEYNOM, CODIGO
                INTO :OTRO, :OTRA;
                IF (OTRO IS NULL) THEN
                    EXIT;
                A = OTRO;
                C = OTRA;
                IF (APEYNOM IS NULL) THEN
                BEGIN
                    -- The first n-gram's next owner is the one the others must have.
                    APEYNOM = OTRO;
                    CODIGO = OTRA;
                END
                ELSE IF (OTRA <> CODIGO) THEN
                    -- It lacks this one: the walk goes on from this one's next owner.
                    LEAVE;
            END
            K = K + 1;
        END
        IF (K > 4) THEN
        BEGIN
            SUSPEND;
            C = C + 1;
        END
    END
END^

SET TERM ; ^
