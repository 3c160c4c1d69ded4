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

-- The routines this script defined now live in their own files, under rutinas/.
