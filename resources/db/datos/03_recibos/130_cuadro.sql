-- Quota table of a community: per property, the amount of each group (or receipt concept)
-- in one receipt, the amount of one receipt, arrears, payments on account and what is due.
--
-- GENERA_CUADRO rebuilds the community's rows (one per property, in property-number order):
-- * GRUPOn: on a budget, the property's share of one payment of group n of the active budget;
--   otherwise its amount of receipt concept n (active or not: the columns name every concept).
-- * IMPORTE_RECIBO: the quota of one receipt (CALCULACUOTA with an empty issue month: every
--   group of the budget, or the active concepts).
-- * ATRASOS: what the property still owes of its receipts that are not cancelled and not fully
--   paid in whole cents: for each such receipt its pending amount (EUROIMPORTE - AEUROIMPORTE)
--   times the property's part of the receipt's lines, rounded to cents (a receipt of one property
--   counts whole).
-- * ACUENTA: the unapplied balance (SALDO) of the active payments on account (DESACTIVADA not
--   "S") made for the property; one made for no property counts for the owner's property of
--   lowest number in the community.
-- * TOTAL = IMPORTE_RECIBO + ATRASOS - ACUENTA.

CREATE TABLE COMUNIDAD_CUADRO (
    CODCOMUNIDAD              INTEGER NOT NULL,
    CODINMUEBLE               INTEGER NOT NULL,
    CODCLIENTE                INTEGER,
    APEYNOM                   VARCHAR(50),
    DEPARTAMENTO              VARCHAR(20),
    CODIGOFINCA               INTEGER,
    GRUPO1                       NUMERIC(18,4) DEFAULT 0,
    GRUPO2                       NUMERIC(18,4) DEFAULT 0,
    GRUPO3                       NUMERIC(18,4) DEFAULT 0,
    GRUPO4                       NUMERIC(18,4) DEFAULT 0,
    GRUPO5                       NUMERIC(18,4) DEFAULT 0,
    GRUPO6                       NUMERIC(18,4) DEFAULT 0,
    GRUPO7                       NUMERIC(18,4) DEFAULT 0,
    GRUPO8                       NUMERIC(18,4) DEFAULT 0,
    GRUPO9                       NUMERIC(18,4) DEFAULT 0,
    GRUPO10                      NUMERIC(18,4) DEFAULT 0,
    GRUPO11                      NUMERIC(18,4) DEFAULT 0,
    GRUPO12                      NUMERIC(18,4) DEFAULT 0,
    GRUPO13                      NUMERIC(18,4) DEFAULT 0,
    GRUPO14                      NUMERIC(18,4) DEFAULT 0,
    GRUPO15                      NUMERIC(18,4) DEFAULT 0,
    GRUPO16                      NUMERIC(18,4) DEFAULT 0,
    GRUPO17                      NUMERIC(18,4) DEFAULT 0,
    GRUPO18                      NUMERIC(18,4) DEFAULT 0,
    GRUPO19                      NUMERIC(18,4) DEFAULT 0,
    GRUPO20                      NUMERIC(18,4) DEFAULT 0,
    GRUPO21                      NUMERIC(18,4) DEFAULT 0,
    GRUPO22                      NUMERIC(18,4) DEFAULT 0,
    GRUPO23                      NUMERIC(18,4) DEFAULT 0,
    GRUPO24                      NUMERIC(18,4) DEFAULT 0,
    GRUPO25                      NUMERIC(18,4) DEFAULT 0,
    GRUPO26                      NUMERIC(18,4) DEFAULT 0,
    GRUPO27                      NUMERIC(18,4) DEFAULT 0,
    GRUPO28                      NUMERIC(18,4) DEFAULT 0,
    GRUPO29                      NUMERIC(18,4) DEFAULT 0,
    GRUPO30                      NUMERIC(18,4) DEFAULT 0,
    GRUPO31                      NUMERIC(18,4) DEFAULT 0,
    GRUPO32                      NUMERIC(18,4) DEFAULT 0,
    GRUPO33                      NUMERIC(18,4) DEFAULT 0,
    GRUPO34                      NUMERIC(18,4) DEFAULT 0,
    GRUPO35                      NUMERIC(18,4) DEFAULT 0,
    IMPORTE_RECIBO            NUMERIC(18,4) DEFAULT 0,
    ATRASOS                   NUMERIC(18,4) DEFAULT 0,
    ACUENTA                   NUMERIC(18,4) DEFAULT 0,
    TOTAL                     NUMERIC(18,4) DEFAULT 0,
    CONSTRAINT PK_COMUNIDAD_CUADRO PRIMARY KEY (CODCOMUNIDAD, CODINMUEBLE)
);

-- The routines this script defined now live in their own files, under rutinas/.
