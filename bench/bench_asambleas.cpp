// A meeting of a community with 1,000 owners (one property each): storing it with its
// attendance rows and their refresh, and adding an agenda item (1,000 vote rows).
#include "FalloRapido.h"
#include "BaseBench.h"
#include "Consulta.h"
#include "ReglasAsambleas.h"
#include "moduloDatos.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
// 1,000 owners at the normal size and 20 at the small size.
const int kPropietarios = fallo_rapido::Tamano(1000, 20);

struct Base : BaseBench {
    Base() {
        // One block creates owner I+1 with property I+1 and coefficient 0.1 in community 1, using
        // the property type 1 that BaseBench inserted.
        d->datos.ejecutarDirecto(QString(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
            "INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, CODIGOCLIENTE, APEYNOM, NIF, DIR, POB, PROVINCIA, PAIS) "
            "VALUES (:I + 1, 1, :I + 1, 'PROPIETARIO ' || :I, 'X' || :I, 'MAYOR', 'MADRID', 'MADRID', 'ES'); "
            "INSERT INTO INMUEBLES (CODIGO, CODCOMUNIDAD, CODIGOFINCA, DEPARTAMENTO, CODTIPOFINCA, CODCLIENTE, "
            "COEFICIENTE) VALUES (:I + 1, 1, :I + 1, 'P' || :I, 1, :I + 1, 0.1); I = I + 1; END END")
                                     .arg(kPropietarios));
        d->CargarRegionEmpresa();
    }
};

// Function-local static: the database is built on first use and shared by both benchmarks.
Base& base() {
    static Base b;
    return b;
}

// Each call stores a new meeting under a fresh code and commits it before its attendance rows are
// refreshed.
int Grabar() {
    const int codigo = ReglasAsambleas::NuevoCodigoAsamblea();
    auto q = dm->NuevaConsulta("INSERT INTO ASAMBLEA (CODCOMUNIDAD, CODIGO, TIPO, FECHA, LUGAR, HORA1, FECHA_DEUDORES) "
                               "VALUES (1, :C, 'ORDINARIA', CURRENT_DATE, 'PORTAL', '18:00', CURRENT_DATE)");
    q->bind("C", codigo);
    q->execute();
    dm->CommitRetaining();
    ReglasAsambleas::RefrescarAsistentes(1, codigo, true);
    return codigo;
}

void BM_GrabarAsambleaConAsistentes(benchmark::State& st) {
    base();
    for (auto _ : st) benchmark::DoNotOptimize(Grabar());
}
BENCHMARK(BM_GrabarAsambleaConAsistentes)->Unit(benchmark::kMillisecond);

void BM_NuevoPuntoConVotos(benchmark::State& st) {
    base();
    // The meeting is stored once, outside the timed loop, so every iteration adds another item to
    // that same meeting.
    const int codigo = Grabar();
    for (auto _ : st) benchmark::DoNotOptimize(ReglasAsambleas::NuevoPunto(1, codigo, "PUNTO", ""));
}
BENCHMARK(BM_NuevoPuntoConVotos)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fallo_rapido::EjecutarBenchmarks(argc, argv);
    // The databases are closed before the QApplication is destroyed.
    base().d->CerrarBasesDatos();
    return 0;
}
