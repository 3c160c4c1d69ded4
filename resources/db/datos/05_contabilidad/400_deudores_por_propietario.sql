-- The debt of each owner over a settlement's receipts, in one pass per owner; the collections of
-- each property and of each receipt item read through their own indexes, so that a closing's time
-- grows with the size of the community instead of its square.
--
-- SP_RELLENA_DEUDORES (CODIGOLIQUIDACION, FECHAINICIO, FECHAFIN) keeps its rule: it replaces
-- the settlement's rows of LIQUIDACIONES_COBR_DEUDA, one per receipt kept and not cancelled,
-- with PAGADO = its collections dated in the period, DEUDA = the part not collected by the end
-- (never below 0), MES = its month of issue, and TOTALDEUDA = the sum of DEUDA over the rows of
-- the same owner (CODCLIENTE; receipts without owner count as one owner). The owner's total is
-- now added up once per owner and written to the owner's receipts through the index of the
-- settlement's receipts by owner, so the time grows with the number of receipts instead of its
-- square.
--   Example: owner A with receipts of 40.00 (10.00 collected) and 30.00 (nothing collected),
--   owner B with 50.00 collected in full: DEUDA 30.00, 30.00 and 0.00; TOTALDEUDA 60.00,
--   60.00 and 0.00.

CREATE INDEX IX_LIQ_VOLUNTA_LIQ_CLIENTE ON LIQUIDACIONES_VOLUNTA (CODIGOLIQUIDACION, CODCLIENTE);

-- The closing's collections per property (LIQUIDACION_CUADRO.TOTALCOBROS) read the item shares of
-- one property in the period, not every share of the community.
CREATE INDEX IX_COBRO_BASE_MVTO_INMUEBLE ON COBRO_BASE_MVTO (CODINMUEBLE, CODCOMUNIDAD, FECHAMVTO);

-- The routines this script defined now live in their own files, under rutinas/.
