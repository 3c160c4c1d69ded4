-- The community record's value tables, the community's bank accounts with their movements, and
-- the tables that the communities browser shows beside a community (contracts with their
-- service types, the suppliers working for it, the incidents with their types). The windows
-- that maintain the accounts, contracts, suppliers and incidents come with their subsystems,
-- which add their key procedures and triggers to these tables.

-- The computer name of a deactivation is kept whole (up to 31 characters).
ALTER TABLE COMUNIDAD ALTER COLUMN ELIMINACION_MAQUINA TYPE VARCHAR(31);

CREATE TABLE TIPOFACTURACION (
    CODIGO                    SMALLINT NOT NULL PRIMARY KEY,
    DESCRIPCION               VARCHAR(13)
);

INSERT INTO TIPOFACTURACION (CODIGO, DESCRIPCION) VALUES (1, 'MENSUAL');
INSERT INTO TIPOFACTURACION (CODIGO, DESCRIPCION) VALUES (2, 'BIMESTRAL');
INSERT INTO TIPOFACTURACION (CODIGO, DESCRIPCION) VALUES (3, 'TRIMESTRAL');
INSERT INTO TIPOFACTURACION (CODIGO, DESCRIPCION) VALUES (4, 'CUATRIMESTRAL');
INSERT INTO TIPOFACTURACION (CODIGO, DESCRIPCION) VALUES (5, 'SEMESTRAL');
INSERT INTO TIPOFACTURACION (CODIGO, DESCRIPCION) VALUES (6, 'ANUAL');

CREATE TABLE TIPOLIQUIDACION (
    CODIGO                    SMALLINT NOT NULL PRIMARY KEY,
    DESCRIPCION               VARCHAR(13)
);

-- Settlements run over the same periods as the receipts (6, yearly, for a new community).
INSERT INTO TIPOLIQUIDACION (CODIGO, DESCRIPCION) SELECT CODIGO, DESCRIPCION FROM TIPOFACTURACION;

-- One row per bank account (or cash box, BANCO 'CAJA') of a community.
CREATE TABLE COMUN_CUENTASCLIENTE (
    CODIGO                    INTEGER NOT NULL PRIMARY KEY,
    CODCOMUNIDAD              INTEGER NOT NULL,
    IBAN                      VARCHAR(4),
    BANCO                     VARCHAR(4),
    SUCURSAL                  VARCHAR(4),
    DC                        VARCHAR(2),
    CUENTA                    VARCHAR(10),
    CUENTA1                   VARCHAR(4),
    CUENTA2                   VARCHAR(4),
    CUENTA3                   VARCHAR(4),
    SUFIJO                    VARCHAR(3) DEFAULT '001',
    SALDO                     NUMERIC(18,4) DEFAULT 0,
    SALDO_MOVIMIENTOS         NUMERIC(18,4) DEFAULT 0,
    FECHAINICIO               DATE,
    ALIAS                     VARCHAR(30),
    CUENTA_AMERICA            VARCHAR(25),
    AGREGADA                  CHAR(1) DEFAULT 'N',
    CONECTADA                 CHAR(1) DEFAULT 'N',
    ACTUALIZADA               CHAR(1),
    TOKEN                     VARCHAR(500),
    FECHADESCARGA             TIMESTAMP,
    FECHACONSENTIMIENTO       DATE,
    ULTIMO_ID_TRANSACCION     VARCHAR(100),
    ULTIMA_HORA_ACTUALIZA     TIMESTAMP
);

CREATE INDEX IX_CUENTASCLIENTE_COMUNIDAD ON COMUN_CUENTASCLIENTE (CODCOMUNIDAD);

CREATE SEQUENCE GEN_CUENTASCLI;

-- Movements of an account; they hang from their account (no community column of their own).
CREATE TABLE COMUN_CUENTASCLIENTEMVTO (
    CODIGO                    INTEGER NOT NULL PRIMARY KEY,
    CODCUENTACLIENTE          INTEGER NOT NULL,
    TIPOMVTO                  VARCHAR(15),
    IMPORTE                   NUMERIC(18,4),
    FECHAMVTO                 DATE,
    REFRECIBO                 VARCHAR(40),
    SALDO_MOVIMIENTO          NUMERIC(18,4),
    APEYNOM                   VARCHAR(50),
    CODTRANSFERENCIA          INTEGER,
    REFERENCIA                VARCHAR(40),
    CODIGOORDEN               INTEGER,
    CODIGOLIQUIDACION         INTEGER,
    CODREMESAS                INTEGER,
    CODENTREGA                INTEGER
);

CREATE INDEX IX_CUENTASCLIENTEMVTO_CUENTA ON COMUN_CUENTASCLIENTEMVTO (CODCUENTACLIENTE, FECHAMVTO);

CREATE TABLE PROVEEDORES_SERVICIOS (
    CODIGO                    INTEGER NOT NULL PRIMARY KEY,
    DESCRIPCION               VARCHAR(35)
);

-- A community a supplier works for (the same pair may appear twice).
CREATE TABLE PROVEEDORES_COMASOC (
    CODIGO                    INTEGER NOT NULL PRIMARY KEY,
    CODPROVEEDOR              INTEGER,
    CODCOMUNIDAD              INTEGER
);

CREATE INDEX IX_PROVEEDORES_COMASOC_COM ON PROVEEDORES_COMASOC (CODCOMUNIDAD);
CREATE INDEX IX_PROVEEDORES_COMASOC_PROV ON PROVEEDORES_COMASOC (CODPROVEEDOR);

CREATE TABLE CONTRATOS (
    CODIGO                    INTEGER NOT NULL PRIMARY KEY,
    CODCOMUNIDAD              INTEGER NOT NULL,
    CODPROVEEDOR              INTEGER,
    CODTIPO_SERVICIO          INTEGER NOT NULL,
    TITULO                    VARCHAR(300) NOT NULL,
    NUMERO_POLIZA             VARCHAR(35),
    FECHA_ALTA                DATE NOT NULL,
    FECHA_VENCIMIENTO         DATE NOT NULL,
    FECHA_PRE_AVISO           DATE,
    DESCRIPCION               BLOB SUB_TYPE TEXT
);

CREATE INDEX IX_CONTRATOS_COMUNIDAD ON CONTRATOS (CODCOMUNIDAD, FECHA_PRE_AVISO);

CREATE TABLE GESTIONES_TIPO (
    CODIGO                    INTEGER NOT NULL PRIMARY KEY,
    DESCRIPCION               VARCHAR(35)
);

-- An incident, numbered per community.
CREATE TABLE GESTIONES (
    CODIGO                    INTEGER NOT NULL,
    CODCOMUNIDAD              INTEGER NOT NULL,
    INICIO_LLAMADA            TIMESTAMP,
    FIN_LLAMADA               TIMESTAMP,
    DURACION                  TIMESTAMP,
    ORIGEN                    VARCHAR(50),
    TEL                       VARCHAR(15),
    MOVIL                     VARCHAR(15),
    GESTION                   BLOB SUB_TYPE TEXT,
    ACCION                    VARCHAR(20),
    TIPO                      INTEGER,
    EXPEDIENTE                VARCHAR(15),
    CODCLIENTE                INTEGER,
    FECHA_PRE_AVISO           TIMESTAMP,
    USUARIO                   VARCHAR(20),
    REALIZADO                 CHAR(1) DEFAULT 'N',
    VISIBLE_ZAGUARA           CHAR(1),
    SINLEER                   CHAR(1),
    CONSTRAINT PK_GESTIONES PRIMARY KEY (CODCOMUNIDAD, CODIGO)
);

-- Tables of the earlier groups whose community column no index leads: the deletion of a
-- community reads each of them by that column.
CREATE INDEX IX_TIPO_FINCA_COMUNIDAD ON TIPO_FINCA (CODCOMUNIDAD);
CREATE INDEX IX_LIQ_GAS_ING_COMUNIDAD ON LIQUIDACIONES_GAS_ING (CODCOMUNIDAD);

-- The routines this script defined now live in their own files, under rutinas/.
