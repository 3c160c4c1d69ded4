// The receipts ledger of a community with 50,000 receipts (50 batches of 1,000, a third of them
// paid with one payment each, some cancelled, returned or claimed): the ledger's first screen
// (TfrmControlCaja::AbrirComunidad on the shown window, the grid painted; and a new window as
// the ribbon opens it), its parts (the ledger query up to its first block, the footer sums
// query), the time until the footer shows the sums read in the background, a keystroke of the
// live search (TV_BENCH_DETALLE=1 prints each), and moving one row down (payments, status line
// and panels of the new row).
#include "FalloRapido.h"
#include "BdPrueba.h"
#include "DatosLista.h"
#include "ModeloConsulta.h"
#include "defines.h"
#include "moduloDatos.h"
#include "uControlCaja.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {
const int kRecibos = fallo_rapido::Tamano(50000, 2000);
constexpr int kPorRemesa = 1000;
constexpr int kPropietarios = 500;

[[noreturn]] void abortar(const char* donde, const std::exception& e) {
    fallo_rapido::Parar(QString::fromUtf8(donde) + ": " + QString::fromUtf8(e.what()));
}

struct Entorno {
    QTemporaryDir dir;
    Tdm tdm;
    Entorno() {
        try {
            CarpetaPrograma = QString(TV_SOURCE_DIR) + "/resources";
            BdPruebaPlantilla::AbrirCopiaEn(tdm, dir.path());
            auto x = [&](const QString& sql) { tdm.datos.ejecutarDirecto(sql); };
            // Community 1 is the large one; community 2 has a few receipts of its own, so
            // that the ledger's condition on the community has something to leave out.
            x("INSERT INTO COMUNIDAD (CODIGO, NOMBRE) VALUES (1, 'COMUNIDAD GRANDE')");
            x("INSERT INTO COMUNIDAD (CODIGO, NOMBRE) VALUES (2, 'COMUNIDAD PEQUEÑA')");
            x("INSERT INTO COMUN_CUENTASCLIENTE (CODIGO, CODCOMUNIDAD, IBAN, BANCO, SUCURSAL, DC, CUENTA) "
              "VALUES (1, 1, 'ES91', '2100', '0418', '45', '0200051332')");
            x(QString("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                      "INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, CODIGOCLIENTE, APEYNOM, NIF, DIR, POB, PROVINCIA, PAIS) "
                      "VALUES (:I, 1, :I, 'PROPIETARIO ' || :I, 'X' || :I, 'CALLE', 'POB', 'PROV', 'ESPAÑA'); "
                      "I = I + 1; END END").arg(kPropietarios));
            x(QString("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                      "INSERT INTO REMESAS (CODREMESAS, CODCOMUNIDAD, TEXTOREMESA, FECHAEMISION, FECHACARGO) "
                      "VALUES (:I, 1, 'CUOTAS ' || :I, DATEADD(:I MONTH TO DATE '2020-01-01'), "
                      "DATEADD(:I MONTH TO DATE '2020-01-05')); I = I + 1; END "
                      "INSERT INTO REMESAS (CODREMESAS, CODCOMUNIDAD, TEXTOREMESA, FECHAEMISION, FECHACARGO) "
                      "VALUES (1000, 2, 'CUOTAS', DATE '2024-01-01', DATE '2024-01-05'); END")
                  .arg(kRecibos / kPorRemesa));
            // Receipt I: batch 1 + (I - 1) / 1000, owner 1 + MOD(I, 500); every third paid in
            // full, every seventh partly, every 97th cancelled, every 89th returned, every
            // 211th claimed.
            x(QString("EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE R INTEGER; DECLARE C INTEGER; "
                      "DECLARE IMP NUMERIC(18,4); DECLARE PAG NUMERIC(18,4); BEGIN WHILE (I <= %1) DO BEGIN "
                      "R = 1 + (I - 1) / %2; C = 1 + MOD(I, %3); IMP = 40 + MOD(I, 50) + MOD(I, 7) / 100.00; "
                      "PAG = IIF(MOD(I, 3) = 0, IMP, IIF(MOD(I, 7) = 0, 10, 0)); "
                      "INSERT INTO VOLUNTA (CODRECAUDACION, CODREMESAS, CODCOMUNIDAD, DESCOMUNIDAD, CODCLIENTE, APEYNOM, "
                      "NIF, DIRSIGLA, DIR, DIRNUM, DIRPISO, DIRLETRA, POBLACION, PROVINCIA, CODPOSTAL, PAIS, DEPARTAMENTO, "
                      "CODCUENTACOBRO, IBAN, BANCO, SUCURSAL, DC, CUENTA, REFRECIBO, FECHAEMISION, FECHACARGO, "
                      "EUROPRINCIPAL, EUROIVA, EUROIMPORTE, AEUROIMPORTE, FECHABAJA, DEVUELTO, RECLAMADO_JUDICIAL) "
                      "VALUES (:I, :R, 1, 'COMUNIDAD GRANDE', :C, 'PROPIETARIO ' || :C, 'X' || :C, 'AV', 'DEL MAR', "
                      "'12', '3', 'B', 'VALENCIA', 'VALENCIA', '46024', 'ESPAÑA', 'PISO ' || :C, 1, 'ES12', '0049', "
                      "'0001', '45', '1234567890', LPAD(:I, 10, '0'), DATEADD(:R MONTH TO DATE '2020-01-01'), "
                      "DATEADD(:R MONTH TO DATE '2020-01-05'), :IMP, 0, :IMP, :PAG, "
                      "IIF(MOD(:I, 97) = 0, DATE '2023-06-30', NULL), IIF(MOD(:I, 89) = 0, 'S', 'N'), "
                      "IIF(MOD(:I, 211) = 0, 'S', 'N')); "
                      "IF (PAG > 0) THEN INSERT INTO COBRO_BASE (CODCOBROBASE, CODRECAUDACION, FECHACOBRO, EUROIMPORTE, "
                      "CODCUENTACOBRO, COMPENSACION) VALUES (:I, :I, DATEADD(:R MONTH TO TIMESTAMP '2020-01-20 10:00:00'), "
                      ":PAG, 1, 'N'); I = I + 1; END "
                      "I = 1; WHILE (I <= 20) DO BEGIN INSERT INTO VOLUNTA (CODRECAUDACION, CODREMESAS, CODCOMUNIDAD, "
                      "DESCOMUNIDAD, CODCLIENTE, APEYNOM, FECHAEMISION, EUROIMPORTE, AEUROIMPORTE) VALUES "
                      "(%1 + :I, 1000, 2, 'COMUNIDAD PEQUEÑA', 1, 'PROPIETARIO 1', DATE '2024-01-01', 10, 0); "
                      "I = I + 1; END END")
                  .arg(kRecibos)
                  .arg(kPorRemesa)
                  .arg(kPropietarios));
            tdm.CommitRetaining();
        } catch (const std::exception& e) {
            try { tdm.CerrarBasesDatos(); } catch (...) {}
            dir.remove();   // exit() leaves no destructor to do it
            abortar("Preparando la base", e);
        }
    }
};

Entorno& entorno() {
    static Entorno e;
    return e;
}

// The ledger window shown once for every benchmark, as the office keeps it open.
TfrmControlCaja& ventana() {
    entorno();
    static TfrmControlCaja* w = [] {
        auto* v = new TfrmControlCaja;
        v->show();
        QApplication::processEvents();
        return v;
    }();
    return *w;
}

template <typename F>
void protegido(benchmark::State& st, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        st.SkipWithError(e.what());
    }
}

// The whole opening as the user sees it: AbrirComunidad and the events it leaves behind, up to
// the grid's first screen painted.
void BM_AbrirComunidad(benchmark::State& st) {
    TfrmControlCaja& w = ventana();
    for (auto _ : st) {
        protegido(st, [&] {
            w.AbrirComunidad(1);
            w.grTabla->viewport()->repaint();
            QApplication::processEvents();
        });
    }
    st.counters["filas"] = w.qryDatos->numFilas();
    if (w.ReciboActual() <= 0) st.SkipWithError("no receipt is current");
}
BENCHMARK(BM_AbrirComunidad)->Unit(benchmark::kMillisecond)->Iterations(fallo_rapido::Veces(10));

// The ledger from the ribbon: a new window shown and opened on the community, its grid
// painted (the window's construction included, its closing not).
void BM_VentanaNueva(benchmark::State& st) {
    entorno();
    for (auto _ : st) {
        TfrmControlCaja* w = nullptr;
        protegido(st, [&] {
            w = new TfrmControlCaja;
            w->show();
            QApplication::processEvents();
            w->AbrirComunidad(1);
            w->grTabla->viewport()->repaint();
            QApplication::processEvents();
        });
        st.PauseTiming();
        delete w;
        QApplication::processEvents();
        st.ResumeTiming();
    }
}
BENCHMARK(BM_VentanaNueva)->Unit(benchmark::kMillisecond)->Iterations(fallo_rapido::Veces(5));

// The ledger query alone up to its first block of rows.
void BM_ConsultaPrimerBloque(benchmark::State& st) {
    TfrmControlCaja& w = ventana();
    const QString sql = w.qryDatos->sql();
    for (auto _ : st) {
        protegido(st, [&] {
            ModeloConsulta m(dm->datos, dm->transacion);
            m.setSql(sql);
            m.bind("CODCOMUNIDAD", 1);
            m.abrir();
            benchmark::DoNotOptimize(m.rowCount());
        });
    }
}
BENCHMARK(BM_ConsultaPrimerBloque)->Unit(benchmark::kMillisecond)->Iterations(fallo_rapido::Veces(10));

// The footer sums of the open ledger.
void BM_Sumas(benchmark::State& st) {
    TfrmControlCaja& w = ventana();
    protegido(st, [&] { w.AbrirComunidad(1); });
    std::pair<Money, Money> s;
    for (auto _ : st) protegido(st, [&] { s = w.Sumas(); });
    if (s.first.isZero()) st.SkipWithError("no sums");
}
BENCHMARK(BM_Sumas)->Unit(benchmark::kMillisecond)->Iterations(fallo_rapido::Veces(10));

// From the opening to the footer sums shown (they are read in the background).
void BM_AbrirHastaSumas(benchmark::State& st) {
    TfrmControlCaja& w = ventana();
    for (auto _ : st) {
        protegido(st, [&] {
            w.AbrirComunidad(1);
            QElapsedTimer t;
            t.start();
            // The user's thread sleeps until an event comes, as an idle window does.
            while (w.lbSumas->text().isEmpty() && t.elapsed() < 10000)
                QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        });
    }
    if (w.lbSumas->text().isEmpty()) st.SkipWithError("the footer sums never came");
}
BENCHMARK(BM_AbrirHastaSumas)->Unit(benchmark::kMillisecond)->Iterations(fallo_rapido::Veces(10));




// A keystroke of the live search on the owner's name: the ledger reopens with the condition and
// its first screen (a name that most receipts carry, then one that a receipt in 500 carries).
void BM_TeclaBusqueda(benchmark::State& st) {
    TfrmControlCaja& w = ventana();
    protegido(st, [&] { w.AbrirComunidad(1); });
    w.pmbuscar->show();
    const char* textos[] = {"P", "PROPIETARIO 1", "PROPIETARIO 123", ""};
    int k = 0;
    for (auto _ : st) {
        protegido(st, [&] {
            QElapsedTimer t;
            t.start();
            w.edBuscar->setText(textos[k % 4]);
            QApplication::processEvents();
            if (qEnvironmentVariableIsSet("TV_BENCH_DETALLE"))
                std::fprintf(stderr, "%-16s %8.2f ms\n", textos[k % 4], t.nsecsElapsed() / 1e6);
            ++k;
        });
    }
    w.edBuscar->clear();
}
BENCHMARK(BM_TeclaBusqueda)->Unit(benchmark::kMillisecond)->Iterations(fallo_rapido::Veces(20));

// Keys pressed from the opening on, before the ledger's copy in memory is in: a new window
// shown and opened as the ribbon does, then a rare name typed key by key and a rare reference
// pasted, each key timed up to its return to the event loop (its answer comes off the user's
// thread). The slowest key is the counter "tecla_max_ms"; "antes_copia" counts the keys
// pressed before the copy was in.
void BM_TeclasAlAbrir(benchmark::State& st) {
    entorno();
    const QStringList textos = {"P", "PR", "PROPIETARIO 4", "PROPIETARIO 49", "PROPIETARIO 499", "0000049999", ""};
    double peor = 0;
    int antes = 0;
    for (auto _ : st) {
        TfrmControlCaja* w = nullptr;
        protegido(st, [&] {
            w = new TfrmControlCaja;
            // TV_BENCH_SIN_FONDO=1: every key answered on the user's thread, for comparison.
            if (qEnvironmentVariableIsSet("TV_BENCH_SIN_FONDO")) w->qryDatos->setBusquedaEnFondo(false);
            w->show();
            QApplication::processEvents();
            w->AbrirComunidad(1);
            w->pmbuscar->show();
            for (const QString& t : textos) {
                if (!w->qryDatos->copiaEnMemoria()) ++antes;
                QElapsedTimer k;
                k.start();
                w->edBuscar->setText(t);
                QApplication::processEvents();
                peor = std::max(peor, k.nsecsElapsed() / 1e6);
                if (qEnvironmentVariableIsSet("TV_BENCH_DETALLE"))
                    std::fprintf(stderr, "%-16s %8.2f ms%s\n", qPrintable(t), k.nsecsElapsed() / 1e6,
                                 w->qryDatos->copiaEnMemoria() ? "" : " (sin copia)");
            }
            // The last answer shown before the window goes.
            QElapsedTimer t;
            t.start();
            while (w->qryDatos->buscandoEnFondo() && t.elapsed() < 10000) QApplication::processEvents();
            if (w->qryDatos->buscandoEnFondo()) st.SkipWithError("the last key was never answered");
        });
        st.PauseTiming();
        delete w;
        QApplication::processEvents();
        st.ResumeTiming();
    }
    st.counters["tecla_max_ms"] = peor;
    st.counters["antes_copia"] = benchmark::Counter(antes, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TeclasAlAbrir)->Unit(benchmark::kMillisecond)->Iterations(fallo_rapido::Veces(3));

// One row down: its payments, status line and panels, and what the grid and panels repaint
// for it (the view's own updates, delivered by the event loop).
void BM_MoverFila(benchmark::State& st) {
    TfrmControlCaja& w = ventana();
    protegido(st, [&] {
        w.AbrirComunidad(1);
        QApplication::processEvents();
    });
    int fila = 0;
    for (auto _ : st) {
        protegido(st, [&] {
            fila = (fila + 1) % 40;
            w.grTabla->setCurrentIndex(w.grTabla->model()->index(fila, 0));
            QApplication::processEvents();
        });
    }
    if (w.qryDatos->fila() != fila) st.SkipWithError("the current row did not follow the grid");
}
BENCHMARK(BM_MoverFila)->Unit(benchmark::kMillisecond)->Iterations(fallo_rapido::Veces(40));

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fallo_rapido::EjecutarBenchmarks(argc, argv);
    return 0;
}
