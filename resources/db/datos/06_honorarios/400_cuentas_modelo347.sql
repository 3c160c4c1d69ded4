-- The administrator's own bank accounts for the fee remittances, and the communities' yearly
-- declarations of operations with third parties (model 347) with their suppliers.
--
-- COMUN_CUENTA_HONORARIOS: keys from GEN_COMUN_CUENTA_HONORARIOS_ID. DC and CUENTA are derived
-- by the window from CUENTA1..CUENTA3 (characters 1-2 and 3-12 of the three groups joined).
--
-- IMPUESTO_347: one declaration per community and year (IX_IMPUESTO_347_EJERCICIO, led by
-- CODCOMUNIDAD so the community's deletion finds its rows by index; it also refuses a second
-- declaration typed at another workstation at the same time). Keys from GEN_IMPUESTO347.
--
-- IMPUESTO_347_LLENAR (after insert of a declaration) fills its suppliers and totals:
--   over the community's live expenses (GASTOSINGRESOS, TIPO "GASTO", with a supplier) whose
--   FECHAALTA lies between FECHA_DESDE and FECHA_HASTA (whole days), grouped by the supplier's
--   trimmed CIF (two supplier rows of one CIF add up), the sum of EUROPRINCIPAL + EUROIVA;
--   each CIF whose sum is above 3,005.06 gets one detail row under its lowest CODPROVEEDOR
--   with that sum (TOTAL_OPERACIONES) and the paid amount of those expenses (AEUROIMPORTE,
--   TOTAL_PAGADO). TOTAL_DECLARADOS is the count of detail rows, TOTAL_OPERACIONES of the
--   declaration their sum (0 and 0 without any).
--   Worked figures: supplier 1 (CIF " B1 ") with expenses 2,000.00 + 420.00 VAT and supplier 2
--   (CIF "B1") with 500.00 + 105.00 VAT: 3,025.00 under CODPROVEEDOR 1, declared. Supplier 3
--   with 2,483.52 + 521.54 = 3,005.06: not declared; one cent more: declared.

CREATE TABLE COMUN_CUENTA_HONORARIOS (
    CODIGO    INTEGER NOT NULL PRIMARY KEY,
    ALIAS     VARCHAR(30),
    IBAN      VARCHAR(4),
    BANCO     VARCHAR(4),
    SUCURSAL  VARCHAR(4),
    CUENTA1   VARCHAR(4),
    CUENTA2   VARCHAR(4),
    CUENTA3   VARCHAR(4),
    DC        VARCHAR(2),
    CUENTA    VARCHAR(10),
    SUFIJO    VARCHAR(3),
    CIF       VARCHAR(15)
);

CREATE SEQUENCE GEN_COMUN_CUENTA_HONORARIOS_ID;

CREATE TABLE IMPUESTO_347 (
    CODIGO             INTEGER NOT NULL PRIMARY KEY,
    CODCOMUNIDAD       INTEGER NOT NULL,
    EJERCICIO          VARCHAR(4) NOT NULL,
    PERSONA            VARCHAR(40),
    TELEFONO           VARCHAR(9),
    TIPO_PRESENTACION  VARCHAR(1),
    FECHA_DESDE        DATE,
    FECHA_HASTA        DATE,
    TOTAL_DECLARADOS   INTEGER DEFAULT 0,
    TOTAL_OPERACIONES  NUMERIC(18,4) DEFAULT 0
);

CREATE UNIQUE INDEX IX_IMPUESTO_347_EJERCICIO ON IMPUESTO_347 (CODCOMUNIDAD, EJERCICIO);

CREATE SEQUENCE GEN_IMPUESTO347;

CREATE TABLE IMPUESTO_347_DETALLE (
    CODIMPUESTO        INTEGER NOT NULL,
    CODPROVEEDOR       INTEGER NOT NULL,
    TOTAL_OPERACIONES  NUMERIC(18,4),
    TOTAL_PAGADO       NUMERIC(18,4),
    CONSTRAINT PK_IMPUESTO_347_DETALLE PRIMARY KEY (CODIMPUESTO, CODPROVEEDOR),
    CONSTRAINT FK_IMPUESTO_347_DETALLE FOREIGN KEY (CODIMPUESTO)
        REFERENCES IMPUESTO_347 (CODIGO) ON DELETE CASCADE
);

-- The routines this script defined now live in their own files, under rutinas/.
