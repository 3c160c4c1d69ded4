/*
 * Contabilidad is the base fixture of the accounting tests. SetUp inserts community 1, two ledger
 * accounts, bank accounts 7 and 8 and supplier 5, then commits. Its helpers write invoices,
 * settlements and closed copies straight into the tables, while collections and payments go
 * through the database procedures. cobrar commits, whereas pagar commits with retaining on the
 * module it is given.
 */
#pragma once
// A community with a ledger account, a bank account and a supplier, written straight into the
// tables, and the statements the tests of the expenses, suppliers and contracts share.
#include "BdPrueba.h"
#include "Money.h"
#include "defines.h"
#include "moduloDatos.h"
#include <QString>
#include <QVariant>

class Contabilidad : public BdPrueba {
protected:
    void SetUp() override {
        BdPrueba::SetUp();
        comunidad(1);
        // UPDATE OR INSERT with MATCHING lets the setup succeed when the account is already
        // present.
        ejecutar("UPDATE OR INSERT INTO CONTA_CUENTAS (CUENTA, DESCRIPCION) VALUES ('6260000', 'LUZ') MATCHING (CUENTA)");
        ejecutar("UPDATE OR INSERT INTO CONTA_CUENTAS (CUENTA, DESCRIPCION) VALUES ('6220000', 'REPARACIONES') "
                 "MATCHING (CUENTA)");
        ejecutar("INSERT INTO COMUN_CUENTASCLIENTE (CODIGO, CODCOMUNIDAD, IBAN, BANCO, ALIAS) "
                 "VALUES (7, 1, 'ES00', '2100', 'PRINCIPAL')");
        ejecutar("INSERT INTO COMUN_CUENTASCLIENTE (CODIGO, CODCOMUNIDAD, IBAN, BANCO, ALIAS) "
                 "VALUES (8, 1, 'ES00', '0049', 'SEGUNDA')");
        proveedor(5, "ELECTRICIDAD SUR", "B12345678");
        commit();
    }


    void comunidad(int cod) {
        ejecutar("INSERT INTO COMUNIDAD (CODIGO, NOMBRE, ACTIVA) VALUES (:p1, :p2, 'S')",
                 {cod, QString("COMUNIDAD %1").arg(cod)});
    }
    void proveedor(int cod, const QString& empresa, const QString& cif) {
        ejecutar("INSERT INTO PROVEEDORES (CODIGO, EMPRESA, CIF, EN_347) VALUES (:p1, :p2, :p3, 'S')",
                 {cod, empresa, cif});
    }
    // An invoice of community 1 straight into the table (base + 21 % VAT).
    void factura(int cod, const QDate& alta, const char* base, const QString& contador = {}, int com = 1) {
        const Money b = Money::of(base);
        // VAT is 21 % of the base, rounded to 2 decimals: a base of 100.10 gives 21.02 of VAT and
        // a total of 121.12.
        const Money iva = b.scaled(Money::of("21"), Money::of("100")).rounded(2);
        ejecutar("INSERT INTO GASTOSINGRESOS (CODIGO, TIPO, DESCRIPCION, FECHAALTA, CODCOMUNIDAD, CUENTACONTABLE, "
                 "EUROPRINCIPAL, PORCENTAJEIVA, PORCENTAJEIRPF, EUROIVA, EUROIRPF, EUROIMPORTE, CONTADOR_DOCUMENTO) "
                 "VALUES (:p1, 'GASTO', 'LUZ', :p2, :p3, '6260000', :p4, 21, 0, :p5, 0, :p6, :p7)",
                 {cod, alta, com, QVariant::fromValue(b), QVariant::fromValue(iva), QVariant::fromValue(b + iva),
                  contador.isEmpty() ? QVariant() : QVariant(contador)});
    }
    // A settlement of community 1 up to `fin`; a closed one keeps the given invoice copies.
    void liquidacion(int cod, const QDate& fin, bool cerrada, int com = 1) {
        ejecutar("INSERT INTO LIQUIDACIONES (CODIGO, CODCOMUNIDAD, FECHAINICIO, FECHAFIN, CERRADA) "
                 "VALUES (:p1, :p2, :p3, :p4, :p5)",
                 {cod, com, fin.addYears(-1).addDays(1), fin, cerrada ? "S" : "N"});
    }
    void copiaCerrada(int liquidacion, int codigo, const QString& contador, int com = 1) {
        // Each copy is an expense of 2023-06-01 with an amount of 10, all of it paid.
        ejecutar("INSERT INTO LIQUIDACIONES_GAS_ING (CODIGOLIQUIDACION, CODIGO, CODCOMUNIDAD, TIPO, FECHAALTA, "
                 "CONTADOR_DOCUMENTO, EUROIMPORTE, AEUROIMPORTE) VALUES (:p1, :p2, :p3, 'GASTO', DATE '2023-06-01', "
                 ":p4, 10, 10)",
                 {liquidacion, codigo, com, contador});
    }
    // A receipt's payment through the database's own procedure, committed.
    void cobrar(int recibo, const QDate& fecha, const char* importe, int cuenta = 7) {
        // Collections run on dm's connection and transaction, with the date sent as a midnight
        // timestamp.
        Procedimiento p(dm->datos, dm->transacion, "DARCOBRO");
        p.bind("CODRECAUDACION", recibo)
            .bind("FECHACOBRO", QDateTime(fecha, QTime(0, 0)))
            .bind("EUROIMPORTE", M(importe))
            .bind("CODCUENTACLI", cuenta);
        p.ejecutar();
        // Commits after each collection, so the movements it leaves are committed before the next
        // step.
        commit();
    }
    // A payment through the database's own procedure.
    void pagar(int gasto, const QDate& fecha, const char* importe, int cuenta = 7, Tdm& m = *dm) {
        // m defaults to *dm; passing another module runs the payment on that module's connection
        // and transaction.
        Procedimiento p(m.datos, m.transacion, "DARCOBROGASTO");
        p.bind("CODGASTO", gasto)
            .bind("FECHACOBRO", QDateTime(fecha, QTime(0, 0)))
            .bind("EUROIMPORTE", M(importe))
            .bind("CODCUENTACLI", cuenta);
        p.ejecutar();
        // commitRetaining keeps the module's transaction open after writing the payment.
        m.transacion.commitRetaining();
    }
};
