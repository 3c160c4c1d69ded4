-- Direct-debit remittances: applying the collections of a batch whose SEPA file went to the
-- bank.
--
-- DARCOBRODOMI (DEVOLUCION, CODREMESA, MAQUINA): applies the collections of the batch's
-- direct-debited receipts and leaves REMESAS.APLICADO_DOMI at "S".
--   - The batch row is locked first (no wait: another workstation applying the same batch
--     at the same moment gets a lock conflict), and a batch already applied is refused with
--     E_REMESA_APLICADA, so a batch is applied once whatever the number of workstations.
--   - The receipts collected are exactly those the batch's file carries before it is applied:
--     BANCO not empty, EUROIMPORTE > 0, pending in whole cents (TRUNC of the amounts x 100)
--     and not cancelled (FECHABAJA null or on or before 09/04/1900, the receipts' own
--     reading of an empty date). Each receipt is collected through DARCOBRO for its pending
--     amount rounded to cents (the figure the file states), on the batch's FECHACARGO
--     (today when the batch has none), into the receipt's CODCUENTACOBRO, with one history
--     line "Cobro domiciliado,Fecha Cargo: dd/mm/yyyy" of that amount on the workstation
--     MAQUINA.
--   - DEVOLUCION is accepted for the callers that pass it ("N") and changes nothing.
--   Batch charged on 05/03/2024 with receipts of 50.00 (unpaid), 30.00 (10.00 paid), 20.00
--   (paid) and 40.00 without bank: the first two get payments of 50.00 and 20.00 dated
--   05/03/2024; the other two are left as they are.

CREATE EXCEPTION E_REMESA_APLICADA 'La remesa ya ha sido aplicada';

SET TERM ^ ;

CREATE OR ALTER PROCEDURE DARCOBRODOMI (
    DEVOLUCION CHAR(1),
    CODREMESA INTEGER,
    MAQUINA VARCHAR(50) = NULL)
AS
DECLARE VARIABLE APLICADO CHAR(1);
DECLARE VARIABLE CARGO DATE;
DECLARE VARIABLE EXISTE INTEGER;
DECLARE VARIABLE RECIBO INTEGER;
DECLARE VARIABLE PENDIENTE NUMERIC(18,4);
DECLARE VARIABLE CUENTA INTEGER;
DECLARE VARIABLE TEXTO VARCHAR(60);
BEGIN
    EXISTE = 0;
    FOR SELECT 1, APLICADO_DOMI, FECHACARGO FROM REMESAS
        WHERE CODREMESAS = :CODREMESA
        WITH LOCK
        INTO :EXISTE, :APLICADO, :CARGO
    DO BEGIN END
    IF (EXISTE = 0) THEN EXIT;
    IF (COALESCE(APLICADO, 'N') = 'S') THEN EXCEPTION E_REMESA_APLICADA;
    IF (CARGO IS NULL) THEN CARGO = CURRENT_DATE;
    TEXTO = 'Cobro domiciliado,Fecha Cargo: '
        || LPAD(EXTRACT(DAY FROM CARGO), 2, '0') || '/'
        || LPAD(EXTRACT(MONTH FROM CARGO), 2, '0') || '/'
        || EXTRACT(YEAR FROM CARGO);

    FOR SELECT CODRECAUDACION, ROUND(COALESCE(EUROIMPORTE, 0) - COALESCE(AEUROIMPORTE, 0), 2),
               CODCUENTACOBRO
        FROM VOLUNTA
        WHERE CODREMESAS = :CODREMESA
          AND TRIM(COALESCE(BANCO, '')) <> ''
          AND COALESCE(EUROIMPORTE, 0) > 0
          AND TRUNC(COALESCE(EUROIMPORTE, 0) * 100) > TRUNC(COALESCE(AEUROIMPORTE, 0) * 100)
          AND (FECHABAJA IS NULL OR FECHABAJA <= DATE '1900-04-09')
        ORDER BY CODRECAUDACION
        INTO :RECIBO, :PENDIENTE, :CUENTA
    DO BEGIN
        IF (PENDIENTE > 0) THEN
        BEGIN
            EXECUTE PROCEDURE DARCOBRO :RECIBO, CAST(:CARGO AS TIMESTAMP), :PENDIENTE, :CUENTA;
            EXECUTE PROCEDURE SPVOLUNTA_HISTORICO :RECIBO, CURRENT_TIMESTAMP, :MAQUINA, :TEXTO, :PENDIENTE;
        END
    END

    UPDATE REMESAS SET APLICADO_DOMI = 'S' WHERE CODREMESAS = :CODREMESA;
END^

SET TERM ; ^
