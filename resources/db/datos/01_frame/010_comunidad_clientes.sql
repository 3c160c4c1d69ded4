-- Communities and their owners. Created whole here because the shared lookups, the pickers and
-- the list windows of the frame read them; the communities subsystem adds its procedures later.
-- No foreign keys yet: removing a community is done by ELIMINA_COMUNIDAD, which decides the order.

CREATE TABLE COMUNIDAD (
    CODIGO                    INTEGER NOT NULL PRIMARY KEY,
    NOMBRE                    VARCHAR(40) NOT NULL,
    NIF                       VARCHAR(15),
    DIRSIGLA                  VARCHAR(2),
    DIR                       VARCHAR(30),
    DIRNUM                    VARCHAR(15),
    POB                       VARCHAR(30),
    CP                        VARCHAR(8),
    PROVINCIA                 VARCHAR(35),
    PRESIDENCIA               INTEGER,
    DEPART_PRESI              VARCHAR(20),
    OBSERVACIONES             BLOB SUB_TYPE TEXT,
    FECHAINICIO               DATE,
    HONORARIOS                NUMERIC(18,4),
    RETENCIONES               CHAR(1),
    COLESCRITURAS             SMALLINT,
    TIPOLIQUIDACION           SMALLINT,
    CODCUENTACOBRO            INTEGER,
    CODPRESUPUESTO            INTEGER,
    ORDENANZA                 VARCHAR(15),
    DOMICILIACION_AMERICA     VARCHAR(25),
    IMPRIMIR_NUMERO_CUENTA    CHAR(1),
    IMPRIMIR_CUENTA_DOMI      CHAR(1),
    FECHA_INICIO_EJERCICIO    DATE,
    FECHA_FIN_EJERCICIO       DATE,
    TIPOFACTURACION           SMALLINT,
    FALTA                     DATE,
    INTERESES_COBRAR          CHAR(1),
    INTERESES_DIAS            SMALLINT,
    INTERESES_FECHA_DESDE     DATE,
    PORCENTAJE                NUMERIC(9,4),
    INTERESES_ACUMULAR        CHAR(1),
    FECHAALTA                 DATE,
    ACTIVA                    CHAR(1),
    -- The moment of the deactivation, not only its day.
    ELIMINACION_FECHA         TIMESTAMP,
    ELIMINACION_MAQUINA       VARCHAR(20),
    ZAGUARA_VOTACIONES        CHAR(1),
    ZAGUARA_DOMICILIACIONES   CHAR(1),
    ZAGUARA_INCIDENCIAS       CHAR(1),
    ZAGUARA_RESERVAR          CHAR(1),
    ZAGUARA_GASTOS            CHAR(1),
    ZAGUARA_SALDOS            CHAR(1),
    ZAGUARA_CIERRES           CHAR(1),
    ZAGUARA_PENDIENTES        CHAR(1),
    ZAGUARA_SMS               VARCHAR(9),
    PRESENTADOR_NIF           VARCHAR(15),
    PRESENTADOR_NOMBRE        VARCHAR(40),
    PRESENTADOR_BANCO         VARCHAR(4),
    PRESENTADOR_SUCURSAL      VARCHAR(4),
    PRESENTADOR_SUFIJO        VARCHAR(3),
    INDENTIFICACION_WEB       VARCHAR(15),
    EXPORTAR                  CHAR(1),
    CODIGOMUNICIPIO           SMALLINT,
    MARCA                     CHAR(1),
    PASSWEB                   VARCHAR(15)
);

CREATE INDEX IX_COMUNIDAD_NOMBRE ON COMUNIDAD (NOMBRE);

-- One row per owner and community; CODIGO is unique over all communities.
CREATE TABLE CLIENTES (
    CODIGO                    INTEGER NOT NULL PRIMARY KEY,
    CODCOMUNIDAD              INTEGER NOT NULL,
    CODIGOCLIENTE             INTEGER,
    APEYNOM                   VARCHAR(50) NOT NULL,
    NIF                       VARCHAR(15),
    DIRSIGLA                  VARCHAR(2),
    DIR                       VARCHAR(90) NOT NULL,
    DIRNUM                    VARCHAR(15),
    DIRPISO                   VARCHAR(4),
    DIRLETRA                  VARCHAR(4),
    POB                       VARCHAR(30) NOT NULL,
    CP                        VARCHAR(8),
    PROVINCIA                 VARCHAR(35) NOT NULL,
    PAIS                      VARCHAR(60) NOT NULL,
    TEL                       VARCHAR(25),
    FAX                       VARCHAR(15),
    -- A list of addresses separated by ";".
    MAIL                      VARCHAR(60),
    LOPD                      CHAR(1),
    AGRUPAR_RECIBOS           CHAR(1),
    IDIOMA                    VARCHAR(10),
    IBAN                      VARCHAR(4),
    BANCO                     VARCHAR(4),
    SUCURSAL                  VARCHAR(4),
    CUENTA1                   VARCHAR(4),
    CUENTA2                   VARCHAR(4),
    CUENTA3                   VARCHAR(10),
    DC                        VARCHAR(2),
    CUENTA                    VARCHAR(10),
    CUENTACONTA               CHAR(7),
    REGIMENIVA                SMALLINT,
    TITULAR                   VARCHAR(50),
    DOMICILIACION_AMERICA     CHAR(25),
    OBSERVACIONES             BLOB SUB_TYPE TEXT,
    OBSERVACIONES_LINEAS      INTEGER,
    IDZAGUARA                 VARCHAR(20),
    MARCA                     CHAR(1)
);

CREATE INDEX IX_CLIENTES_COMUNIDAD ON CLIENTES (CODCOMUNIDAD, CODIGOCLIENTE);

-- Keys come from generators: outside transaction control, so a value is never handed out twice,
-- also when the caller discards its row, and two workstations never see the same one.
CREATE SEQUENCE GEN_CODCOMUNIDAD;
CREATE SEQUENCE GEN_CODCLIENTE;

-- The routines this script defined now live in their own files, under rutinas/.
