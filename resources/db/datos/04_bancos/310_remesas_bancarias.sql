-- Grouped bank remittances: for one charge date, the pending direct-debited receipts of several
-- communities' batches handed to the bank in one presentation. A receipt included carries the
-- grouped remittance's code in VOLUNTA.CODREMESA_BANCARIA (a grouped remittance that receipts
-- still carry cannot be deleted).
--
-- SP_REMESASBANCARIAS -> ID: the next key.
--
-- DARCOBRODOMI_AGRUPADA (CODREMESA_BANCARIA, MAQUINA): the collections of a grouped remittance,
-- on DARCOBRODOMI's rule, in one unit: the group row is locked (a second workstation waits for
-- nothing: it gets the lock conflict, or after the first one's commit the group applied);
-- an applied group is refused with E_REMESA_APLICADA; a contained community with a closed
-- settlement ending on or after the group's FECHACARGO is refused with E_AGRUPADA_CERRADA,
-- whose text names the community. Then exactly the receipts that carry the grouped code, have
-- a bank and are pending in whole cents (TRUNC(EUROIMPORTE * 100) > TRUNC(AEUROIMPORTE * 100))
-- are collected for their pending amount rounded to cents, dated FECHACARGO, into each
-- receipt's CODCUENTACOBRO, each with its history line "Cobro domiciliado,Fecha Cargo:
-- dd/mm/yyyy". A receipt added to a contained batch after the grouping carries no code and is
-- not collected. Last, the contained batches and the group are marked applied.
--   A group charged 05/03/2024 holding receipt A (50.00, nothing paid) and receipt B (50.00,
--   20.00 paid) collects 50.00 into A and 30.00 into B; receipt C of the same batch without the
--   code stays at 0.00 paid.
--
-- COBRO_DOMICILIADO (RECIBO, CARGO, MAQUINA): one receipt's direct-debit collection, the step
-- DARCOBRODOMI and DARCOBRODOMI_AGRUPADA share (DARCOBRODOMI is re-created on it, unchanged in
-- what it does): a receipt with a bank, pending in whole cents and not withdrawn is collected.
--
-- BORRA_REMESAS_SIN_USO: deletes every batch (REMESAS) that no receipt, settlement receipt,
-- account movement or auxiliary movement refers to. A batch that cannot be deleted (another
-- workstation is filling it: its receipts are not visible yet but hold the row) is left.

CREATE TABLE REMESAS_BANCARIAS (
    CODIGO                    INTEGER NOT NULL PRIMARY KEY,
    TEXTO                     VARCHAR(100),
    FECHACARGO                DATE,
    FECHAEMISION              DATE,
    APLICADO_DOMI             CHAR(1) DEFAULT 'N',
    BANCO                     VARCHAR(9),
    PRESENTADOR_NIF           VARCHAR(15),
    PRESENTADOR_NOMBRE        VARCHAR(40),
    PRESENTADOR_BANCO         VARCHAR(4),
    PRESENTADOR_SUCURSAL      VARCHAR(4),
    PRESENTADOR_SUFIJO        VARCHAR(3)
);

CREATE SEQUENCE GEN_REMESAS_BANCARIAS;

-- No grouped remittance existed before this table: any code a receipt carries is stale.
APLICAR RUTINA procedimientos/SPPENDIENTE_SUMA;
APLICAR RUTINA disparadores/VOLUNTA_PENDIENTE_AIUD;

UPDATE VOLUNTA SET CODREMESA_BANCARIA = NULL WHERE CODREMESA_BANCARIA IS NOT NULL;

ALTER TABLE VOLUNTA ADD CONSTRAINT FK_VOLUNTA_REMESA_BANCARIA
    FOREIGN KEY (CODREMESA_BANCARIA) REFERENCES REMESAS_BANCARIAS (CODIGO);

CREATE EXCEPTION E_AGRUPADA_CERRADA
    'La fecha es incorrecta, existe una liquidación de ejercicio cerrada con fecha posterior.';

-- The routines this script defined now live in their own files, under rutinas/.
