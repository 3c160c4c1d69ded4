-- Owners' meetings: the meeting, its agenda items, the attendance of the owners, their votes and
-- the debtors of each meeting.
--
-- When a meeting is stored (ASAMBLEA after insert) the database gives it one attendance row per
-- owner of the community (CLIENTES of that CODCOMUNIDAD): APEYNOM, NIF, COEFICIENTE = the sum of
-- the coefficients of the owner's properties in the community (0 without properties), ASISTE
-- "N", no proxy.
--   Owner A with properties of 10.5000 and 2.2500, owner B without properties: A 12.75, B 0.
--
-- When an agenda item is stored (ASAMBLEA_VOTACIONES after insert) it gets one vote row per
-- attendance row of its meeting, attending or not: CODCLIENTE, PROPIETARIO = APEYNOM,
-- DEPARTAMENTO = the first 100 characters of the attendance's properties, COEFICIENTE = the
-- attendance's coefficient, VOTO "-", CODVOTO from GEN_ASAMBLEA_VOTOS.
--
-- COD_VOTACION (CODCOMUNIDAD, CODASAMBLEA) -> CODVOTACION: the next item number of the meeting,
-- from the meeting's own counter (ASAMBLEA.ULTIMA_VOTACION, raised under the row's lock), so a
-- number is never handed twice, not even after the last item was deleted. The key refuses a
-- number typed twice.
--   Items 1 and 2 stored, item 2 deleted: the next is 3.
--
-- RELLENA_ASAMPEND (CODASAMBLEA, CODCOMUNIDAD, FECHA): replaces the meeting's ASAMBLEA_PENDIENTES
-- rows with one row per property of the community in debt at FECHA: CODINMUEBLE = the property
-- key (INMUEBLES.CODIGO), APEYNOM = its owner's name, SALDO_PENDIENTE = its debt rounded to the
-- cent; only debts above 0. The debt follows CALCULA_DEUDA (the property's items on the live
-- receipts of the community, issued minus paid) limited to the date: only receipts issued
-- (FECHAEMISION) on or before FECHA count, and of each one only the payments (COBRO_BASE) dated
-- on or before FECHA, spread over its items in line and item order as the payment of a receipt
-- does (each item takes what it owes until the payment runs out). The meeting's row is locked
-- first, so two runs at once leave one set of rows.
--   Property 1: receipt of 100.00 issued before the date, paid 40.00 before it and 60.00 after
--   it -> 60.00. Property 2: receipt of 50.00 paid in full before the date -> no row. Property
--   3: receipt of 30.00 issued after the date -> no row. Property 4: receipt of 25.00, unpaid
--   -> 25.00.
--
-- COPIAR_ASAMBLEA (CODASAMBLEA_ORIGEN, CODCOMUNIDAD_ORIGEN) -> CODIGO: a new meeting of the same
-- community with the type, place, times, notice and minutes texts and the agenda items (number,
-- wording and text) of the original; the date and the debtors date are today, online voting
-- "N" without closing date; its attendance is fresh and its votes are all "-". Returns the new
-- meeting's code.
--
-- Deleting a meeting deletes its items, attendance, votes and debtors; deleting an item its
-- votes (foreign keys with cascade).

CREATE SEQUENCE GEN_ASAMBLEA;
CREATE SEQUENCE GEN_ASAMBLEA_VOTOS;
CREATE SEQUENCE GEN_ASAMBLEA_PENDIENTES;

CREATE TABLE ASAMBLEA (
    CODCOMUNIDAD              INTEGER NOT NULL,
    CODIGO                    INTEGER NOT NULL,
    TIPO                      VARCHAR(14) NOT NULL,
    FECHA                     DATE NOT NULL,
    LUGAR                     VARCHAR(60) NOT NULL,
    HORA1                     VARCHAR(5) NOT NULL,
    HORA2                     VARCHAR(5),
    CONV                      BLOB SUB_TYPE TEXT,
    ACTA                      BLOB SUB_TYPE TEXT,
    CODIGOINFORME             INTEGER,
    FECHA_DEUDORES            DATE,
    ACTIVAR_VOTOONLINE        VARCHAR(1) DEFAULT 'N',
    FECHACIERREONLINE         DATE,
    ULTIMA_VOTACION           SMALLINT DEFAULT 0 NOT NULL,
    CONSTRAINT PK_ASAMBLEA PRIMARY KEY (CODCOMUNIDAD, CODIGO),
    CONSTRAINT UQ_ASAMBLEA_CODIGO UNIQUE (CODIGO),
    CONSTRAINT FK_ASAMBLEA_COMUNIDAD FOREIGN KEY (CODCOMUNIDAD)
        REFERENCES COMUNIDAD (CODIGO) ON DELETE CASCADE
);

CREATE TABLE ASAMBLEA_VOTACIONES (
    CODCOMUNIDAD              INTEGER NOT NULL,
    CODASAMBLEA               INTEGER NOT NULL,
    CODVOTACION               SMALLINT NOT NULL,
    NOMBRE                    VARCHAR(1000),
    TEXTO                     BLOB SUB_TYPE TEXT,
    CONSTRAINT PK_ASAMBLEA_VOTACIONES PRIMARY KEY (CODCOMUNIDAD, CODASAMBLEA, CODVOTACION),
    CONSTRAINT FK_ASAMBLEA_VOTACIONES FOREIGN KEY (CODCOMUNIDAD, CODASAMBLEA)
        REFERENCES ASAMBLEA (CODCOMUNIDAD, CODIGO) ON DELETE CASCADE
);

CREATE TABLE ASAMBLEA_ASISTENCIAS (
    CODASAMBLEA               INTEGER NOT NULL,
    CODCLIENTE                INTEGER NOT NULL,
    APEYNOM                   VARCHAR(50),
    NIF                       VARCHAR(15),
    COEFICIENTE               DOUBLE PRECISION,
    ASISTE                    VARCHAR(1) DEFAULT 'N',
    REPRESENTANTE             VARCHAR(50),
    DEPARTAMENTOS             VARCHAR(1000),
    CODINMUEBLE               INTEGER,
    DEUDA                     VARCHAR(15),
    ASISTE_ONLINE             VARCHAR(13),
    CONSTRAINT PK_ASAMBLEA_ASISTENCIAS PRIMARY KEY (CODASAMBLEA, CODCLIENTE),
    CONSTRAINT FK_ASAMBLEA_ASISTENCIAS FOREIGN KEY (CODASAMBLEA)
        REFERENCES ASAMBLEA (CODIGO) ON DELETE CASCADE
);

CREATE TABLE ASAMBLEA_VOTOS (
    CODCOMUNIDAD              INTEGER NOT NULL,
    CODASAMBLEA               INTEGER NOT NULL,
    CODVOTACION               SMALLINT NOT NULL,
    CODVOTO                   INTEGER NOT NULL,
    CODCLIENTE                INTEGER,
    VOTO                      VARCHAR(1) DEFAULT '-',
    DEPARTAMENTO              VARCHAR(100),
    PROPIETARIO               VARCHAR(50),
    COEFICIENTE               DOUBLE PRECISION,
    VOTA_ONLINE               VARCHAR(11),
    CONSTRAINT PK_ASAMBLEA_VOTOS PRIMARY KEY (CODCOMUNIDAD, CODASAMBLEA, CODVOTACION, CODVOTO),
    CONSTRAINT FK_ASAMBLEA_VOTOS FOREIGN KEY (CODCOMUNIDAD, CODASAMBLEA, CODVOTACION)
        REFERENCES ASAMBLEA_VOTACIONES (CODCOMUNIDAD, CODASAMBLEA, CODVOTACION) ON DELETE CASCADE,
    CONSTRAINT CK_ASAMBLEA_VOTOS_VOTO CHECK (VOTO IN ('S', 'N', 'A', '-'))
);

CREATE INDEX IX_ASAMBLEA_VOTOS_CLIENTE ON ASAMBLEA_VOTOS (CODASAMBLEA, CODCLIENTE);

CREATE TABLE ASAMBLEA_PENDIENTES (
    CODIGO                    INTEGER NOT NULL PRIMARY KEY,
    CODASAMBLEA               INTEGER NOT NULL,
    CODCOMUNIDAD              INTEGER NOT NULL,
    CODINMUEBLE               INTEGER NOT NULL,
    APEYNOM                   VARCHAR(200),
    SALDO_PENDIENTE           NUMERIC(18,4),
    CONSTRAINT UQ_ASAMBLEA_PENDIENTES UNIQUE (CODASAMBLEA, CODINMUEBLE),
    CONSTRAINT FK_ASAMBLEA_PENDIENTES FOREIGN KEY (CODCOMUNIDAD, CODASAMBLEA)
        REFERENCES ASAMBLEA (CODCOMUNIDAD, CODIGO) ON DELETE CASCADE
);

CREATE INDEX IX_ASAMBLEA_PENDIENTES_COMU ON ASAMBLEA_PENDIENTES (CODCOMUNIDAD, CODINMUEBLE);

-- The routines this script defined now live in their own files, under rutinas/.
