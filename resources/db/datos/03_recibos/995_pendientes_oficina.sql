-- The office's pending receipts by an index of their own: the listing of every community's
-- pending receipts otherwise read every receipt the office ever issued to find the few still
-- owed. The expression is the listing's own test (ReglasListados: CondicionIndicePendiente),
-- written the same way so that the engine matches them; a receipt moves out of it when it is
-- paid in full or cancelled.
CREATE INDEX IX_VOLUNTA_PENDIENTE ON VOLUNTA COMPUTED BY
    (IIF(TRUNC(COALESCE(EUROIMPORTE, 0) * 100) > TRUNC(COALESCE(AEUROIMPORTE, 0) * 100) AND FECHABAJA IS NULL, 1, 0));
