SET TERM ^ ;

CREATE OR ALTER PROCEDURE COMUNIDAD_ESPERA_ESCRITORES (CODCOMUNIDAD INTEGER)
AS
DECLARE VARIABLE LIMITE TIMESTAMP;
DECLARE VARIABLE HECHO SMALLINT = 0;
BEGIN
    -- The community's own row, committed before the rows are taken (a writer's wait looks for
    -- it among the committed rows).
    LIMITE = DATEADD(30 SECOND TO CAST('NOW' AS TIMESTAMP));
    WHILE (HECHO = 0) DO
    BEGIN
        BEGIN
            IF (NOT EXISTS (SELECT 1 FROM COMUNIDAD_ESCRITORES WHERE CODCOMUNIDAD = :CODCOMUNIDAD AND CONEXION = 0)) THEN
                IN AUTONOMOUS TRANSACTION DO
                    INSERT INTO COMUNIDAD_ESCRITORES (CODCOMUNIDAD, CONEXION, VECES) VALUES (:CODCOMUNIDAD, 0, 0);
            HECHO = 1;
            WHEN GDSCODE lock_conflict, GDSCODE update_conflict, GDSCODE deadlock, GDSCODE unique_key_violation DO
            BEGIN
                IF (CAST('NOW' AS TIMESTAMP) > LIMITE) THEN EXCEPTION;
            END
        END
    END
    HECHO = 0;
    LIMITE = DATEADD(30 SECOND TO CAST('NOW' AS TIMESTAMP));
    WHILE (HECHO = 0) DO
    BEGIN
        BEGIN
            UPDATE COMUNIDAD_ESCRITORES SET VECES = VECES WHERE CODCOMUNIDAD = :CODCOMUNIDAD;
            HECHO = 1;
            WHEN GDSCODE lock_conflict, GDSCODE update_conflict, GDSCODE deadlock DO
            BEGIN
                IF (CAST('NOW' AS TIMESTAMP) > LIMITE) THEN EXCEPTION;
            END
        END
    END
END^

SET TERM ; ^
