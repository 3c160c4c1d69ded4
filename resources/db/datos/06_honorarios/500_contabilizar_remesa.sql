-- The booking of a fee remittance as expenses of the communities it bills, run inside the
-- caller's unit (one transaction, one commit at its end, made by the caller).
--
-- HONORARIO_FACTURAS_APLICABLES (REMESA): the invoices of the remittance that are booked, in
-- invoice order: EUROIMPORTE above 0 and the community's collection account an existing row
-- of COMUN_CUENTASCLIENTE; with the sums of their lines (base, VAT, IRPF) and the highest VAT
-- and IRPF percentages of the lines (0 without lines).
--   Lines 100.00 at 21 % and 15 %: base 100.00, VAT 21.00, IRPF 15.00, 21 and 15.
--
-- HONORARIO_REMESA_ESCRIBE (REMESA, FECHA): the closed-period guard of the whole run. Every
-- community of the booked invoices gets its writer mark (COMUNIDAD_ESCRIBE, in community
-- order), after the rows of COMUNIDAD_ESCRITORES that this connection lacks are made in one
-- autonomous transaction for all of them (instead of one each). It returns the communities
-- (with their names, in invoice order) that have a closed settlement ending on or after
-- FECHA: the booking is refused when there is any.
--   A settlement of community 4 closed up to 10/04/2026 and FECHA 10/04/2026: community 4 is
--   returned; FECHA 11/04/2026: none.
--
-- GASTO_HONORARIO (...) -> CODGASTO, CONTADOR: one expense ("GASTO") of one invoice, with the
-- values the expense rules checked (the caller runs those checks first, for every invoice):
-- the key from COD_GASTOINGRESO, the file number drawn from the community's counter of the
-- prefix and the payment of the whole amount through DARCOBROGASTO when FECHAPAGO is given.
-- The file number follows the rule of DAME_CONTADOR_DOCUMENTO (one above the greater of the
-- counter and the highest number the community holds, live or in a closed settlement; six
-- digits, more when it does not fit) but the counter row moves in the caller's transaction:
-- a booking rolled back gives its numbers back, and another workstation drawing a number of
-- one of these communities meanwhile waits (its draw retries) until the booking ends. A
-- counter held by another workstation's draw is waited for (15 seconds at most). A number met
-- by another workstation's invoice (typed there, not yet committed) is drawn again, 20 times
-- at most.
--   Counter "26" of community 1 at 4 and its highest number "26000006": CONTADOR "26000007",
--   counter 7. No counter and no invoices of "26": "26000001", counter 1.

SET TERM ^ ;

CREATE OR ALTER PROCEDURE HONORARIO_FACTURAS_APLICABLES (REMESA INTEGER)
RETURNS (
    CODFACTURA INTEGER,
    CODCOMUNIDAD INTEGER,
    CODCUENTACOBRO INTEGER,
    NOMBRE VARCHAR(40),
    NUMEROFACTURA VARCHAR(5),
    EUROIMPORTE NUMERIC(18,4),
    EUROPRINCIPAL NUMERIC(18,4),
    EUROIVA NUMERIC(18,4),
    EUROIRPF NUMERIC(18,4),
    PORCENTAJE_IVA NUMERIC(9,4),
    PORCENTAJE_IRPF NUMERIC(9,4))
AS
BEGIN
    FOR SELECT F.CODFACTURA, F.CODCOMUNIDAD, C.CODCUENTACOBRO, C.NOMBRE, F.NUMEROFACTURA, F.EUROIMPORTE,
               COALESCE(SUM(L.EUROPRINCIPAL), 0), COALESCE(SUM(L.EUROIVA), 0), COALESCE(SUM(L.EUROIRPF), 0),
               COALESCE(MAX(L.PORCENTAJE_IVA), 0), COALESCE(MAX(L.PORCENTAJE_IRPF), 0)
        FROM HONORARIO_FACTURAS F
        JOIN COMUNIDAD C ON C.CODIGO = F.CODCOMUNIDAD
        JOIN COMUN_CUENTASCLIENTE K ON K.CODIGO = C.CODCUENTACOBRO
        LEFT JOIN HONORARIO_CONCEPTOS L ON L.CODFACTURA = F.CODFACTURA
        WHERE F.REMESA = :REMESA AND F.EUROIMPORTE > 0
        GROUP BY F.CODFACTURA, F.CODCOMUNIDAD, C.CODCUENTACOBRO, C.NOMBRE, F.NUMEROFACTURA, F.EUROIMPORTE
        ORDER BY F.CODFACTURA
        INTO :CODFACTURA, :CODCOMUNIDAD, :CODCUENTACOBRO, :NOMBRE, :NUMEROFACTURA, :EUROIMPORTE,
             :EUROPRINCIPAL, :EUROIVA, :EUROIRPF, :PORCENTAJE_IVA, :PORCENTAJE_IRPF
    DO
        SUSPEND;
END^

CREATE OR ALTER PROCEDURE HONORARIO_REMESA_ESCRIBE (REMESA INTEGER, FECHA DATE)
RETURNS (CODCOMUNIDAD INTEGER, NOMBRE VARCHAR(40))
AS
DECLARE VARIABLE C INTEGER;
BEGIN
    IN AUTONOMOUS TRANSACTION DO
        INSERT INTO COMUNIDAD_ESCRITORES (CODCOMUNIDAD, CONEXION, VECES)
        SELECT DISTINCT A.CODCOMUNIDAD, CURRENT_CONNECTION, 0
        FROM HONORARIO_FACTURAS_APLICABLES(:REMESA) A
        WHERE NOT EXISTS (SELECT 1 FROM COMUNIDAD_ESCRITORES E
                          WHERE E.CODCOMUNIDAD = A.CODCOMUNIDAD AND E.CONEXION = CURRENT_CONNECTION);

    FOR SELECT DISTINCT CODCOMUNIDAD FROM HONORARIO_FACTURAS_APLICABLES(:REMESA)
        ORDER BY CODCOMUNIDAD
        INTO :C
    DO
        EXECUTE PROCEDURE COMUNIDAD_ESCRIBE :C;

    FOR SELECT A.CODCOMUNIDAD, MIN(A.NOMBRE)
        FROM HONORARIO_FACTURAS_APLICABLES(:REMESA) A
        WHERE EXISTS (SELECT 1 FROM LIQUIDACIONES L
                      WHERE L.CODCOMUNIDAD = A.CODCOMUNIDAD AND L.CERRADA = 'S' AND L.FECHAFIN >= :FECHA)
        GROUP BY A.CODCOMUNIDAD
        ORDER BY MIN(A.CODFACTURA)
        INTO :CODCOMUNIDAD, :NOMBRE
    DO
        SUSPEND;
END^

CREATE OR ALTER PROCEDURE GASTO_HONORARIO (
    CODCOMUNIDAD INTEGER,
    DESCRIPCION TYPE OF COLUMN GASTOSINGRESOS.DESCRIPCION,
    FECHAALTA DATE,
    NUMFACTURA TYPE OF COLUMN GASTOSINGRESOS.NUMFACTURA,
    CODPROVEEDOR INTEGER,
    CUENTACONTABLE TYPE OF COLUMN GASTOSINGRESOS.CUENTACONTABLE,
    EUROPRINCIPAL NUMERIC(18,4),
    PORCENTAJEIVA NUMERIC(9,4),
    PORCENTAJEIRPF NUMERIC(9,4),
    EUROIVA NUMERIC(18,4),
    EUROIRPF NUMERIC(18,4),
    EUROIMPORTE NUMERIC(18,4),
    CODCUENTACOBRO INTEGER,
    PREFIJO VARCHAR(20),
    FECHAPAGO DATE)
RETURNS (CODGASTO INTEGER, CONTADOR VARCHAR(8))
AS
DECLARE VARIABLE P VARCHAR(20);
DECLARE VARIABLE EXISTENTE INTEGER;
DECLARE VARIABLE NUMERO INTEGER;
DECLARE VARIABLE N VARCHAR(11);
DECLARE VARIABLE LIMITE TIMESTAMP;
DECLARE VARIABLE SORTEOS SMALLINT = 0;
DECLARE VARIABLE HECHO SMALLINT = 0;
BEGIN
    P = UPPER(TRIM(COALESCE(PREFIJO, '')));
    EXECUTE PROCEDURE COD_GASTOINGRESO RETURNING_VALUES :CODGASTO;
    LIMITE = DATEADD(15 SECOND TO CAST('NOW' AS TIMESTAMP));
    WHILE (HECHO = 0) DO
    BEGIN
        NUMERO = NULL;
        BEGIN
            -- The update takes the counter's lock for this transaction.
            EXECUTE PROCEDURE MAXIMO_CONTADOR_DOCUMENTO :CODCOMUNIDAD, :P RETURNING_VALUES :EXISTENTE;
            UPDATE CONTADOR_DOCUMENTO SET ULTIMO = MAXVALUE(ULTIMO, :EXISTENTE) + 1
            WHERE CODCOMUNIDAD = :CODCOMUNIDAD AND PREFIJO = :P
            RETURNING ULTIMO INTO :NUMERO;
            IF (ROW_COUNT = 0) THEN
            BEGIN
                NUMERO = EXISTENTE + 1;
                INSERT INTO CONTADOR_DOCUMENTO (CODCOMUNIDAD, PREFIJO, ULTIMO) VALUES (:CODCOMUNIDAD, :P, :NUMERO);
            END
            WHEN GDSCODE lock_conflict, GDSCODE update_conflict, GDSCODE deadlock, GDSCODE unique_key_violation DO
            BEGIN
                NUMERO = NULL;
                IF (CAST('NOW' AS TIMESTAMP) > LIMITE) THEN EXCEPTION;
            END
        END
        IF (NUMERO IS NOT NULL) THEN
        BEGIN
            N = NUMERO;
            CONTADOR = P || IIF(CHAR_LENGTH(N) >= 6, N, LPAD(N, 6, '0'));
            INSERT INTO GASTOSINGRESOS (CODIGO, TIPO, DESCRIPCION, FECHAALTA, NUMFACTURA, CODCOMUNIDAD,
                CODPROVEEDOR, CUENTACONTABLE, EUROPRINCIPAL, PORCENTAJEIVA, PORCENTAJEIRPF, EUROIVA, EUROIRPF,
                EUROIMPORTE, AEUROPRINCIPAL, AEUROIVA, AEUROIRPF, AEUROIMPORTE, CODINMUEBLE, CONTADOR_DOCUMENTO,
                COMENTARIOS, CODCONSUMO, CODCUENTACOBRO, PAGADO_CIERRE)
            VALUES (:CODGASTO, 'GASTO', TRIM(:DESCRIPCION), :FECHAALTA, UPPER(TRIM(:NUMFACTURA)), :CODCOMUNIDAD,
                NULLIF(:CODPROVEEDOR, 0), TRIM(:CUENTACONTABLE), :EUROPRINCIPAL, :PORCENTAJEIVA, :PORCENTAJEIRPF,
                :EUROIVA, :EUROIRPF, :EUROIMPORTE, 0, 0, 0, 0, NULL, :CONTADOR, '', NULL,
                NULLIF(:CODCUENTACOBRO, 0), 0);
            HECHO = 1;
            WHEN GDSCODE unique_key_violation, GDSCODE lock_conflict, GDSCODE update_conflict, GDSCODE deadlock DO
            BEGIN
                SORTEOS = SORTEOS + 1;
                IF (SORTEOS >= 20) THEN EXCEPTION;
            END
        END
    END

    IF (FECHAPAGO IS NOT NULL) THEN
        EXECUTE PROCEDURE DARCOBROGASTO :CODGASTO, :FECHAPAGO, :EUROIMPORTE, :CODCUENTACOBRO;
END^

SET TERM ; ^
