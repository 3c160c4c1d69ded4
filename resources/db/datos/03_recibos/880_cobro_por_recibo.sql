-- DARCOBRO (CODRECAUDACION, FECHACOBRO, EUROIMPORTE, CODCUENTACLI) does what it did (see
-- 400_cobros_entregas.sql: one COBRO_BASE row, the receipt's paid amounts raised, principal
-- first, the payment spread over the receipt's items in line and item order, what is left once
-- every item is paid going to the last item), but it reaches the receipt's items from its
-- lines, so a payment costs the same however many receipts the database holds.
--   Receipt of 100.00 with items 60.00 (line 1) and 40.00 (line 2): a payment of 70.00 leaves
--   the items paid 60.00 and 10.00; a second one of 30.00 leaves them 60.00 and 40.00.
--
-- Why: a new database has no index statistics (its indexes are built on empty tables and are
-- only measured at a restore or SET STATISTICS). Without them the optimizer read the join of
-- items and lines starting at the items, in the order of their key, and looked up each item's
-- line to keep the receipt's: every payment read every item of every receipt (about 600,000
-- page fetches, 0.17 s, with 50,000 receipts). The "+ 0" on the line's key makes an item
-- reachable only from a line already read (as CONCEPTOS_RECIBOS does): the receipt's lines
-- come first through FK_ATRIVAR_R_RECIBO, then each line's items through
-- FK_ATRIVAR_GASTOS_LINEA, and the few rows are sorted into the same order as before. The
-- compared values are the same integers, so the rows and their order are the same.

SET TERM ^ ;

CREATE OR ALTER PROCEDURE DARCOBRO (
    CODRECAUDACION INTEGER,
    FECHACOBRO TIMESTAMP,
    EUROIMPORTE NUMERIC(18,4),
    CODCUENTACLI INTEGER)
AS
DECLARE VARIABLE EXISTE INTEGER;
DECLARE VARIABLE PRINCIPAL NUMERIC(18,4);
DECLARE VARIABLE PAGADOPRINCIPAL NUMERIC(18,4);
DECLARE VARIABLE PARTEPRINCIPAL NUMERIC(18,4);
DECLARE VARIABLE RESTO NUMERIC(18,4);
DECLARE VARIABLE DEBE NUMERIC(18,4);
DECLARE VARIABLE PARTE NUMERIC(18,4);
DECLARE VARIABLE LINEA INTEGER;
DECLARE VARIABLE GASTO INTEGER;
DECLARE VARIABLE ULTIMALINEA INTEGER;
DECLARE VARIABLE ULTIMOGASTO INTEGER;
BEGIN
    IF (EUROIMPORTE IS NULL OR EUROIMPORTE <= 0) THEN EXCEPTION E_COBRO_IMPORTE;
    EXISTE = 0;
    SELECT 1, COALESCE(EUROPRINCIPAL, 0), COALESCE(AEUROPRINCIPAL, 0) FROM VOLUNTA
    WHERE CODRECAUDACION = :CODRECAUDACION
    INTO :EXISTE, :PRINCIPAL, :PAGADOPRINCIPAL;
    IF (EXISTE = 0) THEN EXCEPTION E_COBRO_SIN_RECIBO;

    INSERT INTO COBRO_BASE (CODRECAUDACION, FECHACOBRO, EUROIMPORTE, CODCUENTACOBRO, COMPENSACION)
    VALUES (:CODRECAUDACION, CAST(CAST(:FECHACOBRO AS DATE) AS TIMESTAMP), :EUROIMPORTE,
            NULLIF(:CODCUENTACLI, 0), 'N');

    PARTEPRINCIPAL = PRINCIPAL - PAGADOPRINCIPAL;
    IF (PARTEPRINCIPAL < 0) THEN PARTEPRINCIPAL = 0;
    IF (PARTEPRINCIPAL > EUROIMPORTE) THEN PARTEPRINCIPAL = EUROIMPORTE;
    UPDATE VOLUNTA SET
        AEUROIMPORTE = COALESCE(AEUROIMPORTE, 0) + :EUROIMPORTE,
        AEUROPRINCIPAL = COALESCE(AEUROPRINCIPAL, 0) + :PARTEPRINCIPAL,
        AEUROIVA = COALESCE(AEUROIVA, 0) + (:EUROIMPORTE - :PARTEPRINCIPAL)
    WHERE CODRECAUDACION = :CODRECAUDACION;

    RESTO = EUROIMPORTE;
    ULTIMALINEA = NULL;
    FOR SELECT G.CODTRIVAR_R, G.CODGASTO, COALESCE(G.EUROIMPORTE, 0) - COALESCE(G.AEUROIMPORTE, 0)
        FROM ATRIVAR_R R JOIN ATRIVAR_GASTOS G ON G.CODTRIVAR_R = R.CODTRIVAR_R + 0
        WHERE R.CODRECAUDACION = :CODRECAUDACION
        ORDER BY G.CODTRIVAR_R, G.CODGASTO
        INTO :LINEA, :GASTO, :DEBE
    DO BEGIN
        ULTIMALINEA = LINEA;
        ULTIMOGASTO = GASTO;
        IF (RESTO > 0 AND DEBE > 0) THEN
        BEGIN
            PARTE = MINVALUE(DEBE, RESTO);
            UPDATE ATRIVAR_GASTOS SET AEUROIMPORTE = COALESCE(AEUROIMPORTE, 0) + :PARTE
            WHERE CODTRIVAR_R = :LINEA AND CODGASTO = :GASTO;
            RESTO = RESTO - PARTE;
        END
    END
    IF (RESTO > 0 AND ULTIMALINEA IS NOT NULL) THEN
        UPDATE ATRIVAR_GASTOS SET AEUROIMPORTE = COALESCE(AEUROIMPORTE, 0) + :RESTO
        WHERE CODTRIVAR_R = :ULTIMALINEA AND CODGASTO = :ULTIMOGASTO;
END^

SET TERM ; ^
