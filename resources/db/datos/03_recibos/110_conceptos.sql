-- Receipt concepts of a community and the amount that each property pays for each of them; the
-- distribution group of each expense account; payments on account.
--
-- ACTUALIZA_TABLAIMP: one amount row per property and concept of the community (new rows start
--   at 0; rows of properties or concepts that no longer exist go).
-- RELLENA_APEYNOM: the copies in those rows (property number and name, coefficient, owner's
--   name and owner number) follow INMUEBLES and CLIENTES.
-- RELLENA_CUENTAS: one COMUNIDAD_CUENTAS row per expense account that the community's expense
--   invoices ("GASTO") or its receipt concepts use; new rows have no group (0) and are not
--   consumption; rows already there keep the user's group.
-- SP_CARGA_REAL: TOTAL of every concept of the community = the cost (principal plus VAT) of the
--   community's expense invoices dated FINICIO to FFIN (both included) charged to the
--   concept's account; 0 when there are none.

CREATE TABLE COMUNIDAD_CONCEPTOS (
    CODIGO                    INTEGER NOT NULL,
    CODCOMUNIDAD              INTEGER NOT NULL,
    DESCONCEPTO               VARCHAR(40),
    CUENTACONTABLE            VARCHAR(7),
    ACTIVO                    CHAR(1) DEFAULT 'S',
    TOTAL                     NUMERIC(18,4) DEFAULT 0,
    CONSTRAINT PK_COMUNIDAD_CONCEPTOS PRIMARY KEY (CODIGO, CODCOMUNIDAD),
    CONSTRAINT CK_COMUNIDAD_CONCEPTOS_CODIGO CHECK (CODIGO BETWEEN 1 AND 99999)
);
CREATE INDEX IX_COMUNIDAD_CONCEPTOS_COM ON COMUNIDAD_CONCEPTOS (CODCOMUNIDAD);

CREATE TABLE COMUNIDAD_CONCEPTO_IMPORTES (
    CODCOMUNIDAD              INTEGER NOT NULL,
    CODCONCEPTO               INTEGER NOT NULL,
    CODINMUEBLE               INTEGER NOT NULL,
    EUROCONCEPTO              NUMERIC(18,4) DEFAULT 0,
    CODIGOFINCA               INTEGER,
    DEPARTAMENTO              VARCHAR(20),
    APEYNOM                   VARCHAR(50),
    CODIGOCLIENTE             INTEGER,
    COEFICIENTE               NUMERIC(9,4),
    CONSTRAINT PK_COMUNIDAD_CONCEPTO_IMPORTES PRIMARY KEY (CODCOMUNIDAD, CODCONCEPTO, CODINMUEBLE),
    CONSTRAINT FK_CONCEPTO_IMPORTES_CONCEPTO FOREIGN KEY (CODCONCEPTO, CODCOMUNIDAD)
        REFERENCES COMUNIDAD_CONCEPTOS (CODIGO, CODCOMUNIDAD) ON DELETE CASCADE,
    CONSTRAINT FK_CONCEPTO_IMPORTES_FINCA FOREIGN KEY (CODINMUEBLE)
        REFERENCES INMUEBLES (CODIGO) ON DELETE CASCADE
);
CREATE INDEX IX_CONCEPTO_IMPORTES_FINCA ON COMUNIDAD_CONCEPTO_IMPORTES (CODINMUEBLE);

CREATE TABLE COMUNIDAD_CUENTAS (
    CODCOMUNIDAD              INTEGER NOT NULL,
    CUENTA                    VARCHAR(7) NOT NULL,
    CODGRUPO                  INTEGER DEFAULT 0,
    ESCONSUMO                 CHAR(1) DEFAULT 'N',
    CONSTRAINT PK_COMUNIDAD_CUENTAS PRIMARY KEY (CODCOMUNIDAD, CUENTA)
);

-- Payments on account of an owner (its windows belong to the payments on account).
CREATE SEQUENCE GEN_COMPENSACIONES_ID;

CREATE TABLE COMPENSACIONES (
    CODIGO                    INTEGER NOT NULL PRIMARY KEY,
    CODCOMUNIDAD              INTEGER NOT NULL,
    CODPROPIETARIO            INTEGER NOT NULL,
    CODINMUEBLE               INTEGER,
    FECHAENTREGA              DATE,
    IMPORTEENTREGA            NUMERIC(18,4),
    SALDO                     NUMERIC(18,4),
    CUENTACONTA               VARCHAR(7),
    CONTABILIZAR              CHAR(1),
    COMENTARIO                VARCHAR(40) NOT NULL,
    CODCUENTACOBRO            INTEGER,
    DESACTIVADA               CHAR(1) DEFAULT 'N'
);
CREATE INDEX IX_COMPENSACIONES_PROPIETARIO ON COMPENSACIONES (CODCOMUNIDAD, CODPROPIETARIO);

SET TERM ^ ;

CREATE EXCEPTION E_CONCEPTOS_AGOTADOS 'La comunidad ya tiene el número máximo de conceptos de cobro (99999)'^

SET TERM ; ^

-- The routines this script defined now live in their own files, under rutinas/.
