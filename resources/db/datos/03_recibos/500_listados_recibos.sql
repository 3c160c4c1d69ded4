-- Work tables of the receipt listings and the procedures that fill them: the receipts of one
-- property (RECIBOS_PROPIEDAD, SP_RECIBOS_PROPIEDAD) and the movements and running balance of
-- owners (PAGOS, SP_PAGOS). Both tables are per connection: each workstation sees, fills and
-- empties only its own rows, which last until it deletes them or disconnects.
--
-- Whole cents everywhere: an amount in cents is TRUNC(amount * 100), on both sides of every
-- comparison (a cast to an integer would round half a cent up).
--
-- SP_RECIBOS_PROPIEDAD (CODCOMUNIDAD, CODINMUEBLE, FECHA_DESDE, FECHA_HASTA)
--   First deletes this connection's rows of that community and property, so a second run
--   (the payment certificate runs it without deleting) never counts a receipt twice.
--   Then one row per receipt of the community (VOLUNTA) that is not cancelled (FECHABAJA
--   null: a cancelled receipt is no debt and is not listed), issued between the two dates
--   (both included) and holding at least one line (ATRIVAR_R) of the property:
--     IMPORTE_RECIBO = the sum of the items (ATRIVAR_GASTOS.EUROIMPORTE) of the property's
--                      lines of that receipt: the property's share when one receipt covers
--                      several properties of its owner;
--     IMPORTE_PAGADO = the sum of the same items' AEUROIMPORTE (what the payments applied);
--     DEUDA          = (TRUNC(IMPORTE_RECIBO * 100) - TRUNC(IMPORTE_PAGADO * 100)) / 100 when
--                      that is above 0, else 0 (an overpaid receipt owes nothing);
--     DEPARTAMENTO   = the property's DEPARTAMENTO; CODCLIENTE = the receipt's owner;
--     DOMICILIADO    = 'S' when the receipt's BANCO or CUENTA_AMERICA is not blank, else 'N';
--     RECLAMADO_JUDICIAL = 'S' when the receipt says 'S', else 'N'.
--   Worked figures: items 60.00 + 40.00 of the property, paid 25.5049 and 0: IMPORTE_RECIBO
--   100.00, IMPORTE_PAGADO 25.5049, DEUDA (10000 - 2550) / 100 = 74.50. Items 30.00 paid
--   30.01: DEUDA 0.
--
-- SP_PAGOS (CODCOMUNIDAD, CODPROPIETARIO, FECHAINICIO, FECHAFIN)
--   First deletes every PAGOS row of this connection. Then, for the owner CODPROPIETARIO
--   (CLIENTES.CODIGO) of the community, or for every owner of it when CODPROPIETARIO is 0,
--   the movements of the owner's receipts that are not cancelled, in this order (ORDEN 1, 2 ...
--   per owner, CODIGO 1, 2 ... over the run):
--     1. 'ANTERIOR' dated FECHAINICIO: IMPORTE = the receipts issued before FECHAINICIO,
--        PAGOS = their payments (COBRO_BASE, not compensations) dated before FECHAINICIO,
--        COMPENSADO = the compensations (COMPENSACION 'S') dated before it;
--     2. then by date, and on one date the receipts before the payments:
--        'RECIBO'  per receipt issued from FECHAINICIO to FECHAFIN: IMPORTE = EUROIMPORTE,
--                  RECIBO = REFRECIBO, OBSERVACIONES = the batch text (else DEPARTAMENTO);
--        'COBRO'   per payment dated from FECHAINICIO to FECHAFIN: PAGOS = its amount;
--        'COMPENSA' the same for a compensation: COMPENSADO = its amount;
--        payments carry the receipt's REFRECIBO and "Entrega dd.mm.yyyy" when they have a
--        delivery date.
--   SALDO is the running balance, what the owner owes after the row:
--     SALDO = SALDO of the previous row (0 before the first) + IMPORTE - PAGOS - COMPENSADO.
--   An owner without any movement and with a zero 'ANTERIOR' gets no rows.
--   Worked figures: receipt of 100.00 issued 10/01 and paid 40.00 on 20/01, receipt of 50.00
--   issued 10/02; FECHAINICIO 01/01: ANTERIOR 0 (SALDO 0), RECIBO 100 (SALDO 100),
--   COBRO 40 (SALDO 60), RECIBO 50 (SALDO 110). FECHAINICIO 01/02: ANTERIOR IMPORTE 100,
--   PAGOS 40 (SALDO 60), RECIBO 50 (SALDO 110).

CREATE GLOBAL TEMPORARY TABLE RECIBOS_PROPIEDAD (
    CODCOMUNIDAD              INTEGER,
    CODINMUEBLE               INTEGER,
    CODCLIENTE                INTEGER,
    CODREMESAS                INTEGER,
    CODRECAUDACION            INTEGER,
    REFRECIBO                 CHAR(10),
    FECHAEMISION              DATE,
    DEPARTAMENTO              VARCHAR(100),
    IMPORTE_RECIBO            NUMERIC(18,4),
    IMPORTE_PAGADO            NUMERIC(18,4),
    DEUDA                     NUMERIC(18,4),
    DOMICILIADO               CHAR(1),
    RECLAMADO_JUDICIAL        CHAR(1)
) ON COMMIT PRESERVE ROWS;

CREATE GLOBAL TEMPORARY TABLE PAGOS (
    CODIGO                    INTEGER,
    CODCOMUNIDAD              INTEGER,
    CODCLIENTE                INTEGER,
    FECHA                     DATE,
    TIPO                      CHAR(10),
    IMPORTE                   NUMERIC(18,4),
    PAGOS                     NUMERIC(18,4),
    COMPENSADO                NUMERIC(18,4),
    SALDO                     NUMERIC(18,4),
    RECIBO                    CHAR(12),
    OBSERVACIONES             CHAR(100),
    ORDEN                     INTEGER
) ON COMMIT PRESERVE ROWS;

-- The routines this script defined now live in their own files, under rutinas/.
