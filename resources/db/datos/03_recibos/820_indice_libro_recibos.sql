-- The receipts ledger lists a community's receipts by issue date (then key): this index lets the
-- server hand over its first screen by walking the index instead of sorting every receipt of the
-- community first.
CREATE INDEX IX_VOLUNTA_COMUNIDAD_EMISION ON VOLUNTA (CODCOMUNIDAD, FECHAEMISION, CODRECAUDACION);
