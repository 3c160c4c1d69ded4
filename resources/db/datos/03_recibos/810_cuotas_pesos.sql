-- GRABA_CUOTA with the weights worked out once per call.
--
-- The rule is that of the quotas script (and the figures of REPARTIR_UNIDADES): the share of
-- every property in one payment of each group of the active budget, then every property's
-- EUROCUOTA and EUROIMPORTE = the quota of one receipt (CALCULACUOTA with an empty issue month,
-- metered consumption included). Only the way it is computed changes, so that every property of
-- every group is read once from the tables and every later pass runs over work tables:
--   * REPARTO_CUOTA_FINCAS gets one row per group and property of its ticked types, with the
--     weight (1 for equal parts, else the budget's coefficient or the property's own, x 10,000;
--     negative weights count as 0) and the property number as a sort key (an empty number
--     sorts first, as in ORDER BY);
--   * REPARTO_CUOTA_GRUPOS gets one row per group that covers some property: the sum of its
--     weights and the cents of one payment (CENTIMOS_POR_PAGO). A coefficient group whose
--     weights add up to 0 is refused with E_REPARTO_COEFICIENTES_CERO before anything is
--     divided; a group that covers no property has no row and is left out;
--   * every row's whole cents are floor(|cents| x weight / sum) and its remainder
--     |cents| x weight mod sum; FALTAN = |cents| - the group's whole cents is what is left over;
--   * the cents left over go one each to the first FALTAN rows of the group by remainder
--     (largest first), property number and property key: one sorted pass finds the FALTAN-th
--     row of each group, and a row gets its cent when it comes up to that row in that order;
--   * one MERGE writes only the shares that changed (with the sign of the payment put back);
--   * the shares that no longer apply (another budget, a group gone, a type unticked, a
--     property gone or of another type) are deleted. After the MERGE every row of the work
--     table has its share, so the community has stale shares only when it holds more shares
--     than the work table has rows: only then are they looked for.
--   * on a budget, CALCULACUOTA with an empty issue month is the sum of the property's shares
--     of the active budget plus its active metered consumption (CONSUMO_LINEAS), with no VAT;
--     that sum is taken here in one pass over the shares, and the consumption per property.
--     The other rules (IMPORTE MANUAL, GASTO REAL) still call CALCULACUOTA for each property.
--     A test holds the stored quota equal to CALCULACUOTA's.
-- The work tables lose their rows at commit (also a commit that keeps the transaction, as the
-- callers make after GRABA_CUOTA); a second call in the same transaction empties them first.
-- Worked figures (tested): 100.01 in one payment over four properties, one of them without a
-- number: 25.01 for that one and 25.00 for the others; -60 by coefficients 30, 50, 20, 0:
-- -18, -30, -12, 0.

CREATE GLOBAL TEMPORARY TABLE REPARTO_CUOTA_FINCAS (
    GRUPO                     INTEGER NOT NULL,
    CODINMUEBLE               INTEGER NOT NULL,
    ORDENFINCA                BIGINT NOT NULL,
    PESO                      BIGINT NOT NULL
) ON COMMIT DELETE ROWS;

-- No index: the few group rows are joined by hashing them, which costs less per property row
-- than an index look-up.
CREATE GLOBAL TEMPORARY TABLE REPARTO_CUOTA_GRUPOS (
    GRUPO                     INTEGER NOT NULL,
    SUMA                      BIGINT NOT NULL,
    A                         BIGINT NOT NULL,
    SIGNO                     SMALLINT NOT NULL,
    FALTAN                    BIGINT DEFAULT 0 NOT NULL,
    RESTO                     BIGINT,
    ORDENFINCA                BIGINT,
    CODINMUEBLE               INTEGER
) ON COMMIT DELETE ROWS;

-- The routines this script defined now live in their own files, under rutinas/.
