-- Year-end closings of a community: what a closing keeps, its figures, its distribution over
-- the properties and the report tables filled from it.
--
-- Copies, not moves. SPLIQUIDACION copies the period's receipts (VOLUNTA by FECHAEMISION) into
-- LIQUIDACIONES_VOLUNTA and the period's invoices (GASTOSINGRESOS by FECHAALTA) into
-- LIQUIDACIONES_GAS_ING; of the live rows it changes only CODIGOLIQUIDACION (set to the new
-- closing). Deleting a settlement cascades to all its rows (copies, summary, distribution,
-- report tables) and its trigger clears CODIGOLIQUIDACION on the live rows; nothing is
-- restored because nothing was moved. A provisional settlement (CERRADA 'N') writes only its
-- own rows: no live row is touched.
--
-- Figures (LIQUIDACION_DETALLE, one row), over the community's bank and cash accounts:
--   X_TESORERIA_ANT   the balance of the accounts' movements dated before FECHAINICIO;
--   X_TESORERIA       the balance of the movements dated up to FECHAFIN;
--   X_TOTAL_RECIBOS_EMITIDOS  EUROIMPORTE of the receipts issued in the period;
--   X_TOTAL_RECIBOS_COBRADOS  the "COBRO" movements of the period (collections that moved
--                     money: one settled from a payment on account has no movement);
--   X_INGRESOS_COBRADOS / X_GASTOS_PAGADOS  the "GASTO" movements of the period of income /
--                     expense invoices, both as positive amounts;
--   X_DEUDORES        the part of the live receipts issued up to FECHAFIN (not cancelled) not
--                     collected by FECHAFIN (payments dated up to it);
--   X_INGRE_EXTRAS_PEND / X_ACREEDORES  the part of the income / expense invoices dated up to
--                     FECHAFIN not paid by FECHAFIN. Incomes are kept negative (their payment
--                     raises the balance); their figures and shares are shown as positive amounts;
--   X_SALDO = X_TESORERIA + X_DEUDORES + X_INGRE_EXTRAS_PEND - X_ACREEDORES.
-- Every movement of the period is of one kind, so the treasury always reconciles:
--   X_TESORERIA_ANT + collections - returns ("ANULACION") + incomes + payments on account
--   ("ENTREGA") + opening balances ("SALDO INICIAL") - expense payments = X_TESORERIA
-- (transfers between two accounts of the community add up to 0).
--   Example: 1,000.00 before the start; 300.00 collected, 50.00 of it returned; an income of
--   40.00 and a payment on account of 20.00; an account opened in the period with 200.00;
--   expenses paid 210.00: X_TESORERIA = 1,000 + 300 - 50 + 40 + 20 + 200 - 210 = 1,300.00.
-- The older layout's columns are the same sums: RECIBOS_IMPORTE / _COBRADO / _PENDIENTE =
-- issued / collected / X_DEUDORES; PAGOS_ and INGRESOS_ IMPORTE (invoices of the period),
-- PAGADOS / COBRADOS (paid in it), PENDIENTE(S) (pending at the end); SALDO_INICIAL and
-- SALDO_INICIAL2 = X_TESORERIA_ANT; ENTREGAS_PENDIENTES = the payments on account of the
-- period; SALDO = X_SALDO - ENTREGAS_PENDIENTES (so the window's Saldo is X_SALDO); the *_ANT
-- columns 0. X_DETALLE_BANCOSn / nS: the first nine accounts (by code): alias or IBAN text and
-- balance at the end. Copies of invoices keep PAGADO_CIERRE = the part unpaid at FECHAFIN.
-- New closings have NUEVO_FORMATO 'S'.
--
-- Distribution (INDIVIDUALIZADO 'S'): the expense invoices of the period are added up per ledger
-- account (those charged to a property, CODINMUEBLE, per account and property: they go wholly to
-- it); each account's sum goes to the group of the account in
-- COMUNIDAD_CUENTAS (no row or group 0: every property by coefficient), over the properties of
-- the group's ticked types, by coefficient or in equal parts, in cents with the remaining cents
-- to the largest remainders (PREPARA_REPARTO_GRUPO and REPARTIR_UNIDADES, the budget shares'
-- rule), so each account, and so each group, adds up exactly. Incomes likewise through
-- COMUNIDAD_CUENTAS_INGRESOS. LIQUIDACION_CUADRODETALLE keeps the share of each property per
-- account, group and kind; LIQUIDACION_CUADRO per property: GRUPOn = its expense shares of
-- group n (1..35), TOTALGASTO = all its expense shares, INGESOSEXTRAS = its income shares,
-- RECIBOSEMITIDOS = its receipt lines issued in the period, TOTALCOBROS = the collections of
-- the period put on its lines (COBRO_BASE_MVTO; not those settled from payments on account),
-- ACUENTA = its payments on account of the period, PENDIENTEPAGO = its lines issued up to the
-- end not collected by the end, SALDOANTERIOR = SALDOFINAL of the previous closing (its final
-- balance) or INMUEBLES.SALDO_INICIAL, SALDOFINAL = SALDOANTERIOR + TOTALCOBROS +
-- INGESOSEXTRAS - TOTALGASTO, SALDOFINALCONENTREGAS = SALDOFINAL + ACUENTA.
--   Example: 100.00 over coefficients 50, 30, 20 -> 50.00, 30.00, 20.00; 10.00 in equal parts
--   over three -> 3.34, 3.33, 3.33.
-- LIQUIDACION_SALDOS: per property and owner, SALDOANTERIOR and SALDOFINAL.
--
-- COBRO_BASE_MVTO: per collection (COBRO_BASE) and receipt item (ATRIVAR_GASTOS), the part
-- that DARCOBRO put on that item. Written by the trigger of ATRIVAR_GASTOS when a paid amount
-- rises (DARCOBRO inserts the collection first, so the item's rise belongs to the receipt's
-- latest collection) and removed with the collection (cascade). The upgrade writes the rows of
-- the collections already recorded, replaying DARCOBRO's order: in collection order, each
-- collection fills the items in (line, item) order up to what each lacks; what is left goes to
-- the last item.
--
-- SP_RELLENA_DEUDORES (CODIGOLIQUIDACION, FECHAINICIO, FECHAFIN) replaces the settlement's rows
-- of LIQUIDACIONES_COBR_DEUDA: per receipt kept, PAGADO = its collections dated in the period,
-- DEUDA = the part not collected by the end, MES = its month of issue, TOTALDEUDA = the debt of
-- its owner over the settlement's receipts. The closing runs it before the report fills.
-- LIQUIDACION_RELLENA_COBRADOS / _PENDIENTES / _CONCEPTOS (CODIGOLIQUIDACION) replace the
-- settlement's rows of the report tables; in the grouped concepts IMPORTECOBRADO is what the
-- collections dated in the period put on those items and REMANENTE = IMPORTECOBRADO -
-- IMPORTEPUESTOALCOBRO.
--
-- Closings against writers. COMUNIDAD_BLOQUEA (CODCOMUNIDAD) takes the community row's lock for
-- the caller's transaction (tried again for up to 30 seconds): two closings of one community
-- are serialised on it. A writer's closed-period guard, inside its unit, calls
-- COMUNIDAD_ESCRIBE (CODCOMUNIDAD): it updates the row of COMUNIDAD_ESCRITORES of its own
-- connection (created, when missing, in an autonomous transaction), so writers never wait for
-- each other, and the row stays locked until the writer's unit is committed. SPLIQUIDACION,
-- after the community's lock, updates every row of the community (COMUNIDAD_ESPERA_ESCRITORES):
-- it waits for the units in progress and, while it runs, a writer's guard waits for it and then
-- sees the closing. So a payment, return or expense committed meanwhile is in the closing or
-- refused. SPLIQUIDACION refuses (E_LIQUIDACION_SOLAPE) a closing whose start is on or before
-- the end of a closing of the community.
-- The closing writes COMUN_CUENTASCLIENTEMVTOAUX for the movements it counted (those of the
-- period), under the movement's own code.
--
-- RELLENA_CUENTAS also fills COMUNIDAD_CUENTAS_INGRESOS with the accounts of the income invoices.

CREATE EXCEPTION E_LIQUIDACION_SOLAPE 'Ya existe un cierre de ejercicio con fecha posterior a la que está indicando';
CREATE EXCEPTION E_LIQUIDACION_FECHAS 'La fecha inicio debe ser menor que la fecha fin';

CREATE SEQUENCE GEN_LIQUIDACIONES;
CREATE SEQUENCE GEN_LIQUIDACION_DETALLE;

CREATE TABLE COMUNIDAD_CUENTAS_INGRESOS (
    CODCOMUNIDAD              INTEGER NOT NULL,
    CUENTA                    VARCHAR(7) NOT NULL,
    CODGRUPO                  INTEGER DEFAULT 0,
    ESCONSUMO                 CHAR(1) DEFAULT 'N',
    TOTALINGRESO              NUMERIC(18,4) DEFAULT 0,
    CONSTRAINT PK_COMUNIDAD_CUENTAS_INGRESOS PRIMARY KEY (CODCOMUNIDAD, CUENTA)
);

CREATE TABLE COMUNIDAD_ESCRITORES (
    CODCOMUNIDAD              INTEGER NOT NULL,
    CONEXION                  BIGINT NOT NULL,
    VECES                     INTEGER DEFAULT 0,
    CONSTRAINT PK_COMUNIDAD_ESCRITORES PRIMARY KEY (CODCOMUNIDAD, CONEXION)
);

CREATE TABLE COBRO_BASE_MVTO (
    CODCOBROBASE              INTEGER NOT NULL,
    CODTRIVAR_R               INTEGER NOT NULL,
    CODGASTO                  INTEGER NOT NULL,
    CODRECAUDACION            INTEGER,
    CODCOMUNIDAD              INTEGER,
    CODINMUEBLE               INTEGER,
    CUENTACONTABLE            VARCHAR(7),
    FECHAMVTO                 DATE,
    EUROPRINCIPAL             NUMERIC(18,4) DEFAULT 0,
    CONSTRAINT PK_COBRO_BASE_MVTO PRIMARY KEY (CODCOBROBASE, CODTRIVAR_R, CODGASTO),
    CONSTRAINT FK_COBRO_BASE_MVTO_COBRO FOREIGN KEY (CODCOBROBASE)
        REFERENCES COBRO_BASE (CODCOBROBASE) ON DELETE CASCADE
);
CREATE INDEX IX_COBRO_BASE_MVTO_LINEA ON COBRO_BASE_MVTO (CODTRIVAR_R, CODGASTO);
CREATE INDEX IX_COBRO_BASE_MVTO_COMUNIDAD ON COBRO_BASE_MVTO (CODCOMUNIDAD, FECHAMVTO);

CREATE TABLE LIQUIDACION_DETALLE (
    CODIGO                    INTEGER NOT NULL PRIMARY KEY,
    CODLIQUIDACION            INTEGER NOT NULL,
    RECIBOS_IMPORTE           NUMERIC(18,4) DEFAULT 0,
    RECIBOS_COBRADO           NUMERIC(18,4) DEFAULT 0,
    RECIBOS_PENDIENTE         NUMERIC(18,4) DEFAULT 0,
    PAGOS_PENDIENTES          NUMERIC(18,4) DEFAULT 0,
    PAGOS_IMPORTE             NUMERIC(18,4) DEFAULT 0,
    PAGOS_PAGADOS             NUMERIC(18,4) DEFAULT 0,
    INGRESOS_IMPORTE          NUMERIC(18,4) DEFAULT 0,
    INGRESOS_COBRADOS         NUMERIC(18,4) DEFAULT 0,
    INGRESOS_PENDIENTE        NUMERIC(18,4) DEFAULT 0,
    SALDO_INICIAL             NUMERIC(18,4) DEFAULT 0,
    SALDO                     NUMERIC(18,4) DEFAULT 0,
    SALDO_INICIAL2            NUMERIC(18,4) DEFAULT 0,
    ENTREGAS_PENDIENTES       NUMERIC(18,4) DEFAULT 0,
    PAGOS_PAGADOS_ANT         NUMERIC(18,4) DEFAULT 0,
    RECIBOS_COBRADOS_ANT      NUMERIC(18,4) DEFAULT 0,
    ENTREGAS_PENDIENTES_ANT   NUMERIC(18,4) DEFAULT 0,
    X_DEUDORES                NUMERIC(18,4) DEFAULT 0,
    X_TESORERIA               NUMERIC(18,4) DEFAULT 0,
    X_ACREEDORES              NUMERIC(18,4) DEFAULT 0,
    X_INGRE_EXTRAS_PEND       NUMERIC(18,4) DEFAULT 0,
    X_TESORERIA_ANT           NUMERIC(18,4) DEFAULT 0,
    X_TOTAL_RECIBOS_EMITIDOS  NUMERIC(18,4) DEFAULT 0,
    X_TOTAL_RECIBOS_COBRADOS  NUMERIC(18,4) DEFAULT 0,
    X_SALDO                   NUMERIC(18,4) DEFAULT 0,
    X_GASTOS_PAGADOS          NUMERIC(18,4) DEFAULT 0,
    X_INGRESOS_COBRADOS       NUMERIC(18,4) DEFAULT 0,
    X_DETALLE_BANCOS1        VARCHAR(60),
    X_DETALLE_BANCOS1S       NUMERIC(18,4) DEFAULT 0,
    X_DETALLE_BANCOS2        VARCHAR(60),
    X_DETALLE_BANCOS2S       NUMERIC(18,4) DEFAULT 0,
    X_DETALLE_BANCOS3        VARCHAR(60),
    X_DETALLE_BANCOS3S       NUMERIC(18,4) DEFAULT 0,
    X_DETALLE_BANCOS4        VARCHAR(60),
    X_DETALLE_BANCOS4S       NUMERIC(18,4) DEFAULT 0,
    X_DETALLE_BANCOS5        VARCHAR(60),
    X_DETALLE_BANCOS5S       NUMERIC(18,4) DEFAULT 0,
    X_DETALLE_BANCOS6        VARCHAR(60),
    X_DETALLE_BANCOS6S       NUMERIC(18,4) DEFAULT 0,
    X_DETALLE_BANCOS7        VARCHAR(60),
    X_DETALLE_BANCOS7S       NUMERIC(18,4) DEFAULT 0,
    X_DETALLE_BANCOS8        VARCHAR(60),
    X_DETALLE_BANCOS8S       NUMERIC(18,4) DEFAULT 0,
    X_DETALLE_BANCOS9        VARCHAR(60),
    X_DETALLE_BANCOS9S       NUMERIC(18,4) DEFAULT 0,
    CONSTRAINT FK_LIQUIDACION_DETALLE_LIQ FOREIGN KEY (CODLIQUIDACION)
        REFERENCES LIQUIDACIONES (CODIGO) ON DELETE CASCADE
);
CREATE INDEX IX_LIQUIDACION_DETALLE_LIQ ON LIQUIDACION_DETALLE (CODLIQUIDACION);

CREATE TABLE LIQUIDACION_CUADRO (
    CODIGOLIQUIDACION         INTEGER NOT NULL,
    CODCOMUNIDAD              INTEGER,
    CODCLIENTE                INTEGER,
    CODINMUEBLE               INTEGER NOT NULL,
    CODIGOINMUEBLE            INTEGER,
    DEPARTAMENTO              VARCHAR(20),
    COEFICIENTE               NUMERIC(9,4),
    GRUPO1 NUMERIC(18,4) DEFAULT 0,
    GRUPO2 NUMERIC(18,4) DEFAULT 0,
    GRUPO3 NUMERIC(18,4) DEFAULT 0,
    GRUPO4 NUMERIC(18,4) DEFAULT 0,
    GRUPO5 NUMERIC(18,4) DEFAULT 0,
    GRUPO6 NUMERIC(18,4) DEFAULT 0,
    GRUPO7 NUMERIC(18,4) DEFAULT 0,
    GRUPO8 NUMERIC(18,4) DEFAULT 0,
    GRUPO9 NUMERIC(18,4) DEFAULT 0,
    GRUPO10 NUMERIC(18,4) DEFAULT 0,
    GRUPO11 NUMERIC(18,4) DEFAULT 0,
    GRUPO12 NUMERIC(18,4) DEFAULT 0,
    GRUPO13 NUMERIC(18,4) DEFAULT 0,
    GRUPO14 NUMERIC(18,4) DEFAULT 0,
    GRUPO15 NUMERIC(18,4) DEFAULT 0,
    GRUPO16 NUMERIC(18,4) DEFAULT 0,
    GRUPO17 NUMERIC(18,4) DEFAULT 0,
    GRUPO18 NUMERIC(18,4) DEFAULT 0,
    GRUPO19 NUMERIC(18,4) DEFAULT 0,
    GRUPO20 NUMERIC(18,4) DEFAULT 0,
    GRUPO21 NUMERIC(18,4) DEFAULT 0,
    GRUPO22 NUMERIC(18,4) DEFAULT 0,
    GRUPO23 NUMERIC(18,4) DEFAULT 0,
    GRUPO24 NUMERIC(18,4) DEFAULT 0,
    GRUPO25 NUMERIC(18,4) DEFAULT 0,
    GRUPO26 NUMERIC(18,4) DEFAULT 0,
    GRUPO27 NUMERIC(18,4) DEFAULT 0,
    GRUPO28 NUMERIC(18,4) DEFAULT 0,
    GRUPO29 NUMERIC(18,4) DEFAULT 0,
    GRUPO30 NUMERIC(18,4) DEFAULT 0,
    GRUPO31 NUMERIC(18,4) DEFAULT 0,
    GRUPO32 NUMERIC(18,4) DEFAULT 0,
    GRUPO33 NUMERIC(18,4) DEFAULT 0,
    GRUPO34 NUMERIC(18,4) DEFAULT 0,
    GRUPO35 NUMERIC(18,4) DEFAULT 0,
    TOTALGASTO                NUMERIC(18,4) DEFAULT 0,
    INGESOSEXTRAS             NUMERIC(18,4) DEFAULT 0,
    RECIBOSEMITIDOS           NUMERIC(18,4) DEFAULT 0,
    TOTALCOBROS               NUMERIC(18,4) DEFAULT 0,
    PENDIENTEPAGO             NUMERIC(18,4) DEFAULT 0,
    SALDOANTERIOR             NUMERIC(18,4) DEFAULT 0,
    SALDOFINAL                NUMERIC(18,4) DEFAULT 0,
    ACUENTA                   NUMERIC(18,4) DEFAULT 0,
    SALDOFINALCONENTREGAS     NUMERIC(18,4) DEFAULT 0,
    CONSTRAINT PK_LIQUIDACION_CUADRO PRIMARY KEY (CODIGOLIQUIDACION, CODINMUEBLE),
    CONSTRAINT FK_LIQUIDACION_CUADRO_LIQ FOREIGN KEY (CODIGOLIQUIDACION)
        REFERENCES LIQUIDACIONES (CODIGO) ON DELETE CASCADE
);
CREATE INDEX IX_LIQUIDACION_CUADRO_COMUNIDAD ON LIQUIDACION_CUADRO (CODCOMUNIDAD);

CREATE TABLE LIQUIDACION_CUADRODETALLE (
    CODIGOLIQUIDACION         INTEGER NOT NULL,
    CODINMUEBLE               INTEGER NOT NULL,
    CUENTA                    VARCHAR(7) NOT NULL,
    TIPO                      VARCHAR(7) NOT NULL,
    GRUPOREPARTO              INTEGER DEFAULT 0 NOT NULL,
    DESGRUPO                  VARCHAR(40),
    GASTO_TOTAL               NUMERIC(18,4) DEFAULT 0,
    REPARTO                   NUMERIC(18,4) DEFAULT 0,
    COEFICIENTE               NUMERIC(9,4),
    TOTALPROPIEDAD            NUMERIC(18,4) DEFAULT 0,
    CONSTRAINT PK_LIQUIDACION_CUADRODETALLE PRIMARY KEY (CODIGOLIQUIDACION, CODINMUEBLE, CUENTA, TIPO, GRUPOREPARTO),
    CONSTRAINT FK_LIQUIDACION_CUADRODET_LIQ FOREIGN KEY (CODIGOLIQUIDACION)
        REFERENCES LIQUIDACIONES (CODIGO) ON DELETE CASCADE
);

CREATE TABLE LIQUIDACION_SALDOS (
    CODIGOLIQUIDACION         INTEGER NOT NULL,
    CODINMUEBLE               INTEGER NOT NULL,
    CODCLIENTE                INTEGER,
    SALDOANTERIOR             NUMERIC(18,4) DEFAULT 0,
    SALDOFINAL                NUMERIC(18,4) DEFAULT 0,
    CONSTRAINT PK_LIQUIDACION_SALDOS PRIMARY KEY (CODIGOLIQUIDACION, CODINMUEBLE),
    CONSTRAINT FK_LIQUIDACION_SALDOS_LIQ FOREIGN KEY (CODIGOLIQUIDACION)
        REFERENCES LIQUIDACIONES (CODIGO) ON DELETE CASCADE
);

CREATE TABLE LIQUIDACIONES_COBR_DEUDA (
    CODIGOLIQUIDACION         INTEGER NOT NULL,
    CODRECAUDACION            INTEGER NOT NULL,
    DEUDA                     NUMERIC(18,4) DEFAULT 0,
    MES                       SMALLINT,
    PAGADO                    NUMERIC(18,4) DEFAULT 0,
    TOTALDEUDA                NUMERIC(18,4) DEFAULT 0,
    CONSTRAINT PK_LIQUIDACIONES_COBR_DEUDA PRIMARY KEY (CODIGOLIQUIDACION, CODRECAUDACION),
    CONSTRAINT FK_LIQ_COBR_DEUDA_LIQ FOREIGN KEY (CODIGOLIQUIDACION)
        REFERENCES LIQUIDACIONES (CODIGO) ON DELETE CASCADE
);

CREATE TABLE LIQUIDACION_COBRADOS (
    CODIGOLIQUIDACION         INTEGER NOT NULL,
    REFRECIBO                 VARCHAR(10),
    DEPARTAMENTO              VARCHAR(100),
    APEYNOM                   VARCHAR(50),
    TEXTOREMESA               VARCHAR(50),
    MES                       SMALLINT,
    PAGADO                    NUMERIC(18,4) DEFAULT 0,
    CONSTRAINT FK_LIQUIDACION_COBRADOS_LIQ FOREIGN KEY (CODIGOLIQUIDACION)
        REFERENCES LIQUIDACIONES (CODIGO) ON DELETE CASCADE
);

CREATE TABLE LIQUIDACION_PENDIENTES (
    CODIGOLIQUIDACION         INTEGER NOT NULL,
    REFRECIBO                 VARCHAR(10),
    DEPARTAMENTO              VARCHAR(100),
    APEYNOM                   VARCHAR(50),
    TEXTOREMESA               VARCHAR(50),
    MES                       SMALLINT,
    DEUDA                     NUMERIC(18,4) DEFAULT 0,
    TOTALDEUDA                NUMERIC(18,4) DEFAULT 0,
    CONSTRAINT FK_LIQUIDACION_PENDIENTES_LIQ FOREIGN KEY (CODIGOLIQUIDACION)
        REFERENCES LIQUIDACIONES (CODIGO) ON DELETE CASCADE
);

CREATE TABLE LIQUIDACION_AGRUPADOSCONCEPTOS (
    CODIGOLIQUIDACION         INTEGER NOT NULL,
    CUENTACONTABLE            VARCHAR(7),
    DESCRIPCION               VARCHAR(40),
    IMPORTEPUESTOALCOBRO      NUMERIC(18,4) DEFAULT 0,
    IMPORTECOBRADO            NUMERIC(18,4) DEFAULT 0,
    REMANENTE                 NUMERIC(18,4) DEFAULT 0,
    CONSTRAINT FK_LIQUIDACION_AGRUPADOS_LIQ FOREIGN KEY (CODIGOLIQUIDACION)
        REFERENCES LIQUIDACIONES (CODIGO) ON DELETE CASCADE
);

ALTER TABLE COMUN_CUENTASCLIENTEMVTOAUX ADD CONSTRAINT FK_CUENTASMVTOAUX_LIQ FOREIGN KEY (CODIGOLIQUIDACION)
    REFERENCES LIQUIDACIONES (CODIGO) ON DELETE CASCADE;
CREATE INDEX IX_VOLUNTA_LIQUIDACION ON VOLUNTA (CODIGOLIQUIDACION);
CREATE INDEX IX_GASTOSINGRESOS_LIQUIDACION ON GASTOSINGRESOS (CODIGOLIQUIDACION);

SET TERM ^ ;

-- The collections already recorded, put on their items as DARCOBRO does. Each collection's
-- items are reached from its receipt's lines ("+ 0" on the keys): a database brought up to this
-- script has no index statistics, and the join would otherwise walk every item of every receipt
-- for each collection (about 600,000 page fetches a collection with 50,000 receipts).
EXECUTE BLOCK AS
DECLARE VARIABLE RECIBO INTEGER;
DECLARE VARIABLE COBRO INTEGER;
DECLARE VARIABLE FECHA DATE;
DECLARE VARIABLE RESTO NUMERIC(18,4);
DECLARE VARIABLE LINEA INTEGER;
DECLARE VARIABLE GASTO INTEGER;
DECLARE VARIABLE DEBE NUMERIC(18,4);
DECLARE VARIABLE PARTE NUMERIC(18,4);
DECLARE VARIABLE ULTIMALINEA INTEGER;
DECLARE VARIABLE ULTIMOGASTO INTEGER;
BEGIN
    FOR SELECT B.CODRECAUDACION, B.CODCOBROBASE, CAST(B.FECHACOBRO AS DATE), B.EUROIMPORTE
        FROM COBRO_BASE B ORDER BY B.CODRECAUDACION, B.CODCOBROBASE
        INTO :RECIBO, :COBRO, :FECHA, :RESTO
    DO BEGIN
        ULTIMALINEA = NULL;
        FOR SELECT G.CODTRIVAR_R, G.CODGASTO, COALESCE(G.EUROIMPORTE, 0)
                   - COALESCE((SELECT SUM(M.EUROPRINCIPAL) FROM COBRO_BASE_MVTO M
                               WHERE M.CODTRIVAR_R = G.CODTRIVAR_R AND M.CODGASTO = G.CODGASTO), 0)
            FROM ATRIVAR_R R JOIN ATRIVAR_GASTOS G ON G.CODTRIVAR_R = R.CODTRIVAR_R + 0
            WHERE R.CODRECAUDACION = :RECIBO
            ORDER BY G.CODTRIVAR_R + 0, G.CODGASTO + 0
            INTO :LINEA, :GASTO, :DEBE
        DO BEGIN
            ULTIMALINEA = LINEA;
            ULTIMOGASTO = GASTO;
            IF (RESTO > 0 AND DEBE > 0) THEN
            BEGIN
                PARTE = MINVALUE(DEBE, RESTO);
                INSERT INTO COBRO_BASE_MVTO (CODCOBROBASE, CODTRIVAR_R, CODGASTO, EUROPRINCIPAL) VALUES (:COBRO, :LINEA, :GASTO, :PARTE);
                RESTO = RESTO - PARTE;
            END
        END
        IF (RESTO > 0 AND ULTIMALINEA IS NOT NULL) THEN
            UPDATE OR INSERT INTO COBRO_BASE_MVTO (CODCOBROBASE, CODTRIVAR_R, CODGASTO, EUROPRINCIPAL)
            VALUES (:COBRO, :ULTIMALINEA, :ULTIMOGASTO,
                    COALESCE((SELECT EUROPRINCIPAL FROM COBRO_BASE_MVTO WHERE CODCOBROBASE = :COBRO
                              AND CODTRIVAR_R = :ULTIMALINEA AND CODGASTO = :ULTIMOGASTO), 0) + :RESTO)
            MATCHING (CODCOBROBASE, CODTRIVAR_R, CODGASTO);
    END
    UPDATE COBRO_BASE_MVTO M SET
        CODRECAUDACION = (SELECT R.CODRECAUDACION FROM ATRIVAR_R R WHERE R.CODTRIVAR_R = M.CODTRIVAR_R),
        CODINMUEBLE = (SELECT R.CODINMUEBLE FROM ATRIVAR_R R WHERE R.CODTRIVAR_R = M.CODTRIVAR_R),
        CODCOMUNIDAD = (SELECT V.CODCOMUNIDAD FROM ATRIVAR_R R JOIN VOLUNTA V ON V.CODRECAUDACION = R.CODRECAUDACION
                        WHERE R.CODTRIVAR_R = M.CODTRIVAR_R),
        CUENTACONTABLE = (SELECT G.CUENTACONTABLE FROM ATRIVAR_GASTOS G
                          WHERE G.CODTRIVAR_R = M.CODTRIVAR_R AND G.CODGASTO = M.CODGASTO),
        FECHAMVTO = (SELECT CAST(B.FECHACOBRO AS DATE) FROM COBRO_BASE B WHERE B.CODCOBROBASE = M.CODCOBROBASE)
    WHERE M.CODRECAUDACION IS NULL;
END^

SET TERM ; ^

-- The routines this script defined now live in their own files, under rutinas/.
