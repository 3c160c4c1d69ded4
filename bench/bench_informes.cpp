// Report engine: a 10,000-row listing laid out and written to PDF, and the time until the
// preview's first page is on screen.
#include "FalloRapido.h"
#include "ExportarInforme.h"
#include "FormatoRegion.h"
#include "MotorInforme.h"
#include "Money.h"
#include "Plantilla.h"
#include "VistaPrevia.h"
#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Every band reads the fsMov source. The group header is conditioned on [fsMov."GRUPO"], and the
// group footer, the summary and the page footer each sum IMPORTE over their own span.
const char* kListado = R"(
<informe titulo="Movimientos">
  <pagina tamano="A4" margenes="10 10 10 10"/>
  <titulo alto="10"><texto x="0" y="0" ancho="190" alto="8" fuente="14 negrita">Listado de movimientos</texto></titulo>
  <cabecera_pagina alto="7">
    <texto x="0" y="0" ancho="30" alto="6" fuente="negrita">Cuenta</texto>
    <texto x="30" y="0" ancho="90" alto="6" fuente="negrita">Concepto</texto>
    <texto x="120" y="0" ancho="25" alto="6" fuente="negrita">Fecha</texto>
    <texto x="145" y="0" ancho="45" alto="6" alinear="derecha" fuente="negrita">Importe</texto>
  </cabecera_pagina>
  <cabecera_grupo condicion='[fsMov."GRUPO"]' alto="7">
    <texto x="0" y="0" ancho="100" alto="6" fuente="negrita">Grupo [fsMov."GRUPO"]</texto>
  </cabecera_grupo>
  <datos fuente="fsMov" alto="5">
    <texto x="0" y="0" ancho="30" alto="5">[fsMov."CUENTA"]</texto>
    <texto x="30" y="0" ancho="90" alto="5">[fsMov."CONCEPTO"]</texto>
    <texto x="120" y="0" ancho="25" alto="5" formato="fecha">[fsMov."FECHA"]</texto>
    <texto x="145" y="0" ancho="45" alto="5" alinear="derecha" formato="importe">[fsMov."IMPORTE"]</texto>
  </datos>
  <pie_grupo alto="7">
    <texto x="0" y="0" ancho="100" alto="6">Total grupo [fsMov."GRUPO"]</texto>
    <texto x="145" y="0" ancho="45" alto="6" alinear="derecha" formato="importe">[SUM(fsMov."IMPORTE")]</texto>
  </pie_grupo>
  <resumen alto="8">
    <texto x="0" y="0" ancho="100" alto="6">Total general</texto>
    <texto x="145" y="0" ancho="45" alto="6" alinear="derecha" formato="importe">[SUM(fsMov."IMPORTE")]</texto>
  </resumen>
  <pie_pagina alto="10">
    <texto x="0" y="2" ancho="60" alto="6">Suma de la página</texto>
    <texto x="60" y="2" ancho="40" alto="6" alinear="derecha" formato="importe">[SUM(fsMov."IMPORTE")]</texto>
    <texto x="120" y="2" ancho="70" alto="6" alinear="derecha">Página [PAGE#] de [TOTALPAGES#]</texto>
  </pie_pagina>
</informe>)";

// Builds n rows already in GRUPO order, since i / 250 never decreases: 10,000 rows make 40 groups
// of 250, G0 to G39. CUENTA pads i % 1000 to three digits, so i = 7 gives 6290007. FECHA cycles
// over 365 days from 2024-01-01. IMPORTE is i * 37 + 5 cents, from 5 for i = 0 to 369968 for i =
// 9999.
std::shared_ptr<TablaInforme> filas(int n) {
    // These are the names the template reads as [fsMov."..."]. Each row passed to agregar must
    // list its values in this same order.
    auto t = std::make_shared<TablaInforme>(QStringList{"GRUPO", "CUENTA", "CONCEPTO", "FECHA", "IMPORTE"});
    for (int i = 0; i < n; ++i)
        t->agregar({QString("G%1").arg(i / 250), QString("6290%1").arg(i % 1000, 3, 10, QChar('0')),
                    QString("Concepto del movimiento número %1").arg(i), QDate(2024, 1, 1).addDays(i % 365),
                    QVariant::fromValue(Money::fromCents(i * 37 + 5))});
    return t;
}

void BM_Listado10000APdf(benchmark::State& st) {
    // The template, the data and the output folder are built once, outside the timed loop, so each
    // iteration times only the layout and the PDF write.
    auto plantilla = std::make_shared<const Plantilla>(Plantilla::desdeTexto(kListado, "listado"));
    ConjuntoDatos d;
    d.publicar("fsMov", filas(10000));
    QTemporaryDir dir;
    for (auto _ : st) {
        InformePreparado inf = MotorInforme::preparar(plantilla, d);
        // Each iteration writes the same file name inside the temporary folder, which
        // QTemporaryDir removes when it is destroyed.
        ExportarInforme::pdf(inf, dir.filePath("l.pdf"));
        // Overwritten on each iteration, so it reports the page count of the last prepared report.
        st.counters["paginas"] = inf.numPaginas();
    }
}
BENCHMARK(BM_Listado10000APdf)->Unit(benchmark::kMillisecond)->Iterations(fallo_rapido::Veces(3));

void BM_Listado10000Preparar(benchmark::State& st) {
    auto plantilla = std::make_shared<const Plantilla>(Plantilla::desdeTexto(kListado, "listado"));
    ConjuntoDatos d;
    d.publicar("fsMov", filas(10000));
    // Layout alone, without export. Set against the previous benchmark, it gives the PDF write's
    // share of the time.
    for (auto _ : st) benchmark::DoNotOptimize(MotorInforme::preparar(plantilla, d));
}
BENCHMARK(BM_Listado10000Preparar)->Unit(benchmark::kMillisecond)->Iterations(fallo_rapido::Veces(5));

// Layout of the whole report (total pages are known) plus the first page on screen.
void BM_PrimeraPaginaDeLaVistaPrevia(benchmark::State& st) {
    auto plantilla = std::make_shared<const Plantilla>(Plantilla::desdeTexto(kListado, "listado"));
    ConjuntoDatos d;
    d.publicar("fsMov", filas(10000));
    for (auto _ : st) {
        // The preview is built from a freshly prepared report and destroyed at the end of each
        // iteration, so every iteration includes the full layout.
        TfrmVistaPrevia w(MotorInforme::preparar(plantilla, d));
        // Reading imagen keeps the window's result from being optimized away.
        benchmark::DoNotOptimize(w.imagen);
    }
}
BENCHMARK(BM_PrimeraPaginaDeLaVistaPrevia)->Unit(benchmark::kMillisecond)->Iterations(fallo_rapido::Veces(5));

}  // namespace

int main(int argc, char** argv) {
    // When the caller has chosen no display platform, widgets are created offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Applied once before any benchmark runs, so every run formats dates and amounts under the
    // same region and currency sign.
    FormatoRegion::aplicar(QString::fromUtf8("España"), QString::fromUtf8("€"));
    fallo_rapido::EjecutarBenchmarks(argc, argv);
    benchmark::Shutdown();
    return 0;
}
