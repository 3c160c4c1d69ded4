/*
 * Seeds the accounting fixture with four communities, then offers ready-made inputs and short
 * reads for the fee-invoice tests. SetUp runs Contabilidad's SetUp first, then sets fees,
 * collection accounts and the inactive flag, and commits. generacion and conRemesa build a
 * DatosGeneracion; conRemesa layers the remittance fields over generacion's. generar runs
 * GenerarHonorarios with the fixed hoy(), and aplicacion fills the booking data for a remittance
 * it returns. numero and siguiente read what a run left behind.
 */
#pragma once
// Four communities with fees and collection accounts (one inactive), the data of a generation
// run and of a booking, and the reads the fee-invoice tests share.
#include "../accounting/AyudaContabilidad.h"
#include "Procedimiento.h"
#include "ReglasHonorarios.h"

class Honorarios : public Contabilidad {
protected:
    void SetUp() override {
        Contabilidad::SetUp();
        // 1: fee 100, collection account 7. 2: fee 33.33 without an account. 3: no fee, account 9.
        // 4: fee 200, account 10, inactive.
        ejecutar("UPDATE COMUNIDAD SET HONORARIOS = 100, CODCUENTACOBRO = 7 WHERE CODIGO = 1");
        comunidad(2);
        comunidad(3);
        comunidad(4);
        ejecutar("UPDATE COMUNIDAD SET HONORARIOS = 33.33 WHERE CODIGO = 2");
        ejecutar("UPDATE COMUNIDAD SET HONORARIOS = 0, CODCUENTACOBRO = 9 WHERE CODIGO = 3");
        ejecutar("UPDATE COMUNIDAD SET HONORARIOS = 200, CODCUENTACOBRO = 10, ACTIVA = 'N' WHERE CODIGO = 4");
        ejecutar("INSERT INTO COMUN_CUENTASCLIENTE (CODIGO, CODCOMUNIDAD, IBAN, BANCO, ALIAS) "
                 "VALUES (9, 3, 'ES00', '2100', 'TRES')");
        ejecutar("INSERT INTO COMUN_CUENTASCLIENTE (CODIGO, CODCOMUNIDAD, IBAN, BANCO, ALIAS) "
                 "VALUES (10, 4, 'ES00', '2100', 'CUATRO')");
        commit();
    }

    // A function-local static, so every call returns the same fixed day and generar never depends
    // on the clock.
    static const QDate& hoy() {
        static const QDate d(2026, 3, 10);
        return d;
    }
    DatosGeneracion generacion(QVector<int> comunidades = {1, 2}) {
        DatosGeneracion d;
        d.fecha = QDate(2026, 3, 15);
        d.concepto = "  HONORARIOS ";
        d.porcentajeIva = Money::of("21");
        d.porcentajeIrpf = Money::of("15");
        d.comunidades = comunidades;
        return d;
    }
    DatosGeneracion conRemesa(QVector<int> comunidades) {
        DatosGeneracion d = generacion(comunidades);
        d.remesa = true;
        d.nombreRemesa = "MARZO";
        d.emision = QDate(2026, 3, 20);
        d.cargo = QDate(2026, 3, 25);
        return d;
    }
    // Returns the remittance code that GenerarHonorarios writes through the pointer; it starts at
    // 0. m can be another workstation's module.
    int generar(const DatosGeneracion& d, Tdm& m = *dm) {
        int remesa = 0;
        GenerarHonorarios(d, m, {}, &remesa, hoy());
        return remesa;
    }
    DatosAplicacion aplicacion(int remesa) {
        DatosAplicacion a;
        a.remesa = remesa;
        a.descripcion = " HONORARIOS MARZO ";
        a.cuenta = "6220000";
        a.proveedor = "electricidad sur";
        a.fechaAlta = QDate(2026, 4, 10);
        a.fechaPago = QDate(2026, 4, 15);
        return a;
    }
    int facturas() { return contar("SELECT COUNT(*) FROM HONORARIO_FACTURAS"); }
    int gastos() { return contar("SELECT COUNT(*) FROM GASTOSINGRESOS"); }
    QString numero(int comunidad) {
        return uno("SELECT NUMEROFACTURA FROM HONORARIO_FACTURAS WHERE CODCOMUNIDAD = :p1", {comunidad}).toString();
    }
    // Asks DAME_NUMFACTURA_HONORARIO for the next number between 1 January and 31 December of anio
    // and trims its first output. It runs on m's connection and transaction, so it sees what that
    // session sees.
    QString siguiente(int anio, Tdm& m) {
        Procedimiento p(m.datos, m.transacion, "DAME_NUMFACTURA_HONORARIO");
        p.bind("FECHADESDE", QDate(anio, 1, 1)).bind("FECHAHASTA", QDate(anio, 12, 31));
        p.ejecutar();
        return p.salida(0).asString().trimmed();
    }
};

