-- Quotas of the properties and the distribution of amounts over them.
--
-- Distribution (REPARTIR_UNIDADES): an amount is shared out in whole units (cents for money,
-- ten-thousandths for coefficients) over the rows of the work table REPARTO_TRABAJO in
-- proportion to their weight (1 each for equal parts, the coefficient otherwise). Every row gets
-- the whole units of its exact share; the units left over go one each to the rows with the
-- largest remainders, ties to the lowest property number (then the lowest property key), so the
-- shares add up to the amount exactly. No rows, or every weight 0, is refused with a message:
-- nothing is ever divided by zero. Negative amounts are shared as their absolute value and the
-- sign put back; negative weights count as 0.
--   100.00 over three equal properties: 33.34, 33.33, 33.33.
--   100.00 by coefficients 50, 30, 20: 50.00, 30.00, 20.00; 10.00 by 1, 1, 1, 2: 2.00, 2.00,
--   2.00, 4.00; 0.05 by 1, 1: 0.03, 0.02.
-- An amount split into N payments is divided by N and rounded to cents first (halves away from
-- zero), and that payment is what is distributed: 100.00 in 3 payments is 33.33 a payment,
-- shared as 11.11 each.
--
-- CALCULAR_COEFICIENTES: for every group of the budget shared by coefficient, the coefficient of
-- each property of its ticked property types is the property's own coefficient
-- (INMUEBLES.COEFICIENTE) in proportion to the group: the group's coefficients add up to
-- 100.0000 (distributed as above). 20 and 30 in a group of two give 40.0000 and 60.0000. A group
-- whose properties all have coefficient 0 gets no rows (its quotas then take the property's own
-- coefficient, and are refused while that is 0 too). With SOLO_NUEVOS "S" only properties
-- without a coefficient row get one: coefficients typed by the user stay.
--
-- GRABA_CUOTA: for a community on a budget (ORDENANZA other than "IMPORTE MANUAL" and "GASTO
-- REAL") with an active budget (COMUNIDAD.CODPRESUPUESTO), the share of every property in one
-- payment of each group of that budget is written to PRESUPUESTO_CUOTAS: the group's IMPORTE
-- divided by its NUMEROCUOTAS, distributed over the properties of its ticked types, equally or by
-- coefficient (PRESUPUESTO_COEFICIENTES, or INMUEBLES.COEFICIENTE for a property the budget has
-- none for). A group that covers no property is left out. Then every property's EUROCUOTA and
-- EUROIMPORTE are set to the quota of one receipt (CALCULACUOTA with an empty issue month).
--
-- CUOTA_LINEAS / CALCULACUOTA (one receipt of a property):
--   * on a budget: one line per group of the active budget with the property's share of one
--     payment. With an issue month (ANOEMISION 1900 or later) only the groups that still have
--     payments left (CUOTASRESTANTES > 0) and whose next issue (FECHA_PROXIMA_EMISION, else
--     FECHA_INICIO) falls on or before the end of that month; with an empty month (the callers
--     pass 1/1) every group of the budget: the budget's nominal quota.
--   * "IMPORTE MANUAL" and "GASTO REAL": one line per active concept (ACTIVO "S") with the
--     property's amount of the concept (COMUNIDAD_CONCEPTO_IMPORTES).
--   * SOLOCONSUMOS "S" gives no line (metered consumption is issued apart); SOLOCUOTA does not
--     change the quota lines. Lines of amount 0 are left out.
--   PRINCIPAL is the sum of the lines; quotas of a community of owners carry no VAT, so IVA is
--   0; EUROCONCEPn is the line of group or concept code n (1 to 6), 0 when absent. CODRECAUDACION
--   and FECHAEMISION are not used.
--
-- REPARTO_IMPORTES: IMPORTE split into NUMEROPAGOS payments, one payment distributed over the
-- properties of the community group CODIGO_GRUPO (its ticked property types; equally or by
-- INMUEBLES.COEFICIENTE as the group says; group 0 = every property of the community by
-- coefficient); each share replaces (ACCION 1), is added to (2) or subtracted from (3) the
-- property's amount of concept CODCONCEPTO. Properties outside the group keep their amounts.
--
-- ACTUALIZAIMPORTES: rounds every amount of the community's concepts to cents (an amount that is
-- billed is whole cents) and runs GRABA_CUOTA.

CREATE GLOBAL TEMPORARY TABLE REPARTO_TRABAJO (
    CODINMUEBLE               INTEGER NOT NULL PRIMARY KEY,
    CODIGOFINCA               INTEGER,
    PESO                      BIGINT,
    PARTE                     BIGINT,
    RESTO                     BIGINT
) ON COMMIT PRESERVE ROWS;

-- The share of each property in one payment of each group of the community's active budget.
CREATE TABLE PRESUPUESTO_CUOTAS (
    CODCOMUNIDAD              INTEGER NOT NULL,
    CODINMUEBLE               INTEGER NOT NULL,
    CODPRESUPUESTO            INTEGER NOT NULL,
    CODCONCEPTO               INTEGER NOT NULL,
    EUROCUOTA                 NUMERIC(18,4) DEFAULT 0,
    CONSTRAINT PK_PRESUPUESTO_CUOTAS PRIMARY KEY (CODCOMUNIDAD, CODINMUEBLE, CODPRESUPUESTO, CODCONCEPTO)
);

CREATE EXCEPTION E_REPARTO_SIN_FINCAS 'El grupo de reparto no tiene ninguna propiedad a la que repartir el importe';
CREATE EXCEPTION E_REPARTO_COEFICIENTES_CERO 'No se puede repartir por coeficiente: todas las propiedades del grupo tienen coeficiente 0';
CREATE EXCEPTION E_REPARTO_ARGUMENTOS 'Reparto de importes: argumentos no válidos';

-- The routines this script defined now live in their own files, under rutinas/.
