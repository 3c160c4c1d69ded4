// The expenses window of a community with 20,000 invoices (a third paid in full with one
// payment, a seventh partly): its first screen (TfrmGastos::AbrirComunidad on the shown window,
// the grid painted), one payment as the payment dialog makes it (the checks, DARCOBROGASTO and
// its payment row, in one unit with its commit) followed by the list read again on the same
// row, and the cancellation of a payment (ELIMINACOBROGASTO) with the same refresh.
#include "FalloRapido.h"
#include "BdPrueba.h"
#include "DatosLista.h"
#include "ReglasCobros.h"
#include "ReglasGastos.h"
#include "defines.h"
#include "moduloDatos.h"
#include "uGastos.h"
#include <QApplication>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
const int kFacturas = fallo_rapido::Tamano(20000, 200);

struct Entorno {
    QTemporaryDir dir;
    Tdm tdm;
    Entorno() {
        fallo_rapido::SinErrores([&] {
            BdPruebaPlantilla::AbrirCopiaEn(tdm, dir.path());
            auto x = [&](const QString& sql) { tdm.datos.ejecutarDirecto(sql); };
            x("INSERT INTO COMUNIDAD (CODIGO, NOMBRE, ACTIVA) VALUES (1, 'COMUNIDAD GRANDE', 'S')");
            x("INSERT INTO COMUNIDAD (CODIGO, NOMBRE, ACTIVA) VALUES (2, 'COMUNIDAD PEQUEÑA', 'S')");
            x("UPDATE OR INSERT INTO CONTA_CUENTAS (CUENTA, DESCRIPCION) VALUES ('6260000', 'LUZ') MATCHING (CUENTA)");
            x("UPDATE OR INSERT INTO CONTA_CUENTAS (CUENTA, DESCRIPCION) VALUES ('6220000', 'REPARACIONES') MATCHING (CUENTA)");
            x("INSERT INTO PROVEEDORES (CODIGO, EMPRESA, CIF) VALUES (1, 'ELECTRICIDAD SUR', 'B1')");
            x("INSERT INTO COMUN_CUENTASCLIENTE (CODIGO, CODCOMUNIDAD, IBAN, BANCO) VALUES (1, 1, 'ES91', '2100')");
            // Invoice I: 100 + MOD(I, 300) of base with 21 % VAT, dated over five years; every
            // third paid in full, every seventh paid 10.00.
            x(QString("EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE B NUMERIC(18,4); DECLARE T NUMERIC(18,4); "
                      "DECLARE P NUMERIC(18,4); DECLARE F DATE; BEGIN WHILE (I <= %1) DO BEGIN "
                      "B = 100 + MOD(I, 300); T = B + ROUND(B * 0.21, 2); "
                      "P = IIF(MOD(I, 3) = 0, T, IIF(MOD(I, 7) = 0, 10, 0)); F = DATEADD(MOD(I, 1800) DAY TO DATE '2020-01-01'); "
                      "INSERT INTO GASTOSINGRESOS (CODIGO, TIPO, DESCRIPCION, FECHAALTA, NUMFACTURA, CODCOMUNIDAD, "
                      "CODPROVEEDOR, CUENTACONTABLE, EUROPRINCIPAL, PORCENTAJEIVA, PORCENTAJEIRPF, EUROIVA, EUROIRPF, "
                      "EUROIMPORTE, AEUROIMPORTE, AEUROPRINCIPAL, AEUROIVA, AEUROIRPF, CODCUENTACOBRO, FECHACOBRO, "
                      "CONTADOR_DOCUMENTO) VALUES (:I, 'GASTO', 'FACTURA ' || :I, :F, 'F-' || :I, 1, 1, "
                      "IIF(MOD(:I, 2) = 0, '6260000', '6220000'), :B, 21, 0, :T - :B, 0, :T, :P, "
                      "IIF(:P = :T, :B, 0), IIF(:P = :T, :T - :B, 0), 0, IIF(:P > 0, 1, NULL), IIF(:P > 0, :F, NULL), "
                      "LPAD(EXTRACT(YEAR FROM :F) - 2000, 2, '0') || LPAD(:I, 6, '0')); "
                      "IF (P > 0) THEN INSERT INTO GASTOS_COBRO_BASE (CODIGOGASTO, FECHACOBRO, EUROIMPORTE, CODCUENTACOBRO, "
                      "EUROPRINCIPAL, EUROIVA, EUROIRPF) VALUES (:I, :F, :P, 1, IIF(:P = :T, :B, :P), "
                      "IIF(:P = :T, :T - :B, 0), 0); I = I + 1; END "
                      "I = 1; WHILE (I <= 50) DO BEGIN INSERT INTO GASTOSINGRESOS (CODIGO, TIPO, DESCRIPCION, "
                      "FECHAALTA, CODCOMUNIDAD, CUENTACONTABLE, EUROPRINCIPAL, EUROIMPORTE) VALUES "
                      "(%1 + :I, 'GASTO', 'OTRA', DATE '2024-01-01', 2, '6260000', 10, 10); I = I + 1; END END")
                  .arg(kFacturas));
            tdm.CommitRetaining();
        });
    }
};

Entorno& entorno() {
    static Entorno e;
    return e;
}

TfrmGastos& ventana() {
    entorno();
    static TfrmGastos* w = [] {
        auto* v = new TfrmGastos;
        v->show();
        QApplication::processEvents();
        return v;
    }();
    return *w;
}

// The whole opening as the user sees it, up to the grid's first screen painted.
void BM_AbrirComunidad(benchmark::State& st) {
    TfrmGastos& w = ventana();
    for (auto _ : st) {
        fallo_rapido::SinErrores([&] {
            w.AbrirComunidad(1);
            w.grTabla->viewport()->repaint();
            QApplication::processEvents();
        });
    }
    st.counters["filas"] = w.qryDatos->numFilas();
    if (w.GastoActual() != kFacturas) st.SkipWithError("the newest invoice is not current");
}
BENCHMARK(BM_AbrirComunidad)->Unit(benchmark::kMillisecond)->Iterations(fallo_rapido::Veces(10));

// One payment of 0.01 on the current (unpaid) invoice, as "&Dar Cobro" runs it, and the list
// read again on the same row.
void BM_Pago(benchmark::State& st) {
    TfrmGastos& w = ventana();
    fallo_rapido::SinErrores([&] { w.AbrirComunidad(1); });
    // Invoice 19,999 is neither a multiple of 3 nor of 7: unpaid.
    w.qryDatos->localizar(kFacturas - 1);
    PeticionCobro p;
    p.gasto = w.GastoActual();
    p.comunidad = 1;
    p.cuenta = 1;
    p.fecha = QDate::currentDate();
    p.importe = Money::of("0.01");
    for (auto _ : st) {
        fallo_rapido::SinErrores([&] {
            DarCobro(p, nullptr);
            w.qryDatos->refrescarConservandoPosicion();
            QApplication::processEvents();
        });
    }
    if (w.GastoActual() != p.gasto) st.SkipWithError("the row was lost");
}
BENCHMARK(BM_Pago)->Unit(benchmark::kMillisecond)->Iterations(fallo_rapido::Veces(20));

// The cancellation of the latest payment of that invoice (those of BM_Pago), and the refresh.
void BM_AnularPago(benchmark::State& st) {
    TfrmGastos& w = ventana();
    fallo_rapido::SinErrores([&] { w.AbrirComunidad(1); });
    w.qryDatos->localizar(kFacturas - 1);
    const int gasto = w.GastoActual();
    for (auto _ : st) {
        fallo_rapido::SinErrores([&] {
            AnularPagoGasto(gasto);
            w.qryDatos->refrescarConservandoPosicion();
            QApplication::processEvents();
        });
    }
}
BENCHMARK(BM_AnularPago)->Unit(benchmark::kMillisecond)->Iterations(fallo_rapido::Veces(20));

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fallo_rapido::EjecutarBenchmarks(argc, argv);
    return 0;
}
