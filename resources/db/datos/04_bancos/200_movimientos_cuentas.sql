-- The movements of the communities' bank and cash accounts, their running balance and their
-- journal rows.
--
-- One home for money: every change of an account's money is a row of COMUN_CUENTASCLIENTEMVTO,
-- and the balance is the sum of the rows. IMPORTE carries the sign it has on the balance.
-- The rows are written where the money moves, whoever moves it:
--   "COBRO"          a receipt payment (COBRO_BASE inserted with an account and COMPENSACION
--                    not 'S'); +EUROIMPORTE on the payment's date. A payment settled from a
--                    payment on account (COMPENSACION 'S', as EJECUTA_COMPENSACION2 marks it
--                    right after DARCOBRO) moves no money: its row is removed by that update.
--   "GASTO"          an expense or income payment (GASTOS_COBRO_BASE); -EUROIMPORTE, so an
--                    expense lowers the balance and an income (a negative payment) raises it.
--   "ENTREGA"        a payment on account (COMPENSACIONES with an account); +IMPORTEENTREGA
--                    on FECHAENTREGA.
--   "ANULACION"      a bank return (ELIMINACOBRO with DEVOLUCION 'S'): -the returned payment on
--                    the return's date, on the account the payment came into; the payment's
--                    "COBRO" row stays (the money did come in, then went out).
--   "SALDO INICIAL"  the opening balance (reference "INICIO"): the amount typed when an
--                    account is created, when not 0, dated FECHAINICIO.
--   "TRANSFERENCIA-" / "TRANSFERENCIA+"  the legs of a transfer (TRANSFERENCIA).
-- CODORIGEN is the key of the row a movement comes from: COBRO_BASE.CODCOBROBASE for "COBRO"
-- and "ANULACION", GASTOS_COBRO_BASE.CODCOBROBASE for "GASTO", COMPENSACIONES.CODIGO for
-- "ENTREGA". Undoing the source removes exactly its movement (MVTO_QUITA (TIPOMVTO,
-- CODORIGEN), called by the triggers of those tables on delete): a cancelled payment loses its
-- "COBRO", a deleted expense payment its "GASTO". A payment that was returned keeps both rows.
-- A process that deletes those rows without undoing the money (a closing that moves them to
-- its copies) sets the transaction's context variable MVTO_CONSERVAR to '1' first: the
-- movements then stay.
--
-- The running balance: SALDO_MOVIMIENTO of a movement = the sum of IMPORTE of the account's
-- movements up to and including it in (FECHAMVTO, CODIGO) order. Every writer locks the
-- account row first (CUENTA_BLOQUEA: SELECT ... WITH LOCK; a lock held by another workstation
-- is waited for by trying again, for up to 30 seconds, then the error reaches the caller) and
-- recomputes from the changed movement's position on (MVTO_RECALCULA), so two workstations
-- writing into one account are serialised and never leave a wrong balance. SALDO and
-- SALDO_MOVIMIENTOS of the account = the balance after its last movement (0 without any).
--   Movements 100.00 (01.03), -30.00 (05.03), then a back-dated 10.00 (02.03): balances
--   100.00, 110.00 (02.03), 80.00 (05.03); SALDO 80.00.
-- ACTUALIZA_CUENTAS and ACTUALIZA_CUENTAS2 (CODCUENTACLIENTE) recompute the whole account
-- (writing only the balances that differ) and set SALDO and SALDO_MOVIMIENTOS.
--
-- The journal (CONTA_DIARIO): each movement written here has one row (CODMOVIMIENTO = the
-- movement), removed with the movement (trigger). FECHA = the movement's date; DOCUMENTO = the
-- receipt reference, the invoice number, the payment on account's code, or "INICIO";
-- CUENTACONTABLE = the source's ledger account (the owner's CUENTACONTA, the invoice's
-- CUENTACONTABLE, the payment on account's CUENTACONTA, "7510001" for the opening balance,
-- none for a transfer, whose rows carry CODTRANSFERENCIA); money into the account is HABER,
-- money out is DEBE, both positive. The opening entry ("7510001", "APERTURA INICIAL") follows
-- the rule of the movement editor: an amount of 0 or below goes to DEBE with its sign (HABER
-- 0), a positive amount to HABER (DEBE 0).
--
-- REPARTE_SALDOINICIAL (CODCOMUNIDAD): the community's opening balance (the sum of its
-- accounts' "SALDO INICIAL" movements) is spread over INMUEBLES.SALDO_INICIAL of its
-- properties in proportion to COEFICIENTE (equal parts when no property has one above 0), in
-- whole cents: each property takes the truncated share and the cents left over go one by one
-- to the largest remainders (ties to the lowest CODIGO), so the shares add up exactly.
--   100.00 over three properties without coefficients: 33.34, 33.33, 33.33.
--   100.01 over coefficients 50, 30, 20: 50.01, 30.00, 20.00.
--
-- TRANSFERENCIA (ITIPOMVTO, IIMPORTE, ICODCUENTACLIENTE, FECHAMVTO, CODTRANSFERENCIA, CONCEPTO):
-- one leg: "TRANSFERENCIA-" takes -IIMPORTE from the account, "TRANSFERENCIA+" adds IIMPORTE;
-- the movement and its journal row carry CODTRANSFERENCIA; REFRECIBO and the journal's
-- DESCRIPCION are the concept. TRANSFERENCIA_BORRA (CODTRANSFERENCIA): both legs and every
-- journal row of the transfer, both accounts recomputed.
--
-- SPCODIGOMVTO, COD_TRANSFERENCIA, COD_CUENTASCLI: the next movement key, the next transfer code
-- and the next account key.
--
-- Upgrade: an older database gets, for each account, its "SALDO INICIAL" movement (with its
-- opening entry) from the typed SALDO when not 0, and the movements and journal rows of the
-- payments, expense payments and payments on account already recorded; then every account is
-- recomputed, so each keeps the balance its payments gave it.

ALTER TABLE COMUN_CUENTASCLIENTEMVTO ADD CODORIGEN INTEGER;

CREATE INDEX IX_CUENTASCLIENTEMVTO_ORDEN ON COMUN_CUENTASCLIENTEMVTO (CODCUENTACLIENTE, FECHAMVTO, CODIGO);
CREATE DESCENDING INDEX IX_CUENTASCLIENTEMVTO_ORDEN_D ON COMUN_CUENTASCLIENTEMVTO (CODCUENTACLIENTE, FECHAMVTO, CODIGO);
CREATE INDEX IX_CUENTASCLIENTEMVTO_ORIGEN ON COMUN_CUENTASCLIENTEMVTO (CODORIGEN, TIPOMVTO);
CREATE INDEX IX_CUENTASCLIENTEMVTO_TRANSF ON COMUN_CUENTASCLIENTEMVTO (CODTRANSFERENCIA);

CREATE SEQUENCE GEN_CUENTASCLIENTEMVTO;
CREATE SEQUENCE GEN_TRANSFERENCIA;
CREATE SEQUENCE GEN_CONTA_DIARIO;

CREATE TABLE CONTA_DIARIO (
    CODIGO                    INTEGER NOT NULL PRIMARY KEY,
    FECHA                     DATE,
    DOCUMENTO                 VARCHAR(30),
    DESCRIPCION               VARCHAR(40),
    CUENTACONTABLE            VARCHAR(7),
    DEBE                      NUMERIC(18,4) DEFAULT 0,
    HABER                     NUMERIC(18,4) DEFAULT 0,
    CODCUENTACLIENTE          INTEGER,
    CODCOMUNIDAD              INTEGER,
    CODTRANSFERENCIA          INTEGER,
    -- The account movement that wrote the row (removed with it); empty for other entries.
    CODMOVIMIENTO             INTEGER
);

CREATE INDEX IX_CONTA_DIARIO_COMUNIDAD ON CONTA_DIARIO (CODCOMUNIDAD, FECHA);
CREATE INDEX IX_CONTA_DIARIO_MOVIMIENTO ON CONTA_DIARIO (CODMOVIMIENTO);
CREATE INDEX IX_CONTA_DIARIO_TRANSF ON CONTA_DIARIO (CODTRANSFERENCIA);
CREATE INDEX IX_CONTA_DIARIO_CUENTA ON CONTA_DIARIO (CUENTACONTABLE);
CREATE INDEX IX_CONTA_DIARIO_CUENTACLI ON CONTA_DIARIO (CODCUENTACLIENTE);

SET TERM ^ ;

-- Running balances of the account from the position (DESDEFECHA, DESDECODIGO) on; the account
-- is locked by the caller. SALDO and SALDO_MOVIMIENTOS become the balance after the last one.
CREATE OR ALTER PROCEDURE MVTO_RECALCULA (CODCUENTACLIENTE INTEGER, DESDEFECHA DATE, DESDECODIGO INTEGER)
AS
DECLARE VARIABLE SALDO NUMERIC(18,4) = 0;
DECLARE VARIABLE IMPORTE NUMERIC(18,4);
DECLARE VARIABLE ACTUAL NUMERIC(18,4);
BEGIN
    IF (CODCUENTACLIENTE IS NULL) THEN EXIT;
    IF (DESDEFECHA IS NULL) THEN
    BEGIN
        DESDEFECHA = DATE '0001-01-01';
        DESDECODIGO = -2147483647;
    END
    ELSE
        SELECT FIRST 1 COALESCE(SALDO_MOVIMIENTO, 0) FROM COMUN_CUENTASCLIENTEMVTO
        WHERE CODCUENTACLIENTE = :CODCUENTACLIENTE AND FECHAMVTO <= :DESDEFECHA
          AND (FECHAMVTO < :DESDEFECHA OR CODIGO < :DESDECODIGO)
        ORDER BY CODCUENTACLIENTE DESC, FECHAMVTO DESC, CODIGO DESC
        INTO :SALDO;
    FOR SELECT IMPORTE, SALDO_MOVIMIENTO FROM COMUN_CUENTASCLIENTEMVTO
        WHERE CODCUENTACLIENTE = :CODCUENTACLIENTE AND FECHAMVTO >= :DESDEFECHA
          AND (FECHAMVTO > :DESDEFECHA OR CODIGO >= :DESDECODIGO)
        ORDER BY CODCUENTACLIENTE, FECHAMVTO, CODIGO
        INTO :IMPORTE, :ACTUAL
        AS CURSOR C
    DO BEGIN
        SALDO = SALDO + COALESCE(IMPORTE, 0);
        IF (ACTUAL IS DISTINCT FROM SALDO) THEN
            UPDATE COMUN_CUENTASCLIENTEMVTO SET SALDO_MOVIMIENTO = :SALDO WHERE CURRENT OF C;
    END
    UPDATE COMUN_CUENTASCLIENTE SET SALDO = :SALDO, SALDO_MOVIMIENTOS = :SALDO
    WHERE CODIGO = :CODCUENTACLIENTE;
END^

-- The movement of one expense or income payment (GASTOS_COBRO_BASE row).
APLICAR RUTINA procedimientos/CUENTA_BLOQUEA^
APLICAR RUTINA procedimientos/MVTO_INSERTA^
APLICAR RUTINA procedimientos/MVTO_ALTA^

CREATE OR ALTER PROCEDURE MVTO_GASTO (CODCOBROBASE INTEGER)
AS
DECLARE VARIABLE FECHA DATE;
DECLARE VARIABLE IMPORTE NUMERIC(18,4);
DECLARE VARIABLE CUENTA INTEGER;
DECLARE VARIABLE FACTURA VARCHAR(20);
DECLARE VARIABLE TEXTO VARCHAR(40);
DECLARE VARIABLE CONTABLE VARCHAR(7);
DECLARE VARIABLE CODIGO INTEGER;
BEGIN
    SELECT B.FECHACOBRO, B.EUROIMPORTE, B.CODCUENTACOBRO, G.NUMFACTURA, G.DESCRIPCION, G.CUENTACONTABLE
    FROM GASTOS_COBRO_BASE B LEFT JOIN GASTOSINGRESOS G ON G.CODIGO = B.CODIGOGASTO
    WHERE B.CODCOBROBASE = :CODCOBROBASE
    INTO :FECHA, :IMPORTE, :CUENTA, :FACTURA, :TEXTO, :CONTABLE;
    IF (COALESCE(CUENTA, 0) = 0 OR COALESCE(IMPORTE, 0) = 0) THEN EXIT;
    EXECUTE PROCEDURE MVTO_ALTA :CUENTA, 'GASTO', -:IMPORTE, :FECHA, :FACTURA, :TEXTO, :CODCOBROBASE, NULL, NULL,
        0, :CONTABLE, :FACTURA, :TEXTO
        RETURNING_VALUES :CODIGO;
END^

-- The movements of what an older database already recorded (see the opening comment).
APLICAR RUTINA procedimientos/CUENTA_BLOQUEA^
APLICAR RUTINA procedimientos/MVTO_INSERTA^
APLICAR RUTINA procedimientos/MVTO_ALTA^
APLICAR RUTINA procedimientos/MVTO_COBRO^
APLICAR RUTINA disparadores/CONTA_DIARIO_BI^
APLICAR RUTINA disparadores/COMUN_CUENTASCLIENTEMVTO_BI^
APLICAR RUTINA procedimientos/MVTO_ENTREGA^
APLICAR RUTINA procedimientos/ACTUALIZA_CUENTAS2^

EXECUTE BLOCK
AS
DECLARE VARIABLE CUENTA INTEGER;
DECLARE VARIABLE SALDO NUMERIC(18,4);
DECLARE VARIABLE FECHA DATE;
DECLARE VARIABLE CLAVE INTEGER;
DECLARE VARIABLE X INTEGER;
BEGIN
    X = RDB$SET_CONTEXT('USER_TRANSACTION', 'MVTO_SIN_SALDOS', '1');
    FOR SELECT C.CODIGO, C.SALDO, C.FECHAINICIO FROM COMUN_CUENTASCLIENTE C
        WHERE COALESCE(C.SALDO, 0) <> 0
          AND NOT EXISTS (SELECT 1 FROM COMUN_CUENTASCLIENTEMVTO M
                          WHERE M.CODCUENTACLIENTE = C.CODIGO AND M.TIPOMVTO = 'SALDO INICIAL')
        INTO :CUENTA, :SALDO, :FECHA
    DO
        EXECUTE PROCEDURE MVTO_ALTA :CUENTA, 'SALDO INICIAL', :SALDO, COALESCE(:FECHA, CURRENT_DATE), 'INICIO', NULL,
            NULL, NULL, NULL, 0, '7510001', 'INICIO', 'APERTURA INICIAL'
            RETURNING_VALUES :X;
    FOR SELECT B.CODCOBROBASE FROM COBRO_BASE B
        WHERE NOT EXISTS (SELECT 1 FROM COMUN_CUENTASCLIENTEMVTO M
                          WHERE M.CODORIGEN = B.CODCOBROBASE AND M.TIPOMVTO = 'COBRO')
        ORDER BY B.CODCOBROBASE
        INTO :CLAVE
    DO
        EXECUTE PROCEDURE MVTO_COBRO :CLAVE;
    FOR SELECT B.CODCOBROBASE FROM GASTOS_COBRO_BASE B
        WHERE NOT EXISTS (SELECT 1 FROM COMUN_CUENTASCLIENTEMVTO M
                          WHERE M.CODORIGEN = B.CODCOBROBASE AND M.TIPOMVTO = 'GASTO')
        ORDER BY B.CODCOBROBASE
        INTO :CLAVE
    DO
        EXECUTE PROCEDURE MVTO_GASTO :CLAVE;
    FOR SELECT E.CODIGO FROM COMPENSACIONES E
        WHERE NOT EXISTS (SELECT 1 FROM COMUN_CUENTASCLIENTEMVTO M
                          WHERE M.CODORIGEN = E.CODIGO AND M.TIPOMVTO = 'ENTREGA')
        ORDER BY E.CODIGO
        INTO :CLAVE
    DO
        EXECUTE PROCEDURE MVTO_ENTREGA :CLAVE;
    X = RDB$SET_CONTEXT('USER_TRANSACTION', 'MVTO_SIN_SALDOS', NULL);
    FOR SELECT CODIGO FROM COMUN_CUENTASCLIENTE INTO :CUENTA DO
        EXECUTE PROCEDURE ACTUALIZA_CUENTAS2 :CUENTA;
END^

SET TERM ; ^

-- The routines this script defined now live in their own files, under rutinas/.
