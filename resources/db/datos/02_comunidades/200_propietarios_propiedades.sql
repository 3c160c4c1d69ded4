-- Owners, properties, property types and distribution groups: the languages of the owners'
-- templates, the receipts kept by the settlements (which an owner's renaming reaches), the
-- numbers per community, and the rules that keep rows in use from being deleted.
--
-- Numbers per community (owner number, property number, property type, distribution group)
-- come from one counter row per community and series in CONTADOR_COMUNIDAD, never from MAX()+1
-- in the program. A draw runs in a transaction of its own, so the row is locked only for the
-- moment of the draw and the number stays taken even when the caller discards its row; two
-- workstations drawing at once get a lock conflict (the transactions do not wait) and the
-- program draws again. The number handed out is one more than the larger of the counter and
-- the highest number already stored in the community (typed numbers, rows older than the
-- counter), so it is never one already taken. A number typed by the user is protected by a
-- unique constraint per community.

-- Languages offered for the owners' word-processor templates; CLIENTES.IDIOMA stores the name.
CREATE TABLE IDIOMA (
    CODIGO                    INTEGER NOT NULL PRIMARY KEY,
    IDIOMA                    VARCHAR(10) NOT NULL
);

INSERT INTO IDIOMA (CODIGO, IDIOMA) VALUES (1, 'Español');
INSERT INTO IDIOMA (CODIGO, IDIOMA) VALUES (2, 'Catalan');

-- The receipts as a settlement kept them: every column of VOLUNTA (CODIGOLIQUIDACION being the
-- settlement) under the live receipt's CODRECAUDACION. They go with their settlement.
CREATE TABLE LIQUIDACIONES_VOLUNTA (
    CODRECAUDACION            INTEGER NOT NULL,
    CODREMESAS                INTEGER,
    CODCOMUNIDAD              INTEGER,
    DESCOMUNIDAD              VARCHAR(40),
    CODCLIENTE                INTEGER,
    APEYNOM                   VARCHAR(50),
    NIF                       VARCHAR(15),
    DIRSIGLA                  VARCHAR(2),
    DIR                       VARCHAR(90),
    DIRNUM                    VARCHAR(15),
    DIRPISO                   VARCHAR(4),
    DIRLETRA                  VARCHAR(4),
    POBLACION                 VARCHAR(30),
    PROVINCIA                 VARCHAR(35),
    CODPOSTAL                 VARCHAR(8),
    PAIS                      VARCHAR(60),
    DEPARTAMENTO              VARCHAR(100),
    CODCUENTACOBRO            INTEGER,
    IBAN                      VARCHAR(4),
    BANCO                     VARCHAR(4),
    SUCURSAL                  VARCHAR(4),
    DC                        VARCHAR(2),
    CUENTA                    VARCHAR(10),
    CUENTA1                   VARCHAR(4),
    CUENTA2                   VARCHAR(4),
    CUENTA3                   VARCHAR(10),
    CUENTA_AMERICA            VARCHAR(25),
    TITULAR                   VARCHAR(50),
    REFDOMICI                 VARCHAR(11),
    DCREFDOMI                 VARCHAR(1),
    REFRECIBO                 VARCHAR(10),
    DCREFRECI                 VARCHAR(2),
    FECHAEMISION              DATE,
    FECHACARGO                DATE,
    MESEMISION                SMALLINT,
    ANOEMISION                SMALLINT,
    EUROPRINCIPAL             NUMERIC(18,4),
    EUROIVA                   NUMERIC(18,4),
    EUROIMPORTE               NUMERIC(18,4),
    AEUROPRINCIPAL            NUMERIC(18,4) DEFAULT 0,
    AEUROIVA                  NUMERIC(18,4) DEFAULT 0,
    AEUROIMPORTE              NUMERIC(18,4) DEFAULT 0,
    CODPRESUPUESTO            INTEGER,
    FECHABAJA                 DATE,
    MOTIVOBAJA                VARCHAR(60),
    DEVUELTO                  CHAR(1),
    FECHADEVOLUCION           DATE,
    MOTIVODEVOLUCION          VARCHAR(45),
    CODIGOLIQUIDACION         INTEGER NOT NULL,
    CODREMESA_BANCARIA        INTEGER,
    MARCA                     CHAR(1),
    RECLAMADO_JUDICIAL        CHAR(1),
    IMPORTE_AUX               NUMERIC(18,4),
    CONSTRAINT PK_LIQUIDACIONES_VOLUNTA PRIMARY KEY (CODIGOLIQUIDACION, CODRECAUDACION),
    CONSTRAINT FK_LIQUIDACIONES_VOLUNTA_LIQ FOREIGN KEY (CODIGOLIQUIDACION)
        REFERENCES LIQUIDACIONES (CODIGO) ON DELETE CASCADE
);

CREATE INDEX IX_LIQ_VOLUNTA_COMUNIDAD ON LIQUIDACIONES_VOLUNTA (CODCOMUNIDAD);
CREATE INDEX IX_LIQ_VOLUNTA_RECIBO ON LIQUIDACIONES_VOLUNTA (CODRECAUDACION);

-- Owner and property numbers typed by the user are unique in their community. Rows without a
-- number may be many: the indexed value is NULL for them (a unique key over the two columns
-- would take (community, NULL) twice as a clash).
CREATE UNIQUE INDEX UQ_CLIENTES_NUMERO ON CLIENTES COMPUTED BY
    (IIF(CODIGOCLIENTE IS NULL, NULL, CAST(CODCOMUNIDAD AS BIGINT) * 4294967296 + CODIGOCLIENTE));
CREATE UNIQUE INDEX UQ_INMUEBLES_NUMERO ON INMUEBLES COMPUTED BY
    (IIF(CODIGOFINCA IS NULL, NULL, CAST(CODCOMUNIDAD AS BIGINT) * 4294967296 + CODIGOFINCA));

-- Rows in use cannot be deleted: an owner named by properties or by receipts (open or kept by a
-- settlement), a property named by receipt lines, a property type named by properties. Removing
-- a whole community deletes in that order (receipt lines, receipts, properties, owners, types).
-- A type's renumbering follows into its properties.
ALTER TABLE INMUEBLES ADD CONSTRAINT FK_INMUEBLES_CLIENTE
    FOREIGN KEY (CODCLIENTE) REFERENCES CLIENTES (CODIGO);
ALTER TABLE INMUEBLES ADD CONSTRAINT FK_INMUEBLES_TIPO
    FOREIGN KEY (CODTIPOFINCA, CODCOMUNIDAD) REFERENCES TIPO_FINCA (CODIGO, CODCOMUNIDAD) ON UPDATE CASCADE;
ALTER TABLE VOLUNTA ADD CONSTRAINT FK_VOLUNTA_CLIENTE
    FOREIGN KEY (CODCLIENTE) REFERENCES CLIENTES (CODIGO);
ALTER TABLE LIQUIDACIONES_VOLUNTA ADD CONSTRAINT FK_LIQ_VOLUNTA_CLIENTE
    FOREIGN KEY (CODCLIENTE) REFERENCES CLIENTES (CODIGO);
ALTER TABLE ATRIVAR_R ADD CONSTRAINT FK_ATRIVAR_R_INMUEBLE
    FOREIGN KEY (CODINMUEBLE) REFERENCES INMUEBLES (CODIGO);

CREATE TABLE CONTADOR_COMUNIDAD (
    CODCOMUNIDAD              INTEGER NOT NULL,
    -- 'CLIENTES', 'INMUEBLES', 'TIPO_FINCA', 'COMUNIDAD_GRUPOS'
    SERIE                     VARCHAR(20) NOT NULL,
    ULTIMO                    INTEGER NOT NULL,
    CONSTRAINT PK_CONTADOR_COMUNIDAD PRIMARY KEY (CODCOMUNIDAD, SERIE)
);

-- The routines this script defined now live in their own files, under rutinas/.
