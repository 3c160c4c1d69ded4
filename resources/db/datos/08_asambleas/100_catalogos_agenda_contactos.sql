-- The small catalogues of the meetings, incidents and agenda subsystem: the incident types
-- (GESTIONES_TIPO, created with the incidents' table) and the notification types of their
-- tasks, the agenda's one settings row and its visit types, and the office's contacts.
--
-- Key procedures: each hands the next value of its sequence, passing over any code already
-- present (rows typed in before the sequence existed never clash with a new one).
-- An incident type in use by an incident cannot be deleted: GESTIONES.TIPO refers to it.
-- The agenda's settings row (CODIGO 1) is seeded here; the program only edits it:
-- Monday to Friday from 09:00 to 19:00, appointments of 30 minutes, a 30-minute day scale.

CREATE SEQUENCE GEN_GESTIONES_TIPO_ID;

-- Incidents whose type code names no type keep it: a type row is made for each.
INSERT INTO GESTIONES_TIPO (CODIGO, DESCRIPCION)
SELECT DISTINCT G.TIPO, 'TIPO ' || G.TIPO FROM GESTIONES G
WHERE G.TIPO IS NOT NULL AND NOT EXISTS (SELECT 1 FROM GESTIONES_TIPO T WHERE T.CODIGO = G.TIPO);

ALTER TABLE GESTIONES ADD CONSTRAINT FK_GESTIONES_TIPO FOREIGN KEY (TIPO) REFERENCES GESTIONES_TIPO (CODIGO);

CREATE TABLE GESTIONES_NOTIFICACION (
    CODIGO       INTEGER NOT NULL PRIMARY KEY,
    DESCRIPCION  VARCHAR(35)
);

CREATE SEQUENCE GEN_GEST_NOTIFICACION_ID;

CREATE TABLE AGENDA_CONFIGURACION (
    CODIGO           INTEGER NOT NULL PRIMARY KEY,
    LUNES            CHAR(1) DEFAULT 'S',
    MARTES           CHAR(1) DEFAULT 'S',
    MIERCOLES        CHAR(1) DEFAULT 'S',
    JUEVES           CHAR(1) DEFAULT 'S',
    VIERNES          CHAR(1) DEFAULT 'S',
    SABADO           CHAR(1) DEFAULT 'N',
    DOMINGO          CHAR(1) DEFAULT 'N',
    HORAINICIO       VARCHAR(5),
    HORAFIN          VARCHAR(5),
    INTERVALO_CITAS  INTEGER,
    INTERVALO        INTEGER,
    CONSTRAINT CK_AGENDA_INTERVALO_CITAS CHECK (INTERVALO_CITAS IS NULL OR INTERVALO_CITAS BETWEEN 5 AND 180),
    CONSTRAINT CK_AGENDA_INTERVALO CHECK (INTERVALO IS NULL OR INTERVALO BETWEEN 5 AND 180)
);

INSERT INTO AGENDA_CONFIGURACION (CODIGO, LUNES, MARTES, MIERCOLES, JUEVES, VIERNES, SABADO, DOMINGO,
                                  HORAINICIO, HORAFIN, INTERVALO_CITAS, INTERVALO)
VALUES (1, 'S', 'S', 'S', 'S', 'S', 'N', 'N', '09:00', '19:00', 30, 30);

CREATE TABLE TIPOS_VISITAS (
    CODIGO       INTEGER NOT NULL PRIMARY KEY,
    DESCRIPCION  VARCHAR(40)
);

CREATE SEQUENCE GEN_TIPOS_VISITAS;

CREATE TABLE CONTACTOS (
    CODIGO         INTEGER NOT NULL PRIMARY KEY,
    NOMBRE         VARCHAR(50),
    DOMICILIO      VARCHAR(50),
    POBLACION      VARCHAR(30),
    CODPOSTAL      VARCHAR(8),
    PROVINCIA      VARCHAR(50),
    TELEFONO       VARCHAR(15),
    FAX            VARCHAR(13),
    MOVIL          VARCHAR(13),
    EMAIL          VARCHAR(60),
    WWW            VARCHAR(40),
    OBSERVACIONES  BLOB SUB_TYPE TEXT
);

CREATE INDEX IX_CONTACTOS_NOMBRE ON CONTACTOS (NOMBRE);

CREATE SEQUENCE GEN_CONTACTOS_ID;

-- The routines this script defined now live in their own files, under rutinas/.
