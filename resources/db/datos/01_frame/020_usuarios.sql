-- The office staff who log in, and their permission flags ("S" forbids; VER_TODAS_LAS_AGENDAS
-- "S" allows seeing every user's agenda). CONTRASENA holds the salted hash with its scheme,
-- cost and salt, never the typed password.

CREATE TABLE USUARIOS (
    CODIGO                          SMALLINT NOT NULL PRIMARY KEY,
    USUARIO                         VARCHAR(20) NOT NULL,
    CONTRASENA                      VARCHAR(160),
    PROHIBIR_ELIMINAR_COMU          D_SINO NOT NULL,
    PROHIBIR_ELIMINAR_PROPI         D_SINO NOT NULL,
    PROHIBIR_ELIMINAR_RECIBO        D_SINO NOT NULL,
    PROHIBIR_ELIMINAR_GASTO         D_SINO NOT NULL,
    PROHIBIR_ELIMINAR_CONSUMO       D_SINO NOT NULL,
    PROHIBIR_ELIMINAR_PAGOS         D_SINO NOT NULL,
    PROHIBIR_DAR_PAGOS              D_SINO NOT NULL,
    PROHIBIR_MODIFICAR_DIVISION     D_SINO NOT NULL,
    PROHIBIR_MODIFICAR_PRESU        D_SINO NOT NULL,
    PROHIBIR_MODIFICAR_TABL_IMPORTE D_SINO NOT NULL,
    PROHIBIR_ENTRAR_USUARIOS        D_SINO NOT NULL,
    PROHIBIR_HONORARIOS             D_SINO NOT NULL,
    PROHIBIR_COMU_INAC              D_SINO NOT NULL,
    VER_TODAS_LAS_AGENDAS           D_SINO NOT NULL,
    CONSTRAINT UQ_USUARIOS_USUARIO UNIQUE (USUARIO)
);

CREATE SEQUENCE GEN_USUARIOS;

-- The routines this script defined now live in their own files, under rutinas/.
