// The circular's selection over a community of 5,000 owners, each with a property and an
// unpaid receipt: clearing and setting the marks and listing the chosen ones, committed.
#include "FalloRapido.h"
#include "BaseBench.h"
#include "ReglasMailing.h"
#include "moduloDatos.h"
#include <QApplication>
#include <benchmark/benchmark.h>

namespace {
const int kPropietarios = fallo_rapido::Tamano(5000, 50);

struct Base : BaseBench {
    Base() {
        d->datos.ejecutarDirecto(QString(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
            "INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, CODIGOCLIENTE, APEYNOM, DIR, POB, PROVINCIA, PAIS, IDIOMA, MAIL) "
            "VALUES (:I + 1, 1, :I + 1, 'PROPIETARIO ' || :I, 'MAYOR', 'MADRID', 'MADRID', 'ESPAÑA', 'Español', "
            "IIF(MOD(:I, 3) = 0, NULL, 'p' || :I || '@correo.es')); "
            "INSERT INTO INMUEBLES (CODIGO, CODCOMUNIDAD, CODIGOFINCA, DEPARTAMENTO, COEFICIENTE, EUROIMPORTE, "
            "CODCLIENTE, CODTIPOFINCA, BANCO) VALUES (:I + 1, 1, :I + 1, 'P' || :I, 1, 10, :I + 1, 1, "
            "IIF(MOD(:I, 2) = 0, '2100', NULL)); "
            "INSERT INTO VOLUNTA (CODRECAUDACION, CODCLIENTE, CODCOMUNIDAD, DESCOMUNIDAD, APEYNOM, FECHAEMISION, "
            "EUROIMPORTE, AEUROIMPORTE, DEVUELTO) VALUES (:I + 1, :I + 1, 1, 'SOL', 'PROPIETARIO ' || :I, "
            "DATE '2025-03-01', 50, IIF(MOD(:I, 4) = 0, 0, 50), 'N'); I = I + 1; END END").arg(kPropietarios));
        d->transacion.commitRetaining();
    }
};

Base& base() {
    static Base b;
    return b;
}

void BM_SeleccionCircular(benchmark::State& st) {
    base();
    FiltroMailing f;
    f.idiomas = {QString::fromUtf8("Español")};
    f.todos = st.range(0) == 0;
    f.deudas = f.domiciliados = st.range(0) == 1;
    for (auto _ : st) benchmark::DoNotOptimize(CreaFiltroMailing(1, f).size());
}
// 0: every owner with a property; 1: debtors with an active direct debit.
BENCHMARK(BM_SeleccionCircular)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
    // The data module sets up the windows' look, which needs a GUI application.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fallo_rapido::EjecutarBenchmarks(argc, argv);
    base().d->CerrarBasesDatos();
    return 0;
}
