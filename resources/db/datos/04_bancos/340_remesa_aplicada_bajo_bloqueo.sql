-- Applying a direct-debit batch while other workstations work with it or with its receipts.
--
-- COBRO_DOMICILIADO (RECIBO, CARGO, MAQUINA) does what it did (see 310_remesas_bancarias.sql),
-- but it takes the receipt's lock (no wait) before it reads what the receipt still owes: a
-- receipt that another workstation is paying at the desk is a lock conflict, and one it paid
-- and committed before is collected only for what it still owes (nothing when it owes nothing
-- in whole cents). Before, the pending amount was read without a lock and the collection then
-- waited inside the payment for the bank account's lock held by the desk; once the desk
-- committed it went on with the amount it had read and the receipt was paid twice. The grouped
-- remittance's collection (DARCOBRODOMI_AGRUPADA) goes through it alike.
--
-- DARCOBRODOMI (DEVOLUCION, CODREMESA, MAQUINA) -> SALTADOS: the batch's collection, as before
-- (the batch's row locked, an applied batch refused with E_REMESA_APLICADA, the receipts
-- collected on its charge date through COBRO_DOMICILIADO, the batch marked applied), with:
--   - a batch that no longer exists is refused with E_REMESA_NO_EXISTE (before, nothing was
--     done and the caller took it as applied);
--   - the receipts its file may carry (a bank, an amount above 0, not cancelled: the file's
--     own conditions but the pending one) are all locked first, in key order and without
--     waiting, before any is paid: a receipt held by another workstation stops the whole batch
--     at once, and the caller's unit leaves nothing applied;
--   - what each of them owes is read under its lock: one that still owes something is
--     collected for that (COBRO_DOMICILIADO); one that owes nothing in whole cents (paid at the
--     desk after the file was made, or before) is skipped, and SALTADOS is how many were.
--   Batch charged on 05/03/2024 with receipts of 50.00 (unpaid), 30.00 (10.00 paid at the desk)
--   and 20.00 (paid at the desk): 50.00 and 20.00 are collected, SALTADOS is 1.

CREATE EXCEPTION E_REMESA_NO_EXISTE 'La remesa ya no existe';

SET TERM ^ ;

CREATE OR ALTER PROCEDURE COBRO_DOMICILIADO (
    RECIBO INTEGER,
    CARGO DATE,
    MAQUINA VARCHAR(50) = NULL)
AS
DECLARE VARIABLE PENDIENTE NUMERIC(18,4);
DECLARE VARIABLE CUENTA INTEGER;
DECLARE VARIABLE TEXTO VARCHAR(60);
DECLARE VARIABLE X INTEGER;
BEGIN
    FOR SELECT CODRECAUDACION FROM VOLUNTA WHERE CODRECAUDACION = :RECIBO
        WITH LOCK
        INTO :X
    DO BEGIN END
    SELECT ROUND(COALESCE(EUROIMPORTE, 0) - COALESCE(AEUROIMPORTE, 0), 2), CODCUENTACOBRO
    FROM VOLUNTA
    WHERE CODRECAUDACION = :RECIBO
      AND TRIM(COALESCE(BANCO, '')) <> ''
      AND COALESCE(EUROIMPORTE, 0) > 0
      AND TRUNC(COALESCE(EUROIMPORTE, 0) * 100) > TRUNC(COALESCE(AEUROIMPORTE, 0) * 100)
      AND (FECHABAJA IS NULL OR FECHABAJA <= DATE '1900-04-09')
    INTO :PENDIENTE, :CUENTA;
    IF (PENDIENTE IS NULL OR PENDIENTE <= 0) THEN EXIT;
    TEXTO = 'Cobro domiciliado,Fecha Cargo: '
        || LPAD(EXTRACT(DAY FROM CARGO), 2, '0') || '/'
        || LPAD(EXTRACT(MONTH FROM CARGO), 2, '0') || '/'
        || EXTRACT(YEAR FROM CARGO);
    EXECUTE PROCEDURE DARCOBRO :RECIBO, CAST(:CARGO AS TIMESTAMP), :PENDIENTE, :CUENTA;
    EXECUTE PROCEDURE SPVOLUNTA_HISTORICO :RECIBO, CURRENT_TIMESTAMP, :MAQUINA, :TEXTO, :PENDIENTE;
END^

CREATE OR ALTER PROCEDURE DARCOBRODOMI (
    DEVOLUCION CHAR(1),
    CODREMESA INTEGER,
    MAQUINA VARCHAR(50) = NULL)
RETURNS (SALTADOS INTEGER)
AS
DECLARE VARIABLE APLICADO CHAR(1);
DECLARE VARIABLE CARGO DATE;
DECLARE VARIABLE EXISTE INTEGER;
DECLARE VARIABLE RECIBO INTEGER;
DECLARE VARIABLE CENTIMOS BIGINT;
DECLARE VARIABLE PENDIENTE NUMERIC(18,4);
BEGIN
    SALTADOS = 0;
    EXISTE = 0;
    FOR SELECT 1, APLICADO_DOMI, FECHACARGO FROM REMESAS
        WHERE CODREMESAS = :CODREMESA
        WITH LOCK
        INTO :EXISTE, :APLICADO, :CARGO
    DO BEGIN END
    IF (EXISTE = 0) THEN EXCEPTION E_REMESA_NO_EXISTE;
    IF (COALESCE(APLICADO, 'N') = 'S') THEN EXCEPTION E_REMESA_APLICADA;
    IF (CARGO IS NULL) THEN CARGO = CURRENT_DATE;

    -- Locked, a receipt's amounts are the ones it is paid from: nobody else changes them now.
    FOR SELECT TRUNC(COALESCE(EUROIMPORTE, 0) * 100) - TRUNC(COALESCE(AEUROIMPORTE, 0) * 100),
               ROUND(COALESCE(EUROIMPORTE, 0) - COALESCE(AEUROIMPORTE, 0), 2)
        FROM VOLUNTA
        WHERE CODREMESAS = :CODREMESA
          AND TRIM(COALESCE(BANCO, '')) <> ''
          AND COALESCE(EUROIMPORTE, 0) > 0
          AND (FECHABAJA IS NULL OR FECHABAJA <= DATE '1900-04-09')
        ORDER BY CODRECAUDACION
        WITH LOCK
        INTO :CENTIMOS, :PENDIENTE
    DO
        IF (CENTIMOS <= 0 OR PENDIENTE <= 0) THEN SALTADOS = SALTADOS + 1;

    FOR SELECT CODRECAUDACION FROM VOLUNTA WHERE CODREMESAS = :CODREMESA ORDER BY CODRECAUDACION
        INTO :RECIBO
    DO
        EXECUTE PROCEDURE COBRO_DOMICILIADO :RECIBO, :CARGO, :MAQUINA;

    UPDATE REMESAS SET APLICADO_DOMI = 'S' WHERE CODREMESAS = :CODREMESA;
END^

SET TERM ; ^
