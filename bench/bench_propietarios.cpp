// The owners file of a community with 2,000 owners (with notes): opening it on its first owner
// and moving from one owner to the next.
#include "FalloRapido.h"
#include "BdPrueba.h"
#include "DatasetEditable.h"
#include "defines.h"
#include "moduloDatos.h"
#include "uClientes.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
const int kPropietarios = fallo_rapido::Tamano(2000, 50);

struct Base {
    QTemporaryDir dir;
    std::unique_ptr<Tdm> d;
    Base() {
        d = BdPruebaPlantilla::AbrirCopia(dir.path());
        d->datos.ejecutarDirecto("INSERT INTO COMUNIDAD (CODIGO, NOMBRE, ACTIVA) VALUES (1, 'SOL', 'S')");
        d->datos.ejecutarDirecto(QString(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
            "INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, CODIGOCLIENTE, APEYNOM, NIF, DIRSIGLA, DIR, DIRNUM, TEL, "
            "MAIL, POB, PROVINCIA, PAIS, IDIOMA, IBAN, BANCO, SUCURSAL, CUENTA1, CUENTA2, CUENTA3, OBSERVACIONES) "
            "VALUES (:I + 1, 1, :I + 1, 'PROPIETARIO ' || :I, 'X' || :I, 'CL', 'MAYOR', :I, '91' || :I, "
            "'p' || :I || '@correo.es', 'MADRID', 'MADRID', 'ESPAÑA', 'Español', 'ES91', '2100', '0418', '4502', "
            "'0005', '1332', 'Notas del propietario ' || :I); I = I + 1; END END").arg(kPropietarios));
        d->CargarRegionEmpresa();
    }
};

Base& base() {
    static Base b;
    return b;
}

void BM_AbrirPropietarios(benchmark::State& st) {
    base();
    for (auto _ : st) {
        // The window's controls are built the same for any community: the opening is the
        // reading of the owners and the showing of the first one.
        st.PauseTiming();
        TfrmClientes w;
        st.ResumeTiming();
        w.AbrirComunidad(1, 0);
        benchmark::DoNotOptimize(w.edApeynom->text());
        st.PauseTiming();
        w.qryDatos->close();
        st.ResumeTiming();
    }
}
BENCHMARK(BM_AbrirPropietarios)->Unit(benchmark::kMillisecond);

void BM_SiguientePropietario(benchmark::State& st) {
    base();
    TfrmClientes w;
    w.AbrirComunidad(1, 0);
    w.show();
    for (auto _ : st) {
        if (w.qryDatos->fila() + 1 >= w.qryDatos->numFilas()) w.qryDatos->primero();
        w.bsiguienteClick();
        benchmark::DoNotOptimize(w.edApeynom->text());
    }
}
BENCHMARK(BM_SiguientePropietario)->Unit(benchmark::kMicrosecond);
}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fallo_rapido::EjecutarBenchmarks(argc, argv);
    base().d->CerrarBasesDatos();
    return 0;
}
