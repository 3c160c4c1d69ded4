-- The payments on account of one owner are read by the owner alone (their balance for the
-- receipt at the desk, and the payments on account a receipt is paid from, oldest first, in
-- EJECUTA_COMPENSACION2): the index of the table leads with the community, so each of those
-- reads went through every payment on account of the database. This one leads with the owner.
CREATE INDEX IX_COMPENSACIONES_TITULAR ON COMPENSACIONES (CODPROPIETARIO);
