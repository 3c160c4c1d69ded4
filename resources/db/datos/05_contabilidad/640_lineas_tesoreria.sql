-- The lines of a closing's treasury add up to it, each from its own movements. Every movement
-- of an account of the community lies on one line:
--   X_TESORERIA_ANT           the balance of the movements dated before FECHAINICIO, and the
--                             opening balances ("SALDO INICIAL") of accounts opened in the
--                             period: money the community held before, not income of the year;
--   X_TOTAL_RECIBOS_COBRADOS  the owners' money of the period: collections ("COBRO") less
--                             returns ("ANULACION"), and payments on account ("ENTREGA");
--   X_INGRESOS_COBRADOS       the payments ("GASTO") of income invoices, positive;
--   X_GASTOS_PAGADOS          the payments ("GASTO") of everything else (expense invoices),
--                             positive;
-- transfers between two accounts of the community add up to 0. So
--   X_TESORERIA_ANT + X_TOTAL_RECIBOS_COBRADOS + X_INGRESOS_COBRADOS - X_GASTOS_PAGADOS
--   = X_TESORERIA, with no balancing figure.
--   Example: 1,000.00 before the start and an account opened in the period with 200.00 ->
--   1,200.00; 180.00 collected, 60.00 of it returned, 30.00 on account -> 150.00; an income of
--   20.00; expenses paid 141.00: 1,200 + 150 + 20 - 141 = 1,229.00.
-- SALDO_INICIAL and SALDO_INICIAL2 stay equal to X_TESORERIA_ANT.
-- The lines are worked out when the figures' row is written, whatever writes it (a closing or
-- a provisional one for a report), and once here for the closings already stored: their
-- period is closed, so their movements are those they were made from.

SET TERM ^ ;

APLICAR RUTINA procedimientos/LIQUIDACION_LINEAS_TESORERIA^

UPDATE LIQUIDACION_DETALLE D SET
    X_TESORERIA_ANT = (SELECT ANTERIOR FROM LIQUIDACION_LINEAS_TESORERIA(D.CODLIQUIDACION)),
    SALDO_INICIAL = (SELECT ANTERIOR FROM LIQUIDACION_LINEAS_TESORERIA(D.CODLIQUIDACION)),
    SALDO_INICIAL2 = (SELECT ANTERIOR FROM LIQUIDACION_LINEAS_TESORERIA(D.CODLIQUIDACION)),
    X_TOTAL_RECIBOS_COBRADOS = (SELECT COBRADOS FROM LIQUIDACION_LINEAS_TESORERIA(D.CODLIQUIDACION)),
    X_INGRESOS_COBRADOS = (SELECT INGRESOS FROM LIQUIDACION_LINEAS_TESORERIA(D.CODLIQUIDACION)),
    X_GASTOS_PAGADOS = (SELECT GASTOS FROM LIQUIDACION_LINEAS_TESORERIA(D.CODLIQUIDACION))
WHERE EXISTS (SELECT 1 FROM LIQUIDACIONES L WHERE L.CODIGO = D.CODLIQUIDACION AND L.NUEVO_FORMATO = 'S')^

SET TERM ; ^

-- The routines this script defined now live in their own files, under rutinas/.
