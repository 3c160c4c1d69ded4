-- SPRESPUESTO_ACTUALIZA (CODREMESA, ACCION, USUARIO) does what it did (see 202_emision.sql: a
-- batch issued from the budget moves on, or back, each budget concept that the batch's receipts
-- bill, once per batch), but whether a concept is billed by the batch is asked of the batch's
-- receipts and their lines, not of every receipt line of the database.
--
-- A new database has no index statistics, and without them the optimizer answered that question
-- by reading every line of every receipt (ATRIVAR_R NATURAL) and looking up each line's receipt
-- to keep the batch's: 52,000 page fetches for each concept of the community with 50,000
-- receipts in the database (1,064 with 1,000), at every batch issued or undone. With "+ 0" on
-- the receipt's key a line is reached only from a receipt already read: the batch's receipts
-- first (FK_VOLUNTA_REMESA), then their lines (FK_ATRIVAR_R_RECIBO). The compared values are the
-- same integers, so the concepts moved are the same.
--   Worked figures (unchanged): a concept of 12 quotas with 12 remaining, next issue 01.03.2025,
--   every month, billed by the batch: issuing leaves 11 remaining and 01.04.2025; undoing the
--   batch brings back 12 and 01.03.2025; a second issue of the same batch changes nothing.

SET TERM ^ ;

CREATE OR ALTER PROCEDURE SPRESPUESTO_ACTUALIZA (CODREMESA INTEGER, ACCION SMALLINT, USUARIO VARCHAR(50))
AS
DECLARE VARIABLE COMUNIDAD INTEGER;
DECLARE VARIABLE AVANZADO CHAR(1);
DECLARE VARIABLE EMISION DATE;
BEGIN
    SELECT CODCOMUNIDAD, COALESCE(PRESUPUESTO_AVANZADO, 'N'), FECHAEMISION FROM REMESAS
    WHERE CODREMESAS = :CODREMESA
    INTO :COMUNIDAD, :AVANZADO, :EMISION;
    IF (COMUNIDAD IS NULL OR METODO_CUOTA(COMUNIDAD) <> 'PRESUPUESTO') THEN EXIT;
    IF (ACCION = 1 AND AVANZADO = 'N') THEN
    BEGIN
        UPDATE PRESUPUESTO_CONCEPTO P SET
            P.CUOTASRESTANTES = MAXVALUE(COALESCE(P.CUOTASRESTANTES, 0) - 1, 0),
            P.FECHA_PROXIMA_EMISION = DATEADD(MAXVALUE(COALESCE(P.PERIOCIDAD_MESES, 1), 1) MONTH TO
                COALESCE(P.FECHA_PROXIMA_EMISION, P.FECHA_INICIO, :EMISION))
        WHERE P.CODCOMUNIDAD = :COMUNIDAD
          AND EXISTS (SELECT 1 FROM VOLUNTA V JOIN ATRIVAR_R R ON R.CODRECAUDACION = V.CODRECAUDACION + 0
                      WHERE V.CODREMESAS = :CODREMESA AND V.CODPRESUPUESTO = P.CODPRESUPUESTO
                        AND R.CODCONCEPTO = P.CODIGO);
        UPDATE REMESAS SET PRESUPUESTO_AVANZADO = 'S' WHERE CODREMESAS = :CODREMESA;
    END
    IF (ACCION = 0 AND AVANZADO = 'S') THEN
    BEGIN
        UPDATE PRESUPUESTO_CONCEPTO P SET
            P.CUOTASRESTANTES = MINVALUE(COALESCE(P.CUOTASRESTANTES, 0) + 1, COALESCE(P.NUMEROCUOTAS, 0)),
            P.FECHA_PROXIMA_EMISION = DATEADD(-MAXVALUE(COALESCE(P.PERIOCIDAD_MESES, 1), 1) MONTH TO
                P.FECHA_PROXIMA_EMISION)
        WHERE P.CODCOMUNIDAD = :COMUNIDAD AND P.FECHA_PROXIMA_EMISION IS NOT NULL
          AND EXISTS (SELECT 1 FROM VOLUNTA V JOIN ATRIVAR_R R ON R.CODRECAUDACION = V.CODRECAUDACION + 0
                      WHERE V.CODREMESAS = :CODREMESA AND V.CODPRESUPUESTO = P.CODPRESUPUESTO
                        AND R.CODCONCEPTO = P.CODIGO);
        UPDATE REMESAS SET PRESUPUESTO_AVANZADO = 'N' WHERE CODREMESAS = :CODREMESA;
    END
END^

SET TERM ; ^
