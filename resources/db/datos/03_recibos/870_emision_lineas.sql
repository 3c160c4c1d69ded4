-- Issuing a receipt reads its lines in one pass over the quota lines and the metered
-- consumption, with no procedure of its own in between: VOLUNTA_I takes, in this order,
--  * the lines of CUOTA_LINEAS for the property and the issue month (none when SOLOCONSUMO is
--    "S"), each with its concept's ledger account; a budget group, which has none, takes the
--    account of its budget's first expense line of that group (the community's active budget,
--    read only when such a line comes); description the first 40 characters of the concept's;
--  * then, unless SOLOCOMUNIDAD is "S", one "CONTADOR" line per CONSUMO_LINEAS row (concept 0,
--    a consumption item on the campaign's account, with its readings and consumption);
-- every line rounded to cents, the rest of the receipt as before (lines of 0.00 left out, one
-- receipt per addressee or the owner's grouped receipt, references and totals). The
-- procedure that gave these lines one by one goes: it had no other caller.
--   A property with concepts of 26.50 and 27.50 and no reading: one receipt of 54.00 with two
--   lines; with a reading of 12.345 on an active campaign, a third line "CONTADOR" of 12.35
--   and a receipt of 66.35; in a consumption-only batch, only that line.

SET TERM ^ ;

CREATE OR ALTER PROCEDURE VOLUNTA_I (
    CODCLIENTE INTEGER,
    APEYNOM VARCHAR(50),
    NIF VARCHAR(15),
    DIRSIGLA VARCHAR(2),
    DIR VARCHAR(90),
    DIRNUM VARCHAR(15),
    DIRPISO VARCHAR(4),
    DIRLETRA VARCHAR(4),
    PAIS VARCHAR(60),
    PROVINCIA VARCHAR(35),
    POBLACION VARCHAR(30),
    CODPOSTAL VARCHAR(8),
    CODCOMUNIDAD INTEGER,
    CODINMUEBLE INTEGER,
    DEPARTAMENTO VARCHAR(100),
    CODCUENTACOBRO INTEGER,
    BANCO VARCHAR(4),
    SUCURSAL VARCHAR(4),
    DC VARCHAR(2),
    CUENTA VARCHAR(10),
    TITULAR VARCHAR(50),
    REFDOMICI VARCHAR(11),
    DCREFDOMI VARCHAR(1),
    FECHAEMISION DATE,
    FECHACARGO TIMESTAMP,
    CODREMESAS INTEGER,
    MESEMISION SMALLINT,
    ANOEMISION SMALLINT,
    DESCOMUNIDAD VARCHAR(40),
    CODPRESUPUESTO INTEGER,
    CUENTA_AMERICA VARCHAR(25),
    SOLOCONSUMO VARCHAR(1),
    SOLOCOMUNIDAD VARCHAR(1),
    IBAN VARCHAR(4),
    CUENTA1 VARCHAR(4),
    CUENTA2 VARCHAR(4),
    CUENTA3 VARCHAR(10))
AS
DECLARE VARIABLE RECIBO BIGINT;
DECLARE VARIABLE NUEVO SMALLINT = 0;
DECLARE VARIABLE LINEA INTEGER;
DECLARE VARIABLE TOTAL NUMERIC(18,4) = 0;
DECLARE VARIABLE L_CONCEPTO INTEGER;
DECLARE VARIABLE L_DESCONCEPTO VARCHAR(100);
DECLARE VARIABLE L_CUENTA VARCHAR(7);
DECLARE VARIABLE L_DESCRIPCION VARCHAR(40);
DECLARE VARIABLE L_IMPORTE NUMERIC(18,4);
DECLARE VARIABLE L_PORCENTAJE NUMERIC(9,4);
DECLARE VARIABLE L_ANT NUMERIC(18,4);
DECLARE VARIABLE L_ACT NUMERIC(18,4);
DECLARE VARIABLE L_CONSUMO NUMERIC(18,4);
DECLARE VARIABLE L_ESCONSUMO CHAR(1);
DECLARE VARIABLE AGRUPA CHAR(1);
DECLARE VARIABLE PROP_NOMBRE VARCHAR(50);
DECLARE VARIABLE PROP_NIF VARCHAR(15);
DECLARE VARIABLE DEPTOS VARCHAR(300);
DECLARE VARIABLE PRESU INTEGER;
BEGIN
    -- The quota lines, then the metered consumption.
    FOR SELECT CODCONCEPTO, DESCONCEPTO, CUENTACONTABLE, SUBSTRING(DESCONCEPTO FROM 1 FOR 40),
               ROUND(EUROIMPORTE, 2), 0, CAST(NULL AS NUMERIC(18,4)), CAST(NULL AS NUMERIC(18,4)),
               CAST(NULL AS NUMERIC(18,4)), 'N'
        FROM CUOTA_LINEAS(:CODCOMUNIDAD, :CODINMUEBLE, :MESEMISION, :ANOEMISION,
                          IIF(COALESCE(:SOLOCONSUMO, '') = 'S', 'S', 'N'), 'N')
        UNION ALL
        SELECT 0, 'CONTADOR', CUENTACONTABLE, DESCRIPCION, ROUND(IMPORTE, 2), 0, LECTURAANT, LECTURAACT,
               CONSUMO, 'S'
        FROM CONSUMO_LINEAS(:CODCOMUNIDAD, :CODINMUEBLE)
        WHERE COALESCE(:SOLOCOMUNIDAD, '') <> 'S'
        INTO :L_CONCEPTO, :L_DESCONCEPTO, :L_CUENTA, :L_DESCRIPCION, :L_IMPORTE,
             :L_PORCENTAJE, :L_ANT, :L_ACT, :L_CONSUMO, :L_ESCONSUMO
    DO BEGIN
        IF (COALESCE(L_IMPORTE, 0) <> 0) THEN
        BEGIN
            -- A budget group takes the account of its first expense line.
            IF (L_CUENTA IS NULL AND L_ESCONSUMO = 'N') THEN
            BEGIN
                IF (PRESU IS NULL) THEN
                    SELECT CODPRESUPUESTO FROM COMUNIDAD WHERE CODIGO = :CODCOMUNIDAD INTO :PRESU;
                SELECT FIRST 1 G.CUENTACONTABLE FROM PRESUPUESTO_GASTOSCOMUNIDAD G
                WHERE G.CODCOMUNIDAD = :CODCOMUNIDAD AND G.CODPRESUPUESTO = :PRESU
                  AND G.CODCONCEPTO = :L_CONCEPTO
                ORDER BY G.CODIGO
                INTO :L_CUENTA;
            END
            IF (RECIBO IS NULL) THEN
            BEGIN
                -- The owner's receipt of this batch that the property joins, when he groups them.
                SELECT AGRUPAR_RECIBOS, APEYNOM, NIF FROM CLIENTES WHERE CODIGO = :CODCLIENTE
                INTO :AGRUPA, :PROP_NOMBRE, :PROP_NIF;
                IF (AGRUPA = 'S' AND TRIM(COALESCE(PROP_NOMBRE, '')) = TRIM(COALESCE(APEYNOM, ''))
                    AND TRIM(COALESCE(PROP_NIF, '')) = TRIM(COALESCE(NIF, ''))) THEN
                    SELECT FIRST 1 V.CODRECAUDACION, V.DEPARTAMENTO FROM VOLUNTA V
                    WHERE V.CODREMESAS = :CODREMESAS AND V.CODCLIENTE = :CODCLIENTE
                      AND TRIM(COALESCE(V.APEYNOM, '')) = TRIM(COALESCE(:APEYNOM, ''))
                      AND TRIM(COALESCE(V.NIF, '')) = TRIM(COALESCE(:NIF, ''))
                      AND COALESCE(V.IBAN, '') = COALESCE(:IBAN, '')
                      AND COALESCE(V.BANCO, '') = COALESCE(:BANCO, '')
                      AND COALESCE(V.SUCURSAL, '') = COALESCE(:SUCURSAL, '')
                      AND COALESCE(V.CUENTA, '') = COALESCE(:CUENTA, '')
                      AND COALESCE(V.CUENTA3, '') = COALESCE(:CUENTA3, '')
                      AND COALESCE(V.CUENTA_AMERICA, '') = COALESCE(:CUENTA_AMERICA, '')
                    ORDER BY V.CODRECAUDACION
                    INTO :RECIBO, :DEPTOS;
                IF (RECIBO IS NOT NULL) THEN
                BEGIN
                    DEPTOS = TRIM(COALESCE(DEPTOS, '')) || ', ' || TRIM(COALESCE(DEPARTAMENTO, ''));
                    IF (CHAR_LENGTH(DEPTOS) > 100) THEN DEPTOS = SUBSTRING(DEPTOS FROM 1 FOR 96) || ' ...';
                    UPDATE VOLUNTA SET DEPARTAMENTO = :DEPTOS WHERE CODRECAUDACION = :RECIBO;
                END
                ELSE
                BEGIN
                    RECIBO = NEXT VALUE FOR GEN_CODRECAUDACION;
                    IF (RECIBO > 9999999999) THEN
                        EXCEPTION E_REFERENCIA_RECIBO;
                    NUEVO = 1;
                    INSERT INTO VOLUNTA (CODRECAUDACION, CODREMESAS, CODCOMUNIDAD, DESCOMUNIDAD,
                        CODCLIENTE, APEYNOM, NIF, DIRSIGLA, DIR, DIRNUM, DIRPISO, DIRLETRA,
                        POBLACION, PROVINCIA, CODPOSTAL, PAIS, DEPARTAMENTO, CODCUENTACOBRO,
                        IBAN, BANCO, SUCURSAL, DC, CUENTA, CUENTA1, CUENTA2, CUENTA3,
                        CUENTA_AMERICA, TITULAR, REFDOMICI, DCREFDOMI, REFRECIBO, DCREFRECI,
                        FECHAEMISION, FECHACARGO, MESEMISION, ANOEMISION,
                        EUROPRINCIPAL, EUROIVA, EUROIMPORTE, AEUROPRINCIPAL, AEUROIVA, AEUROIMPORTE,
                        CODPRESUPUESTO, DEVUELTO, MARCA, RECLAMADO_JUDICIAL)
                    VALUES (:RECIBO, :CODREMESAS, :CODCOMUNIDAD, :DESCOMUNIDAD,
                        :CODCLIENTE, :APEYNOM, :NIF, :DIRSIGLA, :DIR, :DIRNUM, :DIRPISO, :DIRLETRA,
                        :POBLACION, :PROVINCIA, :CODPOSTAL, :PAIS, :DEPARTAMENTO, :CODCUENTACOBRO,
                        :IBAN, :BANCO, :SUCURSAL, :DC, :CUENTA, :CUENTA1, :CUENTA2, :CUENTA3,
                        :CUENTA_AMERICA, :TITULAR, :REFDOMICI, :DCREFDOMI,
                        LPAD(CAST(:RECIBO AS VARCHAR(20)), 10, '0'), LPAD(CAST(98 - MOD(:RECIBO * 100, 97) AS VARCHAR(2)), 2, '0'),
                        :FECHAEMISION, CAST(:FECHACARGO AS DATE), :MESEMISION, :ANOEMISION,
                        0, 0, 0, 0, 0, 0,
                        :CODPRESUPUESTO, 'N', 'N', 'N');
                END
            END
            LINEA = NEXT VALUE FOR GEN_CODTRIVAR_R;
            INSERT INTO ATRIVAR_R (CODTRIVAR_R, CODRECAUDACION, CODINMUEBLE, CODCONCEPTO, DESCONCEPTO,
                EUROIMPORTE, PORCENTAJE, LECTURAANT, LECTURAACT, CONSUMO)
            VALUES (:LINEA, :RECIBO, :CODINMUEBLE, :L_CONCEPTO, :L_DESCONCEPTO,
                :L_IMPORTE, :L_PORCENTAJE, :L_ANT, :L_ACT, :L_CONSUMO);
            INSERT INTO ATRIVAR_GASTOS (CODTRIVAR_R, CODGASTO, CUENTACONTABLE, DESCRIPCION,
                EUROIMPORTE, AEUROIMPORTE, ESCONSUMO)
            VALUES (:LINEA, 1, :L_CUENTA, :L_DESCRIPCION, :L_IMPORTE, 0, :L_ESCONSUMO);
            TOTAL = TOTAL + L_IMPORTE;
        END
    END
    IF (RECIBO IS NOT NULL) THEN
        UPDATE VOLUNTA SET EUROPRINCIPAL = EUROPRINCIPAL + :TOTAL, EUROIMPORTE = EUROIMPORTE + :TOTAL
        WHERE CODRECAUDACION = :RECIBO;
END^

SET TERM ; ^

DROP PROCEDURE VOLUNTA_LINEAS;
