-- The community's pending receipts (CUENTAS_COMUNIDAD.SALDOPENDIENTE) kept by difference.
--
-- The figure is still the sum, over the community's receipts that are not cancelled (FECHABAJA
-- empty: null or not after 09/04/1900), of EUROIMPORTE - AEUROIMPORTE, but it is no longer
-- re-added over every receipt the community ever had: each change of a receipt leaves its
-- difference in PENDIENTE_COMUNIDAD, one row per change, and the sum of a community's rows there
-- is its pending figure.
--
-- VOLUNTA_PENDIENTE_AIUD: after a receipt is inserted, changed or deleted (also through the
-- cascade of its batch or by any routine of the program), its old part (when it counted) leaves
-- its community and its new part joins its community: SPPENDIENTE_SUMA for each.
--   A receipt of 100.00 issued: +100.00; 40.00 paid: -40.00; the payment undone: +40.00;
--   cancelled: -100.00; its batch deleted afterwards: nothing more (it no longer counted).
--
-- SPPENDIENTE_SUMA (CODCOMUNIDAD, IMPORTE): records the difference and adds it to the
-- community's SALDOPENDIENTE when it has its row (SPRELLENA_TOTAL and ACTU_CAJA make it, as
-- before). Inserting the difference never waits on anybody; the total row, when another
-- workstation's unit holds it at that moment, is left as it is, and the next SPRELLENA_TOTAL
-- brings it up to date.
--
-- SPRELLENA_TOTAL (CODCOMUNIDAD): SALDOPENDIENTE = the sum of the community's differences, read
-- through its index, so the cost is that of the changes since the last call and not that of the
-- years of receipts. The rows read are folded into one (skipped when another workstation is
-- folding them at that moment). A total row that another workstation's unit holds is left as it
-- is, as above; two workstations that both make the missing row meet on its key, as before.
--   Receipts of 100.00 (paid 40.00), 50.00 and a cancelled one of 30.00: 110.00.
--
-- COMUNIDAD_PENDIENTE_AD: a community deleted takes its differences and its total row with it
-- (its receipts, deleted before it, leave their differences on the way).
--
-- Brought in: every community's sum computed once over its receipts, and the total rows that
-- exist set to it.

CREATE TABLE PENDIENTE_COMUNIDAD (
    CODCOMUNIDAD              INTEGER NOT NULL,
    IMPORTE                   NUMERIC(18,4) NOT NULL
);

CREATE INDEX IX_PENDIENTE_COMUNIDAD ON PENDIENTE_COMUNIDAD (CODCOMUNIDAD);

INSERT INTO PENDIENTE_COMUNIDAD (CODCOMUNIDAD, IMPORTE)
SELECT CODCOMUNIDAD, SUM(COALESCE(EUROIMPORTE, 0) - COALESCE(AEUROIMPORTE, 0))
FROM VOLUNTA
WHERE CODCOMUNIDAD IS NOT NULL AND (FECHABAJA IS NULL OR FECHABAJA <= DATE '1900-04-09')
GROUP BY CODCOMUNIDAD;

UPDATE CUENTAS_COMUNIDAD C SET SALDOPENDIENTE =
    COALESCE((SELECT SUM(P.IMPORTE) FROM PENDIENTE_COMUNIDAD P WHERE P.CODCOMUNIDAD = C.CODCOMUNIDAD), 0);

-- The routines this script defined now live in their own files, under rutinas/.
