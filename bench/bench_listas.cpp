// Lists over 100,000 owners: one keystroke of live search (the list reopened with the new
// condition and its first screen of rows in the model) and the opening of the whole list.
#include "BdPrueba.h"
#include "MantenimientoSQL.h"
#include "moduloDatos.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {
constexpr int kPropietarios = 100000;
const char* kSql = "SELECT CODIGO, CODIGOCLIENTE, NIF, APEYNOM, TEL, FAX, MAIL FROM CLIENTES ORDER BY APEYNOM";

struct Base {
    QTemporaryDir dir;
    std::unique_ptr<Tdm> d;
    Base() {
        const QString plantilla = BdPruebaPlantilla::carpetaPlantilla();
        QDir().mkpath(dir.path() + "/DATOS");
        for (const char* f : {"datsp78.IB", "LISTADOSM.IB"})
            QFile::copy(plantilla + "/DATOS/" + f, dir.path() + "/DATOS/" + f);
        d = std::make_unique<Tdm>();
        dm = d.get();
        d->AbrirBasesDatos(dir.path());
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

class Lista : public TwndMantenimientoSQL {
public:
    Lista() {
        qryDatos->setSql(kSql);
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
BENCHMARK(BM_TeclaBusqueda)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(false);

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
BENCHMARK(BM_Tecleo)->Unit(benchmark::kMillisecond)->Iterations(3);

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
}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    base().d->CerrarBasesDatos();
    return 0;
}
