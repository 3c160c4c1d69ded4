// Quotas of a community of 1,000 properties: GRABA_CUOTA on a budget of 10 groups and on 10
// receipt concepts, REPARTO_IMPORTES over all of them, and the printed budget detail up to its
// first page.
#include "FalloRapido.h"
#include "BdPrueba.h"
#include "InformePreparado.h"
#include "ReglasPresupuestos.h"
#include "defines.h"
#include "moduloDatos.h"
#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {
// Both communities get kFincas properties; kGrupos sets both the budget groups of community 1 and
// the concepts of community 2.
const int kFincas = fallo_rapido::Tamano(1000, 20);
const int kGrupos = fallo_rapido::Tamano(10, 2);

struct Entorno {
    QTemporaryDir dir;
    Tdm tdm;
    Entorno() {
        // TV_BENCH_CONSERVAR keeps the databases after the run (to study plans in isql).
        if (qEnvironmentVariableIsSet("TV_BENCH_CONSERVAR")) {
            dir.setAutoRemove(false);
            fprintf(stderr, "databases in %s\n", qPrintable(dir.path()));
        }
        CarpetaPrograma = QString(TV_SOURCE_DIR) + "/resources";
        BdPruebaPlantilla::AbrirCopiaEn(tdm, dir.path());
        // Creates and runs a one-off statement for each SQL string.
        auto x = [&](const QString& sql) { tdm.NuevaConsulta(sql)->execute(); };
        x("INSERT INTO COMUNIDAD (CODIGO, NOMBRE, ORDENANZA, TIPOFACTURACION) VALUES (1, 'PRESUPUESTO', 'PRESUPUESTO', 1)");
        x("INSERT INTO COMUNIDAD (CODIGO, NOMBRE, ORDENANZA, TIPOFACTURACION) VALUES (2, 'MANUAL', 'IMPORTE MANUAL', 1)");
        // Both communities get the same property type and the same number of properties and
        // owners.
        for (int c : {1, 2}) {
            x(QString("INSERT INTO TIPO_FINCA (CODIGO, CODCOMUNIDAD, DESCRIPCION) VALUES (1, %1, 'PISO')").arg(c));
            auto cl = tdm.NuevaConsulta("INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, CODIGOCLIENTE, APEYNOM, DIR, POB, "
                                        "PROVINCIA, PAIS) VALUES (:c, :com, :n, 'PROPIETARIO', 'D', 'P', 'V', 'ES')");
            auto in = tdm.NuevaConsulta("INSERT INTO INMUEBLES (CODIGO, CODCOMUNIDAD, CODIGOFINCA, DEPARTAMENTO, "
                                        "CODTIPOFINCA, COEFICIENTE, CODCLIENTE) VALUES (:c, :com, :n, 'PISO', 1, :k, :c)");
            for (int i = 1; i <= kFincas; ++i) {
                // Property and owner share one code, c * 10000 + i: community 2, property 5 gives
                // 20005, distinct only while kFincas is below 10,000.
                const int cod = c * 10000 + i;
                cl->bind("c", cod).bind("com", c).bind("n", i).execute();
                // Every property gets the same coefficient, 0.1.
                in->bind("c", cod).bind("com", c).bind("n", i)
                    .bind("k", QVariant::fromValue(Money::of("0.1"))).execute();
            }
        }
        x("INSERT INTO PRESUPUESTOS (CODIGO, CODCOMUNIDAD, FECHAINICIO, TITULO) VALUES (1, 1, CURRENT_DATE, 'B')");
        for (int g = 1; g <= kGrupos; ++g) {
            // Odd groups get COEFICIENTE 'S' and even ones 'N', so 10 groups give five of each;
            // each group has 12 quotas with 12 remaining.
            x(QString("INSERT INTO PRESUPUESTO_CONCEPTO (CODCOMUNIDAD, CODIGO, CODPRESUPUESTO, DESCRIPCION, COEFICIENTE, "
                      "NUMEROCUOTAS, CUOTASRESTANTES) VALUES (1, %1, 1, 'GRUPO', '%2', 12, 12)")
                  .arg(g).arg(g % 2 ? "S" : "N"));
            // Each group gets one expense of 12345.67, whose code matches the group's.
            x(QString("INSERT INTO PRESUPUESTO_GASTOSCOMUNIDAD (CODIGO, CODPRESUPUESTO, CODCOMUNIDAD, CODCONCEPTO, "
                      "DESCRIPCION, EUROIMPORTE) VALUES (%1, 1, 1, %1, 'GASTO', 12345.67)").arg(g));
            // These concepts belong to community 2, the one passed to GRABA_CUOTA(2).
            x(QString("INSERT INTO COMUNIDAD_CONCEPTOS (CODIGO, CODCOMUNIDAD, DESCONCEPTO, CUENTACONTABLE, ACTIVO) "
                      "VALUES (%1, 2, 'CONCEPTO', '6220000', 'S')").arg(g));
        }
        // Budget 1 is attached to community 1 only after its groups and expenses exist.
        x("UPDATE COMUNIDAD SET CODPRESUPUESTO = 1 WHERE CODIGO = 1");
        x("EXECUTE PROCEDURE ACTUALIZA_TABLAIMP(2)");
        // Committing here keeps the setup's inserts out of the first measured run.
        tdm.CommitRetaining();
    }
};

Entorno& entorno() {
    static Entorno e;
    return e;
}

// Every caller commits (retaining) after GRABA_CUOTA, and so does each run here: that clears its
// work tables, as in the program.
void BM_GrabaCuotaPresupuesto(benchmark::State& state) {
    Entorno& e = entorno();
    for (auto _ : state) {
        e.tdm.NuevaConsulta("EXECUTE PROCEDURE GRABA_CUOTA(1)")->execute();
        // The commit is inside the timed loop, so its cost is part of every measurement.
        e.tdm.CommitRetaining();
    }
}
BENCHMARK(BM_GrabaCuotaPresupuesto)->Unit(benchmark::kMillisecond);

void BM_GrabaCuotaConceptos(benchmark::State& state) {
    Entorno& e = entorno();
    for (auto _ : state) {
        e.tdm.NuevaConsulta("EXECUTE PROCEDURE GRABA_CUOTA(2)")->execute();
        e.tdm.CommitRetaining();
    }
}
BENCHMARK(BM_GrabaCuotaConceptos)->Unit(benchmark::kMillisecond);

void BM_RepartoImportes(benchmark::State& state) {
    Entorno& e = entorno();
    for (auto _ : state)
        e.tdm.NuevaConsulta("EXECUTE PROCEDURE REPARTO_IMPORTES(2, 1000.01, 1, 1, 2, 0)")->execute();
}
BENCHMARK(BM_RepartoImportes)->Unit(benchmark::kMillisecond);

void BM_DetallePresupuestoPrimeraPagina(benchmark::State& state) {
    entorno();
    for (auto _ : state) {
        auto informe = Presupuestos::PrepararDetallePresupuesto(1);
        // Reading the page count keeps the prepared report from being treated as unused.
        benchmark::DoNotOptimize(informe.numPaginas());
    }
}
BENCHMARK(BM_DetallePresupuestoPrimeraPagina)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The offscreen platform is set before QApplication is created, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fallo_rapido::EjecutarBenchmarks(argc, argv);
    return 0;
}
