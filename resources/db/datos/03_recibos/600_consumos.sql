-- Metered consumption: reading campaigns (CONSUMO), their readings (CONSUMO_LECTURAS), the
-- tariff tranches of a campaign (CONSUMO_TRAMOS) and the charge of each tranche per reading
-- (CONSUMO_DETALLE); how they reach the quotas and the receipts.
--
-- Readings. A reading's CONSUMO is always LECTURAACT - LECTURAANT at four decimals; an empty
-- reading counts as 0 (the trigger keeps it so whoever writes the row). 100.2500 -> 112.5000
-- gives 12.2500. A property is read once per campaign.
--
-- CALCULACONSUMO (CODCONSUMO): a campaign without readings (a new one) first gets one reading
-- per owned property of its community (INMUEBLES with an owner, CLIENTES, of that community),
-- in property-key order, keys from GEN_CODCONSULECT and DEPARTAMENTO the first 20 characters
-- of the property's name. When CODIGOARRASTRA names an earlier campaign of the same community,
-- each new reading starts where that campaign's reading of the property ended: previous and
-- current = its LECTURAACT (consumption 0 until the new current is typed); a property it did
-- not read, or no carried campaign, starts at 0 and 0. Then every reading of the campaign is
-- recomputed by CALCULACUOTA_CONSUMO.
--
-- CALCULACUOTA_CONSUMO (CODCONSUMO, CODINMUEBLE) -> LECTURAANT, LECTURAACT, OCONSUMO, IMPORTE:
-- recomputes that property's reading and returns its readings, its consumption (NUMERIC, with
-- their decimals) and its tariff amount; no reading returns zeros and changes nothing.
--
-- Tariff. A campaign without tranches keeps the IMPORTE_TARIFA typed by hand (and has no
-- detail). With tranches:
--   * The tranches are taken by DESDE (then key). A tranche covers the consumption above DESDE
--     up to and including HASTA; the highest tranche, and one whose HASTA is empty or not above
--     its DESDE, has no upper limit. A negative consumption (a meter changed) charges as 0.
--   * Every tranche the consumption passes through charges its own units (HASTA - DESDE).
--   * The tranche in which the consumption ends charges, when it accumulates (ACUMULA "S"),
--     the units above its DESDE; when it does not (ACUMULA "N"), the whole consumption at its
--     price, and the tranches below it then charge nothing (their detail is dropped).
--   * A tranche's charge is units x EUROSUNIDAD + EUROSTRAMO (the tranche's own fixed amount,
--     only for tranches reached), rounded to cents (halves away from zero); each charge is a
--     row of CONSUMO_DETALLE (CONSUMO = the units charged there).
--   * IMPORTE_TARIFA = IMPORTEFIJO + the larger of the tranches' sum and IMPORTEMINIMO: the
--     fixed amount is always charged, the minimum is the least the metered part costs.
--   Worked figures (tranches 0-10 at 0.50, 10-20 at 1.00, 20- at 2.00, fixed 5.00):
--     reading 100 -> 125, consumption 25, all accumulating: 10 x 0.50 + 10 x 1.00 + 5 x 2.00
--       = 5.00 + 10.00 + 10.00 = 25.00, plus 5.00 fixed: 30.00.
--     the same, none accumulating: it ends in the third, 25 x 2.00 = 50.00, plus 5.00: 55.00.
--     consumption 3 with minimum 4.00: 3 x 0.50 = 1.50 is below the minimum: 4.00 + 5.00 = 9.00.
--
-- CONSUMO_LINEAS (CODCOMUNIDAD, CODINMUEBLE): what a property's receipt carries for metered
-- consumption: one line per active campaign (ACTIVA "S") of the community that read the
-- property, for the reading's IMPORTE when it is not zero (an amount typed by hand or brought by
-- the readings file) and else its IMPORTE_TARIFA, rounded to cents; with the campaign's account,
-- description (40 characters, as a receipt item holds), readings and consumption.
--
-- The quotas and receipts carry it: VOLUNTA_LINEAS writes a "CONTADOR" line with a consumption
-- item (ESCONSUMO "S") per CONSUMO_LINEAS row; CALCULACUOTA adds those lines to PRINCIPAL
-- (SOLOCONSUMOS "S": only them; SOLOCUOTA "S": without them), so GRABA_CUOTA, which stores
-- CALCULACUOTA as each property's quota, follows the active campaigns. EUROCONCEPn stay the
-- quota concepts alone.

ALTER TABLE CONSUMO_LECTURAS ADD CONSTRAINT UQ_CONSUMO_LECTURAS_INMUEBLE UNIQUE (CODCONSUMO, CODINMUEBLE);
ALTER TABLE CONSUMO ADD CONSTRAINT FK_CONSUMO_ARRASTRA FOREIGN KEY (CODIGOARRASTRA)
    REFERENCES CONSUMO (CODIGO) ON DELETE SET NULL;

CREATE TABLE CONSUMO_TRAMOS (
    CODIGO                    INTEGER NOT NULL PRIMARY KEY,
    CODCONSUMO                INTEGER NOT NULL,
    DESDE                     NUMERIC(18,4) DEFAULT 0,
    HASTA                     NUMERIC(18,4) DEFAULT 0,
    EUROSUNIDAD               NUMERIC(18,4) DEFAULT 0,
    EUROSTRAMO                NUMERIC(18,4) DEFAULT 0,
    ACUMULA                   CHAR(1) DEFAULT 'S' CHECK (ACUMULA IS NULL OR ACUMULA IN ('S', 'N')),
    CONSTRAINT FK_CONSUMO_TRAMOS_CONSUMO FOREIGN KEY (CODCONSUMO)
        REFERENCES CONSUMO (CODIGO) ON DELETE CASCADE
);

CREATE SEQUENCE GEN_CONSUMO_TRAMOS_ID;

CREATE TABLE CONSUMO_DETALLE (
    CODIGO                    INTEGER NOT NULL PRIMARY KEY,
    CODCONSUMO                INTEGER NOT NULL,
    CODLECTURA                INTEGER NOT NULL,
    DESDE                     NUMERIC(18,4),
    HASTA                     NUMERIC(18,4),
    EUROSXUNIDAD              NUMERIC(18,4),
    EUROSXTRAMO               NUMERIC(18,4),
    ACUMULA                   CHAR(1),
    CONSUMO                   NUMERIC(18,4),
    IMPORTE                   NUMERIC(18,4),
    CONSTRAINT FK_CONSUMO_DETALLE_CONSUMO FOREIGN KEY (CODCONSUMO)
        REFERENCES CONSUMO (CODIGO) ON DELETE CASCADE,
    CONSTRAINT FK_CONSUMO_DETALLE_LECTURA FOREIGN KEY (CODLECTURA)
        REFERENCES CONSUMO_LECTURAS (CODIGO) ON DELETE CASCADE
);

CREATE INDEX IX_CONSUMO_DETALLE_LECTURA ON CONSUMO_DETALLE (CODLECTURA);
CREATE SEQUENCE GEN_CONSUMO_DETALLE_ID;

-- The routines this script defined now live in their own files, under rutinas/.
