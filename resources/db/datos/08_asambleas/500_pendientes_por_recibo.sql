-- RELLENA_ASAMPEND (CODASAMBLEA, CODCOMUNIDAD, FECHA) does what it did (see 400_asambleas.sql:
-- the meeting's debtors at the date, each receipt's payments up to the date put on its items in
-- line and item order, what is left unpaid added up by property, rounded to cents, only debts
-- above zero kept), but it reaches each receipt's items from the receipt's own lines.
--   Receipt of 100.00 with items 60.00 (line 1) and 40.00 (line 2), paid 70.00 by the date: the
--   first item takes 60.00 and the second 10.00, so the property owes 30.00.
--
-- Why: a database made by our scripts has no index statistics, and without them the optimizer
-- read the join of lines and items from the items, in their key's order, for every receipt of
-- the community: a community of 240 receipts in a database of 50,000 took about 145 million page
-- fetches (some 40 s). The "+ 0" on the line's key lets an item be reached only from a line of
-- the receipt already read (FK_ATRIVAR_R_RECIBO, then FK_ATRIVAR_GASTOS_LINEA), and on the sort
-- keys keeps either primary key from being walked; the few rows are sorted into the same order.

SET TERM ^ ;

CREATE OR ALTER PROCEDURE RELLENA_ASAMPEND (CODASAMBLEA INTEGER, CODCOMUNIDAD INTEGER, FECHA DATE)
AS
DECLARE VARIABLE RECIBO INTEGER;
DECLARE VARIABLE PAGADO NUMERIC(18,4);
DECLARE VARIABLE INMUEBLE INTEGER;
DECLARE VARIABLE IMPORTE NUMERIC(18,4);
DECLARE VARIABLE TOMA NUMERIC(18,4);
BEGIN
    -- The meeting's lock: a second run waits for (or is refused by) the first.
    UPDATE ASAMBLEA SET ULTIMA_VOTACION = ULTIMA_VOTACION
    WHERE CODCOMUNIDAD = :CODCOMUNIDAD AND CODIGO = :CODASAMBLEA;

    DELETE FROM ASAMBLEA_PENDIENTES WHERE CODASAMBLEA = :CODASAMBLEA AND CODCOMUNIDAD = :CODCOMUNIDAD;

    FOR SELECT V.CODRECAUDACION,
               COALESCE((SELECT SUM(B.EUROIMPORTE) FROM COBRO_BASE B
                         WHERE B.CODRECAUDACION = V.CODRECAUDACION
                           AND CAST(B.FECHACOBRO AS DATE) <= :FECHA), 0)
        FROM VOLUNTA V
        WHERE V.CODCOMUNIDAD = :CODCOMUNIDAD AND V.FECHABAJA IS NULL
          AND V.FECHAEMISION IS NOT NULL AND CAST(V.FECHAEMISION AS DATE) <= :FECHA
        INTO :RECIBO, :PAGADO
    DO
    BEGIN
        FOR SELECT L.CODINMUEBLE, COALESCE(G.EUROIMPORTE, 0)
            FROM ATRIVAR_R L
            JOIN ATRIVAR_GASTOS G ON G.CODTRIVAR_R = L.CODTRIVAR_R + 0
            WHERE L.CODRECAUDACION = :RECIBO
            ORDER BY L.CODTRIVAR_R + 0, G.CODGASTO + 0
            INTO :INMUEBLE, :IMPORTE
        DO
        BEGIN
            TOMA = IMPORTE;
            IF (TOMA > PAGADO) THEN TOMA = PAGADO;
            IF (TOMA < 0) THEN TOMA = 0;
            PAGADO = PAGADO - TOMA;
            IF (INMUEBLE IS NOT NULL AND IMPORTE - TOMA <> 0) THEN
            BEGIN
                UPDATE ASAMBLEA_PENDIENTES SET SALDO_PENDIENTE = SALDO_PENDIENTE + (:IMPORTE - :TOMA)
                WHERE CODASAMBLEA = :CODASAMBLEA AND CODINMUEBLE = :INMUEBLE;
                IF (ROW_COUNT = 0) THEN
                    INSERT INTO ASAMBLEA_PENDIENTES (CODIGO, CODASAMBLEA, CODCOMUNIDAD, CODINMUEBLE, APEYNOM, SALDO_PENDIENTE)
                    SELECT NEXT VALUE FOR GEN_ASAMBLEA_PENDIENTES, :CODASAMBLEA, :CODCOMUNIDAD, I.CODIGO,
                           C.APEYNOM, :IMPORTE - :TOMA
                    FROM INMUEBLES I LEFT JOIN CLIENTES C ON C.CODIGO = I.CODCLIENTE
                    WHERE I.CODIGO = :INMUEBLE;
            END
        END
    END

    UPDATE ASAMBLEA_PENDIENTES SET SALDO_PENDIENTE = CAST(ROUND(SALDO_PENDIENTE, 2) AS NUMERIC(18,4))
    WHERE CODASAMBLEA = :CODASAMBLEA AND CODCOMUNIDAD = :CODCOMUNIDAD;
    DELETE FROM ASAMBLEA_PENDIENTES
    WHERE CODASAMBLEA = :CODASAMBLEA AND CODCOMUNIDAD = :CODCOMUNIDAD AND SALDO_PENDIENTE <= 0;
END^

SET TERM ; ^
