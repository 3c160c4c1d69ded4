-- The incidents' tasks, follow-up lines and numbering, and the links that keep them with
-- their incident.
--
-- COD_GESTION (input CODCOMUNIDAD, output OCODIGO): the next incident number of the
-- community. Each community has one counter row in GESTIONES_CONTADOR, started at the
-- community's highest incident the first time it is asked for, then advanced by one at each
-- call; a number already present is passed over. The counter never goes back, so the number
-- of a deleted incident is never given again and a new incident never inherits the old one's
-- agenda row or attachment folder. Example: community 7 holding incidents 1 and 5 gives 6,
-- then 7; after deleting 7 the next call gives 8.
--
-- Keys: SP_GEN_GESTIONES_DETALLE_ID (output ID) for the tasks, the sequence
-- GEN_GESTIONES_SEGUIMIENTO_ID for the follow-up lines, each started above the codes held.
--
-- Tasks and follow-up lines go with their incident (cascading keys); the incident's due
-- warning in the agenda (AGENDAX, COD_GESTION + CODCOMUNIDAD) goes with it too (trigger).
-- A notification type in use by a task cannot be deleted.

CREATE TABLE GESTIONES_CONTADOR (
    CODCOMUNIDAD              INTEGER NOT NULL PRIMARY KEY,
    ULTIMO                    INTEGER NOT NULL
);

CREATE TABLE GESTIONES_SEGUIMIENTO (
    CODIGO                    INTEGER NOT NULL PRIMARY KEY,
    CODGESTION                INTEGER NOT NULL,
    CODCOMUNIDAD              INTEGER NOT NULL,
    FECHAPASO                 DATE NOT NULL,
    DESPASO                   BLOB SUB_TYPE TEXT,
    DESPASO_TEXT              VARCHAR(3000),
    -- Led by the community: the deletion of a community reads the lines by it.
    CONSTRAINT FK_GEST_SEGUIMIENTO_GESTION FOREIGN KEY (CODCOMUNIDAD, CODGESTION)
        REFERENCES GESTIONES (CODCOMUNIDAD, CODIGO) ON DELETE CASCADE
);

CREATE SEQUENCE GEN_GESTIONES_SEGUIMIENTO_ID;
CREATE SEQUENCE GEN_GESTIONES_DETALLE_ID;

-- Tasks whose notification type names no type lose the reference, then the key holds.
UPDATE GESTIONES_DETALLE D SET D.TIPONOTIFICACION = NULL
WHERE D.TIPONOTIFICACION IS NOT NULL
  AND NOT EXISTS (SELECT 1 FROM GESTIONES_NOTIFICACION N WHERE N.CODIGO = D.TIPONOTIFICACION);

ALTER TABLE GESTIONES_DETALLE ADD CONSTRAINT FK_GEST_DETALLE_NOTIFICACION
    FOREIGN KEY (TIPONOTIFICACION) REFERENCES GESTIONES_NOTIFICACION (CODIGO);

SET TERM ^ ;

EXECUTE BLOCK AS
DECLARE VARIABLE N INTEGER;
BEGIN
    SELECT COALESCE(MAX(CODIGO), 0) FROM GESTIONES_DETALLE INTO :N;
    IF (N > 0) THEN EXECUTE STATEMENT 'ALTER SEQUENCE GEN_GESTIONES_DETALLE_ID RESTART WITH ' || N;
END^

SET TERM ; ^

-- The routines this script defined now live in their own files, under rutinas/.
