-- Fee remittances, the keys and numbers of the fee invoices, and the invoice total kept from
-- the lines.
--
-- Keys: CODHONORARIO_FACTURA hands the same sequence as GEN_HONORARIO_FACTURAS_ID (one source
-- of invoice keys whoever draws them); CODREMESA_HONORARIO draws GEN_HONORARIO_REMESA; the
-- lines take GEN_HONORARIO_CONCEPTO.
--
-- EUROIMPORTE of an invoice is what the community pays: the sum over its lines of
-- EUROPRINCIPAL + EUROIVA - EUROIRPF (0 without lines), kept by the triggers on the lines.
--   One line of base 100.00, VAT 21.00, IRPF 15.00 gives 106.00; a second line of 50.00 +
--   10.50 raises it to 166.50; deleting the first leaves 60.50.
--
-- DAME_NUMFACTURA_HONORARIO (FECHADESDE, FECHAHASTA) -> NUMERO: one series per year (the year of
-- FECHADESDE; the callers pass 1 January to 31 December of it). The year's row of HONORARIO_NUMERACION is locked in the caller's transaction
-- (an update; another workstation's update meets a lock conflict until this one commits, and
-- retries); the answer is one above the greater of that counter and the highest number stored
-- that year, and the counter moves to it in the same transaction, so a run rolled back gives
-- its numbers back and a deleted invoice's number is never handed again.
--   Counter 5 and stored numbers "00003", "00006" in 2026: NUMERO "7", counter 7. The invoice
--   "00007" deleted and committed: the next call gives "8".
-- A number typed in the editor is kept unique per year by IX_HONORARIO_FACTURAS_NUMERO.

CREATE TABLE HONORARIO_REMESA (
    REMESA        INTEGER NOT NULL PRIMARY KEY,
    TEXTOREMESA   VARCHAR(50),
    FECHAFACTURA  DATE,
    FECHAEMISION  DATE,
    FECHACARGO    DATE,
    APLICADA      VARCHAR(1)
);

-- Deleting a remittance frees its invoices.
ALTER TABLE HONORARIO_FACTURAS ADD CONSTRAINT FK_HONORARIO_FACTURAS_REMESA
    FOREIGN KEY (REMESA) REFERENCES HONORARIO_REMESA (REMESA) ON DELETE SET NULL;

CREATE UNIQUE INDEX IX_HONORARIO_FACTURAS_NUMERO ON HONORARIO_FACTURAS
    COMPUTED BY (EXTRACT(YEAR FROM FECHAFACTURA) || '/' || TRIM(NUMEROFACTURA));

CREATE DESCENDING INDEX IX_HONORARIO_FACTURAS_NUMDESC ON HONORARIO_FACTURAS
    COMPUTED BY (EXTRACT(YEAR FROM FECHAFACTURA) || '/' || TRIM(NUMEROFACTURA));

CREATE INDEX IX_HONORARIO_CONCEPTOS_FACTURA ON HONORARIO_CONCEPTOS (CODFACTURA);

CREATE SEQUENCE GEN_HONORARIO_FACTURAS_ID;
CREATE SEQUENCE GEN_HONORARIO_REMESA;
CREATE SEQUENCE GEN_HONORARIO_CONCEPTO;

CREATE TABLE HONORARIO_NUMERACION (
    ANIO    INTEGER NOT NULL PRIMARY KEY,
    NUMERO  INTEGER DEFAULT 0 NOT NULL
);

-- The tax agency's answer of the other register (QR of an accepted record); nothing writes it
-- yet, so the joins read NULL.
CREATE TABLE TICKETBAI_RESULTADO (
    CODFACTURA  INTEGER NOT NULL PRIMARY KEY
                REFERENCES HONORARIO_FACTURAS (CODFACTURA) ON DELETE CASCADE,
    CODIGOQR    VARCHAR(1000)
);

-- The routines this script defined now live in their own files, under rutinas/.
