-- Payments of the expense and income invoices, their file numbers, and the cancellation of a
-- payment.
--
-- Parts of each payment. Every GASTOS_COBRO_BASE row keeps the base, VAT and withholding
-- parts of its payment (EUROPRINCIPAL, EUROIVA, EUROIRPF; EUROIMPORTE = base + VAT -
-- withholding), so that removing a payment lowers the invoice's paid columns by exactly what
-- that payment raised them. DARCOBROGASTO inserts the row and then raises the paid columns of
-- the invoice; the trigger GASTOSINGRESOS_PARTES_PAGO writes on the row that has no parts yet
-- the amounts by which the paid columns rose, whatever rule DARCOBROGASTO uses to split them.
-- Rows of older databases get their parts here: in payment order each takes the invoice's
-- paid VAT and withholding in proportion to its amount (rounded to the cent) and the latest
-- takes what is left, so the rows add up to the paid columns.
--   Invoice paid 121.00 = 100.00 + 21.00 VAT in two payments of 60.50: the first gets 50.00
--   + 10.50, the latest 50.00 + 10.50 (what is left).
--
-- GASTOS_COBRO_BASE_MVTO is a view over GASTOS_COBRO_BASE: one movement per payment (TIPOMVTO
-- "PG"), dated on the payment, with its amount (also as AEUROIMPORTE, as the settlement
-- reports read it). It can never disagree with the payments.
--
-- ELIMINACOBROGASTO (CODGASTO): removes the latest payment of the invoice (highest
-- CODCOBROBASE), lowers the paid columns by that payment's parts and sets FECHACOBRO and
-- CODCUENTACOBRO back to those of the payment before it (empty when none). The invoice row is
-- locked first (no wait: another workstation paying or cancelling the same invoice makes this
-- one fail with a lock conflict) and the latest payment is read after the lock, so two
-- cancellations never remove two payments. Refused (exceptions) for an unknown invoice, an
-- invoice without payments, and a latest payment dated on or before the end of a closed
-- settlement of the invoice's community.
--   Invoice 121.00 paid 60.50 on 01/03 and 60.50 on 01/04: the call leaves it paid 60.50
--   (50.00 + 10.50 VAT) on 01/03 from the first payment's account.
--
-- File numbers (CONTADOR_DOCUMENTO, two digits of the year and six of the counter) are unique
-- per community among the live invoices: GASTOSINGRESOS_ARCHIVO holds each number given to
-- an invoice, kept by triggers, and its primary key refuses a second invoice with the same
-- number even while the first is not yet committed at another workstation. Numbers that older
-- databases hold twice stay as they are (the first invoice holds the number). Invoices without
-- a number are not counted.
--
-- DAME_CONTADOR_DOCUMENTO (CODCOMUNIDAD, PREFIJO) -> NUMERO: as before, and now also above the
-- numbers of the prefix that the community's closed settlements keep (LIQUIDACIONES_GAS_ING
-- of a settlement with CERRADA 'S'). PROPON_CONTADOR_DOCUMENTO gives the number it would draw
-- without drawing it; both take the highest number held from MAXIMO_CONTADOR_DOCUMENTO.

ALTER TABLE GASTOS_COBRO_BASE ADD EUROPRINCIPAL NUMERIC(18,4);
ALTER TABLE GASTOS_COBRO_BASE ADD EUROIVA NUMERIC(18,4);
ALTER TABLE GASTOS_COBRO_BASE ADD EUROIRPF NUMERIC(18,4);

SET TERM ^ ;

EXECUTE BLOCK AS
DECLARE VARIABLE G INTEGER;
DECLARE VARIABLE PAGADO NUMERIC(18,4);
DECLARE VARIABLE PIVA NUMERIC(18,4);
DECLARE VARIABLE PIRPF NUMERIC(18,4);
DECLARE VARIABLE PBASE NUMERIC(18,4);
DECLARE VARIABLE RIVA NUMERIC(18,4);
DECLARE VARIABLE RIRPF NUMERIC(18,4);
DECLARE VARIABLE RBASE NUMERIC(18,4);
DECLARE VARIABLE ULTIMO INTEGER;
DECLARE VARIABLE PAGO INTEGER;
DECLARE VARIABLE IMPORTE NUMERIC(18,4);
DECLARE VARIABLE PROPORCION NUMERIC(18,8);
DECLARE VARIABLE IVA NUMERIC(18,4);
DECLARE VARIABLE IRPF NUMERIC(18,4);
BEGIN
    FOR SELECT G.CODIGO, COALESCE(G.AEUROIMPORTE, 0), COALESCE(G.AEUROIVA, 0), COALESCE(G.AEUROIRPF, 0),
               COALESCE(G.AEUROPRINCIPAL, 0)
        FROM GASTOSINGRESOS G
        WHERE EXISTS (SELECT 1 FROM GASTOS_COBRO_BASE B WHERE B.CODIGOGASTO = G.CODIGO)
        INTO :G, :PAGADO, :PIVA, :PIRPF, :PBASE
    DO BEGIN
        RIVA = PIVA;
        RIRPF = PIRPF;
        RBASE = PBASE;
        SELECT MAX(CODCOBROBASE) FROM GASTOS_COBRO_BASE WHERE CODIGOGASTO = :G INTO :ULTIMO;
        FOR SELECT CODCOBROBASE, COALESCE(EUROIMPORTE, 0) FROM GASTOS_COBRO_BASE
            WHERE CODIGOGASTO = :G ORDER BY CODCOBROBASE
            INTO :PAGO, :IMPORTE
        DO BEGIN
            IF (PAGO = ULTIMO) THEN
                UPDATE GASTOS_COBRO_BASE SET EUROIVA = :RIVA, EUROIRPF = :RIRPF, EUROPRINCIPAL = :RBASE
                WHERE CODCOBROBASE = :PAGO;
            ELSE
            BEGIN
                PROPORCION = 0;
                IF (PAGADO <> 0) THEN PROPORCION = IMPORTE / PAGADO;
                IVA = ROUND(PIVA * PROPORCION, 2);
                IRPF = ROUND(PIRPF * PROPORCION, 2);
                UPDATE GASTOS_COBRO_BASE SET EUROIVA = :IVA, EUROIRPF = :IRPF,
                    EUROPRINCIPAL = :IMPORTE - :IVA + :IRPF
                WHERE CODCOBROBASE = :PAGO;
                RIVA = RIVA - IVA;
                RIRPF = RIRPF - IRPF;
                RBASE = RBASE - (IMPORTE - IVA + IRPF);
            END
        END
    END
END^

SET TERM ; ^

CREATE TABLE GASTOSINGRESOS_ARCHIVO (
    CODCOMUNIDAD              INTEGER NOT NULL,
    CONTADOR_DOCUMENTO        VARCHAR(8) NOT NULL,
    CODIGO                    INTEGER NOT NULL,
    CONSTRAINT PK_GASTOSINGRESOS_ARCHIVO PRIMARY KEY (CODCOMUNIDAD, CONTADOR_DOCUMENTO)
);

CREATE INDEX IX_GASTOSINGRESOS_ARCHIVO_GASTO ON GASTOSINGRESOS_ARCHIVO (CODIGO);

INSERT INTO GASTOSINGRESOS_ARCHIVO (CODCOMUNIDAD, CONTADOR_DOCUMENTO, CODIGO)
SELECT CODCOMUNIDAD, CONTADOR_DOCUMENTO, MIN(CODIGO) FROM GASTOSINGRESOS
WHERE TRIM(COALESCE(CONTADOR_DOCUMENTO, '')) <> ''
GROUP BY CODCOMUNIDAD, CONTADOR_DOCUMENTO;

-- The window lists a community's invoices newest first: the index serves that order.
CREATE DESCENDING INDEX IX_GASTOSINGRESOS_COMUNIDAD ON GASTOSINGRESOS (CODCOMUNIDAD, CODIGO);
CREATE DESCENDING INDEX IX_GASTOS_COBRO_BASE_ULTIMO ON GASTOS_COBRO_BASE (CODIGOGASTO, CODCOBROBASE);

CREATE EXCEPTION E_GASTO_SIN_PAGOS 'El registro no está cobrado';
CREATE EXCEPTION E_PAGO_EN_CIERRE 'No es posible eliminar este pago, porque está incluido en una liquidación de ejercicio, para eliminar el pago debe eliminar previamente la liquidación.';

-- The routines this script defined now live in their own files, under rutinas/.
