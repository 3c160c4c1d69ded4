-- CONCEPTOS_RECIBOS again, with the same columns and rows, joined so that a reader of one
-- receipt's items (WHERE CODRECAUDACION = ...) starts at that receipt's lines.
--
-- A new database has no index statistics: its indexes are built on empty tables and are only
-- measured at a restore or SET STATISTICS. With no statistics the optimizer started the view at
-- the items (ATRIVAR_GASTOS NATURAL) and looked up each item's line by its key, so one receipt's
-- items read every item of every receipt. The "+ 0" on the line's key makes the items reachable
-- only from a line already read: the lines come first, through the receipt index
-- (FK_ATRIVAR_R_RECIBO), then each line's items through FK_ATRIVAR_GASTOS_LINEA, then the
-- property by its key. The compared values are the same integers, so the rows are the same.
CREATE OR ALTER VIEW CONCEPTOS_RECIBOS (CODRECAUDACION, CODTRIVAR_R, CODGASTO, CODINMUEBLE,
    CODIGOFINCA, DEPARTAMENTO, DESCONCEPTO, EUROIMPORTE, ESCONSUMO, LECTURAANT, LECTURAACT,
    CONSUMO, DESGRUPO, CODCONCEPTO, CUENTACONTABLE)
AS
SELECT R.CODRECAUDACION, R.CODTRIVAR_R, G.CODGASTO, R.CODINMUEBLE, I.CODIGOFINCA,
       I.DEPARTAMENTO, R.DESCONCEPTO, G.EUROIMPORTE, G.ESCONSUMO, R.LECTURAANT, R.LECTURAACT,
       R.CONSUMO, G.DESCRIPCION, R.CODCONCEPTO, G.CUENTACONTABLE
FROM ATRIVAR_R R
JOIN ATRIVAR_GASTOS G ON G.CODTRIVAR_R = R.CODTRIVAR_R + 0
LEFT JOIN INMUEBLES I ON I.CODIGO = R.CODINMUEBLE;
