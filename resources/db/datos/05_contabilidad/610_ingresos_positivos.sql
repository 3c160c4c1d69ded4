-- Incomes are money in, kept as positive amounts.
--
-- An income invoice (GASTOSINGRESOS with TIPO 'INGRESO') holds its base, VAT, withholding and
-- total as positive amounts, as the closings, the settlement reports and the balances read it
-- (they take its absolute value); the program stores them so whatever sign is typed. Its
-- payments (GASTOS_COBRO_BASE) are positive too, and each payment's movement in the community
-- account is money in: MVTO_GASTO writes +the payment for an income and -the payment for an
-- expense. A payment of an income stored negative by an earlier version (-50.00 paid -50.00)
-- still gives +50.00, as it always did.
--   Income of 300.00 paid 300.00 on 01.03: movement "GASTO" +300.00, the account rises by 300.00.
--   Expense of 121.00 paid 121.00: movement "GASTO" -121.00.
--
-- Upgrade, once: the incomes stored negative (total below 0, or total 0 and base below 0) are
-- turned positive: their base, VAT, withholding, total, paid parts and PAGADO_CIERRE change sign,
-- and so do their payments (amount and parts); the copies kept by the settlements are turned
-- the same way. Their bank movements and journal rows were already money in and stay as they
-- are: the payments are rewritten with the transaction's context variable MVTO_CONSERVAR at '1',
-- which the update trigger of the payments now honours as the delete trigger does.
--   Income -50.00 paid -50.00 on 10.03 (movement +50.00): afterwards income 50.00 paid 50.00, the
--   same movement +50.00 with the same code.

SET TERM ^ ;

APLICAR RUTINA procedimientos/CUENTA_BLOQUEA^
APLICAR RUTINA procedimientos/MVTO_INSERTA^
APLICAR RUTINA procedimientos/MVTO_RECALCULA^
APLICAR RUTINA procedimientos/MVTO_ALTA^
APLICAR RUTINA procedimientos/MVTO_GASTO^
APLICAR RUTINA procedimientos/MVTO_BORRA^
APLICAR RUTINA procedimientos/MVTO_QUITA^
APLICAR RUTINA disparadores/GASTOS_COBRO_BASE_MVTO_AU^
APLICAR RUTINA disparadores/COMUN_CUENTASCLIENTEMVTO_AD^
APLICAR RUTINA disparadores/CONTA_DIARIO_BI^
APLICAR RUTINA disparadores/COMUN_CUENTASCLIENTEMVTO_BI^

EXECUTE BLOCK AS
DECLARE VARIABLE TABLA VARCHAR(31);
DECLARE VARIABLE X INTEGER;
BEGIN
    X = RDB$SET_CONTEXT('USER_TRANSACTION', 'MVTO_CONSERVAR', '1');
    -- The payments first, with parts for any that had none, so that the invoice's update finds
    -- no payment left for its parts' trigger to fill.
    UPDATE GASTOS_COBRO_BASE B SET
        EUROIMPORTE = -B.EUROIMPORTE,
        EUROPRINCIPAL = -COALESCE(B.EUROPRINCIPAL, B.EUROIMPORTE - COALESCE(B.EUROIVA, 0) + COALESCE(B.EUROIRPF, 0)),
        EUROIVA = -COALESCE(B.EUROIVA, 0),
        EUROIRPF = -COALESCE(B.EUROIRPF, 0)
    WHERE B.EUROIMPORTE < 0
      AND EXISTS (SELECT 1 FROM GASTOSINGRESOS G WHERE G.CODIGO = B.CODIGOGASTO AND G.TIPO = 'INGRESO'
                  AND (COALESCE(G.EUROIMPORTE, 0) < 0
                       OR (COALESCE(G.EUROIMPORTE, 0) = 0 AND COALESCE(G.EUROPRINCIPAL, 0) < 0)));
    -- The invoices, then the settlements' copies of them.
    FOR SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS
        WHERE RDB$RELATION_NAME IN ('GASTOSINGRESOS', 'LIQUIDACIONES_GAS_ING')
        ORDER BY RDB$RELATION_NAME
        INTO :TABLA
    DO
        EXECUTE STATEMENT 'UPDATE ' || TABLA || ' G SET
            EUROPRINCIPAL = -G.EUROPRINCIPAL, EUROIVA = -G.EUROIVA, EUROIRPF = -G.EUROIRPF,
            EUROIMPORTE = -G.EUROIMPORTE, AEUROPRINCIPAL = -G.AEUROPRINCIPAL, AEUROIVA = -G.AEUROIVA,
            AEUROIRPF = -G.AEUROIRPF, AEUROIMPORTE = -G.AEUROIMPORTE, PAGADO_CIERRE = -G.PAGADO_CIERRE
            WHERE G.TIPO = ''INGRESO'' AND (COALESCE(G.EUROIMPORTE, 0) < 0
                OR (COALESCE(G.EUROIMPORTE, 0) = 0 AND COALESCE(G.EUROPRINCIPAL, 0) < 0))';
    X = RDB$SET_CONTEXT('USER_TRANSACTION', 'MVTO_CONSERVAR', NULL);
END^

SET TERM ; ^

-- The routines this script defined now live in their own files, under rutinas/.
