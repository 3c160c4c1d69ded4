#pragma once
// A community of the size the closings are measured at, built inside the database (one
// EXECUTE BLOCK per table group, one transaction): properties by coefficient over two
// distribution groups, a receipt a month per property in 2024, each collected in two halves
// (the rows DARCOBRO writes), invoices of 2024 on two accounts each paid in three parts through
// DARCOBROGASTO, and an account opened before the year. Used by the process-kill test and by
// the closing benchmark.
#include "moduloDatos.h"
#include <QString>

struct TamanoCierre {
    int comunidad = 1;
    int fincas = 1000;
    int recibos = 12000;    // spread over the properties, a month each in turn
    int facturas = 2000;
};

inline void SembrarCierre(Tdm& t, const TamanoCierre& n) {
    const int c = n.comunidad;
    const int cuenta = c * 10 + 1;
    auto x = [&](const QString& sql) { t.datos.ejecutarDirecto(sql, t.transacion.handle()); };
    // The movements are written without their running balances, which are computed once at the
    // end, as the schema upgrade does.
    x("EXECUTE BLOCK AS DECLARE X INTEGER; BEGIN X = RDB$SET_CONTEXT('USER_TRANSACTION', 'MVTO_SIN_SALDOS', '1'); END");
    x(QString("INSERT INTO COMUNIDAD (CODIGO, NOMBRE, ACTIVA) VALUES (%1, 'COMUNIDAD GRANDE %1', 'S')").arg(c));
    x(QString("INSERT INTO TIPO_FINCA (CODIGO, CODCOMUNIDAD, DESCRIPCION) VALUES (%1, %2, 'VIVIENDA')").arg(c * 10).arg(c));
    for (const char* k : {"UPDATE OR INSERT INTO CONTA_CUENTAS (CUENTA, DESCRIPCION) VALUES ('6260000', 'LUZ') MATCHING (CUENTA)",
                          "UPDATE OR INSERT INTO CONTA_CUENTAS (CUENTA, DESCRIPCION) VALUES ('6220000', 'REPARACIONES') "
                          "MATCHING (CUENTA)",
                          "UPDATE OR INSERT INTO CONTA_CUENTAS (CUENTA, DESCRIPCION) VALUES ('7000000', 'CUOTAS') "
                          "MATCHING (CUENTA)"})
        x(k);
    x(QString("INSERT INTO COMUNIDAD_GRUPOS (CODCOMUNIDAD, CODIGO, DESCRIPCION, COEFICIENTE) VALUES (%1, 1, 'PORTAL', 'S')").arg(c));
    x(QString("INSERT INTO COMUNIDAD_GRUPOS (CODCOMUNIDAD, CODIGO, DESCRIPCION, COEFICIENTE) VALUES (%1, 2, 'TODOS', 'N')").arg(c));
    x(QString("INSERT INTO COMUNIDAD_CUENTAS (CODCOMUNIDAD, CUENTA, CODGRUPO) VALUES (%1, '6260000', 1)").arg(c));
    x(QString("INSERT INTO COMUNIDAD_CUENTAS (CODCOMUNIDAD, CUENTA, CODGRUPO) VALUES (%1, '6220000', 2)").arg(c));
    x(QString("INSERT INTO COMUN_CUENTASCLIENTE (CODIGO, CODCOMUNIDAD, IBAN, ALIAS, SALDO, FECHAINICIO) "
              "VALUES (%1, %2, 'ES91', 'PRINCIPAL', 5000, DATE '2023-01-01')").arg(cuenta).arg(c));
    // Property I (code C * 100000 + I): coefficient 1 + MOD(I, 4), its owner of the same code.
    x(QString("EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE K INTEGER; BEGIN WHILE (I <= %1) DO BEGIN "
              "K = %2 * 100000 + I; "
              "INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, APEYNOM, DIR, POB, PROVINCIA, PAIS) VALUES (:K, %2, "
              "'PROPIETARIO ' || :I, 'C/ MAYOR', 'SEVILLA', 'SEVILLA', 'ESPAÑA'); "
              "INSERT INTO INMUEBLES (CODIGO, CODCOMUNIDAD, CODIGOFINCA, DEPARTAMENTO, CODTIPOFINCA, COEFICIENTE, "
              "SALDO_INICIAL, CODCLIENTE) VALUES (:K, %2, :I, 'PISO ' || :I, %3, 1 + MOD(:I, 4), 0, :K); "
              "I = I + 1; END END")
          .arg(n.fincas).arg(c).arg(c * 10));
    // Receipt R of property 1 + MOD(R, fincas), month 1 + MOD(R, 12), 40 + MOD(R, 7) of fee.
    x(QString("EXECUTE BLOCK AS DECLARE R INTEGER = 1; DECLARE K INTEGER; DECLARE F DATE; DECLARE T NUMERIC(18,4); "
              "DECLARE CR INTEGER; BEGIN WHILE (R <= %1) DO BEGIN "
              "K = %2 * 100000 + 1 + MOD(R, %3); F = DATEADD(MOD(R, 12) MONTH TO DATE '2024-01-01'); T = 40 + MOD(R, 7); "
              "CR = %2 * 1000000 + R; "
              "INSERT INTO VOLUNTA (CODRECAUDACION, CODCOMUNIDAD, CODCLIENTE, APEYNOM, DEPARTAMENTO, REFRECIBO, "
              "FECHAEMISION, MESEMISION, ANOEMISION, EUROPRINCIPAL, EUROIVA, EUROIMPORTE) VALUES (:CR, %2, :K, "
              "'PROPIETARIO', 'PISO', :CR, :F, EXTRACT(MONTH FROM :F), 2024, :T, 0, :T); "
              "INSERT INTO ATRIVAR_R (CODTRIVAR_R, CODRECAUDACION, CODINMUEBLE, DESCONCEPTO, EUROIMPORTE) "
              "VALUES (:CR, :CR, :K, 'CUOTA', :T); "
              "INSERT INTO ATRIVAR_GASTOS (CODTRIVAR_R, CODGASTO, CUENTACONTABLE, DESCRIPCION, EUROIMPORTE) "
              "VALUES (:CR, 1, '7000000', 'CUOTA', :T); "
              "R = R + 1; END END")
          .arg(n.recibos).arg(c).arg(n.fincas));
    // Each collected in two halves, 5 and 20 days after issue, as DARCOBRO records a payment: the
    // collection (its movement by its trigger), then the item's paid part (its share of that
    // collection by its trigger), and the receipt's paid amount.
    const QString recibos = QString("BETWEEN %1 AND %2").arg(c * 1000000).arg(c * 1000000 + 999999);
    for (int dias : {5, 20}) {
        x(QString("INSERT INTO COBRO_BASE (CODRECAUDACION, FECHACOBRO, EUROIMPORTE, CODCUENTACOBRO, COMPENSACION) "
                  "SELECT CODRECAUDACION, CAST(DATEADD(%1 DAY TO FECHAEMISION) AS TIMESTAMP), EUROIMPORTE / 2, %2, 'N' "
                  "FROM VOLUNTA WHERE CODRECAUDACION %3 ORDER BY CODRECAUDACION").arg(dias).arg(cuenta).arg(recibos));
        x(QString("UPDATE ATRIVAR_GASTOS SET AEUROIMPORTE = EUROIMPORTE * %1 WHERE CODTRIVAR_R %2")
              .arg(dias == 5 ? "0.5" : "1").arg(recibos));
    }
    x(QString("UPDATE VOLUNTA SET AEUROIMPORTE = EUROIMPORTE, AEUROPRINCIPAL = EUROPRINCIPAL, AEUROIVA = 0 "
              "WHERE CODRECAUDACION %1").arg(recibos));
    // Invoice G: 30 + MOD(G, 50) on one of the two accounts, paid in three parts.
    x(QString("EXECUTE BLOCK AS DECLARE G INTEGER = 1; DECLARE CG INTEGER; DECLARE F DATE; DECLARE T NUMERIC(18,4); "
              "BEGIN WHILE (G <= %1) DO BEGIN "
              "CG = %2 * 1000000 + G; F = DATEADD(MOD(G, 360) DAY TO DATE '2024-01-01'); T = 30 + MOD(G, 50); "
              "INSERT INTO GASTOSINGRESOS (CODIGO, TIPO, DESCRIPCION, FECHAALTA, CODCOMUNIDAD, CUENTACONTABLE, "
              "EUROPRINCIPAL, EUROIVA, EUROIRPF, EUROIMPORTE) VALUES (:CG, 'GASTO', 'FACTURA', :F, %2, "
              "IIF(MOD(:G, 2) = 0, '6260000', '6220000'), :T, 0, 0, :T); "
              "EXECUTE PROCEDURE DARCOBROGASTO :CG, :F, 10, %3; "
              "EXECUTE PROCEDURE DARCOBROGASTO :CG, :F, 10, %3; "
              "EXECUTE PROCEDURE DARCOBROGASTO :CG, :F, :T - 20, %3; "
              "G = G + 1; END END")
          .arg(n.facturas).arg(c).arg(cuenta));
    x(QString("EXECUTE BLOCK AS DECLARE X INTEGER; BEGIN X = RDB$SET_CONTEXT('USER_TRANSACTION', 'MVTO_SIN_SALDOS', NULL); "
              "EXECUTE PROCEDURE ACTUALIZA_CUENTAS2 %1; END").arg(cuenta));
    t.transacion.commitRetaining();
}
