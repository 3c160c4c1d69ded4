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

-- The routines this script defined now live in their own files, under rutinas/.
