// Year-end closings of a community of 1,000 properties with 12,000 receipts of 2024 (each
// collected in two halves), 2,000 invoices (each paid in three parts) and so 30,000 account
// movements: the individualised closing as "Nuevo" runs it (the copies, the figures, the
// distribution over two groups, the owners' debts and the report tables, one unit and its
// commit; the closing is deleted again outside the timing), and the settlements window's list
// with the figures of its current settlement, and the charts.
#include "FalloRapido.h"
#include "BdPrueba.h"
#include "ReglasLiquidaciones.h"
#include "SiembraCierres.h"
#include "moduloDatos.h"
#include "uLiquidaciones.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

struct Entorno {
    QTemporaryDir dir;
    Tdm tdm;
    Entorno() {
        fallo_rapido::SinErrores([&] {
            BdPruebaPlantilla::AbrirCopiaEn(tdm, dir.path());
            QElapsedTimer reloj;
            reloj.start();
            // TV_BENCH_ESCALA: a percentage of the full size (100 when not given).
            const int escala = qEnvironmentVariableIntValue("TV_BENCH_ESCALA") > 0
                                   ? qEnvironmentVariableIntValue("TV_BENCH_ESCALA")
                                   : fallo_rapido::Tamano(100, 2);
            const TamanoCierre n{1, 1000 * escala / 100, 12000 * escala / 100, 2000 * escala / 100};
            SembrarCierre(tdm, n);
            // The closings run on a fresh connection, as the office's next session would.
            tdm.CerrarBasesDatos();
            tdm.AbrirBasesDatos(dir.path());
            std::fprintf(stderr, "set-up: %lld ms\n", static_cast<long long>(reloj.elapsed()));
        });
    }
};

Entorno& entorno() {
    static Entorno e;
    return e;
}

int cerrar() { return CrearCierre(entorno().tdm, 1, QDate(2024, 1, 1), QDate(2024, 12, 31), "BENCH"); }

void BM_CierreIndividualizado(benchmark::State& st) {
    entorno();
    int liq = 0;
    for (auto _ : st) {
        fallo_rapido::SinErrores([&] { liq = cerrar(); });
        st.PauseTiming();
        fallo_rapido::SinErrores([&] { EliminarCierre(entorno().tdm, liq); });
        st.ResumeTiming();
    }
}
BENCHMARK(BM_CierreIndividualizado)->Unit(benchmark::kMillisecond)->Iterations(fallo_rapido::Veces(3));

// The window opened on the community with its closing: list, figures and charts shown.
void BM_VentanaLiquidaciones(benchmark::State& st) {
    entorno();
    const int liq = fallo_rapido::SinErrores([] { return cerrar(); });
    TfrmLiquidaciones w;
    w.show();
    QApplication::processEvents();
    for (auto _ : st) {
        fallo_rapido::SinErrores([&] {
            w.AbrirComunidad(1);
            QApplication::processEvents();
        });
    }
    if (w.LiquidacionActual() != liq) st.SkipWithError("the closing is not the current settlement");
    fallo_rapido::SinErrores([&] { EliminarCierre(entorno().tdm, liq); });
}
BENCHMARK(BM_VentanaLiquidaciones)->Unit(benchmark::kMillisecond)->Iterations(fallo_rapido::Veces(10));

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fallo_rapido::EjecutarBenchmarks(argc, argv);
    return 0;
}
