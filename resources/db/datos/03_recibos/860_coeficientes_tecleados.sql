-- Which coefficients of a budget the user typed: TECLEADO "S" for a coefficient typed in the
-- budget or coefficient windows, "N" for one CALCULAR_COEFICIENTES worked out. Rows from before
-- this column (NULL) count as typed, so that no value an office may have typed is recomputed.
ALTER TABLE PRESUPUESTO_COEFICIENTES ADD TECLEADO CHAR(1);
