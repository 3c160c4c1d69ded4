-- Work tables of the receipt listings and the procedures that fill them: the receipts of one
-- property (RECIBOS_PROPIEDAD, SP_RECIBOS_PROPIEDAD) and the movements and running balance of
-- owners (PAGOS, SP_PAGOS). Both tables are per connection: each workstation sees, fills and
-- empties only its own rows, which last until it deletes them or disconnects.
--
-- Whole cents everywhere: an amount in cents is TRUNC(amount * 100), on both sides of every
-- comparison (a cast to an integer would round half a cent up).
--
-- SP_RECIBOS_PROPIEDAD (CODCOMUNIDAD, CODINMUEBLE, FECHA_DESDE, FECHA_HASTA)
--   First deletes this connection's rows of that community and property, so a second run
--   (the payment certificate runs it without deleting) never counts a receipt twice.
--   Then one row per receipt of the community (VOLUNTA) that is not cancelled (FECHABAJA
--   null: a cancelled receipt is no debt and is not listed), issued between the two dates
--   (both included) and holding at least one line (ATRIVAR_R) of the property:
--     IMPORTE_RECIBO = the sum of the items (ATRIVAR_GASTOS.EUROIMPORTE) of the property's
--                      lines of that receipt: the property's share when one receipt covers
--                      several properties of its owner;
--     IMPORTE_PAGADO = the sum of the same items' AEUROIMPORTE (what the payments applied);
--     DEUDA          = (TRUNC(IMPORTE_RECIBO * 100) - TRUNC(IMPORTE_PAGADO * 100)) / 100 when
--                      that is above 0, else 0 (an overpaid receipt owes nothing);
--     DEPARTAMENTO   = the property's DEPARTAMENTO; CODCLIENTE = the receipt's owner;
--     DOMICILIADO    = 'S' when the receipt's BANCO or CUENTA_AMERICA is not blank, else 'N';
--     RECLAMADO_JUDICIAL = 'S' when the receipt says 'S', else 'N'.
--   Worked figures: items 60.00 + 40.00 of the property, paid 25.5049 and 0: IMPORTE_RECIBO
--   100.00, IMPORTE_PAGADO 25.5049, DEUDA (10000 - 2550) / 100 = 74.50. Items 30.00 paid
--   30.01: DEUDA 0.
--
-- SP_PAGOS (CODCOMUNIDAD, CODPROPIETARIO, FECHAINICIO, FECHAFIN)
--   First deletes every PAGOS row of this connection. Then, for the owner CODPROPIETARIO
--   (CLIENTES.CODIGO) of the community, or for every owner of it when CODPROPIETARIO is 0,
--   the movements of the owner's receipts that are not cancelled, in this order (ORDEN 1, 2 ...
--   per owner, CODIGO 1, 2 ... over the run):
--     1. 'ANTERIOR' dated FECHAINICIO: IMPORTE = the receipts issued before FECHAINICIO,
--        PAGOS = their payments (COBRO_BASE, not compensations) dated before FECHAINICIO,
--        COMPENSADO = the compensations (COMPENSACION 'S') dated before it;
--     2. then by date, and on one date the receipts before the payments:
--        'RECIBO'  per receipt issued from FECHAINICIO to FECHAFIN: IMPORTE = EUROIMPORTE,
--                  RECIBO = REFRECIBO, OBSERVACIONES = the batch text (else DEPARTAMENTO);
--        'COBRO'   per payment dated from FECHAINICIO to FECHAFIN: PAGOS = its amount;
--        'COMPENSA' the same for a compensation: COMPENSADO = its amount;
--        payments carry the receipt's REFRECIBO and "Entrega dd.mm.yyyy" when they have a
--        delivery date.
--   SALDO is the running balance, what the owner owes after the row:
--     SALDO = SALDO of the previous row (0 before the first) + IMPORTE - PAGOS - COMPENSADO.
--   An owner without any movement and with a zero 'ANTERIOR' gets no rows.
--   Worked figures: receipt of 100.00 issued 10/01 and paid 40.00 on 20/01, receipt of 50.00
--   issued 10/02; FECHAINICIO 01/01: ANTERIOR 0 (SALDO 0), RECIBO 100 (SALDO 100),
--   COBRO 40 (SALDO 60), RECIBO 50 (SALDO 110). FECHAINICIO 01/02: ANTERIOR IMPORTE 100,
--   PAGOS 40 (SALDO 60), RECIBO 50 (SALDO 110).

CREATE GLOBAL TEMPORARY TABLE RECIBOS_PROPIEDAD (
    CODCOMUNIDAD              INTEGER,
    CODINMUEBLE               INTEGER,
    CODCLIENTE                INTEGER,
    CODREMESAS                INTEGER,
    CODRECAUDACION            INTEGER,
    REFRECIBO                 CHAR(10),
    FECHAEMISION              DATE,
    DEPARTAMENTO              VARCHAR(100),
    IMPORTE_RECIBO            NUMERIC(18,4),
    IMPORTE_PAGADO            NUMERIC(18,4),
    DEUDA                     NUMERIC(18,4),
    DOMICILIADO               CHAR(1),
    RECLAMADO_JUDICIAL        CHAR(1)
) ON COMMIT PRESERVE ROWS;

CREATE GLOBAL TEMPORARY TABLE PAGOS (
    CODIGO                    INTEGER,
    CODCOMUNIDAD              INTEGER,
    CODCLIENTE                INTEGER,
    FECHA                     DATE,
    TIPO                      CHAR(10),
    IMPORTE                   NUMERIC(18,4),
    PAGOS                     NUMERIC(18,4),
    COMPENSADO                NUMERIC(18,4),
    SALDO                     NUMERIC(18,4),
    RECIBO                    CHAR(12),
    OBSERVACIONES             CHAR(100),
    ORDEN                     INTEGER
) ON COMMIT PRESERVE ROWS;

SET TERM ^ ;

CREATE PROCEDURE SP_RECIBOS_PROPIEDAD (CODCOMUNIDAD INTEGER, CODINMUEBLE INTEGER, FECHA_DESDE DATE,
                                       FECHA_HASTA DATE)
AS
DECLARE VARIABLE DEPARTAMENTO VARCHAR(100);
BEGIN
    DELETE FROM RECIBOS_PROPIEDAD P WHERE P.CODCOMUNIDAD = :CODCOMUNIDAD AND P.CODINMUEBLE = :CODINMUEBLE;
    SELECT I.DEPARTAMENTO FROM INMUEBLES I WHERE I.CODIGO = :CODINMUEBLE INTO :DEPARTAMENTO;
    INSERT INTO RECIBOS_PROPIEDAD (CODCOMUNIDAD, CODINMUEBLE, CODCLIENTE, CODREMESAS, CODRECAUDACION, REFRECIBO,
                                   FECHAEMISION, DEPARTAMENTO, IMPORTE_RECIBO, IMPORTE_PAGADO, DEUDA, DOMICILIADO,
                                   RECLAMADO_JUDICIAL)
    SELECT :CODCOMUNIDAD, :CODINMUEBLE, X.CODCLIENTE, X.CODREMESAS, X.CODRECAUDACION, X.REFRECIBO, X.FECHAEMISION,
           :DEPARTAMENTO, X.IMPORTE, X.PAGADO,
           IIF(TRUNC(X.IMPORTE * 100) > TRUNC(X.PAGADO * 100),
               (TRUNC(X.IMPORTE * 100) - TRUNC(X.PAGADO * 100)) / 100.0000, 0),
           X.DOMICILIADO, X.JUDICIAL
    FROM (SELECT V.CODRECAUDACION, V.CODCLIENTE, V.CODREMESAS, V.REFRECIBO, V.FECHAEMISION,
                 IIF(COALESCE(TRIM(V.BANCO), '') <> '' OR COALESCE(TRIM(V.CUENTA_AMERICA), '') <> '', 'S', 'N')
                     AS DOMICILIADO,
                 IIF(V.RECLAMADO_JUDICIAL = 'S', 'S', 'N') AS JUDICIAL,
                 CAST(COALESCE(SUM(G.EUROIMPORTE), 0) AS NUMERIC(18,4)) AS IMPORTE,
                 CAST(COALESCE(SUM(G.AEUROIMPORTE), 0) AS NUMERIC(18,4)) AS PAGADO
          FROM VOLUNTA V
          JOIN ATRIVAR_R R ON R.CODRECAUDACION = V.CODRECAUDACION AND R.CODINMUEBLE = :CODINMUEBLE
          LEFT JOIN ATRIVAR_GASTOS G ON G.CODTRIVAR_R = R.CODTRIVAR_R
          WHERE V.CODCOMUNIDAD = :CODCOMUNIDAD AND V.FECHABAJA IS NULL
            AND V.FECHAEMISION BETWEEN :FECHA_DESDE AND :FECHA_HASTA
          GROUP BY V.CODRECAUDACION, V.CODCLIENTE, V.CODREMESAS, V.REFRECIBO, V.FECHAEMISION, V.BANCO,
                   V.CUENTA_AMERICA, V.RECLAMADO_JUDICIAL) X;
END^

CREATE PROCEDURE SP_PAGOS (CODCOMUNIDAD INTEGER, CODPROPIETARIO INTEGER, FECHAINICIO DATE, FECHAFIN DATE)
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
BEGIN
    DELETE FROM PAGOS;
    FOR SELECT C.CODIGO FROM CLIENTES C
        WHERE C.CODCOMUNIDAD = :CODCOMUNIDAD AND (:CODPROPIETARIO = 0 OR C.CODIGO = :CODPROPIETARIO)
        ORDER BY C.APEYNOM, C.CODIGO
        INTO :CLIENTE
    DO BEGIN
        -- What stood before the period.
        SELECT CAST(COALESCE(SUM(V.EUROIMPORTE), 0) AS NUMERIC(18,4)) FROM VOLUNTA V
            WHERE V.CODCOMUNIDAD = :CODCOMUNIDAD AND V.CODCLIENTE = :CLIENTE AND V.FECHABAJA IS NULL
              AND V.FECHAEMISION < :FECHAINICIO
            INTO :IMPORTE;
        SELECT CAST(COALESCE(SUM(IIF(COALESCE(B.COMPENSACION, 'N') = 'S', 0, B.EUROIMPORTE)), 0) AS NUMERIC(18,4)),
               CAST(COALESCE(SUM(IIF(COALESCE(B.COMPENSACION, 'N') = 'S', B.EUROIMPORTE, 0)), 0) AS NUMERIC(18,4))
            FROM COBRO_BASE B JOIN VOLUNTA V ON V.CODRECAUDACION = B.CODRECAUDACION
            WHERE V.CODCOMUNIDAD = :CODCOMUNIDAD AND V.CODCLIENTE = :CLIENTE AND V.FECHABAJA IS NULL
              AND CAST(B.FECHACOBRO AS DATE) < :FECHAINICIO
            INTO :PAGADO, :COMPENSADO;
        SALDO = IMPORTE - PAGADO - COMPENSADO;
        SELECT COUNT(*) FROM (
            SELECT 1 AS X FROM VOLUNTA V
                WHERE V.CODCOMUNIDAD = :CODCOMUNIDAD AND V.CODCLIENTE = :CLIENTE AND V.FECHABAJA IS NULL
                  AND V.FECHAEMISION BETWEEN :FECHAINICIO AND :FECHAFIN
            UNION ALL
            SELECT 1 FROM COBRO_BASE B JOIN VOLUNTA V ON V.CODRECAUDACION = B.CODRECAUDACION
                WHERE V.CODCOMUNIDAD = :CODCOMUNIDAD AND V.CODCLIENTE = :CLIENTE AND V.FECHABAJA IS NULL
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
                      WHERE V.CODCOMUNIDAD = :CODCOMUNIDAD AND V.CODCLIENTE = :CLIENTE AND V.FECHABAJA IS NULL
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
                      FROM COBRO_BASE B JOIN VOLUNTA V ON V.CODRECAUDACION = B.CODRECAUDACION
                      WHERE V.CODCOMUNIDAD = :CODCOMUNIDAD AND V.CODCLIENTE = :CLIENTE AND V.FECHABAJA IS NULL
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
