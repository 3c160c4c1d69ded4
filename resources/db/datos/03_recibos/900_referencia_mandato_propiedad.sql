-- A property with a direct-debit account always has a mandate reference (REFDOMICI), so that
-- every debit of its receipts names a mandate.
--
-- Rule: when a property is stored with an account (its own, its tenant's or a foreign one) and
-- without a reference (none, blanks or only zeros), it keeps the reference it had, or else takes
-- a new one from the procedure REFDOMICI (the one a receipt's change of account uses). When a
-- property gets its first reference this way or typed, its receipts that are still pending and
-- have no reference take it: the owner's as it stands, the tenant's (addressed to the tenant's
-- name) multiplied by 10000 and padded with zeros to eleven digits, as the issue of a tenant's
-- receipt writes it (left without one when it does not fit, so that the bank file names it).
--
-- Worked example: property 10 with no reference is given bank 2100; REFDOMICI hands 57, so the
-- property's REFDOMICI is '57'; its pending owner receipt without reference takes '57', its
-- pending tenant receipt '00000570000', and a receipt already paid keeps none.

SET TERM ^ ;

CREATE OR ALTER TRIGGER INMUEBLES_REFDOMICI_BIU FOR INMUEBLES ACTIVE BEFORE INSERT OR UPDATE POSITION 20
AS
DECLARE VARIABLE REF INTEGER;
BEGIN
    IF ((TRIM(COALESCE(NEW.BANCO, '')) <> '' OR TRIM(COALESCE(NEW.INQ_BANCO, '')) <> ''
         OR TRIM(COALESCE(NEW.DOMICILIACION_AMERICA, '')) <> '')
        AND TRIM(LEADING '0' FROM TRIM(COALESCE(NEW.REFDOMICI, ''))) = '') THEN
    BEGIN
        IF (UPDATING AND TRIM(LEADING '0' FROM TRIM(COALESCE(OLD.REFDOMICI, ''))) <> '') THEN
            NEW.REFDOMICI = OLD.REFDOMICI;
        ELSE
        BEGIN
            EXECUTE PROCEDURE REFDOMICI RETURNING_VALUES :REF;
            NEW.REFDOMICI = REF;
        END
    END
END^

CREATE OR ALTER TRIGGER INMUEBLES_REFDOMICI_AU FOR INMUEBLES ACTIVE AFTER UPDATE POSITION 20
AS
DECLARE VARIABLE INQUILINO VARCHAR(11);
BEGIN
    IF (TRIM(LEADING '0' FROM TRIM(COALESCE(OLD.REFDOMICI, ''))) <> ''
        OR TRIM(LEADING '0' FROM TRIM(COALESCE(NEW.REFDOMICI, ''))) = '') THEN EXIT;
    INQUILINO = NULL;
    IF (TRIM(NEW.REFDOMICI) SIMILAR TO '[0-9]{1,11}') THEN
        IF (CAST(TRIM(NEW.REFDOMICI) AS BIGINT) <= 9999999) THEN
            INQUILINO = LPAD(CAST(CAST(TRIM(NEW.REFDOMICI) AS BIGINT) * 10000 AS VARCHAR(11)), 11, '0');
    UPDATE VOLUNTA V
    SET V.REFDOMICI = IIF(TRIM(COALESCE(NEW.INQ_APEYNOM, '')) <> '' AND V.APEYNOM = NEW.INQ_APEYNOM,
                          :INQUILINO, NEW.REFDOMICI)
    WHERE V.CODCOMUNIDAD = NEW.CODCOMUNIDAD
      AND TRIM(LEADING '0' FROM TRIM(COALESCE(V.REFDOMICI, ''))) = ''
      AND (V.FECHABAJA IS NULL OR V.FECHABAJA <= DATE '1900-04-09')
      AND TRUNC(COALESCE(V.EUROIMPORTE, 0) * 100) > TRUNC(COALESCE(V.AEUROIMPORTE, 0) * 100)
      AND EXISTS (SELECT 1 FROM ATRIVAR_R R WHERE R.CODRECAUDACION = V.CODRECAUDACION
                  AND R.CODINMUEBLE = NEW.CODIGO);
END^

SET TERM ; ^
