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

-- The routines this script defined now live in their own files, under rutinas/.
