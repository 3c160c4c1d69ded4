-- CALCULA_DEUDA (CODCOMUNIDAD, CODINMUEBLE) -> DEUDA: what the property still owes.
--
-- Rule: over the accounting items (ATRIVAR_GASTOS) of the property's receipt lines (ATRIVAR_R
-- with CODINMUEBLE = the property) on the community's receipts (VOLUNTA) that are not cancelled
-- (FECHABAJA empty), the sum of issued (EUROIMPORTE) minus paid (AEUROIMPORTE), each missing
-- amount taken as 0, rounded to whole cents (half away from zero). A receipt that groups
-- several properties of one owner therefore gives each property only its own items. No items:
-- 0.
--
-- Worked figures: property A has items 100.00 issued / 40.00 paid on a live receipt and
-- 20.005 / 0 on another, property B on the same grouped receipt 50.00 / 0, and A an item of
-- 999.00 on a cancelled receipt: A owes 60.00 + 20.01 = 80.01, B owes 50.00.

SET TERM ^ ;

CREATE PROCEDURE CALCULA_DEUDA (CODCOMUNIDAD INTEGER, CODINMUEBLE INTEGER)
RETURNS (DEUDA NUMERIC(18,4))
AS
BEGIN
    SELECT COALESCE(SUM(COALESCE(G.EUROIMPORTE, 0) - COALESCE(G.AEUROIMPORTE, 0)), 0)
    FROM ATRIVAR_R L
    JOIN VOLUNTA V ON V.CODRECAUDACION = L.CODRECAUDACION
    JOIN ATRIVAR_GASTOS G ON G.CODTRIVAR_R = L.CODTRIVAR_R
    WHERE L.CODINMUEBLE = :CODINMUEBLE
      AND V.CODCOMUNIDAD = :CODCOMUNIDAD
      AND V.FECHABAJA IS NULL
    INTO :DEUDA;
    DEUDA = CAST(ROUND(DEUDA, 2) AS NUMERIC(18,4));
END^

SET TERM ; ^
