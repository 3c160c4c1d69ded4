-- Quota table of a community: per property, the amount of each group (or receipt concept)
-- in one receipt, the amount of one receipt, arrears, payments on account and what is due.
--
-- GENERA_CUADRO rebuilds the community's rows (one per property, in property-number order):
-- * GRUPOn: on a budget, the property's share of one payment of group n of the active budget;
--   otherwise its amount of receipt concept n (active or not: the columns name every concept).
-- * IMPORTE_RECIBO: the quota of one receipt (CALCULACUOTA with an empty issue month: every
--   group of the budget, or the active concepts).
-- * ATRASOS: what the property still owes of its receipts that are not cancelled and not fully
--   paid in whole cents: for each such receipt its pending amount (EUROIMPORTE - AEUROIMPORTE)
--   times the property's part of the receipt's lines, rounded to cents (a receipt of one property
--   counts whole).
-- * ACUENTA: the unapplied balance (SALDO) of the active payments on account (DESACTIVADA not
--   "S") made for the property; one made for no property counts for the owner's property of
--   lowest number in the community.
-- * TOTAL = IMPORTE_RECIBO + ATRASOS - ACUENTA.

CREATE TABLE COMUNIDAD_CUADRO (
    CODCOMUNIDAD              INTEGER NOT NULL,
    CODINMUEBLE               INTEGER NOT NULL,
    CODCLIENTE                INTEGER,
    APEYNOM                   VARCHAR(50),
    DEPARTAMENTO              VARCHAR(20),
    CODIGOFINCA               INTEGER,
    GRUPO1                       NUMERIC(18,4) DEFAULT 0,
    GRUPO2                       NUMERIC(18,4) DEFAULT 0,
    GRUPO3                       NUMERIC(18,4) DEFAULT 0,
    GRUPO4                       NUMERIC(18,4) DEFAULT 0,
    GRUPO5                       NUMERIC(18,4) DEFAULT 0,
    GRUPO6                       NUMERIC(18,4) DEFAULT 0,
    GRUPO7                       NUMERIC(18,4) DEFAULT 0,
    GRUPO8                       NUMERIC(18,4) DEFAULT 0,
    GRUPO9                       NUMERIC(18,4) DEFAULT 0,
    GRUPO10                      NUMERIC(18,4) DEFAULT 0,
    GRUPO11                      NUMERIC(18,4) DEFAULT 0,
    GRUPO12                      NUMERIC(18,4) DEFAULT 0,
    GRUPO13                      NUMERIC(18,4) DEFAULT 0,
    GRUPO14                      NUMERIC(18,4) DEFAULT 0,
    GRUPO15                      NUMERIC(18,4) DEFAULT 0,
    GRUPO16                      NUMERIC(18,4) DEFAULT 0,
    GRUPO17                      NUMERIC(18,4) DEFAULT 0,
    GRUPO18                      NUMERIC(18,4) DEFAULT 0,
    GRUPO19                      NUMERIC(18,4) DEFAULT 0,
    GRUPO20                      NUMERIC(18,4) DEFAULT 0,
    GRUPO21                      NUMERIC(18,4) DEFAULT 0,
    GRUPO22                      NUMERIC(18,4) DEFAULT 0,
    GRUPO23                      NUMERIC(18,4) DEFAULT 0,
    GRUPO24                      NUMERIC(18,4) DEFAULT 0,
    GRUPO25                      NUMERIC(18,4) DEFAULT 0,
    GRUPO26                      NUMERIC(18,4) DEFAULT 0,
    GRUPO27                      NUMERIC(18,4) DEFAULT 0,
    GRUPO28                      NUMERIC(18,4) DEFAULT 0,
    GRUPO29                      NUMERIC(18,4) DEFAULT 0,
    GRUPO30                      NUMERIC(18,4) DEFAULT 0,
    GRUPO31                      NUMERIC(18,4) DEFAULT 0,
    GRUPO32                      NUMERIC(18,4) DEFAULT 0,
    GRUPO33                      NUMERIC(18,4) DEFAULT 0,
    GRUPO34                      NUMERIC(18,4) DEFAULT 0,
    GRUPO35                      NUMERIC(18,4) DEFAULT 0,
    IMPORTE_RECIBO            NUMERIC(18,4) DEFAULT 0,
    ATRASOS                   NUMERIC(18,4) DEFAULT 0,
    ACUENTA                   NUMERIC(18,4) DEFAULT 0,
    TOTAL                     NUMERIC(18,4) DEFAULT 0,
    CONSTRAINT PK_COMUNIDAD_CUADRO PRIMARY KEY (CODCOMUNIDAD, CODINMUEBLE)
);

SET TERM ^ ;

-- The amount of every group or concept of every property of the community, whatever the issue
-- month.
CREATE PROCEDURE CUADRO_LINEAS (CODCOMUNIDAD INTEGER)
RETURNS (CODINMUEBLE INTEGER, CODCONCEPTO INTEGER, EUROIMPORTE NUMERIC(18,4))
AS
BEGIN
    IF (METODO_CUOTA(CODCOMUNIDAD) = 'PRESUPUESTO') THEN
        FOR SELECT Q.CODINMUEBLE, Q.CODCONCEPTO, Q.EUROCUOTA FROM PRESUPUESTO_CUOTAS Q
            JOIN COMUNIDAD C ON C.CODIGO = Q.CODCOMUNIDAD AND C.CODPRESUPUESTO = Q.CODPRESUPUESTO
            WHERE Q.CODCOMUNIDAD = :CODCOMUNIDAD
            INTO :CODINMUEBLE, :CODCONCEPTO, :EUROIMPORTE
        DO SUSPEND;
    ELSE
        FOR SELECT CODINMUEBLE, CODCONCEPTO, EUROCONCEPTO FROM COMUNIDAD_CONCEPTO_IMPORTES
            WHERE CODCOMUNIDAD = :CODCOMUNIDAD
            INTO :CODINMUEBLE, :CODCONCEPTO, :EUROIMPORTE
        DO SUSPEND;
END^

CREATE PROCEDURE GENERA_CUADRO (CCODCOMUNIDAD INTEGER)
AS
DECLARE VARIABLE FINCA INTEGER;
DECLARE VARIABLE CUOTA NUMERIC(18,4);
DECLARE VARIABLE IVA NUMERIC(18,4);
DECLARE VARIABLE E1 NUMERIC(18,4);
DECLARE VARIABLE E2 NUMERIC(18,4);
DECLARE VARIABLE E3 NUMERIC(18,4);
DECLARE VARIABLE E4 NUMERIC(18,4);
DECLARE VARIABLE E5 NUMERIC(18,4);
DECLARE VARIABLE E6 NUMERIC(18,4);
DECLARE VARIABLE ATRASOS NUMERIC(18,4);
DECLARE VARIABLE ACUENTA NUMERIC(18,4);
BEGIN
    DELETE FROM COMUNIDAD_CUADRO WHERE CODCOMUNIDAD = :CCODCOMUNIDAD;
    FOR SELECT I.CODIGO FROM INMUEBLES I WHERE I.CODCOMUNIDAD = :CCODCOMUNIDAD INTO :FINCA
    DO
    BEGIN
        EXECUTE PROCEDURE CALCULACUOTA(:CCODCOMUNIDAD, :FINCA, 1, 1, 0, 'N', 'N', NULL)
            RETURNING_VALUES :CUOTA, :IVA, :E1, :E2, :E3, :E4, :E5, :E6;
        CUOTA = CUOTA + IVA;

        SELECT COALESCE(SUM(ROUND(P.PENDIENTE * P.PARTE / P.EUROIMPORTE, 2)), 0)
        FROM (SELECT V.CODRECAUDACION, V.EUROIMPORTE, V.EUROIMPORTE - COALESCE(V.AEUROIMPORTE, 0) AS PENDIENTE,
                     SUM(R.EUROIMPORTE) AS PARTE
              FROM VOLUNTA V
              JOIN ATRIVAR_R R ON R.CODRECAUDACION = V.CODRECAUDACION AND R.CODINMUEBLE = :FINCA
              WHERE V.CODCOMUNIDAD = :CCODCOMUNIDAD AND V.FECHABAJA IS NULL AND V.EUROIMPORTE <> 0
                AND TRUNC(V.EUROIMPORTE * 100) > TRUNC(COALESCE(V.AEUROIMPORTE, 0) * 100)
              GROUP BY V.CODRECAUDACION, V.EUROIMPORTE, V.AEUROIMPORTE) P
        INTO :ATRASOS;

        SELECT COALESCE(SUM(K.SALDO), 0) FROM COMPENSACIONES K
        WHERE K.CODCOMUNIDAD = :CCODCOMUNIDAD AND COALESCE(K.DESACTIVADA, 'N') <> 'S'
          AND (K.CODINMUEBLE = :FINCA
               OR (K.CODINMUEBLE IS NULL
                   AND :FINCA = (SELECT FIRST 1 I2.CODIGO FROM INMUEBLES I2
                                 WHERE I2.CODCOMUNIDAD = :CCODCOMUNIDAD AND I2.CODCLIENTE = K.CODPROPIETARIO
                                 ORDER BY I2.CODIGOFINCA, I2.CODIGO)))
        INTO :ACUENTA;

        INSERT INTO COMUNIDAD_CUADRO (CODCOMUNIDAD, CODINMUEBLE, CODCLIENTE, APEYNOM, DEPARTAMENTO,
            CODIGOFINCA, IMPORTE_RECIBO, ATRASOS, ACUENTA, TOTAL)
        SELECT :CCODCOMUNIDAD, I.CODIGO, I.CODCLIENTE, CL.APEYNOM, I.DEPARTAMENTO, I.CODIGOFINCA,
               :CUOTA, :ATRASOS, :ACUENTA, :CUOTA + :ATRASOS - :ACUENTA
        FROM INMUEBLES I LEFT JOIN CLIENTES CL ON CL.CODIGO = I.CODCLIENTE
        WHERE I.CODIGO = :FINCA;
    END
    -- The group columns in one pass over the lines of every property.
    MERGE INTO COMUNIDAD_CUADRO D
    USING (SELECT L.CODINMUEBLE,
                  SUM(IIF(L.CODCONCEPTO = 1, L.EUROIMPORTE, 0)) AS G1,
                  SUM(IIF(L.CODCONCEPTO = 2, L.EUROIMPORTE, 0)) AS G2,
                  SUM(IIF(L.CODCONCEPTO = 3, L.EUROIMPORTE, 0)) AS G3,
                  SUM(IIF(L.CODCONCEPTO = 4, L.EUROIMPORTE, 0)) AS G4,
                  SUM(IIF(L.CODCONCEPTO = 5, L.EUROIMPORTE, 0)) AS G5,
                  SUM(IIF(L.CODCONCEPTO = 6, L.EUROIMPORTE, 0)) AS G6,
                  SUM(IIF(L.CODCONCEPTO = 7, L.EUROIMPORTE, 0)) AS G7,
                  SUM(IIF(L.CODCONCEPTO = 8, L.EUROIMPORTE, 0)) AS G8,
                  SUM(IIF(L.CODCONCEPTO = 9, L.EUROIMPORTE, 0)) AS G9,
                  SUM(IIF(L.CODCONCEPTO = 10, L.EUROIMPORTE, 0)) AS G10,
                  SUM(IIF(L.CODCONCEPTO = 11, L.EUROIMPORTE, 0)) AS G11,
                  SUM(IIF(L.CODCONCEPTO = 12, L.EUROIMPORTE, 0)) AS G12,
                  SUM(IIF(L.CODCONCEPTO = 13, L.EUROIMPORTE, 0)) AS G13,
                  SUM(IIF(L.CODCONCEPTO = 14, L.EUROIMPORTE, 0)) AS G14,
                  SUM(IIF(L.CODCONCEPTO = 15, L.EUROIMPORTE, 0)) AS G15,
                  SUM(IIF(L.CODCONCEPTO = 16, L.EUROIMPORTE, 0)) AS G16,
                  SUM(IIF(L.CODCONCEPTO = 17, L.EUROIMPORTE, 0)) AS G17,
                  SUM(IIF(L.CODCONCEPTO = 18, L.EUROIMPORTE, 0)) AS G18,
                  SUM(IIF(L.CODCONCEPTO = 19, L.EUROIMPORTE, 0)) AS G19,
                  SUM(IIF(L.CODCONCEPTO = 20, L.EUROIMPORTE, 0)) AS G20,
                  SUM(IIF(L.CODCONCEPTO = 21, L.EUROIMPORTE, 0)) AS G21,
                  SUM(IIF(L.CODCONCEPTO = 22, L.EUROIMPORTE, 0)) AS G22,
                  SUM(IIF(L.CODCONCEPTO = 23, L.EUROIMPORTE, 0)) AS G23,
                  SUM(IIF(L.CODCONCEPTO = 24, L.EUROIMPORTE, 0)) AS G24,
                  SUM(IIF(L.CODCONCEPTO = 25, L.EUROIMPORTE, 0)) AS G25,
                  SUM(IIF(L.CODCONCEPTO = 26, L.EUROIMPORTE, 0)) AS G26,
                  SUM(IIF(L.CODCONCEPTO = 27, L.EUROIMPORTE, 0)) AS G27,
                  SUM(IIF(L.CODCONCEPTO = 28, L.EUROIMPORTE, 0)) AS G28,
                  SUM(IIF(L.CODCONCEPTO = 29, L.EUROIMPORTE, 0)) AS G29,
                  SUM(IIF(L.CODCONCEPTO = 30, L.EUROIMPORTE, 0)) AS G30,
                  SUM(IIF(L.CODCONCEPTO = 31, L.EUROIMPORTE, 0)) AS G31,
                  SUM(IIF(L.CODCONCEPTO = 32, L.EUROIMPORTE, 0)) AS G32,
                  SUM(IIF(L.CODCONCEPTO = 33, L.EUROIMPORTE, 0)) AS G33,
                  SUM(IIF(L.CODCONCEPTO = 34, L.EUROIMPORTE, 0)) AS G34,
                  SUM(IIF(L.CODCONCEPTO = 35, L.EUROIMPORTE, 0)) AS G35
           FROM CUADRO_LINEAS(:CCODCOMUNIDAD) L
           GROUP BY L.CODINMUEBLE) S
    ON D.CODCOMUNIDAD = :CCODCOMUNIDAD AND D.CODINMUEBLE = S.CODINMUEBLE
    WHEN MATCHED THEN UPDATE SET
        GRUPO1 = S.G1,
        GRUPO2 = S.G2,
        GRUPO3 = S.G3,
        GRUPO4 = S.G4,
        GRUPO5 = S.G5,
        GRUPO6 = S.G6,
        GRUPO7 = S.G7,
        GRUPO8 = S.G8,
        GRUPO9 = S.G9,
        GRUPO10 = S.G10,
        GRUPO11 = S.G11,
        GRUPO12 = S.G12,
        GRUPO13 = S.G13,
        GRUPO14 = S.G14,
        GRUPO15 = S.G15,
        GRUPO16 = S.G16,
        GRUPO17 = S.G17,
        GRUPO18 = S.G18,
        GRUPO19 = S.G19,
        GRUPO20 = S.G20,
        GRUPO21 = S.G21,
        GRUPO22 = S.G22,
        GRUPO23 = S.G23,
        GRUPO24 = S.G24,
        GRUPO25 = S.G25,
        GRUPO26 = S.G26,
        GRUPO27 = S.G27,
        GRUPO28 = S.G28,
        GRUPO29 = S.G29,
        GRUPO30 = S.G30,
        GRUPO31 = S.G31,
        GRUPO32 = S.G32,
        GRUPO33 = S.G33,
        GRUPO34 = S.G34,
        GRUPO35 = S.G35;
END^

SET TERM ; ^
