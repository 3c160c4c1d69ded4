-- MVTO_PUNTOS_SALDO (CODCUENTACLIENTE, MAXIMO) -> (POSICION, SALDO): the points of an account's
-- balance chart, thinned in the engine so that an account of many movements sends only the
-- points drawn.
--
-- Rule: the account's movements in (FECHAMVTO, CODIGO) order are numbered from 0; with N of
-- them and MAXIMO > 0 below N, every P-th is returned, P = N / MAXIMO rounded up, and the last
-- one always; otherwise every movement. SALDO is SALDO_MOVIMIENTO (an empty one reads 0). The
-- walk follows the account's ordered index: nothing is sorted.
--
-- Worked figures: 45 movements and MAXIMO 10 give P = 5 and positions 0, 5, ..., 40 and 44;
-- 4 movements give all four; an account without movements gives no row.

SET TERM ^ ;

CREATE OR ALTER PROCEDURE MVTO_PUNTOS_SALDO (CODCUENTACLIENTE INTEGER, MAXIMO INTEGER)
RETURNS (POSICION INTEGER, SALDO NUMERIC(18,4))
AS
DECLARE VARIABLE TOTAL INTEGER;
DECLARE VARIABLE PASO INTEGER = 1;
DECLARE VARIABLE I INTEGER = 0;
DECLARE VARIABLE DADO INTEGER = -1;
DECLARE VARIABLE S NUMERIC(18,4);
BEGIN
    SELECT COUNT(*) FROM COMUN_CUENTASCLIENTEMVTO WHERE CODCUENTACLIENTE = :CODCUENTACLIENTE INTO :TOTAL;
    IF (TOTAL = 0) THEN EXIT;
    IF (MAXIMO > 0 AND TOTAL > MAXIMO) THEN PASO = (TOTAL + MAXIMO - 1) / MAXIMO;
    FOR SELECT COALESCE(SALDO_MOVIMIENTO, 0) FROM COMUN_CUENTASCLIENTEMVTO
        WHERE CODCUENTACLIENTE = :CODCUENTACLIENTE
        ORDER BY CODCUENTACLIENTE, FECHAMVTO, CODIGO
        INTO :S
    DO BEGIN
        IF (MOD(I, PASO) = 0) THEN
        BEGIN
            POSICION = I;
            SALDO = S;
            DADO = I;
            SUSPEND;
        END
        I = I + 1;
    END
    -- The last movement closes the line.
    IF (I > 0 AND DADO <> I - 1) THEN
    BEGIN
        POSICION = I - 1;
        SALDO = S;
        SUSPEND;
    END
END^

SET TERM ; ^
