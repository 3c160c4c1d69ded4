-- Four indexes repeat the ones that the foreign keys on the same columns already keep
-- (FK_VOLUNTA_CLIENTE, FK_VOLUNTA_REMESA, FK_ATRIVAR_R_RECIBO, FK_ATRIVAR_R_INMUEBLE): the
-- optimizer has the same choices without them, and every receipt and line issued writes two
-- index entries fewer.
DROP INDEX IX_VOLUNTA_CLIENTE;
DROP INDEX IX_VOLUNTA_REMESA;
DROP INDEX IX_ATRIVAR_R_RECIBO;
DROP INDEX IX_ATRIVAR_R_INMUEBLE;
