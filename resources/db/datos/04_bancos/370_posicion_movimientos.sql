-- The place of each movement in its account, so that the balance chart reaches the movements it
-- draws by their number instead of walking every movement of the account.
--
-- POSICION of a movement = its number among the account's movements in (FECHAMVTO, CODIGO)
-- order, from 0. MVTO_RECALCULA keeps it with the running balance, in the same walk from the
-- changed movement on (a movement added at the end writes only its own row; one dated before
-- the others renumbers the later ones, whose balances it rewrites anyway). When the movement
-- before the position has no number (a row written by an earlier version), the whole account is
-- walked from its first movement.
--
-- MVTO_PUNTOS_GRAFICO (CODCUENTACLIENTE, MAXIMO) -> (POSICION, SALDO): the chart's points by the
-- rule and with the results of MVTO_PUNTOS_SALDO (with N movements and MAXIMO > 0 below N, every
-- P-th from position 0, P = N / MAXIMO rounded up, and the last one always; otherwise every
-- movement). N is the last movement's POSICION + 1 (one row of the account's descending index),
-- and each point drawn is one probe of (CODCUENTACLIENTE, POSICION): an account of 100,000
-- movements sends its 2,000 points after about 2,000 index probes instead of a count and a walk
-- of 100,000 rows. An account of no more than MAXIMO movements, or whose last movement has no
-- number yet, is answered by MVTO_PUNTOS_SALDO's walk.
--   45 movements and MAXIMO 10: P = 5, positions 0, 5, ..., 40 and 44.
--
-- Upgrade: every account's movements are numbered once, balances untouched.

ALTER TABLE COMUN_CUENTASCLIENTEMVTO ADD POSICION INTEGER;

CREATE INDEX IX_CUENTASCLIENTEMVTO_POSICION ON COMUN_CUENTASCLIENTEMVTO (CODCUENTACLIENTE, POSICION);

-- Every account's movements numbered once, in their order; balances untouched.
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE VARIABLE CUENTA INTEGER = -2147483647;
DECLARE VARIABLE ANTES INTEGER;
DECLARE VARIABLE POS INTEGER = -1;
DECLARE VARIABLE ACTUALPOS INTEGER;
BEGIN
    FOR SELECT CODCUENTACLIENTE, POSICION FROM COMUN_CUENTASCLIENTEMVTO
        ORDER BY CODCUENTACLIENTE, FECHAMVTO, CODIGO
        INTO :ANTES, :ACTUALPOS
        AS CURSOR M
    DO BEGIN
        IF (ANTES IS DISTINCT FROM CUENTA) THEN
        BEGIN
            CUENTA = ANTES;
            POS = -1;
        END
        POS = POS + 1;
        IF (ACTUALPOS IS DISTINCT FROM POS) THEN
            UPDATE COMUN_CUENTASCLIENTEMVTO SET POSICION = :POS WHERE CURRENT OF M;
    END
END^
SET TERM ; ^

-- The routines this script defined now live in their own files, under rutinas/.
