-- Property types and distribution groups of a community, and the property types that each
-- group covers. The group-type rows are kept by the database: a new group gets one row per
-- property type of its community, a new type one row per group, and they go with their group or
-- their type. Every row starts covered ("S"); the user unticks what the group leaves out.

CREATE TABLE TIPO_FINCA (
    CODIGO                    INTEGER NOT NULL,
    CODCOMUNIDAD              INTEGER NOT NULL,
    DESCRIPCION               VARCHAR(8) NOT NULL,
    CONSTRAINT PK_TIPO_FINCA PRIMARY KEY (CODIGO, CODCOMUNIDAD)
);

CREATE TABLE COMUNIDAD_GRUPOS (
    CODCOMUNIDAD              INTEGER NOT NULL,
    CODIGO                    INTEGER NOT NULL,
    DESCRIPCION               VARCHAR(40) NOT NULL,
    COEFICIENTE               CHAR(1) DEFAULT 'S' NOT NULL,
    IMPORTE                   NUMERIC(18,4) DEFAULT 0,
    CONSTRAINT PK_COMUNIDAD_GRUPOS PRIMARY KEY (CODCOMUNIDAD, CODIGO)
);

CREATE GENERATOR GEN_COMUNIDAD_GRUPO_FINCAS;

CREATE TABLE COMUNIDAD_GRUPO_FINCAS (
    CODIGO                    INTEGER NOT NULL PRIMARY KEY,
    CODCOMUNIDAD              INTEGER NOT NULL,
    CODGRUPO                  INTEGER NOT NULL,
    CODTIPOFINCA              INTEGER NOT NULL,
    AFECTADO                  CHAR(1) DEFAULT 'S' NOT NULL,
    DESFINCA                  VARCHAR(8),
    CONSTRAINT UQ_COMUNIDAD_GRUPO_FINCAS UNIQUE (CODCOMUNIDAD, CODGRUPO, CODTIPOFINCA),
    CONSTRAINT FK_GRUPO_FINCAS_GRUPO FOREIGN KEY (CODCOMUNIDAD, CODGRUPO)
        REFERENCES COMUNIDAD_GRUPOS (CODCOMUNIDAD, CODIGO) ON DELETE CASCADE ON UPDATE CASCADE,
    CONSTRAINT FK_GRUPO_FINCAS_TIPO FOREIGN KEY (CODTIPOFINCA, CODCOMUNIDAD)
        REFERENCES TIPO_FINCA (CODIGO, CODCOMUNIDAD) ON DELETE CASCADE ON UPDATE CASCADE
);

-- The routines this script defined now live in their own files, under rutinas/.
