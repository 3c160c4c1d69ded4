-- Issuing a receipt reads its lines once, in one pass over the quota lines and the metered
-- consumption with no procedure of its own in between, and writes the receipt once, with its
-- totals. VOLUNTA_I's lines, in this order:
--  * the lines of CUOTA_LINEAS for the property and the issue month (none when SOLOCONSUMO is
--    "S"), each with its concept's ledger account; a budget group, which has none, takes the
--    account of its budget's first expense line of that group (the community's active budget,
--    read only when such a line comes); description the first 40 characters of the concept's;
--  * then, unless SOLOCOMUNIDAD is "S", one "CONTADOR" line per CONSUMO_LINEAS row (concept 0,
--    a consumption item on the campaign's account, with its readings and consumption).
-- Every line is rounded to cents and lines of 0.00 are left out. The lines are kept in a
-- scrollable cursor: a first pass adds them up (no line other than 0.00: no receipt, nothing
-- written), then the receipt is written, new with its totals or, for an owner who groups his
-- receipts, the one he has in the batch with the property added to its DEPARTAMENTO and the
-- total added to its own in one update, and a second pass writes the lines and their items.
-- References, keys and the rest of the receipt as before. The procedure that gave the lines
-- one by one goes: it had no other caller.
--   A property with concepts of 26.50 and 27.50 and no reading: one receipt of 54.00 with two
--   lines; with a reading of 12.345 on an active campaign, a third line "CONTADOR" of 12.35
--   and a receipt of 66.35; in a consumption-only batch, only that line and a receipt of 12.35.

APLICAR RUTINA procedimientos/CONSUMO_LINEAS;
APLICAR RUTINA funciones/METODO_CUOTA;
APLICAR RUTINA procedimientos/CUOTA_LINEAS;
APLICAR RUTINA procedimientos/VOLUNTA_I;
SET TERM ^ ;
EXECUTE BLOCK AS
BEGIN
    IF (EXISTS (SELECT 1 FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = 'VOLUNTA_LINEAS')) THEN
        EXECUTE STATEMENT 'DROP PROCEDURE VOLUNTA_LINEAS';
END^
SET TERM ; ^

-- The routines this script defined now live in their own files, under rutinas/.
