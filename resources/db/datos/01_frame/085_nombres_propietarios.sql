-- The owners' search by name walks the owners whose name holds the typed text in the order of
-- their names, as the owners' lists show them, and stops once a screen is filled, wherever in
-- that order the matches lie.
--
-- CLIENTES_APEYNOM_NGRAMAS: one row per owner and every character, pair and trigram of its name
-- (LARGO 1, 2 or 3 and NGRAMA as stored, each once), with the name itself beside it. Its key
-- (LARGO, NGRAMA, APEYNOM, CODIGO) gives the owners of one n-gram in name order. LARGO tells
-- 'A' from 'A ' and 'A  ', which a comparison of texts takes as equal. The names' trigrams
-- leave CLIENTES_TRIGRAMAS (its rows of CAMPO 'A'), whose other columns stay as they are.
--
-- CLIENTES_APEYNOM_EN_ORDEN (LARGO, N1, N2, N3, N4): the owners whose name has those n-grams,
-- in name order, read from those rows (see its file).
--
-- CLIENTES_APEYNOM_NGRAMAS_CAMBIO (CODIGO, ANTES, DESPUES): the owner's rows of the name ANTES
-- go and those of DESPUES come (a null name has none); a name left as it was touches nothing.
-- Every row of a renamed owner is written again, as the name is part of its key.
--
-- Brought in: the rows of every owner stored before.

CREATE TABLE CLIENTES_APEYNOM_NGRAMAS (
    LARGO                     SMALLINT NOT NULL,
    NGRAMA                    VARCHAR(3) NOT NULL,
    APEYNOM                   VARCHAR(50) NOT NULL,
    CODIGO                    INTEGER NOT NULL,
    CONSTRAINT PK_CLIENTES_APEYNOM_NGRAMAS PRIMARY KEY (LARGO, NGRAMA, APEYNOM, CODIGO)
);

SET TERM ^ ;

APLICAR RUTINA procedimientos/CLIENTES_APEYNOM_NGRAMAS_CAMBIO^

EXECUTE BLOCK AS
DECLARE VARIABLE CODIGO INTEGER;
DECLARE VARIABLE APEYNOM VARCHAR(50);
BEGIN
    FOR SELECT CODIGO, APEYNOM FROM CLIENTES INTO :CODIGO, :APEYNOM
    DO
        EXECUTE PROCEDURE CLIENTES_APEYNOM_NGRAMAS_CAMBIO :CODIGO, NULL, :APEYNOM;
END^

SET TERM ; ^

DELETE FROM CLIENTES_TRIGRAMAS WHERE CAMPO = 'A';
