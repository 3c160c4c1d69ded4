-- The actions on one issued receipt: payment from the owner's payments on account, removal of
-- payments, split into one receipt per property, removal of the late interest and of the bank
-- return costs.
--
-- EJECUTA_COMPENSACION2 (CCODRECAUDACION, CODCUENTACOBRO, SALDO, IMPORTE): pays the receipt
-- from its owner's payments on account (COMPENSACIONES of VOLUNTA.CODCLIENTE, DESACTIVADA not
-- 'S', SALDO above 0), oldest first: by FECHAENTREGA, then CODIGO. The amount is the smallest
-- of SALDO, IMPORTE and what the receipt still owes; each payment on account gives what it can
-- (its SALDO) until the amount runs out, and every one it touches gives one COBRO_BASE row
-- (DARCOBRO, dated today, COMPENSACION 'S', FECHAENTREGA of the payment on account), one
-- COMPENSACIONES_DETALLE row tied to that payment (CODCOBROBASE) and one history line
-- "Compensación entrega a cuenta". Nothing above 0 to pay: nothing is written.
--   Payments on account 30.00 (01.02) and 50.00 (01.03), receipts of 45.00 and 20.00 paid in
--   that order: the first takes 30.00 + 15.00 (balances 0 and 35.00), the second 20.00 from the
--   second one (balance 15.00 left).
-- EJECUTA_COMPENSACION (CCODRECAUDACION, CODCUENTACOBRO, SALDO, IMPORTE): the same body, for
-- the single receipt.
--
-- ELIMINACOBRO (ICODRECAUDACION, IFECHA, DEVOLUCION): as before (the last payment removed, the
-- receipt and its items lowered), and when that payment came from a payment on account
-- (COMPENSACION 'S') its COMPENSACIONES_DETALLE row is removed and its amount goes back to
-- that payment on account's SALDO.
--
-- SEGREGAR (CODRECAUDACION): every property of the receipt but the first (lowest CODINMUEBLE)
-- is split off into a receipt of its own with SEGREGAR2 (which refuses a receipt with
-- payments); the receipt keeps its first property.
--
-- QUITAR_INT_RECIBO (CCODRECAUDACION): removes the late-interest lines (CODCONCEPTO 99) and
-- their items; EUROIMPORTE and EUROPRINCIPAL fall by their amount. A paid receipt is refused.
-- SP_QUITAGASTODEV (CODRECAUDACION) -> SALIDA: the same for the return-costs line
-- (CODCONCEPTO 100000); SALIDA 1 when there was one, else 0.

ALTER TABLE COMPENSACIONES_DETALLE ADD CODCOBROBASE INTEGER;
CREATE INDEX IX_COMPENSACIONES_DETALLE_COBRO ON COMPENSACIONES_DETALLE (CODCOBROBASE);

CREATE EXCEPTION E_QUITAR_PAGADO 'El recibo tiene pagos: elimine antes sus pagos';

-- The routines this script defined now live in their own files, under rutinas/.
