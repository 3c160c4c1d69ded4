-- CALCULAR_COEFICIENTES (CODCOMUNIDAD, CODPRESUPUESTO, SOLO_NUEVOS): for every group of the
-- budget shared by coefficient, the coefficients of the properties of its ticked property
-- types, in proportion to each property's own coefficient (INMUEBLES.COEFICIENTE), distributed
-- in ten-thousandths as REPARTIR_UNIDADES does.
--  * SOLO_NUEVOS "N" ("Calcular Coeficientes", asked for by the user): every coefficient of the
--    group is worked out again, adding up to 100.0000, and counts as computed (TECLEADO "N").
--    Rows of properties no longer in the group go. 20, 30 and 50 give 20.0000, 30.0000 and
--    50.0000; 20 and 30 alone give 40.0000 and 60.0000.
--  * SOLO_NUEVOS "S" (before printing the coefficients, nobody asked): a typed coefficient
--    (TECLEADO other than "N") of a property in the group stays as it is; the other properties
--    share what the typed ones leave of 100.0000 (nothing when they take it all), again by their
--    own coefficients; computed rows of properties no longer in the group go, typed ones stay.
--    20, 30 and 50 with 40 typed on the first: 40.0000, 22.5000 and 37.5000.
--  * A group whose properties to compute all have coefficient 0 gets no computed rows (its
--    quotas then take the property's own coefficient, and are refused while that is 0 too).

SET TERM ^ ;

CREATE OR ALTER PROCEDURE CALCULAR_COEFICIENTES (CODCOMUNIDAD INTEGER, CODPRESUPUESTO INTEGER,
    SOLO_NUEVOS CHAR(1) = 'N')
AS
DECLARE VARIABLE GRUPO INTEGER;
DECLARE VARIABLE SUMA BIGINT;
DECLARE VARIABLE TECLEADOS BIGINT;
DECLARE VARIABLE CONSERVAR SMALLINT;
DECLARE VARIABLE QUEDA BIGINT;
BEGIN
    CONSERVAR = IIF(SOLO_NUEVOS = 'S', 1, 0);
    FOR SELECT CODIGO FROM PRESUPUESTO_CONCEPTO
        WHERE CODCOMUNIDAD = :CODCOMUNIDAD AND CODPRESUPUESTO = :CODPRESUPUESTO AND COEFICIENTE = 'S'
        INTO :GRUPO
    DO
    BEGIN
        DELETE FROM REPARTO_TRABAJO;
        INSERT INTO REPARTO_TRABAJO (CODINMUEBLE, CODIGOFINCA, PESO)
        SELECT I.CODIGO, I.CODIGOFINCA, CAST(COALESCE(I.COEFICIENTE, 0) * 10000 AS BIGINT)
        FROM INMUEBLES I
        JOIN PRESUPUESTO_CONCEPTOGRUPO G
          ON G.CODCOMUNIDAD = I.CODCOMUNIDAD AND G.CODPRESUPUESTO = :CODPRESUPUESTO
         AND G.CODCONCEPTO = :GRUPO AND G.CODTIPOFINCA = I.CODTIPOFINCA AND G.AFECTADO = 'S'
        WHERE I.CODCOMUNIDAD = :CODCOMUNIDAD;
        TECLEADOS = 0;
        IF (CONSERVAR = 1) THEN
        BEGIN
            -- The typed coefficients of the group's properties keep their share.
            SELECT COALESCE(SUM(CAST(PC.COEFICIENTE * 10000 AS BIGINT)), 0)
            FROM PRESUPUESTO_COEFICIENTES PC
            WHERE PC.CODPRESUPUESTO = :CODPRESUPUESTO AND PC.CODCOMUNIDAD = :CODCOMUNIDAD
              AND PC.CODCONCEPTO = :GRUPO AND PC.TECLEADO IS DISTINCT FROM 'N'
              AND EXISTS (SELECT 1 FROM REPARTO_TRABAJO R WHERE R.CODINMUEBLE = PC.CODINMUEBLE)
            INTO :TECLEADOS;
            DELETE FROM REPARTO_TRABAJO R
            WHERE EXISTS (SELECT 1 FROM PRESUPUESTO_COEFICIENTES PC
                          WHERE PC.CODPRESUPUESTO = :CODPRESUPUESTO AND PC.CODCOMUNIDAD = :CODCOMUNIDAD
                            AND PC.CODCONCEPTO = :GRUPO AND PC.CODINMUEBLE = R.CODINMUEBLE
                            AND PC.TECLEADO IS DISTINCT FROM 'N');
        END
        SELECT COALESCE(SUM(MAXVALUE(PESO, 0)), 0) FROM REPARTO_TRABAJO INTO :SUMA;
        DELETE FROM PRESUPUESTO_COEFICIENTES PC
        WHERE PC.CODPRESUPUESTO = :CODPRESUPUESTO AND PC.CODCOMUNIDAD = :CODCOMUNIDAD
          AND PC.CODCONCEPTO = :GRUPO
          AND (:CONSERVAR = 0 OR PC.TECLEADO IS NOT DISTINCT FROM 'N')
          AND (:SUMA = 0 OR NOT EXISTS (SELECT 1 FROM REPARTO_TRABAJO R WHERE R.CODINMUEBLE = PC.CODINMUEBLE));
        IF (SUMA > 0) THEN
        BEGIN
            QUEDA = MAXVALUE(1000000 - TECLEADOS, 0);
            EXECUTE PROCEDURE REPARTIR_UNIDADES(:QUEDA);
            MERGE INTO PRESUPUESTO_COEFICIENTES PC
            USING REPARTO_TRABAJO R
            ON PC.CODPRESUPUESTO = :CODPRESUPUESTO AND PC.CODCOMUNIDAD = :CODCOMUNIDAD
               AND PC.CODCONCEPTO = :GRUPO AND PC.CODINMUEBLE = R.CODINMUEBLE
            WHEN MATCHED THEN UPDATE SET COEFICIENTE = R.PARTE / 10000.0000, TECLEADO = 'N'
            WHEN NOT MATCHED THEN INSERT (CODPRESUPUESTO, CODCOMUNIDAD, CODCONCEPTO, CODINMUEBLE, COEFICIENTE, TECLEADO)
                VALUES (:CODPRESUPUESTO, :CODCOMUNIDAD, :GRUPO, R.CODINMUEBLE, R.PARTE / 10000.0000, 'N');
        END
    END
END^

SET TERM ; ^
