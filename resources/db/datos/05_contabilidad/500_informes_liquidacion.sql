-- Invoices pending payment at the end of a settlement, for the settlement reports.
--
-- LIQUIDACION_PENDIENTE_PAGO (CODGASTO, TOTAL, FIN) -> what of an invoice kept by a settlement
-- was still unpaid at the settlement's end FIN: its total (the kept row's EUROIMPORTE) less the
-- payments of the live invoice of that code (GASTOS_COBRO_BASE) dated up to FIN. A payment
-- dated after FIN does not count, so an invoice paid later is still pending in that
-- settlement. Incomes are kept negative, and so is what is pending of them. NULL when the live
-- invoice no longer exists (its payments went with it): the kept value then stands.
--   Invoice of 121.00 dated 01/09, paid 50.00 on 15/12 and 71.00 on 10/01 of the next year,
--   settlement ending 31/12: 121.00 - 50.00 = 71.00.
--
-- SP_PAGADOCIERRE (CODCOMUNIDAD, CODLIQUIDACION): PAGADO_CIERRE of each of the settlement's
-- LIQUIDACIONES_GAS_ING rows of the community = that value (the closing writes the same when
-- it keeps the invoice). It only reads the payments, so running it again gives the same values.
-- A row is pending payment when PAGADO_CIERRE is not 0 in whole cents (TRUNC(x * 100) <> 0).

SET TERM ^ ;

CREATE OR ALTER FUNCTION LIQUIDACION_PENDIENTE_PAGO (CODGASTO INTEGER, TOTAL NUMERIC(18,4), FIN DATE)
RETURNS NUMERIC(18,4)
AS
BEGIN
    IF (NOT EXISTS (SELECT 1 FROM GASTOSINGRESOS WHERE CODIGO = :CODGASTO)) THEN
        RETURN NULL;
    RETURN COALESCE(TOTAL, 0) - COALESCE((SELECT SUM(P.EUROIMPORTE) FROM GASTOS_COBRO_BASE P
                                          WHERE P.CODIGOGASTO = :CODGASTO AND P.FECHACOBRO <= :FIN), 0);
END^

CREATE OR ALTER PROCEDURE SP_PAGADOCIERRE (CODCOMUNIDAD INTEGER, CODLIQUIDACION INTEGER)
AS
DECLARE VARIABLE FIN DATE;
BEGIN
    SELECT FECHAFIN FROM LIQUIDACIONES WHERE CODIGO = :CODLIQUIDACION INTO :FIN;
    UPDATE LIQUIDACIONES_GAS_ING G
    SET PAGADO_CIERRE = COALESCE(LIQUIDACION_PENDIENTE_PAGO(G.CODIGO, G.EUROIMPORTE, :FIN), G.PAGADO_CIERRE)
    WHERE G.CODIGOLIQUIDACION = :CODLIQUIDACION AND G.CODCOMUNIDAD = :CODCOMUNIDAD;
END^

SET TERM ; ^
