-- The owners' live search ("contains") reaches the few owners whose text holds the typed one
-- through an index of their texts instead of reading every owner.
--
-- CLIENTES_TRIGRAMAS: one row per owner, searched column and trigram (three consecutive
-- characters of the column's value, exactly as stored: the search compares characters as they
-- are, so case and accents stay). CAMPO names the column: A APEYNOM, N NIF, T TEL, F FAX,
-- M MAIL. An owner whose column contains a text of three or more characters has a row for every
-- trigram of that text, so the owners that have them all include every match. A trigram that
-- appears several times in one value has one row. Each row is its owner's own: two workstations
-- that store different owners never write the same row.
--
-- CLIENTES_TRIGRAMAS_CAMBIO (CODIGO, CAMPO, ANTES, DESPUES): the owner's rows of that column go
-- from the trigrams of ANTES to those of DESPUES (null or shorter than three characters: none);
-- only the trigrams that differ are deleted or inserted.
--   'GARCIA ANA' -> 'GARCIA ANAS': only 'NAS' is inserted; 'ANA' appears once; 'AB' has none.
--
-- CLIENTES_TRIGRAMAS_AIUD (on CLIENTES): an owner stored, changed (each of the five columns
-- that changed, or all when its CODIGO changed) or deleted takes its rows along.
--
-- Brought in: the rows of every owner stored before.

CREATE TABLE CLIENTES_TRIGRAMAS (
    CAMPO                     CHAR(1) NOT NULL,
    TRIGRAMA                  VARCHAR(3) NOT NULL,
    CODIGO                    INTEGER NOT NULL,
    CONSTRAINT PK_CLIENTES_TRIGRAMAS PRIMARY KEY (CAMPO, TRIGRAMA, CODIGO)
);

SET TERM ^ ;

APLICAR RUTINA procedimientos/CLIENTES_TRIGRAMAS_CAMBIO^

EXECUTE BLOCK AS
DECLARE VARIABLE CODIGO INTEGER;
DECLARE VARIABLE APEYNOM VARCHAR(50);
DECLARE VARIABLE NIF VARCHAR(15);
DECLARE VARIABLE TEL VARCHAR(25);
DECLARE VARIABLE FAX VARCHAR(15);
DECLARE VARIABLE MAIL VARCHAR(60);
BEGIN
    FOR SELECT CODIGO, APEYNOM, NIF, TEL, FAX, MAIL FROM CLIENTES
        INTO :CODIGO, :APEYNOM, :NIF, :TEL, :FAX, :MAIL
    DO BEGIN
        EXECUTE PROCEDURE CLIENTES_TRIGRAMAS_CAMBIO :CODIGO, 'A', NULL, :APEYNOM;
        EXECUTE PROCEDURE CLIENTES_TRIGRAMAS_CAMBIO :CODIGO, 'N', NULL, :NIF;
        EXECUTE PROCEDURE CLIENTES_TRIGRAMAS_CAMBIO :CODIGO, 'T', NULL, :TEL;
        EXECUTE PROCEDURE CLIENTES_TRIGRAMAS_CAMBIO :CODIGO, 'F', NULL, :FAX;
        EXECUTE PROCEDURE CLIENTES_TRIGRAMAS_CAMBIO :CODIGO, 'M', NULL, :MAIL;
    END
END^

SET TERM ; ^
