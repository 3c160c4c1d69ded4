-- Extended questionnaires (templates, their questions, the predefined answers of each question),
-- the questionnaires copied into a community with their answers, and the bookable facilities of
-- a community.
--
-- A template's questions and a question's predefined answers go with their parent (ON DELETE
-- CASCADE). A template or question already copied into a community (CITA_CUESTIONARIOS) cannot
-- be deleted: the copied rows reference them without cascade, so the database refuses it.
--
-- SPINSERTA_CITA_CUES (ICODCUESTIONARIO, ICODCOMUNIDAD): one CITA_CUESTIONARIOS row per question
-- of the template, in the order of the question keys, with the question's text and answer type
-- copied, the answer empty and a new key from GEN_CITA_CUESTIONARIOS. It copies nothing when the
-- community already holds that questionnaire, so running it twice never doubles the answers.

CREATE TABLE CUESTIONARIOS (
    CODIGO                    INTEGER NOT NULL PRIMARY KEY,
    DESCRIPCION               VARCHAR(50)
);

CREATE TABLE CUESTIONARIO_PREGUNTAS (
    CODIGO                    INTEGER NOT NULL PRIMARY KEY,
    CODCUESTIONARIO           INTEGER NOT NULL,
    PREGUNTA                  VARCHAR(50),
    TIPORESPUESTA             VARCHAR(15) DEFAULT 'Libre',
    CONSTRAINT FK_CUEST_PREGUNTAS_CUEST FOREIGN KEY (CODCUESTIONARIO)
        REFERENCES CUESTIONARIOS (CODIGO) ON DELETE CASCADE
);

CREATE TABLE CUESTIONARIO_COMBOS (
    CODIGO                    INTEGER NOT NULL PRIMARY KEY,
    CODPREGUNTA               INTEGER NOT NULL,
    RESPUESTA                 VARCHAR(100),
    CONSTRAINT FK_CUEST_COMBOS_PREGUNTA FOREIGN KEY (CODPREGUNTA)
        REFERENCES CUESTIONARIO_PREGUNTAS (CODIGO) ON DELETE CASCADE
);

CREATE TABLE CITA_CUESTIONARIOS (
    CODIGO                    INTEGER NOT NULL PRIMARY KEY,
    CODCUESTIONARIO           INTEGER,
    CODPREGUNTA               INTEGER,
    PREGUNTA                  VARCHAR(50),
    RESPUESTA                 VARCHAR(400),
    TIPORESPUESTA             VARCHAR(15),
    CODCOMUNIDAD              INTEGER NOT NULL,
    CONSTRAINT FK_CITA_CUEST_CUEST FOREIGN KEY (CODCUESTIONARIO) REFERENCES CUESTIONARIOS (CODIGO),
    CONSTRAINT FK_CITA_CUEST_PREGUNTA FOREIGN KEY (CODPREGUNTA) REFERENCES CUESTIONARIO_PREGUNTAS (CODIGO)
);
CREATE INDEX IX_CITA_CUEST_COMUNIDAD ON CITA_CUESTIONARIOS (CODCOMUNIDAD, CODCUESTIONARIO);

CREATE TABLE AGENDA_INSTALA_TIPOS (
    CODIGO                    INTEGER NOT NULL PRIMARY KEY,
    CODCOMUNIDAD              INTEGER NOT NULL,
    DESCRIPCION               VARCHAR(150) NOT NULL,
    NOTAS                     VARCHAR(200),
    LUNES                     CHAR(1),
    MARTES                    CHAR(1),
    MIERCOLES                 CHAR(1),
    JUEVES                    CHAR(1),
    VIERNES                   CHAR(1),
    SABADO                    CHAR(1),
    DOMINGO                   CHAR(1),
    HORAINICIO                VARCHAR(5),
    HORAFIN                   VARCHAR(5),
    INTERVALO                 INTEGER,
    INTERVALO_CITAS           INTEGER,
    MAXIMO                    INTEGER
);
CREATE INDEX IX_AGENDA_INSTALA_COMUNIDAD ON AGENDA_INSTALA_TIPOS (CODCOMUNIDAD);

CREATE SEQUENCE GEN_CODCUESTIONARIO;
CREATE SEQUENCE GEN_CODCUEST_PREGUN;
CREATE SEQUENCE GEN_CODCUESTI_GRUPO;
CREATE SEQUENCE GEN_CITA_CUESTIONARIOS;
CREATE SEQUENCE AGENDA_INSTALA_TIPOS;

-- The routines this script defined now live in their own files, under rutinas/.
