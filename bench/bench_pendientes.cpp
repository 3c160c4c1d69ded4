// The pending-receipts listing of 50,000 receipts (100 communities of 500): the query opened
// and its rows read in the background into the report's dataset, the preview on screen with its
// first page (the rest is laid out while the window is open); then the query, the layout of
// every page (while the rows come) and the PDF.
#include "FalloRapido.h"
#include "BdPrueba.h"
#include "FuenteInforme.h"
#include "ExportarInforme.h"
#include "ReglasListados.h"
#include "defines.h"
#include "moduloDatos.h"
#include "MotorInforme.h"
#include "VistaPrevia.h"
#include "uimprimir.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {
// Receipt codes below are built as c * 1000 + r, so they stay distinct only while kRecibos is
// below 1,000.
const int kComunidades = fallo_rapido::Tamano(100, 2);
const int kRecibos = fallo_rapido::Tamano(500, 10);

// Builds the shared data once: a copy of the test database in a temporary directory, the two
// pending-receipts templates copied into its informes folder, and kComunidades communities of
// kRecibos receipts each in VOLUNTA.
struct Entorno {
    QTemporaryDir dir;
    Tdm tdm;
    Entorno() {
        BdPruebaPlantilla::AbrirCopiaEn(tdm, dir.path());
        QDir().mkpath(dir.path() + "/informes");
        const QString origen = QString(TV_SOURCE_DIR) + "/resources/informes/";
        for (const char* f : {"RecibosPendientes.xml", "RecibosPendientes2.xml"})
            QFile::copy(origen + f, dir.path() + "/informes/" + f);
        // CarpetaPrograma is set only after the templates are in place, so it points at a folder
        // whose informes subfolder already holds both files.
        CarpetaPrograma = dir.path();
        // Both insert statements are created once, outside the loops, and rebound for every row.
        auto com = tdm.NuevaConsulta("INSERT INTO COMUNIDAD (CODIGO, NOMBRE, ACTIVA) VALUES (:C, :N, 'S')");
        auto rec = tdm.NuevaConsulta(
            "INSERT INTO VOLUNTA (CODRECAUDACION, CODREMESAS, CODCOMUNIDAD, DESCOMUNIDAD, CODCLIENTE, APEYNOM, "
            "DEPARTAMENTO, REFRECIBO, FECHAEMISION, EUROIMPORTE, AEUROIMPORTE) VALUES (:R, NULL, :C, :N, NULL, :A, :D, :F, "
            "DATE '2025-03-01', 85.40, 10)");
        for (int c = 1; c <= kComunidades; ++c) {
            // The number is padded to three digits with zeros: community 7 gives "COMUNIDAD 007".
            const QString nombre = QString("COMUNIDAD %1").arg(c, 3, 10, QChar('0'));
            com->bind("C", c).bind("N", nombre);
            com->execute();
            for (int r = 1; r <= kRecibos; ++r) {
                // Community 7, receipt 12 gives code 7012, and REFRECIBO "0000007012" after the
                // ten-digit zero padding below.
                const int cod = c * 1000 + r;
                rec->bind("R", cod).bind("C", c).bind("N", nombre).bind("A", QString("PROPIETARIO %1").arg(cod));
                rec->bind("D", QString("PISO %1").arg(r)).bind("F", QString("%1").arg(cod, 10, 10, QChar('0')));
                rec->execute();
            }
        }
        // The rows are committed here, so the listing's query in the timed loops finds them.
        tdm.transacion.commitRetaining();
    }
};

// The function-local static builds the environment on the first call only; both benchmarks call it
// before their timed loop, so the insertion of every receipt is never measured.
Entorno& entorno() {
    static Entorno e;
    return e;
}

// Each value is overwritten by every iteration, and sDatos by both benchmarks, so main prints
// whatever the last iteration that ran left.
double sDatos = 0, sPrimeraPagina = 0, sPreparado = 0, sPdf = 0, sAbierta = 0;
int paginas = 0;

// The listing's datasets and template, read as the window does: the constructor returns once
// the first rows are in.
struct Listado {
    TfrmImprimir imp;
    Listado() {
        QElapsedTimer t;
        t.start();
        auto q = AbrirListado(ConsultaPendientesRangos("", "", ""));
        // This timer starts inside the constructor, so sAbierta covers only the opening of the
        // query, not the wait for the first rows.
        sAbierta = t.nsecsElapsed() / 1e9;
        auto datos = std::make_shared<LecturaFondo>(std::move(q));
        if (!datos->hayFilas()) std::abort();   // never wait on a message box
        imp.Publicar("fsDatosPend", datos);
        imp.Publicar("fsEmpresaPend", std::make_shared<TablaInforme>(QStringList{"NOMBRE"}));
        imp.CargarPlantilla("RecibosPendientes");
    }
};

void BM_PendientesPrimeraPagina(benchmark::State& state) {
    entorno();
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // The caller's timer starts before Listado is built, so sDatos includes the query opening
        // and the wait for the first rows.
        Listado l;
        sDatos = t.nsecsElapsed() / 1e9;
        auto prep = l.imp.EmpezarPreparacion();
        // Only the first kPaginasIniciales pages are laid out before the window is built, so
        // sPrimeraPagina covers that layout and the first paint.
        prep->avanzarHasta(TfrmVistaPrevia::kPaginasIniciales);
        TfrmVistaPrevia w(std::move(prep));   // paints the first page
        sPrimeraPagina = t.nsecsElapsed() / 1e9;
        // The iteration fails if nothing was painted, or, outside the small run, if layout had
        // already ended by the time the first page showed.
        if (w.imagen->pixmap().isNull() || (!fallo_rapido::Pequeno() && !w.preparando())) state.SkipWithError("the first page was not shown");
    }
    state.counters["first_page_s"] = sPrimeraPagina;
    state.counters["first_rows_s"] = sDatos;
}
// The number of iterations is fixed through fallo_rapido::Veces instead of being chosen by the
// library; each one reopens and rereads the query.
BENCHMARK(BM_PendientesPrimeraPagina)->Unit(benchmark::kMillisecond)->Iterations(fallo_rapido::Veces(2));

void BM_PendientesPDF(benchmark::State& state) {
    Entorno& e = entorno();
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        Listado l;
        sDatos = t.nsecsElapsed() / 1e9;
        // sPreparado and sPdf are read from the same running timer, so each is time since the
        // start of reading, not the length of its own step.
        InformePreparado inf = l.imp.Preparar();
        sPreparado = t.nsecsElapsed() / 1e9;
        paginas = inf.numPaginas();
        // Every iteration writes to the same path inside the temporary directory, replacing the
        // previous PDF.
        ExportarInforme::pdf(inf, e.dir.path() + "/pendientes.pdf", 150);
        sPdf = t.nsecsElapsed() / 1e9;
        benchmark::DoNotOptimize(inf.paginas.size());
    }
    state.counters["pages"] = paginas;
    state.counters["first_rows_s"] = sDatos;
    // sAbierta is written by each Listado, so this is the query opening of this benchmark's last
    // iteration.
    state.counters["query_open_s"] = sAbierta;
    state.counters["laid_out_s"] = sPreparado;
    state.counters["pdf_s"] = sPdf;
}
BENCHMARK(BM_PendientesPDF)->Unit(benchmark::kMillisecond)->Iterations(fallo_rapido::Veces(2));
}  // namespace

int main(int argc, char** argv) {
    // The offscreen platform is set before QApplication exists, so the preview window can be built
    // and painted without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fallo_rapido::EjecutarBenchmarks(argc, argv);
    // With both benchmarks run, sDatos here is the PDF benchmark's, as that one is registered and
    // run second.
    std::printf("50,000 pending receipts: first rows in %.2f s, first page on screen in %.2f s; %d pages laid out in %.2f s, "
                "PDF written in %.2f s (times from the start of the reading)\n",
                sDatos, sPrimeraPagina, paginas, sPreparado, sPdf);
    return 0;
}
