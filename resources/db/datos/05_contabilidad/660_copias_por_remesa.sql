-- A closing's copies of the receipts by their batch: whether a batch lies in a closed period,
-- and whether an empty batch may go, is looked up among the copies of that batch alone (there
-- was no index on the column, so every copy of the office was read).
CREATE INDEX IX_LIQ_VOLUNTA_REMESA ON LIQUIDACIONES_VOLUNTA (CODREMESAS);
