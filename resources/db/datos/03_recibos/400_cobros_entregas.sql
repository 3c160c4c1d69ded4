-- Payments by hand of receipts and expenses, payments on account, return costs, the change of
-- holder and of direct-debit account, and the split of a receipt.
--
-- DAMEDATOS (ICODRECAUDACION) -> DEUROIMPORTE, EUROIMPORTE: what the receipt still owes
-- (EUROIMPORTE - AEUROIMPORTE, never below 0) and its amount.
-- DAMEDATOSGASTOS (ICODGASTO) -> DEUROIMPORTE: what the expense still owes (EUROIMPORTE -
-- AEUROIMPORTE, keeping its sign: an income or a credit note owes a negative amount).
--
-- DARCOBRO (CODRECAUDACION, FECHACOBRO, EUROIMPORTE, CODCUENTACLI): one COBRO_BASE row and the
-- receipt's paid amounts raised by the payment, which must be above 0. The principal is paid
-- first and the VAT with what is left over it (ELIMINACOBRO gives back the VAT first, the exact
-- reverse). The payment is spread over the receipt's items (ATRIVAR_GASTOS.AEUROIMPORTE) in
-- line and item order: each item takes what it still owes until the payment runs out, so the
-- items paid first are the receipt's first lines and every property's debt is its items'
-- EUROIMPORTE - AEUROIMPORTE. What is left once every item is paid (a payment above the debt
-- from another caller) goes to the last item, so the items always add up to AEUROIMPORTE.
--   Receipt of 100.00 with items 60.00 (line 1) and 40.00 (line 2): a payment of 70.00 leaves
--   the items paid 60.00 and 10.00; a second one of 30.00 leaves them 60.00 and 40.00.
--
-- DARCOBROGASTO (CODGASTO, FECHACOBRO, EUROIMPORTE, CODCUENTACLI): one GASTOS_COBRO_BASE row;
-- the expense's AEUROIMPORTE raised by the amount, its VAT and withholding paid in proportion to
-- the invoice (each rounded to the cent; the base takes the rest, as the total is base + VAT -
-- withholding), FECHACOBRO and CODCUENTACOBRO set to this payment.
--   Invoice 121.00 = 100.00 + 21.00 VAT: a payment of 60.50 pays 50.00 of base and 10.50 of VAT.
--
-- ACTUALIZA_CUENTAS (CODCUENTACLIENTE): SALDO_MOVIMIENTOS of the account = its SALDO (the
-- balance typed at its start) + the receipt payments it received (not those settled from a
-- payment on account) + the payments on account it received - the expense payments made from it.
--
-- SPGASTO_DEVOLUCION (ICODRECAUDACION, IMPORTE_GASTO, CUENTA_GASTO): the bank's return costs
-- become a line of the receipt: ATRIVAR_R with CODCONCEPTO 100000 (a code no concept of a
-- community can take: they end at 99999) and the text "GASTOS DE DEVOLUCION", on the receipt's
-- highest property, with one ATRIVAR_GASTOS item CODGASTO 1 on the account given (7,
-- "6260000" when empty); the receipt's EUROIMPORTE and EUROPRINCIPAL grow by the amount. A
-- second call adds to the same line. An amount of 0 or less writes nothing.
--
-- CAMBIATITULAR (CODCLIENTE, CODRECAUDACION): the receipt passes to that owner with his name,
-- NIF and postal address; its bank data stay (they change through the account change).
--
-- REFDOMICI -> REFDOMICI: a new direct-debit reference from its own sequence.
--
-- SEGREGAR2 (CODINMUEBLE, CODRECAUDACION) -> NUEVORECIBO: the property's lines move to a new receipt (key
-- from GEN_CODRECAUDACION, its reference made as the batches make theirs) that copies the receipt's header with the property's DEPARTAMENTO.
-- EUROIMPORTE of each receipt = the sum of its items; its VAT is split in proportion (rounded
-- to the cent, the new receipt's part; the original keeps the rest) and the principal is the
-- amount less the VAT, so both receipts add up to the original to the cent. Refused for a
-- receipt with payments, for a property the receipt does not hold, and for the receipt's only
-- property (nothing would stay behind).
--   Receipt of 100.00 (VAT 10.00) with properties A 70.00 and B 30.00: splitting off B leaves
--   70.00 (VAT 7.00) and a new receipt of 30.00 (VAT 3.00).

-- One row per payment of an expense; the highest CODCOBROBASE is its latest.
CREATE TABLE GASTOS_COBRO_BASE (
    CODCOBROBASE              INTEGER NOT NULL PRIMARY KEY,
    CODIGOGASTO               INTEGER NOT NULL,
    FECHACOBRO                DATE NOT NULL,
    EUROIMPORTE               NUMERIC(18,4) NOT NULL,
    CODCUENTACOBRO            INTEGER,
    CONSTRAINT FK_GASTOS_COBRO_BASE_GASTO FOREIGN KEY (CODIGOGASTO)
        REFERENCES GASTOSINGRESOS (CODIGO) ON DELETE CASCADE
);

CREATE INDEX IX_GASTOS_COBRO_BASE_GASTO ON GASTOS_COBRO_BASE (CODIGOGASTO);

CREATE SEQUENCE GEN_GASTOS_COBRO_BASE;

-- One application of a payment on account to a receipt. It outlives the receipt (the list of
-- payments on account only shows the applications whose receipt still exists).
CREATE TABLE COMPENSACIONES_DETALLE (
    CODIGO                    INTEGER NOT NULL PRIMARY KEY,
    CODCOMPENSACION           INTEGER NOT NULL,
    CODRECAUDACION            INTEGER NOT NULL,
    IMPORTECOMPENSADO         NUMERIC(18,4) NOT NULL,
    CONSTRAINT FK_COMPENSACIONES_DETALLE FOREIGN KEY (CODCOMPENSACION)
        REFERENCES COMPENSACIONES (CODIGO)
);

CREATE INDEX IX_COMPENSACIONES_DETALLE_REC ON COMPENSACIONES_DETALLE (CODRECAUDACION);

CREATE SEQUENCE GEN_COMPENSACIONES_DETALLE;

-- The account movements counted by a closed settlement (written by the settlements); a payment
-- on account counted there (CODENTREGA) may no longer be deleted.
CREATE TABLE COMUN_CUENTASCLIENTEMVTOAUX (
    CODIGO                    INTEGER NOT NULL PRIMARY KEY,
    CODCUENTACLIENTE          INTEGER,
    CODIGOLIQUIDACION         INTEGER,
    CODREMESAS                INTEGER,
    CODENTREGA                INTEGER,
    FECHAMVTO                 DATE,
    IMPORTE                   NUMERIC(18,4)
);

CREATE INDEX IX_CUENTASMVTOAUX_ENTREGA ON COMUN_CUENTASCLIENTEMVTOAUX (CODENTREGA);

CREATE SEQUENCE GEN_CUENTASMVTOAUX;
CREATE SEQUENCE GEN_REFDOMICI;

CREATE EXCEPTION E_COBRO_IMPORTE 'El importe del pago debe ser mayor que cero';
CREATE EXCEPTION E_COBRO_SIN_RECIBO 'El recibo no existe';
CREATE EXCEPTION E_COBRO_SIN_GASTO 'El gasto no existe';
CREATE EXCEPTION E_DIVIDE_CON_PAGOS 'No se puede dividir un recibo con pagos: elimine antes sus pagos';
CREATE EXCEPTION E_DIVIDE_PROPIEDAD 'La propiedad no está en el recibo, o es la única que tiene';
CREATE EXCEPTION E_TITULAR_OTRA_COMUNIDAD 'El nuevo propietario no pertenece a la comunidad del recibo';

-- The routines this script defined now live in their own files, under rutinas/.
