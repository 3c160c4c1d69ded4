-- Every owner of a community has an attendance row in each of its meetings and a vote row on
-- each agenda item, also an owner who joins after the meeting was stored; the attendance rows
-- list each owner's properties with the sum of their coefficients, and the vote rows follow.
--
-- ASAMBLEA_ALTA_PROPIETARIO (CODCLIENTE): gives the owner, in every meeting of its community
-- where it has none, the attendance row (APEYNOM, NIF, COEFICIENTE = the sum of the owner's
-- properties' coefficients in the community, ASISTE "N", no proxy), and on every item of those
-- meetings where it has none a vote row ("-", with the attendance's properties and coefficient).
-- Run by the owners' table when an owner is stored or moved to another community, and once here
-- for the owners stored before.
--   A meeting with items 1 and 2; owner E joins the community later: E gets one attendance row
--   and two vote rows "-".
--
-- ASAMBLEA_PROPIEDADES (CODASAMBLEA, MARCAR_DEUDORES): for every attendance row of the meeting,
-- from the owner's properties in the meeting's community ordered by CODIGOFINCA: DEPARTAMENTOS =
-- their DEPARTAMENTO joined by "," (blank ones left out; null without any), cut to 900
-- characters; CODINMUEBLE = the CODIGOFINCA of the first one listed; COEFICIENTE = the sum of the
-- coefficients of the properties listed; DEUDA "*" when MARCAR_DEUDORES is "S" and one of them is
-- among this meeting's debtors (ASAMBLEA_PENDIENTES), else null. The owner's vote rows of the
-- meeting take DEPARTAMENTO = the first 100 characters of DEPARTAMENTOS and the same
-- COEFICIENTE, so the results by coefficient and the signature sheets add up.
--   Owner A with 1A (number 3, 10.5) and 2B (number 1, 2.25) -> "2B,1A", 1, 12.75; after 2B is
--   sold to B: A "1A", 3, 10.5 and B gains "2B" and 2.25 on its rows.
--
-- COPIAR_ASAMBLEA also gives the copy's attendance rows and votes their properties this way.

SET TERM ^ ;

APLICAR RUTINA procedimientos/ASAMBLEA_ALTA_PROPIETARIO^

EXECUTE BLOCK AS
DECLARE VARIABLE CLIENTE INTEGER;
BEGIN
    FOR SELECT DISTINCT C.CODIGO FROM CLIENTES C JOIN ASAMBLEA A ON A.CODCOMUNIDAD = C.CODCOMUNIDAD
        INTO :CLIENTE
    DO EXECUTE PROCEDURE ASAMBLEA_ALTA_PROPIETARIO :CLIENTE;
END^

SET TERM ; ^

-- The routines this script defined now live in their own files, under rutinas/.
