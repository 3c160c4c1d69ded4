/*
 * Cierres extends the Contabilidad fixture with a year-end scenario. SetUp adds the three
 * properties and their owners, two distribution groups, bank account 9 and a 2023 income, then
 * commits. ejercicio adds the 2024 movements, and cerrar runs CrearCierre over a period. Tests
 * call ejercicio before cerrar when they need the movements. Invoices and receipts are written
 * straight into the tables, while collections and payments go through the database procedures in
 * cobrar and pagar.
 */
#pragma once
// The year-end closings' fixture: a small community whose year, worked out by hand, holds every
// kind of movement, and the closing of a period through the closing's own rules.
#include "AyudaContabilidad.h"
#include "Procedimiento.h"
#include "ReglasLiquidaciones.h"
#include <ostream>
#include <tuple>

// Amounts read as text in the failure messages.
inline void PrintTo(const Money& m, std::ostream* os) { *os << m.toString(4).toStdString(); }

// Community 1: properties A (101, coefficient 50, dwelling), B (102, 30, dwelling) and C (103, 20,
// shop); group 1 by coefficient over dwellings, group 2 in equal parts over everything. Account 7
// holds 1,000.00 before 2024 (an income paid in 2023); account 9 opens on 01.06.2024 with 200.00.
class Cierres : public Contabilidad {
protected:
    void SetUp() override {
        // The base SetUp must run first, so that community 1 and bank accounts 7 and 8 exist
        // before pagar uses account 7.
        Contabilidad::SetUp();
        ejecutar("INSERT INTO CONTA_CUENTAS (CUENTA, DESCRIPCION) VALUES ('7590000', 'OTROS INGRESOS')");
        ejecutar("INSERT INTO TIPO_FINCA (CODIGO, CODCOMUNIDAD, DESCRIPCION) VALUES (1, 1, 'VIVIENDA')");
        ejecutar("INSERT INTO TIPO_FINCA (CODIGO, CODCOMUNIDAD, DESCRIPCION) VALUES (2, 1, 'LOCAL')");
        const struct {
            int cod, finca, tipo;
            const char *dep, *coef, *saldo;
        } fincas[] = {{101, 1, 1, "1A", "50", "10"}, {102, 2, 1, "1B", "30", "0"}, {103, 3, 2, "LOCAL", "20", "0"}};
        for (const auto& f : fincas) {
            ejecutar("INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, APEYNOM, DIR, POB, PROVINCIA, PAIS) "
                     "VALUES (:p1, 1, :p2, 'C/ MAYOR', 'SEVILLA', 'SEVILLA', 'ESPAÑA')",
                     {f.cod + 100, QString("DUEÑO %1").arg(f.dep)});
            ejecutar("INSERT INTO INMUEBLES (CODIGO, CODCOMUNIDAD, CODIGOFINCA, DEPARTAMENTO, CODTIPOFINCA, COEFICIENTE, "
                     "SALDO_INICIAL, CODCLIENTE) VALUES (:p1, 1, :p2, :p3, :p4, :p5, :p6, :p7)",
                     {f.cod, f.finca, f.dep, f.tipo, M(f.coef), M(f.saldo), f.cod + 100});
        }
        ejecutar("INSERT INTO COMUNIDAD_GRUPOS (CODCOMUNIDAD, CODIGO, DESCRIPCION, COEFICIENTE) VALUES (1, 1, 'PORTAL', 'S')");
        ejecutar("INSERT INTO COMUNIDAD_GRUPOS (CODCOMUNIDAD, CODIGO, DESCRIPCION, COEFICIENTE) VALUES (1, 2, 'TODOS', 'N')");
        // Updates the membership rows already present for community 1: only the shop (type 2) is
        // excluded from group 1, and every other group and type pair is marked affected.
        ejecutar("UPDATE COMUNIDAD_GRUPO_FINCAS SET AFECTADO = IIF(CODGRUPO = 1 AND CODTIPOFINCA = 2, 'N', 'S') "
                 "WHERE CODCOMUNIDAD = 1");
        // Invoices on 6260000 are shared through group 1, and those on 6220000 through group 2.
        ejecutar("INSERT INTO COMUNIDAD_CUENTAS (CODCOMUNIDAD, CUENTA, CODGRUPO) VALUES (1, '6260000', 1)");
        ejecutar("INSERT INTO COMUNIDAD_CUENTAS (CODCOMUNIDAD, CUENTA, CODGRUPO) VALUES (1, '6220000', 2)");
        ejecutar("INSERT INTO COMUN_CUENTASCLIENTE (CODIGO, CODCOMUNIDAD, IBAN, ALIAS, SALDO, FECHAINICIO) "
                 "VALUES (9, 1, 'ES00', 'CAJA', 200, DATE '2024-06-01')");
        // Incomes carry negative amounts, both in the invoice and in its payment.
        gasto(1, "INGRESO", "2023-12-01", "-1000", "7590000");
        pagar(1, QDate(2023, 12, 15), "-1000", 7);
        commit();
    }

    void gasto(int cod, const char* tipo, const char* fecha, const char* importe, const char* cuenta,
               QVariant finca = {}) {
        // The date arrives as text and is cast to DATE. finca is NULL by default, which leaves the
        // invoice without a property; otherwise it fills CODINMUEBLE.
        ejecutar("INSERT INTO GASTOSINGRESOS (CODIGO, TIPO, DESCRIPCION, FECHAALTA, CODCOMUNIDAD, CUENTACONTABLE, "
                 "EUROPRINCIPAL, EUROIVA, EUROIRPF, EUROIMPORTE, CODINMUEBLE) "
                 "VALUES (:p1, :p2, 'FACTURA', CAST(:p3 AS DATE), 1, :p4, :p5, 0, 0, :p5, :p6)",
                 {cod, tipo, fecha, cuenta, M(importe), finca});
    }
    // A receipt of the property with its items (account, description, amount).
    void recibo(int cod, int finca, std::initializer_list<std::tuple<const char*, const char*, const char*>> items) {
        // The total is the sum of the items; for receipt 3, 25 + 15 = 40. It becomes the receipt's
        // principal and amount and its single ATRIVAR_R line.
        Money total;
        for (const auto& i : items) total += Money::of(std::get<2>(i));
        ejecutar("INSERT INTO VOLUNTA (CODRECAUDACION, CODCOMUNIDAD, CODCLIENTE, APEYNOM, DEPARTAMENTO, REFRECIBO, "
                 "FECHAEMISION, MESEMISION, ANOEMISION, EUROPRINCIPAL, EUROIVA, EUROIMPORTE) "
                 "VALUES (:p1, 1, :p2, 'DUEÑO', 'PISO;1', :p3, DATE '2024-03-01', 3, 2024, :p4, 0, :p4)",
                 {cod, finca + 100, QString::number(cod), QVariant::fromValue(total)});
        ejecutar("INSERT INTO ATRIVAR_R (CODTRIVAR_R, CODRECAUDACION, CODINMUEBLE, DESCONCEPTO, EUROIMPORTE) "
                 "VALUES (:p1, :p1, :p2, 'CUOTA', :p3)",
                 {cod, finca, QVariant::fromValue(total)});
        // Items become ATRIVAR_GASTOS rows numbered 1, 2 and so on, in the order given.
        int n = 0;
        for (const auto& i : items)
            ejecutar("INSERT INTO ATRIVAR_GASTOS (CODTRIVAR_R, CODGASTO, CUENTACONTABLE, DESCRIPCION, EUROIMPORTE) "
                     "VALUES (:p1, :p2, :p3, :p4, :p5)",
                     {cod, ++n, std::get<0>(i), std::get<1>(i), M(std::get<2>(i))});
    }

    // Every kind of movement in 2024, and an expense payment after its end.
    void ejercicio() {
        // Receipts 1 to 3 are for 100, 60 and 40, all issued on 2024-03-01 by the recibo helper.
        recibo(1, 101, {{"7000000", "CUOTA", "100"}});
        recibo(2, 102, {{"7000000", "CUOTA", "60"}});
        recibo(3, 103, {{"7000000", "CUOTA", "25"}, {"7000001", "DERRAMA", "15"}});
        cobrar(1, QDate(2024, 3, 10), "100");
        cobrar(2, QDate(2024, 3, 10), "60");
        ejecutar("EXECUTE PROCEDURE ELIMINACOBRO 2, DATE '2024-04-01', 'S'");  // returned by the bank
        // Receipt 3 gets 20 of its 40, leaving 20 pending.
        cobrar(3, QDate(2024, 5, 1), "20");
        // A payment on account of 30 for owner 203 and property 103 into account 7, written
        // straight into the table.
        ejecutar("INSERT INTO COMPENSACIONES (CODIGO, CODCOMUNIDAD, CODPROPIETARIO, CODINMUEBLE, FECHAENTREGA, "
                 "IMPORTEENTREGA, SALDO, COMENTARIO, CODCUENTACOBRO) VALUES (1, 1, 203, 103, DATE '2024-07-01', 30, 30, "
                 "'A CUENTA', 7)");
        gasto(10, "GASTO", "2024-02-01", "121", "6260000");
        pagar(10, QDate(2024, 2, 1), "121", 7);
        gasto(11, "GASTO", "2024-09-01", "10", "6220000");
        gasto(12, "GASTO", "2024-10-01", "50", "6220000", 103);
        // Invoice 12 is paid only 20 of 50, from account 9, which opens on 2024-06-01 before this
        // payment.
        pagar(12, QDate(2024, 10, 1), "20", 9);
        gasto(13, "INGRESO", "2024-11-01", "-20", "7590000");
        // The income is paid into account 8, the only movement on that account.
        pagar(13, QDate(2024, 11, 15), "-20", 8);
        pagar(11, QDate(2025, 1, 10), "10", 7);
        commit();
    }

    // The defaults cover the whole of 2024 for community 1 and workstation "PUESTO1"; the result
    // of CrearCierre is returned as it comes.
    int cerrar(const QDate& ini = {2024, 1, 1}, const QDate& fin = {2024, 12, 31}) {
        return CrearCierre(*dm, 1, ini, fin, "PUESTO1");
    }
};
