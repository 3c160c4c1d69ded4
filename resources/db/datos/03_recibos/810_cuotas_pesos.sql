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

SET TERM ^ ;

CREATE OR ALTER PROCEDURE GRABA_CUOTA (CODCOMUNIDAD INTEGER)
AS
DECLARE VARIABLE METODO VARCHAR(12);
DECLARE VARIABLE PRESU INTEGER;
DECLARE VARIABLE FILAS INTEGER = 0;
DECLARE VARIABLE GUARDADAS INTEGER;
DECLARE VARIABLE GRUPO INTEGER;
DECLARE VARIABLE ACTUAL INTEGER;
DECLARE VARIABLE SUMA BIGINT;
DECLARE VARIABLE CENTIMOS BIGINT;
DECLARE VARIABLE FALTAN BIGINT;
DECLARE VARIABLE N BIGINT;
DECLARE VARIABLE R BIGINT;
DECLARE VARIABLE F BIGINT;
DECLARE VARIABLE K INTEGER;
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
    METODO = METODO_CUOTA(CODCOMUNIDAD);
    IF (METODO = 'PRESUPUESTO') THEN
        SELECT CODPRESUPUESTO FROM COMUNIDAD WHERE CODIGO = :CODCOMUNIDAD INTO :PRESU;
    IF (PRESU IS NOT NULL) THEN
    BEGIN
        -- An earlier call in this transaction may have left its rows.
        DELETE FROM REPARTO_CUOTA_FINCAS;
        DELETE FROM REPARTO_CUOTA_GRUPOS;
        INSERT INTO REPARTO_CUOTA_FINCAS (GRUPO, CODINMUEBLE, ORDENFINCA, PESO)
        SELECT P.CODIGO, I.CODIGO, COALESCE(I.CODIGOFINCA, -4294967296),
               MAXVALUE(CASE WHEN P.COEFICIENTE = 'S'
                             THEN CAST(COALESCE(PC.COEFICIENTE, I.COEFICIENTE, 0) * 10000 AS BIGINT)
                             ELSE 1 END, 0)
        FROM PRESUPUESTO_CONCEPTO P
        JOIN PRESUPUESTO_CONCEPTOGRUPO G
          ON G.CODCOMUNIDAD = P.CODCOMUNIDAD AND G.CODPRESUPUESTO = P.CODPRESUPUESTO
         AND G.CODCONCEPTO = P.CODIGO AND G.AFECTADO = 'S'
        JOIN INMUEBLES I ON I.CODCOMUNIDAD = P.CODCOMUNIDAD AND I.CODTIPOFINCA = G.CODTIPOFINCA
        LEFT JOIN PRESUPUESTO_COEFICIENTES PC
          ON PC.CODPRESUPUESTO = P.CODPRESUPUESTO AND PC.CODCOMUNIDAD = P.CODCOMUNIDAD
         AND PC.CODCONCEPTO = P.CODIGO AND PC.CODINMUEBLE = I.CODIGO
        WHERE P.CODCOMUNIDAD = :CODCOMUNIDAD AND P.CODPRESUPUESTO = :PRESU;
        FILAS = ROW_COUNT;

        FOR SELECT GRUPO, SUM(PESO) FROM REPARTO_CUOTA_FINCAS GROUP BY GRUPO INTO :GRUPO, :SUMA
        DO
        BEGIN
            IF (SUMA <= 0) THEN EXCEPTION E_REPARTO_COEFICIENTES_CERO;
            SELECT CENTIMOS_POR_PAGO(IMPORTE, NUMEROCUOTAS) FROM PRESUPUESTO_CONCEPTO
            WHERE CODCOMUNIDAD = :CODCOMUNIDAD AND CODPRESUPUESTO = :PRESU AND CODIGO = :GRUPO
            INTO :CENTIMOS;
            INSERT INTO REPARTO_CUOTA_GRUPOS (GRUPO, SUMA, A, SIGNO)
            VALUES (:GRUPO, :SUMA, ABS(:CENTIMOS), IIF(:CENTIMOS < 0, -1, 1));
        END

        FOR SELECT W.GRUPO, MIN(G.A) - SUM((G.A * W.PESO) / G.SUMA)
            FROM REPARTO_CUOTA_FINCAS W JOIN REPARTO_CUOTA_GRUPOS G ON G.GRUPO = W.GRUPO
            GROUP BY W.GRUPO
            INTO :GRUPO, :FALTAN
        DO
            IF (FALTAN > 0) THEN
                UPDATE REPARTO_CUOTA_GRUPOS SET FALTAN = :FALTAN WHERE GRUPO = :GRUPO;

        ACTUAL = NULL;
        FOR SELECT W.GRUPO, MOD(G.A * W.PESO, G.SUMA), W.ORDENFINCA, W.CODINMUEBLE, G.FALTAN
            FROM REPARTO_CUOTA_FINCAS W JOIN REPARTO_CUOTA_GRUPOS G ON G.GRUPO = W.GRUPO
            WHERE G.FALTAN > 0
            ORDER BY 1, 2 DESC, 3, 4
            INTO :GRUPO, :R, :F, :K, :FALTAN
        DO
        BEGIN
            IF (GRUPO IS DISTINCT FROM ACTUAL) THEN
            BEGIN
                ACTUAL = GRUPO;
                N = 0;
            END
            N = N + 1;
            IF (N = FALTAN) THEN
                UPDATE REPARTO_CUOTA_GRUPOS SET RESTO = :R, ORDENFINCA = :F, CODINMUEBLE = :K
                WHERE GRUPO = :GRUPO;
        END

        -- Only the shares that changed are written.
        MERGE INTO PRESUPUESTO_CUOTAS Q
        USING (
            SELECT X.GRUPO, X.CODINMUEBLE,
                   X.SIGNO * (X.PARTE + IIF(X.FALTAN > 0
                                            AND (X.RESTO > X.UR
                                                 OR (X.RESTO = X.UR
                                                     AND (X.ORDENFINCA < X.UF
                                                          OR (X.ORDENFINCA = X.UF AND X.CODINMUEBLE <= X.UK)))),
                                            1, 0)) / 100.00 AS EUROCUOTA
            FROM (SELECT W.GRUPO, W.CODINMUEBLE, W.ORDENFINCA, G.SIGNO, G.FALTAN,
                         (G.A * W.PESO) / G.SUMA AS PARTE, MOD(G.A * W.PESO, G.SUMA) AS RESTO,
                         G.RESTO AS UR, G.ORDENFINCA AS UF, G.CODINMUEBLE AS UK
                  FROM REPARTO_CUOTA_FINCAS W JOIN REPARTO_CUOTA_GRUPOS G ON G.GRUPO = W.GRUPO) X) N
        ON Q.CODCOMUNIDAD = :CODCOMUNIDAD AND Q.CODINMUEBLE = N.CODINMUEBLE
           AND Q.CODPRESUPUESTO = :PRESU AND Q.CODCONCEPTO = N.GRUPO
        WHEN MATCHED AND Q.EUROCUOTA IS DISTINCT FROM N.EUROCUOTA THEN
            UPDATE SET EUROCUOTA = N.EUROCUOTA
        WHEN NOT MATCHED THEN
            INSERT (CODCOMUNIDAD, CODINMUEBLE, CODPRESUPUESTO, CODCONCEPTO, EUROCUOTA)
            VALUES (:CODCOMUNIDAD, N.CODINMUEBLE, :PRESU, N.GRUPO, N.EUROCUOTA);
    END

    -- Shares that no longer belong, looked for only when there are more shares than rows. A
    -- type row of a group exists only while its group does (its foreign key cascades).
    SELECT COUNT(*) FROM PRESUPUESTO_CUOTAS WHERE CODCOMUNIDAD = :CODCOMUNIDAD INTO :GUARDADAS;
    IF (GUARDADAS > FILAS) THEN
        DELETE FROM PRESUPUESTO_CUOTAS Q
        WHERE Q.CODCOMUNIDAD = :CODCOMUNIDAD
          AND (Q.CODPRESUPUESTO IS DISTINCT FROM :PRESU
               OR NOT EXISTS (SELECT 1
                              FROM INMUEBLES I
                              JOIN PRESUPUESTO_CONCEPTOGRUPO G
                                ON G.CODCOMUNIDAD = I.CODCOMUNIDAD AND G.CODPRESUPUESTO = Q.CODPRESUPUESTO
                               AND G.CODCONCEPTO = Q.CODCONCEPTO AND G.CODTIPOFINCA = I.CODTIPOFINCA
                               AND G.AFECTADO = 'S'
                              WHERE I.CODIGO = Q.CODINMUEBLE AND I.CODCOMUNIDAD = Q.CODCOMUNIDAD));

    IF (METODO = 'PRESUPUESTO') THEN
        -- The nominal quota on a budget: the property's shares plus its metered consumption.
        FOR SELECT I.CODIGO,
                   COALESCE((SELECT SUM(Q.EUROCUOTA) FROM PRESUPUESTO_CUOTAS Q
                             WHERE Q.CODCOMUNIDAD = :CODCOMUNIDAD AND Q.CODINMUEBLE = I.CODIGO
                               AND Q.CODPRESUPUESTO = :PRESU), 0)
            FROM INMUEBLES I WHERE I.CODCOMUNIDAD = :CODCOMUNIDAD
            INTO :FINCA, :CUOTA
        DO
        BEGIN
            FOR SELECT IMPORTE FROM CONSUMO_LINEAS(:CODCOMUNIDAD, :FINCA) INTO :E1
            DO
                CUOTA = CUOTA + E1;
            UPDATE INMUEBLES SET EUROCUOTA = :CUOTA, EUROIMPORTE = :CUOTA
            WHERE CODIGO = :FINCA AND (EUROCUOTA IS DISTINCT FROM :CUOTA OR EUROIMPORTE IS DISTINCT FROM :CUOTA);
        END
    ELSE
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

SET TERM ; ^
