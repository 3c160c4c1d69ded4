-- A writer's first write to a community on its connection waits for a closing of that community
-- that is running, as every later one does.
--
-- COMUNIDAD_ESCRIBE creates the writer's row of COMUNIDAD_ESCRITORES in a transaction of its own
-- the first time; a closing already running had taken the rows that existed when it started and
-- never saw the new one, so that first write went on beside the closing and stayed outside it.
-- Now each community has a row of its own (CONEXION 0) that every closing takes with the others
-- (COMUNIDAD_ESPERA_ESCRITORES creates it when missing, before it takes them). A writer that has
-- just created its row takes that one too, in a transaction of its own that ends at once: it
-- waits there while a closing runs (up to 30 seconds, then it is refused with
-- E_CIERRE_EN_CURSO). As its row was committed before it looked, a closing that starts after
-- that finds its row and waits for the writer's unit.
--   A closing of community 1 runs; a connection that never wrote to it saves an expense: the
--   save waits for the closing, then its guard sees the closed period and refuses it.

CREATE EXCEPTION E_CIERRE_EN_CURSO 'Otro puesto está realizando el cierre de ejercicio de esta comunidad; espere a que termine y vuelva a intentarlo';

SET TERM ^ ;

CREATE OR ALTER PROCEDURE COMUNIDAD_ESPERA_CIERRE (CODCOMUNIDAD INTEGER)
AS
DECLARE VARIABLE LIMITE TIMESTAMP;
DECLARE VARIABLE HECHO SMALLINT = 0;
BEGIN
    IF (CODCOMUNIDAD IS NULL) THEN EXIT;
    LIMITE = DATEADD(30 SECOND TO CAST('NOW' AS TIMESTAMP));
    WHILE (HECHO = 0) DO
    BEGIN
        BEGIN
            IN AUTONOMOUS TRANSACTION DO
                UPDATE COMUNIDAD_ESCRITORES SET VECES = VECES WHERE CODCOMUNIDAD = :CODCOMUNIDAD AND CONEXION = 0;
            HECHO = 1;
            WHEN GDSCODE lock_conflict, GDSCODE update_conflict, GDSCODE deadlock DO
            BEGIN
                IF (CAST('NOW' AS TIMESTAMP) > LIMITE) THEN EXCEPTION E_CIERRE_EN_CURSO;
            END
        END
    END
END^

CREATE OR ALTER PROCEDURE COMUNIDAD_ESCRIBE (CODCOMUNIDAD INTEGER)
AS
DECLARE VARIABLE LIMITE TIMESTAMP;
DECLARE VARIABLE HECHO SMALLINT = 0;
BEGIN
    IF (CODCOMUNIDAD IS NULL) THEN EXIT;
    IF (NOT EXISTS (SELECT 1 FROM COMUNIDAD_ESCRITORES WHERE CODCOMUNIDAD = :CODCOMUNIDAD
                    AND CONEXION = CURRENT_CONNECTION)) THEN
    BEGIN
        IN AUTONOMOUS TRANSACTION DO
            UPDATE OR INSERT INTO COMUNIDAD_ESCRITORES (CODCOMUNIDAD, CONEXION, VECES)
            VALUES (:CODCOMUNIDAD, CURRENT_CONNECTION, 0) MATCHING (CODCOMUNIDAD, CONEXION);
        EXECUTE PROCEDURE COMUNIDAD_ESPERA_CIERRE(:CODCOMUNIDAD);
    END
    LIMITE = DATEADD(30 SECOND TO CAST('NOW' AS TIMESTAMP));
    WHILE (HECHO = 0) DO
    BEGIN
        BEGIN
            UPDATE COMUNIDAD_ESCRITORES SET VECES = MOD(COALESCE(VECES, 0) + 1, 1000000)
            WHERE CODCOMUNIDAD = :CODCOMUNIDAD AND CONEXION = CURRENT_CONNECTION;
            HECHO = 1;
            WHEN GDSCODE lock_conflict, GDSCODE update_conflict, GDSCODE deadlock DO
            BEGIN
                IF (CAST('NOW' AS TIMESTAMP) > LIMITE) THEN EXCEPTION E_CIERRE_EN_CURSO;
            END
        END
    END
END^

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
