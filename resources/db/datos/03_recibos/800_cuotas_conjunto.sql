-- Quotas of a whole community in a few statements.
--
-- GRABA_CUOTA keeps its rule (see the quotas script): the share of every property in one payment
-- of each group of the active budget, then every property's EUROCUOTA and EUROIMPORTE = the
-- quota of one receipt (CALCULACUOTA with an empty issue month, metered consumption included).
-- The shares that no longer apply are deleted, and the distribution of every group is one MERGE
-- that writes only the shares that changed (instead of a work-table cycle per group):
--   * the properties of each group with their weights (1 for equal parts, else the budget's
--     coefficient or the property's own, x 10,000; negative weights count as 0) and the cents of
--     one payment (the rule of CENTIMOS_POR_PAGO, written out in the statement: a function call
--     per row costs more than the whole distribution);
--   * each row takes floor(|cents| x weight / sum of the group's weights) and its remainder;
--   * the cents left over in the group go one each to the rows with the largest remainders, ties
--     to the lowest property number and then the lowest property key (ROW_NUMBER over the group
--     in that order <= cents left over);
--   * the sign of the payment is put back.
-- A group that covers no property has no rows and so is left out; a group whose properties all
-- weigh 0 is refused with E_REPARTO_COEFICIENTES_CERO before anything is divided.
-- The figures are those of REPARTIR_UNIDADES: 100.00 over three equal properties gives 33.34,
-- 33.33, 33.33; 10.01 by 1, 1, 1, 2 gives 2.00, 2.00, 2.00, 4.01.
--
-- CUOTAS_COMUNIDAD (CODCOMUNIDAD, MESEMISION, ANOEMISION, SOLOCONSUMOS, SOLOCUOTA): CALCULACUOTA
-- of every property of the community in one call (key order), for listings that show the quota
-- of each property: CODINMUEBLE, PRINCIPAL, IVA.

SET TERM ^ ;

CREATE OR ALTER PROCEDURE GRABA_CUOTA (CODCOMUNIDAD INTEGER)
AS
DECLARE VARIABLE PRESU INTEGER;
DECLARE VARIABLE FINCA INTEGER;
DECLARE VARIABLE CUOTA NUMERIC(18,4);
DECLARE VARIABLE IVA NUMERIC(18,4);
DECLARE VARIABLE E1 NUMERIC(18,4);
DECLARE VARIABLE E2 NUMERIC(18,4);
DECLARE VARIABLE E3 NUMERIC(18,4);
DECLARE VARIABLE E4 NUMERIC(18,4);
DECLARE VARIABLE E5 NUMERIC(18,4);
DECLARE VARIABLE E6 NUMERIC(18,4);
BEGIN
    PRESU = NULL;
    IF (METODO_CUOTA(CODCOMUNIDAD) = 'PRESUPUESTO') THEN
        SELECT CODPRESUPUESTO FROM COMUNIDAD WHERE CODIGO = :CODCOMUNIDAD INTO :PRESU;
    -- Shares that no longer belong: another budget, a group gone, a type unticked, a property
    -- gone or of another type.
    DELETE FROM PRESUPUESTO_CUOTAS Q
    WHERE Q.CODCOMUNIDAD = :CODCOMUNIDAD
      AND (Q.CODPRESUPUESTO IS DISTINCT FROM :PRESU
           OR NOT EXISTS (SELECT 1
                          FROM INMUEBLES I
                          JOIN PRESUPUESTO_CONCEPTOGRUPO G
                            ON G.CODCOMUNIDAD = I.CODCOMUNIDAD AND G.CODPRESUPUESTO = Q.CODPRESUPUESTO
                           AND G.CODCONCEPTO = Q.CODCONCEPTO AND G.CODTIPOFINCA = I.CODTIPOFINCA
                           AND G.AFECTADO = 'S'
                          JOIN PRESUPUESTO_CONCEPTO P
                            ON P.CODCOMUNIDAD = G.CODCOMUNIDAD AND P.CODPRESUPUESTO = G.CODPRESUPUESTO
                           AND P.CODIGO = G.CODCONCEPTO
                          WHERE I.CODIGO = Q.CODINMUEBLE AND I.CODCOMUNIDAD = Q.CODCOMUNIDAD));
    IF (PRESU IS NOT NULL) THEN
    BEGIN
        IF (EXISTS (
            SELECT P.CODIGO
            FROM PRESUPUESTO_CONCEPTO P
            JOIN PRESUPUESTO_CONCEPTOGRUPO G
              ON G.CODCOMUNIDAD = P.CODCOMUNIDAD AND G.CODPRESUPUESTO = P.CODPRESUPUESTO
             AND G.CODCONCEPTO = P.CODIGO AND G.AFECTADO = 'S'
            JOIN INMUEBLES I ON I.CODCOMUNIDAD = P.CODCOMUNIDAD AND I.CODTIPOFINCA = G.CODTIPOFINCA
            LEFT JOIN PRESUPUESTO_COEFICIENTES PC
              ON PC.CODPRESUPUESTO = P.CODPRESUPUESTO AND PC.CODCOMUNIDAD = P.CODCOMUNIDAD
             AND PC.CODCONCEPTO = P.CODIGO AND PC.CODINMUEBLE = I.CODIGO
            WHERE P.CODCOMUNIDAD = :CODCOMUNIDAD AND P.CODPRESUPUESTO = :PRESU AND P.COEFICIENTE = 'S'
            GROUP BY P.CODIGO
            HAVING SUM(MAXVALUE(CAST(COALESCE(PC.COEFICIENTE, I.COEFICIENTE, 0) * 10000 AS BIGINT), 0)) <= 0)) THEN
            EXCEPTION E_REPARTO_COEFICIENTES_CERO;

        -- Only the shares that changed are written.
        MERGE INTO PRESUPUESTO_CUOTAS Q
        USING (
        SELECT R.CODINMUEBLE, R.GRUPO,
               R.SIGNO * (R.PARTE + IIF(R.ORDEN <= R.FALTAN, 1, 0)) / 100.00 AS EUROCUOTA
        FROM (
            SELECT X.GRUPO, X.CODINMUEBLE, X.SIGNO, X.PARTE,
                   ROW_NUMBER() OVER (PARTITION BY X.GRUPO ORDER BY X.RESTO DESC, X.CODIGOFINCA, X.CODINMUEBLE) AS ORDEN,
                   X.A - SUM(X.PARTE) OVER (PARTITION BY X.GRUPO) AS FALTAN
            FROM (
                SELECT S.GRUPO, S.CODINMUEBLE, S.CODIGOFINCA, S.A, S.SIGNO,
                       (S.A * S.PESO) / S.SUMA AS PARTE,
                       MOD(S.A * S.PESO, S.SUMA) AS RESTO
                FROM (
                    SELECT B.GRUPO, B.CODINMUEBLE, B.CODIGOFINCA, B.PESO,
                           B.A, B.SIGNO,
                           SUM(B.PESO) OVER (PARTITION BY B.GRUPO) AS SUMA
                    FROM (
                        SELECT P.CODIGO AS GRUPO, I.CODIGO AS CODINMUEBLE, I.CODIGOFINCA,
                               MAXVALUE(CASE WHEN P.COEFICIENTE = 'S'
                                             THEN CAST(COALESCE(PC.COEFICIENTE, I.COEFICIENTE, 0) * 10000 AS BIGINT)
                                             ELSE 1 END, 0) AS PESO,
                               -- CENTIMOS_POR_PAGO written out: |cents| of one payment
                               -- (halves away from zero) and its sign, once per row.
                               (ABS(CAST(COALESCE(P.IMPORTE, 0) * 10000 AS BIGINT))
                                + 50 * MAXVALUE(COALESCE(P.NUMEROCUOTAS, 1), 1))
                               / (100 * MAXVALUE(COALESCE(P.NUMEROCUOTAS, 1), 1)) AS A,
                               IIF(P.IMPORTE < 0, -1, 1) AS SIGNO
                        FROM PRESUPUESTO_CONCEPTO P
                        JOIN PRESUPUESTO_CONCEPTOGRUPO G
                          ON G.CODCOMUNIDAD = P.CODCOMUNIDAD AND G.CODPRESUPUESTO = P.CODPRESUPUESTO
                         AND G.CODCONCEPTO = P.CODIGO AND G.AFECTADO = 'S'
                        JOIN INMUEBLES I ON I.CODCOMUNIDAD = P.CODCOMUNIDAD AND I.CODTIPOFINCA = G.CODTIPOFINCA
                        LEFT JOIN PRESUPUESTO_COEFICIENTES PC
                          ON PC.CODPRESUPUESTO = P.CODPRESUPUESTO AND PC.CODCOMUNIDAD = P.CODCOMUNIDAD
                         AND PC.CODCONCEPTO = P.CODIGO AND PC.CODINMUEBLE = I.CODIGO
                        WHERE P.CODCOMUNIDAD = :CODCOMUNIDAD AND P.CODPRESUPUESTO = :PRESU
                    ) B
                ) S
            ) X
        ) R) N
        ON Q.CODCOMUNIDAD = :CODCOMUNIDAD AND Q.CODINMUEBLE = N.CODINMUEBLE
           AND Q.CODPRESUPUESTO = :PRESU AND Q.CODCONCEPTO = N.GRUPO
        WHEN MATCHED AND Q.EUROCUOTA IS DISTINCT FROM N.EUROCUOTA THEN
            UPDATE SET EUROCUOTA = N.EUROCUOTA
        WHEN NOT MATCHED THEN
            INSERT (CODCOMUNIDAD, CODINMUEBLE, CODPRESUPUESTO, CODCONCEPTO, EUROCUOTA)
            VALUES (:CODCOMUNIDAD, N.CODINMUEBLE, :PRESU, N.GRUPO, N.EUROCUOTA);
    END
    FOR SELECT CODIGO FROM INMUEBLES WHERE CODCOMUNIDAD = :CODCOMUNIDAD INTO :FINCA
    DO
    BEGIN
        EXECUTE PROCEDURE CALCULACUOTA(:CODCOMUNIDAD, :FINCA, 1, 1, 0, 'N', 'N', NULL)
            RETURNING_VALUES :CUOTA, :IVA, :E1, :E2, :E3, :E4, :E5, :E6;
        CUOTA = CUOTA + IVA;
        UPDATE INMUEBLES SET EUROCUOTA = :CUOTA, EUROIMPORTE = :CUOTA
        WHERE CODIGO = :FINCA AND (EUROCUOTA IS DISTINCT FROM :CUOTA OR EUROIMPORTE IS DISTINCT FROM :CUOTA);
    END
END^

CREATE OR ALTER PROCEDURE CUOTAS_COMUNIDAD (CODCOMUNIDAD INTEGER, MESEMISION INTEGER, ANOEMISION INTEGER,
    SOLOCONSUMOS CHAR(1), SOLOCUOTA CHAR(1))
RETURNS (CODINMUEBLE INTEGER, PRINCIPAL NUMERIC(18,4), IVA NUMERIC(18,4))
AS
DECLARE VARIABLE E1 NUMERIC(18,4);
DECLARE VARIABLE E2 NUMERIC(18,4);
DECLARE VARIABLE E3 NUMERIC(18,4);
DECLARE VARIABLE E4 NUMERIC(18,4);
DECLARE VARIABLE E5 NUMERIC(18,4);
DECLARE VARIABLE E6 NUMERIC(18,4);
BEGIN
    FOR SELECT CODIGO FROM INMUEBLES WHERE CODCOMUNIDAD = :CODCOMUNIDAD ORDER BY CODIGO INTO :CODINMUEBLE
    DO
    BEGIN
        EXECUTE PROCEDURE CALCULACUOTA(:CODCOMUNIDAD, :CODINMUEBLE, :MESEMISION, :ANOEMISION, 0,
                                       :SOLOCONSUMOS, :SOLOCUOTA, NULL)
            RETURNING_VALUES :PRINCIPAL, :IVA, :E1, :E2, :E3, :E4, :E5, :E6;
        SUSPEND;
    END
END^

SET TERM ; ^
