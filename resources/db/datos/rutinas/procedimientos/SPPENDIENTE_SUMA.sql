-- A receipt's change of pending amount joins its community's differences and its total row.
-- The difference is added in place to the first of the community's rows in PENDIENTE_COMUNIDAD,
-- so that a community keeps one row: a row per change, folded and deleted later, stays behind as
-- garbage for as long as any transaction older than its deletion is open (every workstation's
-- own transaction, retained from one commit to the next, is one), and every later sum would read
-- it again. Only when another workstation's unit holds that row does the difference get a row of
-- its own, which never waits on anybody; the next SPRELLENA_TOTAL folds it.
SET TERM ^ ;

CREATE OR ALTER PROCEDURE SPPENDIENTE_SUMA (CODCOMUNIDAD INTEGER, IMPORTE NUMERIC(18,4))
AS
DECLARE VARIABLE SUMADA INTEGER = 0;
BEGIN
    IF (CODCOMUNIDAD IS NULL OR COALESCE(IMPORTE, 0) = 0) THEN EXIT;
    BEGIN
        UPDATE PENDIENTE_COMUNIDAD SET IMPORTE = IMPORTE + :IMPORTE
        WHERE CODCOMUNIDAD = :CODCOMUNIDAD
        ROWS 1;
        SUMADA = ROW_COUNT;
        WHEN GDSCODE lock_conflict, GDSCODE update_conflict, GDSCODE deadlock DO
            SUMADA = 0;
    END
    IF (SUMADA = 0) THEN
        INSERT INTO PENDIENTE_COMUNIDAD (CODCOMUNIDAD, IMPORTE) VALUES (:CODCOMUNIDAD, :IMPORTE);
    BEGIN
        UPDATE CUENTAS_COMUNIDAD SET SALDOPENDIENTE = COALESCE(SALDOPENDIENTE, 0) + :IMPORTE
        WHERE CODCOMUNIDAD = :CODCOMUNIDAD;
        WHEN GDSCODE lock_conflict, GDSCODE update_conflict, GDSCODE deadlock DO
        BEGIN
        END
    END
END^

SET TERM ; ^
