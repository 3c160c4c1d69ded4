// Lists over 100,000 owners: one keystroke of live search (the list reopened with the new
// condition and its first screen of rows in the model) and the opening of the whole list.
#include "FalloRapido.h"
#include "BaseBench.h"
#include "MantenimientoSQL.h"
#include "moduloDatos.h"
#include "uBuscaContri.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {
const int kPropietarios = fallo_rapido::Tamano(100000, 1000);
const char* kSql = "SELECT CODIGO, CODIGOCLIENTE, NIF, APEYNOM, TEL, FAX, MAIL FROM CLIENTES ORDER BY APEYNOM";

struct Base : BaseBench {
    Base() : BaseBench(false) {
        d->datos.ejecutarDirecto(QString(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
            "INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, CODIGOCLIENTE, APEYNOM, NIF, TEL, FAX, MAIL, "
            "DIR, POB, PROVINCIA, PAIS) VALUES (:I + 1, 1 + MOD(:I, 200), :I / 200 + 1, "
            "DECODE(MOD(:I, 8), 0, 'GARCIA', 1, 'LOPEZ', 2, 'PEREZ', 3, 'SANCHEZ', 4, 'MARTIN', "
            "5, 'GOMEZ', 6, 'RUIZ', 'DIAZ') || ' ' || DECODE(MOD(:I / 8, 6), 0, 'ANA', 1, 'LUIS', "
            "2, 'EVA', 3, 'JUAN', 4, 'MARIA', 'PEDRO') || ' ' || :I, 'X' || :I, '91' || :I, '6' || :I, "
            "'p' || :I || '@correo.es', 'CALLE', 'POB', 'PROV', 'ESPAÑA'); I = I + 1; END END").arg(kPropietarios));
        // The schema's IX_CLIENTES_APEYNOM lets the first screen be read off the index;
        // TV_BENCH_SIN_INDICE measures without it.
        if (!qEnvironmentVariableIsEmpty("TV_BENCH_SIN_INDICE"))
            d->datos.ejecutarDirecto("DROP INDEX IX_CLIENTES_APEYNOM");
    }
};

Base& base() {
    static Base b;
    return b;
}

// The owners' list, searching as the owner picker of every active community does (through the
// owners' trigram index and the names' n-grams in order; TV_BENCH_SIN_ORDEN: the names through
// their trigrams, as the picker of one community searches).
class Lista : public TwndMantenimientoSQL {
public:
    Lista() {
        qryDatos->setSql(kSql);
        if (qEnvironmentVariableIsEmpty("TV_BENCH_SIN_TRIGRAMAS"))
            BuscarConTrigramas(*qryDatos, dm->datos, dm->transacion,
                               IndiceTrigramasPropietarios(qEnvironmentVariableIsEmpty("TV_BENCH_SIN_ORDEN")));
        resize(900, 700);
    }
    void FormShow() override {
        Campos[0] = {"APEYNOM", "Apellidos y nombre"};
        Campos[1] = {"CODIGOCLIENTE", "Código"};
        TwndMantenimientoSQL::FormShow();
    }
};

// A keystroke on the shown window: the search text changes, the list reopens and the grid
// has its first screen of rows.
void BM_TeclaBusqueda(benchmark::State& st) {
    base();
    Lista w;
    w.qryDatos->open();
    w.show();
    w.pmbuscar->show();
    const char* textos[] = {"G", "GA", "GAR", "GARC", "GARCIA M", "L", "LO", "MARTIN EVA 1"};
    int k = 0;
    for (auto _ : st) {
        w.edBuscar->setText(textos[k++ % 8]);
        benchmark::DoNotOptimize(w.grTabla->model()->rowCount());
    }
    st.counters["filas"] = w.qryDatos->numFilas();
}
BENCHMARK(BM_TeclaBusqueda)->Unit(benchmark::kMillisecond)->Repetitions(fallo_rapido::Veces(3))->ReportAggregatesOnly(false);

// Names typed letter by letter, as a user looks an owner up, the search text emptied between
// them (emptying is a keystroke too: the whole list comes back). Each keystroke is timed on its
// own; the counters give the median, the 90th percentile and the slowest of them.
void BM_Tecleo(benchmark::State& st) {
    base();
    Lista w;
    w.qryDatos->open();
    w.show();
    w.pmbuscar->show();
    const QStringList nombres = {"GARCIA MARIA 1234", "LOPEZ", "MARTIN EVA 12", "PEREZ JUAN 99",
                                 "SANCHEZ PEDRO 5", "DIAZ ANA 72"};
    std::vector<double> ms;
    for (auto _ : st) {
        ms.clear();
        for (const auto& n : nombres) {
            for (qsizetype k = 1; k <= n.size() + 1; ++k) {
                const QString texto = k <= n.size() ? n.left(k) : QString();
                QElapsedTimer t;
                t.start();
                w.edBuscar->setText(texto);
                benchmark::DoNotOptimize(w.grTabla->model()->rowCount());
                ms.push_back(t.nsecsElapsed() / 1e6);
                if (qEnvironmentVariableIsSet("TV_BENCH_DETALLE"))
                    fprintf(stderr, "%-20s %8.2f ms %6d filas %s\n", qPrintable(texto), ms.back(),
                            w.qryDatos->numFilas(), w.qryDatos->puedeTraerMas() ? "+" : "");
            }
        }
    }
    std::sort(ms.begin(), ms.end());
    st.counters["teclas"] = double(ms.size());
    st.counters["mediana_ms"] = ms[ms.size() / 2];
    st.counters["p90_ms"] = ms[ms.size() * 9 / 10];
    st.counters["max_ms"] = ms.back();
}
BENCHMARK(BM_Tecleo)->Unit(benchmark::kMillisecond)->Iterations(fallo_rapido::Veces(3));

// Each text alone (how far the cursor must walk to fill the first screen).
void BM_TeclaTexto(benchmark::State& st) {
    base();
    Lista w;
    w.qryDatos->open();
    w.show();
    const char* textos[] = {"G", "GARC", "GARCIA M", "MARTIN EVA 1", "ZZZ"};
    for (auto _ : st) {
        w.edBuscar->setText(textos[st.range(0)]);
        benchmark::DoNotOptimize(w.grTabla->model()->rowCount());
        st.PauseTiming();
        w.edBuscar->clear();
        st.ResumeTiming();
    }
    st.SetLabel(textos[st.range(0)]);
}
BENCHMARK(BM_TeclaTexto)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// Opening the list of 100,000 rows until its first screen is in the model.
void BM_AbrirLista(benchmark::State& st) {
    base();
    Lista w;
    w.show();
    for (auto _ : st) {
        w.qryDatos->open();
        benchmark::DoNotOptimize(w.grTabla->model()->rowCount());
    }
}
BENCHMARK(BM_AbrirLista)->Unit(benchmark::kMillisecond);

// The row count shown under the grid (run after the first screen is shown).
void BM_ConteoFilas(benchmark::State& st) {
    base();
    DatosLista d(dm->datos, dm->transacion);
    d.setSql(kSql);
    for (auto _ : st) {
        d.open();
        benchmark::DoNotOptimize(d.total());
    }
}
BENCHMARK(BM_ConteoFilas)->Unit(benchmark::kMillisecond);

// Owners of varied names for the keystroke benchmark: 40 surnames twice and 30 first names,
// mixed so that every prefix leads somewhere else in the list.
struct Variados {
    Variados() {
        base();
        dm->datos.ejecutarDirecto(QString(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE A VARCHAR(400); DECLARE N VARCHAR(300); "
            "BEGIN A = 'GARCIA    LOPEZ     PEREZ     SANCHEZ   MARTIN    GOMEZ     RUIZ      DIAZ      "
            "HERNANDEZ JIMENEZ   MORENO    ALVAREZ   ROMERO    NAVARRO   TORRES    DOMINGUEZ VAZQUEZ   RAMOS     "
            "GIL       SERRANO   BLANCO    MOLINA    MORALES   SUAREZ    ORTEGA    DELGADO   CASTRO    ORTIZ     "
            "RUBIO     MARIN     SANZ      NUÑEZ     IGLESIAS  MEDINA    GARRIDO   CORTES    CASTILLO  SANTOS    "
            "LOZANO    GUERRERO  '; N = 'ANA       LUIS      EVA       JUAN      MARIA     PEDRO     CARMEN    "
            "JOSE      LAURA     PABLO     ELENA     JAVIER    LUCIA     DIEGO     SARA      ANTONIO   MARTA     "
            "MANUEL    PAULA     RAUL      NURIA     SERGIO    ROSA      ALBERTO   ISABEL    FERNANDO  CRISTINA  "
            "MIGUEL    SILVIA    ANDRES    '; "
            "WHILE (I < %1) DO BEGIN UPDATE CLIENTES SET APEYNOM = "
            "TRIM(SUBSTRING(:A FROM 1 + 10 * MOD(:I * 7, 40) FOR 10)) || ' ' || "
            "TRIM(SUBSTRING(:A FROM 1 + 10 * MOD(:I / 40 * 13 + :I, 40) FOR 10)) || ' ' || "
            "TRIM(SUBSTRING(:N FROM 1 + 10 * MOD(:I / 3, 30) FOR 10)) || ' ' || :I WHERE CODIGO = :I + 1; "
            "I = I + 1; END END").arg(kPropietarios));
        dm->transacion.commitRetaining();
        // The names' old rows (every owner's were written again) go as they do in an office
        // whose workstations renew their transactions: renewed here, and read once, so that the
        // keys measured do not clear them.
        if (!dm->RenovarTransaccion()) fallo_rapido::Parar("la transacción del puesto no se renueva");
        for (const char* t : {"CLIENTES", "CLIENTES_APEYNOM_NGRAMAS", "CLIENTES_TRIGRAMAS"})
            dm->NuevaConsulta(QString("SELECT COUNT(*) FROM %1").arg(t))->abrirPrimera();
        dm->RenovarTransaccion();
    }
};

// Keys pressed through the search box as a user types owners' names, each measured from the
// moment it is pressed (or was due, when the program was still busy) to the grid painted
// with its rows. st.range(0): milliseconds between keys (0: as fast as the program takes them).
void BM_TeclasHastaLaRejilla(benchmark::State& st) {
    static Variados variados;
    Lista w;
    w.qryDatos->open();
    w.show();
    w.pmbuscar->show();
    w.edBuscar->setFocus();
    QApplication::processEvents();
    const int pausa = int(st.range(0));
    const QStringList nombres = {"GARCIA LOPEZ MARIA", "SERRANO", "NUÑEZ CASTRO PABLO 1", "ZAPATA",
                                 "MORALES GIL ROSA 77", "IGLESIAS", "PEREZ RAMOS", "CORTES SANZ EVA 4"};
    std::vector<double> ms;
    for (auto _ : st) {
        ms.clear();
        QElapsedTimer reloj;
        reloj.start();
        qint64 debida = 0;   // when the next key is due (ns)
        for (const QString& n : nombres) {
            QStringList teclas;
            for (QChar c : n) teclas << QString(c);
            teclas << QString();   // Backspace over everything: the whole list comes back
            for (const QString& t : teclas) {
                if (pausa > 0) {
                    // The program runs its timers while the user is between keys.
                    while (reloj.nsecsElapsed() < debida) {
                        QApplication::processEvents(QEventLoop::AllEvents, 5);
                        QThread::usleep(200);
                    }
                }
                const qint64 desde = pausa > 0 ? std::min(debida, reloj.nsecsElapsed()) : reloj.nsecsElapsed();
                const qint64 tecla = reloj.nsecsElapsed();
                if (t.isEmpty()) {
                    w.edBuscar->selectAll();
                    QTest::keyClick(w.edBuscar, Qt::Key_Backspace);
                } else {
                    QTest::keyClicks(w.edBuscar, t);
                }
                const qint64 buscada = reloj.nsecsElapsed();
                QApplication::processEvents();
                const qint64 eventos = reloj.nsecsElapsed();
                w.grTabla->viewport()->repaint();
                const qint64 hasta = reloj.nsecsElapsed();
                ms.push_back((hasta - desde) / 1e6);
                // In detail: the wait for the key, the search, the pending events (the first
                // paint among them) and the repaint of the grid.
                if (qEnvironmentVariableIsSet("TV_BENCH_DETALLE"))
                    fprintf(stderr, "%4d %-22s %8.2f ms %6d filas %s [%.1f %.1f %.1f %.1f]\n", pausa,
                            qPrintable(w.edBuscar->text()), ms.back(), w.qryDatos->numFilas(),
                            w.qryDatos->puedeTraerMas() ? "+" : "", (tecla - desde) / 1e6, (buscada - tecla) / 1e6,
                            (eventos - buscada) / 1e6, (hasta - eventos) / 1e6);
                debida = std::max(debida, desde) + qint64(pausa) * 1000000;
                if (pausa == 0) debida = hasta;
            }
        }
        // What is still pending after the last key (a count) runs before the next round.
        for (int i = 0; i < 100; ++i) QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    std::sort(ms.begin(), ms.end());
    st.counters["teclas"] = double(ms.size());
    st.counters["mediana_ms"] = ms[ms.size() / 2];
    st.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    st.counters["max_ms"] = ms.back();
    st.counters["sobre50"] = double(std::count_if(ms.begin(), ms.end(), [](double x) { return x > 50; }));
}
BENCHMARK(BM_TeclasHastaLaRejilla)->Arg(0)->Arg(fallo_rapido::Tamano(350, 5))->Iterations(fallo_rapido::Veces(2))->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fallo_rapido::EjecutarBenchmarks(argc, argv);
    base().d->CerrarBasesDatos();
    return 0;
}
