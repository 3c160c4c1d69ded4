-- CALCULA_DEUDA (CODCOMUNIDAD, CODINMUEBLE) and SP_PAGOS (CODCOMUNIDAD, CODPROPIETARIO,
-- FECHAINICIO, FECHAFIN) do what they did (see 310_calcula_deuda.sql of the communities and
-- 500_listados_recibos.sql: the rules and worked figures there hold word for word), but each
-- reaches the rows of the one property or owner from the community's receipts, so their cost
-- no longer grows with the receipts of the whole database.
--
-- A new database has no index statistics (its indexes are built on empty tables), and without
-- them the optimizer started these joins at the larger table:
--   * CALCULA_DEUDA read every item of every receipt (ATRIVAR_GASTOS NATURAL) and looked up
--     each item's line and receipt to keep the property's: about 8,300 page fetches with 1,000
--     receipts in the database and 507,000 with 50,000, for a property of 12 receipts. With
--     "+ 0" on the line's key an item is reached only from a line already read: the
--     property's lines first, then their receipts by key, then each line's items through
--     FK_ATRIVAR_GASTOS_LINEA.
--   * SP_PAGOS read every payment of the database (COBRO_BASE NATURAL) three times for each
--     owner and looked up each payment's receipt: 606 page fetches for one owner with 1,000
--     receipts, 430,000 with 50,000 (8.6 million for the 20 owners of a community). With
--     "+ 0" on the receipt's key a payment is reached only from a receipt already read: the
--     owner's receipts first, then their payments through the payments' index of the receipt.
--     The owner's receipts are found by the owner's index alone ("+ 0" on the community, still
--     compared), not by the intersection with the community's whole index.
--   * SP_PAGOS for one owner also read every owner of the community (and sorted them) to keep
--     that one. The owners are now the union of the community's owners, when CODPROPIETARIO is
--     0 (the community's index is given no value otherwise, so it reads nothing), and the one
--     owner by its key, when it is not 0 and belongs to the community; sorted as before by name
--     and code. One owner of a community of 50,000: 531,000 page fetches, now under 800.
-- The compared values are the same, so the rows summed, listed and their order are the same.
--   Worked figures (unchanged): a property with items 100.00 issued / 40.00 paid and
--   20.005 / 0 on live receipts owes 80.01; an owner with a receipt of 100.00 issued 10/01 and
--   paid 40.00 on 20/01 and one of 50.00 issued 10/02, listed from 01/02: ANTERIOR 100, PAGOS
--   40 (SALDO 60), RECIBO 50 (SALDO 110).

SET TERM ^ ;

CREATE OR ALTER PROCEDURE CALCULA_DEUDA (CODCOMUNIDAD INTEGER, CODINMUEBLE INTEGER)
RETURNS (DEUDA NUMERIC(18,4))
AS
BEGIN
    SELECT COALESCE(SUM(COALESCE(G.EUROIMPORTE, 0) - COALESCE(G.AEUROIMPORTE, 0)), 0)
    FROM ATRIVAR_R L
    JOIN VOLUNTA V ON V.CODRECAUDACION = L.CODRECAUDACION
    JOIN ATRIVAR_GASTOS G ON G.CODTRIVAR_R = L.CODTRIVAR_R + 0
    WHERE L.CODINMUEBLE = :CODINMUEBLE
      AND V.CODCOMUNIDAD = :CODCOMUNIDAD
      AND V.FECHABAJA IS NULL
    INTO :DEUDA;
    DEUDA = CAST(ROUND(DEUDA, 2) AS NUMERIC(18,4));
END^

CREATE OR ALTER PROCEDURE SP_PAGOS (CODCOMUNIDAD INTEGER, CODPROPIETARIO INTEGER, FECHAINICIO DATE, FECHAFIN DATE)
AS
DECLARE VARIABLE CLIENTE INTEGER;
DECLARE VARIABLE CODIGO INTEGER = 0;
DECLARE VARIABLE ORDEN INTEGER;
DECLARE VARIABLE SALDO NUMERIC(18,4);
DECLARE VARIABLE IMPORTE NUMERIC(18,4);
DECLARE VARIABLE PAGADO NUMERIC(18,4);
DECLARE VARIABLE COMPENSADO NUMERIC(18,4);
DECLARE VARIABLE FECHA DATE;
DECLARE VARIABLE TIPO CHAR(10);
DECLARE VARIABLE RECIBO CHAR(12);
DECLARE VARIABLE OBSERVACIONES CHAR(100);
DECLARE VARIABLE HAY INTEGER;
DECLARE VARIABLE NOMBRE VARCHAR(200);
BEGIN
    DELETE FROM PAGOS;
    FOR SELECT C.CODIGO, C.APEYNOM FROM CLIENTES C
            WHERE C.CODCOMUNIDAD = IIF(:CODPROPIETARIO = 0, :CODCOMUNIDAD, NULL)
        UNION ALL
        SELECT C.CODIGO, C.APEYNOM FROM CLIENTES C
            WHERE C.CODIGO = NULLIF(:CODPROPIETARIO, 0) AND C.CODCOMUNIDAD + 0 = :CODCOMUNIDAD
        ORDER BY 2, 1
        INTO :CLIENTE, :NOMBRE
    DO BEGIN
        -- What stood before the period.
        SELECT CAST(COALESCE(SUM(V.EUROIMPORTE), 0) AS NUMERIC(18,4)) FROM VOLUNTA V
            WHERE V.CODCOMUNIDAD + 0 = :CODCOMUNIDAD AND V.CODCLIENTE = :CLIENTE AND V.FECHABAJA IS NULL
              AND V.FECHAEMISION < :FECHAINICIO
            INTO :IMPORTE;
        SELECT CAST(COALESCE(SUM(IIF(COALESCE(B.COMPENSACION, 'N') = 'S', 0, B.EUROIMPORTE)), 0) AS NUMERIC(18,4)),
               CAST(COALESCE(SUM(IIF(COALESCE(B.COMPENSACION, 'N') = 'S', B.EUROIMPORTE, 0)), 0) AS NUMERIC(18,4))
            FROM VOLUNTA V JOIN COBRO_BASE B ON B.CODRECAUDACION = V.CODRECAUDACION + 0
            WHERE V.CODCOMUNIDAD + 0 = :CODCOMUNIDAD AND V.CODCLIENTE = :CLIENTE AND V.FECHABAJA IS NULL
              AND CAST(B.FECHACOBRO AS DATE) < :FECHAINICIO
            INTO :PAGADO, :COMPENSADO;
        SALDO = IMPORTE - PAGADO - COMPENSADO;
        SELECT COUNT(*) FROM (
            SELECT 1 AS X FROM VOLUNTA V
                WHERE V.CODCOMUNIDAD + 0 = :CODCOMUNIDAD AND V.CODCLIENTE = :CLIENTE AND V.FECHABAJA IS NULL
                  AND V.FECHAEMISION BETWEEN :FECHAINICIO AND :FECHAFIN
            UNION ALL
            SELECT 1 FROM VOLUNTA V JOIN COBRO_BASE B ON B.CODRECAUDACION = V.CODRECAUDACION + 0
                WHERE V.CODCOMUNIDAD + 0 = :CODCOMUNIDAD AND V.CODCLIENTE = :CLIENTE AND V.FECHABAJA IS NULL
                  AND CAST(B.FECHACOBRO AS DATE) BETWEEN :FECHAINICIO AND :FECHAFIN) M
            INTO :HAY;
        IF (HAY > 0 OR IMPORTE <> 0 OR PAGADO <> 0 OR COMPENSADO <> 0) THEN BEGIN
            ORDEN = 1;
            CODIGO = CODIGO + 1;
            INSERT INTO PAGOS (CODIGO, CODCOMUNIDAD, CODCLIENTE, FECHA, TIPO, IMPORTE, PAGOS, COMPENSADO, SALDO,
                               RECIBO, OBSERVACIONES, ORDEN)
            VALUES (:CODIGO, :CODCOMUNIDAD, :CLIENTE, :FECHAINICIO, 'ANTERIOR', :IMPORTE, :PAGADO, :COMPENSADO,
                    :SALDO, '', 'SALDO ANTERIOR', :ORDEN);
            FOR SELECT M.FECHA, M.TIPO, M.IMPORTE, M.PAGADO, M.COMPENSADO, M.RECIBO, M.OBSERVACIONES
                FROM (SELECT V.FECHAEMISION AS FECHA, 0 AS CLASE, V.CODRECAUDACION AS CLAVE,
                             CAST('RECIBO' AS CHAR(10)) AS TIPO, V.EUROIMPORTE AS IMPORTE,
                             CAST(0 AS NUMERIC(18,4)) AS PAGADO, CAST(0 AS NUMERIC(18,4)) AS COMPENSADO,
                             CAST(V.REFRECIBO AS CHAR(12)) AS RECIBO,
                             CAST(LEFT(COALESCE(NULLIF(TRIM(R.TEXTOREMESA), ''), V.DEPARTAMENTO, ''), 100)
                                  AS CHAR(100)) AS OBSERVACIONES
                      FROM VOLUNTA V LEFT JOIN REMESAS R ON R.CODREMESAS = V.CODREMESAS
                      WHERE V.CODCOMUNIDAD + 0 = :CODCOMUNIDAD AND V.CODCLIENTE = :CLIENTE AND V.FECHABAJA IS NULL
                        AND V.FECHAEMISION BETWEEN :FECHAINICIO AND :FECHAFIN
                      UNION ALL
                      SELECT CAST(B.FECHACOBRO AS DATE), 1, B.CODCOBROBASE,
                             IIF(COALESCE(B.COMPENSACION, 'N') = 'S', 'COMPENSA', 'COBRO'), 0,
                             IIF(COALESCE(B.COMPENSACION, 'N') = 'S', 0, B.EUROIMPORTE),
                             IIF(COALESCE(B.COMPENSACION, 'N') = 'S', B.EUROIMPORTE, 0),
                             V.REFRECIBO,
                             IIF(B.FECHAENTREGA IS NULL, '',
                                 'Entrega ' || LPAD(EXTRACT(DAY FROM B.FECHAENTREGA), 2, '0') || '.' ||
                                 LPAD(EXTRACT(MONTH FROM B.FECHAENTREGA), 2, '0') || '.' ||
                                 EXTRACT(YEAR FROM B.FECHAENTREGA))
                      FROM VOLUNTA V JOIN COBRO_BASE B ON B.CODRECAUDACION = V.CODRECAUDACION + 0
                      WHERE V.CODCOMUNIDAD + 0 = :CODCOMUNIDAD AND V.CODCLIENTE = :CLIENTE AND V.FECHABAJA IS NULL
                        AND CAST(B.FECHACOBRO AS DATE) BETWEEN :FECHAINICIO AND :FECHAFIN) M
                ORDER BY M.FECHA, M.CLASE, M.CLAVE
                INTO :FECHA, :TIPO, :IMPORTE, :PAGADO, :COMPENSADO, :RECIBO, :OBSERVACIONES
            DO BEGIN
                ORDEN = ORDEN + 1;
                CODIGO = CODIGO + 1;
                SALDO = SALDO + COALESCE(IMPORTE, 0) - COALESCE(PAGADO, 0) - COALESCE(COMPENSADO, 0);
                INSERT INTO PAGOS (CODIGO, CODCOMUNIDAD, CODCLIENTE, FECHA, TIPO, IMPORTE, PAGOS, COMPENSADO, SALDO,
                                   RECIBO, OBSERVACIONES, ORDEN)
                VALUES (:CODIGO, :CODCOMUNIDAD, :CLIENTE, :FECHA, :TIPO, COALESCE(:IMPORTE, 0), :PAGADO,
                        :COMPENSADO, :SALDO, :RECIBO, :OBSERVACIONES, :ORDEN);
            END
        END
    END
END^

SET TERM ; ^
