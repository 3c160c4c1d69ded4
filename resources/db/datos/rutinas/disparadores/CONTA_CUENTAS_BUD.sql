-- Invoices, receipt items and the journal store the account number as text: an account they
-- still use keeps its number and cannot be removed, whoever tries. The copies of provisional
-- settlements (report scratch) do not hold an account.
SET TERM ^ ;

CREATE OR ALTER TRIGGER CONTA_CUENTAS_BUD FOR CONTA_CUENTAS
ACTIVE BEFORE UPDATE OR DELETE POSITION 0
AS
BEGIN
    IF (DELETING OR NEW.CUENTA IS DISTINCT FROM OLD.CUENTA) THEN
    BEGIN
        IF (EXISTS (SELECT 1 FROM GASTOSINGRESOS G WHERE G.CUENTACONTABLE = OLD.CUENTA)
            OR EXISTS (SELECT 1 FROM ATRIVAR_GASTOS A WHERE A.CUENTACONTABLE = OLD.CUENTA)
            OR EXISTS (SELECT 1 FROM CONTA_DIARIO D WHERE D.CUENTACONTABLE = OLD.CUENTA)
            OR EXISTS (SELECT 1 FROM LIQUIDACIONES_GAS_ING L
                       WHERE L.CUENTACONTABLE = OLD.CUENTA
                         AND NOT EXISTS (SELECT 1 FROM LIQUIDACIONES P
                                         WHERE P.CODIGO = L.CODIGOLIQUIDACION AND P.CERRADA = 'N'))) THEN
            EXCEPTION E_CUENTA_EN_USO;
    END
END^

SET TERM ; ^
