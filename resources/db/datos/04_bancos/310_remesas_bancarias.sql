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
UPDATE VOLUNTA SET CODREMESA_BANCARIA = NULL WHERE CODREMESA_BANCARIA IS NOT NULL;

ALTER TABLE VOLUNTA ADD CONSTRAINT FK_VOLUNTA_REMESA_BANCARIA
    FOREIGN KEY (CODREMESA_BANCARIA) REFERENCES REMESAS_BANCARIAS (CODIGO);

CREATE EXCEPTION E_AGRUPADA_CERRADA
    'La fecha es incorrecta, existe una liquidación de ejercicio cerrada con fecha posterior.';

SET TERM ^ ;

CREATE OR ALTER PROCEDURE SP_REMESASBANCARIAS
RETURNS (ID INTEGER)
AS
BEGIN
    ID = NEXT VALUE FOR GEN_REMESAS_BANCARIAS;
    SUSPEND;
END^

CREATE OR ALTER PROCEDURE COBRO_DOMICILIADO (
    RECIBO INTEGER,
    CARGO DATE,
    MAQUINA VARCHAR(50) = NULL)
AS
DECLARE VARIABLE PENDIENTE NUMERIC(18,4);
DECLARE VARIABLE CUENTA INTEGER;
DECLARE VARIABLE TEXTO VARCHAR(60);
BEGIN
    SELECT ROUND(COALESCE(EUROIMPORTE, 0) - COALESCE(AEUROIMPORTE, 0), 2), CODCUENTACOBRO
    FROM VOLUNTA
    WHERE CODRECAUDACION = :RECIBO
      AND TRIM(COALESCE(BANCO, '')) <> ''
      AND COALESCE(EUROIMPORTE, 0) > 0
      AND TRUNC(COALESCE(EUROIMPORTE, 0) * 100) > TRUNC(COALESCE(AEUROIMPORTE, 0) * 100)
      AND (FECHABAJA IS NULL OR FECHABAJA <= DATE '1900-04-09')
    INTO :PENDIENTE, :CUENTA;
    IF (PENDIENTE IS NULL OR PENDIENTE <= 0) THEN EXIT;
    TEXTO = 'Cobro domiciliado,Fecha Cargo: '
        || LPAD(EXTRACT(DAY FROM CARGO), 2, '0') || '/'
        || LPAD(EXTRACT(MONTH FROM CARGO), 2, '0') || '/'
        || EXTRACT(YEAR FROM CARGO);
    EXECUTE PROCEDURE DARCOBRO :RECIBO, CAST(:CARGO AS TIMESTAMP), :PENDIENTE, :CUENTA;
    EXECUTE PROCEDURE SPVOLUNTA_HISTORICO :RECIBO, CURRENT_TIMESTAMP, :MAQUINA, :TEXTO, :PENDIENTE;
END^

-- The batch's collection on the same one receipt's step.
CREATE OR ALTER PROCEDURE DARCOBRODOMI (
    DEVOLUCION CHAR(1),
    CODREMESA INTEGER,
    MAQUINA VARCHAR(50) = NULL)
AS
DECLARE VARIABLE APLICADO CHAR(1);
DECLARE VARIABLE CARGO DATE;
DECLARE VARIABLE EXISTE INTEGER;
DECLARE VARIABLE RECIBO INTEGER;
BEGIN
    EXISTE = 0;
    FOR SELECT 1, APLICADO_DOMI, FECHACARGO FROM REMESAS
        WHERE CODREMESAS = :CODREMESA
        WITH LOCK
        INTO :EXISTE, :APLICADO, :CARGO
    DO BEGIN END
    IF (EXISTE = 0) THEN EXIT;
    IF (COALESCE(APLICADO, 'N') = 'S') THEN EXCEPTION E_REMESA_APLICADA;
    IF (CARGO IS NULL) THEN CARGO = CURRENT_DATE;
    FOR SELECT CODRECAUDACION FROM VOLUNTA WHERE CODREMESAS = :CODREMESA ORDER BY CODRECAUDACION
        INTO :RECIBO
    DO
        EXECUTE PROCEDURE COBRO_DOMICILIADO :RECIBO, :CARGO, :MAQUINA;
    UPDATE REMESAS SET APLICADO_DOMI = 'S' WHERE CODREMESAS = :CODREMESA;
END^

CREATE OR ALTER PROCEDURE DARCOBRODOMI_AGRUPADA (
    CODREMESA_BANCARIA INTEGER,
    MAQUINA VARCHAR(50) = NULL)
AS
DECLARE VARIABLE APLICADO CHAR(1);
DECLARE VARIABLE CARGO DATE;
DECLARE VARIABLE EXISTE INTEGER;
DECLARE VARIABLE RECIBO INTEGER;
DECLARE VARIABLE NOMBRE VARCHAR(60);
BEGIN
    EXISTE = 0;
    FOR SELECT 1, APLICADO_DOMI, FECHACARGO FROM REMESAS_BANCARIAS
        WHERE CODIGO = :CODREMESA_BANCARIA
        WITH LOCK
        INTO :EXISTE, :APLICADO, :CARGO
    DO BEGIN END
    IF (EXISTE = 0) THEN EXIT;
    IF (COALESCE(APLICADO, 'N') = 'S') THEN EXCEPTION E_REMESA_APLICADA;
    IF (CARGO IS NULL) THEN CARGO = CURRENT_DATE;

    FOR SELECT FIRST 1 C.NOMBRE FROM COMUNIDAD C
        WHERE EXISTS (SELECT 1 FROM VOLUNTA V WHERE V.CODREMESA_BANCARIA = :CODREMESA_BANCARIA
                                                AND V.CODCOMUNIDAD = C.CODIGO)
          AND EXISTS (SELECT 1 FROM LIQUIDACIONES L WHERE L.CODCOMUNIDAD = C.CODIGO
                                                      AND L.CERRADA = 'S' AND L.FECHAFIN >= :CARGO)
        ORDER BY C.NOMBRE
        INTO :NOMBRE
    DO EXCEPTION E_AGRUPADA_CERRADA
        'La fecha es incorrecta, existe una liquidación de ejercicio cerrada con fecha posterior. Comunidad: '
        || TRIM(NOMBRE);

    FOR SELECT CODRECAUDACION FROM VOLUNTA
        WHERE CODREMESA_BANCARIA = :CODREMESA_BANCARIA
        ORDER BY CODRECAUDACION
        INTO :RECIBO
    DO
        EXECUTE PROCEDURE COBRO_DOMICILIADO :RECIBO, :CARGO, :MAQUINA;

    UPDATE REMESAS R SET R.APLICADO_DOMI = 'S'
    WHERE EXISTS (SELECT 1 FROM VOLUNTA V WHERE V.CODREMESAS = R.CODREMESAS
                                            AND V.CODREMESA_BANCARIA = :CODREMESA_BANCARIA);
    UPDATE REMESAS_BANCARIAS SET APLICADO_DOMI = 'S' WHERE CODIGO = :CODREMESA_BANCARIA;
END^

CREATE OR ALTER PROCEDURE BORRA_REMESAS_SIN_USO
AS
DECLARE VARIABLE REMESA INTEGER;
BEGIN
    FOR SELECT R.CODREMESAS FROM REMESAS R
        WHERE NOT EXISTS (SELECT 1 FROM VOLUNTA V WHERE V.CODREMESAS = R.CODREMESAS)
          AND NOT EXISTS (SELECT 1 FROM LIQUIDACIONES_VOLUNTA L WHERE L.CODREMESAS = R.CODREMESAS)
          AND NOT EXISTS (SELECT 1 FROM COMUN_CUENTASCLIENTEMVTO M WHERE M.CODREMESAS = R.CODREMESAS)
          AND NOT EXISTS (SELECT 1 FROM COMUN_CUENTASCLIENTEMVTOAUX A WHERE A.CODREMESAS = R.CODREMESAS)
        INTO :REMESA
    DO BEGIN
        DELETE FROM REMESAS WHERE CODREMESAS = :REMESA;
        WHEN ANY DO BEGIN END
    END
END^

SET TERM ; ^
