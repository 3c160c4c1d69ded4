-- ELIMINA_COMUNIDAD (MAQUINA, CODCOMUNIDAD): deletes a community and every row that depends
-- on it, in the caller's transaction (the caller holds the savepoint and commits).
--
-- Which rows: every row whose CODCOMUNIDAD is the community, in every table of the database
-- that has that column, found in the database's own metadata (RDB$RELATION_FIELDS) at each
-- call, so a table added later is covered without changing this procedure; then the
-- COMUNIDAD row itself. Rows that hang from those without a community column of their own go
-- with their parent: the receipts' lines and items (ATRIVAR_R by VOLUNTA, ATRIVAR_GASTOS by
-- ATRIVAR_R) and the accounts' movements (COMUN_CUENTASCLIENTEMVTO by COMUN_CUENTASCLIENTE)
-- are deleted here first; any later table of that kind references its parent with
-- ON DELETE CASCADE. Every table with a community column needs an index led by it, so
-- that the cost follows the size of this community alone.
--
-- Tables whose rows outlive the community (never deleted here): HUELLAS (the fingerprint
-- chain of the invoice register), HONORARIO_FACTURAS and HONORARIO_CONCEPTOS (the fee
-- invoices issued to the community, which that chain points at), TICKETBAI_RESULTADO (the
-- tax agency's answers) and VERIFACTU_LOGS (the history of the register's settings).
--
-- Order: the tables are deleted in passes. A delete that a foreign key (or any other error)
-- refuses is undone and tried again in the next pass, after the others have gone; when a pass
-- refuses as many tables as the one before, the last refused delete is run once more without
-- catching its error, which reaches the caller, and the caller's savepoint takes everything
-- back.
--
-- MAQUINA (the computer name) is taken for the callers' sake; nothing records it.
-- Table names come only from the metadata and are quoted; the community code is a parameter.

SET TERM ^ ;

CREATE PROCEDURE ELIMINA_COMUNIDAD (MAQUINA VARCHAR(31), CODCOMUNIDAD INTEGER)
AS
DECLARE VARIABLE TABLA VARCHAR(63);
DECLARE VARIABLE REFUSADA VARCHAR(63);
DECLARE VARIABLE FALLOS INTEGER;
DECLARE VARIABLE FALLOS_ANTES INTEGER;
DECLARE VARIABLE CLAVE INTEGER;
BEGIN
    IF (CODCOMUNIDAD IS NULL) THEN EXIT;

    FOR SELECT R.CODTRIVAR_R FROM VOLUNTA V JOIN ATRIVAR_R R ON R.CODRECAUDACION = V.CODRECAUDACION
        WHERE V.CODCOMUNIDAD = :CODCOMUNIDAD
        INTO :CLAVE DO
        DELETE FROM ATRIVAR_GASTOS WHERE CODTRIVAR_R = :CLAVE;
    FOR SELECT CODRECAUDACION FROM VOLUNTA WHERE CODCOMUNIDAD = :CODCOMUNIDAD INTO :CLAVE DO
        DELETE FROM ATRIVAR_R WHERE CODRECAUDACION = :CLAVE;
    FOR SELECT CODIGO FROM COMUN_CUENTASCLIENTE WHERE CODCOMUNIDAD = :CODCOMUNIDAD INTO :CLAVE DO
        DELETE FROM COMUN_CUENTASCLIENTEMVTO WHERE CODCUENTACLIENTE = :CLAVE;

    FALLOS_ANTES = -1;
    WHILE (1 = 1) DO
    BEGIN
        FALLOS = 0;
        FOR SELECT TRIM(RF.RDB$RELATION_NAME)
            FROM RDB$RELATION_FIELDS RF
            JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME
            WHERE RF.RDB$FIELD_NAME = 'CODCOMUNIDAD'
              AND COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0
              AND R.RDB$VIEW_BLR IS NULL
              AND COALESCE(R.RDB$RELATION_TYPE, 0) IN (0, 4, 5)
              AND TRIM(RF.RDB$RELATION_NAME) NOT IN ('HUELLAS', 'HONORARIO_FACTURAS',
                  'HONORARIO_CONCEPTOS', 'TICKETBAI_RESULTADO', 'VERIFACTU_LOGS')
            ORDER BY 1
            INTO :TABLA DO
        BEGIN
            BEGIN
                EXECUTE STATEMENT ('DELETE FROM "' || REPLACE(TABLA, '"', '""') || '" WHERE CODCOMUNIDAD = ?')
                    (:CODCOMUNIDAD);
                WHEN ANY DO
                BEGIN
                    FALLOS = FALLOS + 1;
                    REFUSADA = TABLA;
                END
            END
        END
        IF (FALLOS = 0) THEN LEAVE;
        IF (FALLOS_ANTES >= 0 AND FALLOS >= FALLOS_ANTES) THEN
            EXECUTE STATEMENT ('DELETE FROM "' || REPLACE(REFUSADA, '"', '""') || '" WHERE CODCOMUNIDAD = ?')
                (:CODCOMUNIDAD);
        FALLOS_ANTES = FALLOS;
    END

    DELETE FROM COMUNIDAD WHERE CODIGO = :CODCOMUNIDAD;
END^

SET TERM ; ^
