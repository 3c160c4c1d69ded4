-- EJECUTA_COMPENSACION2 (CCODRECAUDACION, CODCUENTACOBRO, SALDO, IMPORTE) does what it did (see
-- 700_acciones_recibo.sql: the receipt paid from its owner's payments on account, oldest first,
-- up to the smallest of SALDO, IMPORTE and what the receipt still owes), but it takes the locks
-- first and reads what it applies under them:
--   1. the receipt's row (no wait), then every active payment on account of its owner that has
--      a balance (no wait): a workstation compensating the same receipt, or another receipt of
--      the same owner, holds one of those rows until its commit, and this one gets the lock
--      conflict at once, before anything is read or written;
--   2. then what the receipt still owes and the balances of the payments on account are read
--      again: SALDO and IMPORTE are what the caller read earlier and only bound the amount from
--      above. A receipt another workstation paid meanwhile gets only what it still owes
--      (nothing when it owes nothing), and a payment on account another workstation used gives
--      only the balance it has left: no balance ever goes below zero and no receipt is paid
--      twice.
-- Before, the pending amount was read without a lock and the procedure then waited inside the
-- payment for the bank account's lock held by the other workstation; once that one committed it
-- went on with the amounts it had read, paying the receipt a second time or taking a payment on
-- account below zero.
--   Payment on account 100.00, receipts A and B of 60.00 of its owner: A compensated first takes
--   60.00 (40.00 left); B then takes 40.00 (0.00 left) whatever balance its caller read, and a
--   second compensation of A applies nothing.
-- EJECUTA_COMPENSACION keeps calling it, so the loose receipt's compensation takes the same locks.

SET TERM ^ ;

CREATE OR ALTER PROCEDURE EJECUTA_COMPENSACION2 (
    CCODRECAUDACION INTEGER,
    CODCUENTACOBRO INTEGER,
    SALDO NUMERIC(18,4),
    IMPORTE NUMERIC(18,4))
AS
DECLARE VARIABLE CLIENTE INTEGER;
DECLARE VARIABLE DEBE NUMERIC(18,4);
DECLARE VARIABLE RESTO NUMERIC(18,4);
DECLARE VARIABLE ENTREGA INTEGER;
DECLARE VARIABLE DISPONIBLE NUMERIC(18,4);
DECLARE VARIABLE FECHAENT DATE;
DECLARE VARIABLE PARTE NUMERIC(18,4);
DECLARE VARIABLE COBRO INTEGER;
BEGIN
    CLIENTE = NULL;
    FOR SELECT CODCLIENTE FROM VOLUNTA WHERE CODRECAUDACION = :CCODRECAUDACION
        WITH LOCK
        INTO :CLIENTE
    DO BEGIN END
    IF (CLIENTE IS NULL) THEN EXIT;
    FOR SELECT CODIGO FROM COMPENSACIONES
        WHERE CODPROPIETARIO = :CLIENTE AND COALESCE(DESACTIVADA, 'N') <> 'S' AND SALDO > 0
        ORDER BY CODIGO
        WITH LOCK
        INTO :ENTREGA
    DO BEGIN END

    SELECT COALESCE(EUROIMPORTE, 0) - COALESCE(AEUROIMPORTE, 0) FROM VOLUNTA
    WHERE CODRECAUDACION = :CCODRECAUDACION INTO :DEBE;
    RESTO = DEBE;
    IF (COALESCE(SALDO, 0) < RESTO) THEN RESTO = COALESCE(SALDO, 0);
    IF (COALESCE(IMPORTE, 0) < RESTO) THEN RESTO = COALESCE(IMPORTE, 0);
    FOR SELECT CODIGO, SALDO, FECHAENTREGA FROM COMPENSACIONES
        WHERE CODPROPIETARIO = :CLIENTE AND COALESCE(DESACTIVADA, 'N') <> 'S' AND SALDO > 0
        ORDER BY FECHAENTREGA, CODIGO
        INTO :ENTREGA, :DISPONIBLE, :FECHAENT
    DO BEGIN
        IF (RESTO <= 0) THEN LEAVE;
        PARTE = DISPONIBLE;
        IF (PARTE > RESTO) THEN PARTE = RESTO;
        EXECUTE PROCEDURE DARCOBRO :CCODRECAUDACION, CURRENT_DATE, :PARTE, :CODCUENTACOBRO;
        SELECT MAX(CODCOBROBASE) FROM COBRO_BASE WHERE CODRECAUDACION = :CCODRECAUDACION INTO :COBRO;
        UPDATE COBRO_BASE SET COMPENSACION = 'S', FECHAENTREGA = :FECHAENT WHERE CODCOBROBASE = :COBRO;
        UPDATE COMPENSACIONES SET SALDO = SALDO - :PARTE WHERE CODIGO = :ENTREGA;
        INSERT INTO COMPENSACIONES_DETALLE (CODCOMPENSACION, CODRECAUDACION, IMPORTECOMPENSADO, CODCOBROBASE)
        VALUES (:ENTREGA, :CCODRECAUDACION, :PARTE, :COBRO);
        EXECUTE PROCEDURE SPVOLUNTA_HIST :CCODRECAUDACION, CURRENT_DATE, NULL,
            'Compensación entrega a cuenta', :PARTE, :CODCUENTACOBRO;
        RESTO = RESTO - PARTE;
    END
END^

SET TERM ; ^
