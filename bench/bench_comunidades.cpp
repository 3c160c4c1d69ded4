// Communities: one keystroke of the browser's live search over 5,000 communities, and the
// deletion of one community of 1,000 properties, 1,000 owners and 20,000 receipts (each with
// a line and two items), with few or many other communities of that size beside it.
#include "FalloRapido.h"
#include "BdPrueba.h"
#include "ReglasComunidad.h"
#include "moduloDatos.h"
#include "ulistadocomunidades.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

struct Base {
    QTemporaryDir dir;
    std::unique_ptr<Tdm> d;
    Base() : d(BdPruebaPlantilla::AbrirCopia(dir.path())) {}
    ~Base() { d->CerrarBasesDatos(); }
};

// A community with its owners, properties and receipts.
void SembrarComunidad(Tdm& d, int c) {
    d.datos.ejecutarDirecto(QString(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE B INTEGER = %1; BEGIN "
        "INSERT INTO COMUNIDAD (CODIGO, NOMBRE, ACTIVA) VALUES (%2, 'COMUNIDAD %2', 'S'); "
        "INSERT INTO TIPO_FINCA (CODIGO, CODCOMUNIDAD, DESCRIPCION) VALUES (1, %2, 'VIVIENDA'); "
        "WHILE (I < 1000) DO BEGIN "
        "INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, CODIGOCLIENTE, APEYNOM, DIR, POB, PROVINCIA, PAIS) "
        "VALUES (:B + :I, %2, :I + 1, 'PROPIETARIO ' || :I, 'CALLE', 'POB', 'PROV', 'ESPAÑA'); "
        "INSERT INTO INMUEBLES (CODIGO, CODCOMUNIDAD, CODIGOFINCA, DEPARTAMENTO, CODTIPOFINCA, CODCLIENTE) "
        "VALUES (:B + :I, %2, :I + 1, 'PISO ' || :I, 1, :B + :I); I = I + 1; END "
        "I = 0; WHILE (I < 20000) DO BEGIN "
        "INSERT INTO VOLUNTA (CODRECAUDACION, CODCOMUNIDAD, CODCLIENTE, EUROIMPORTE) "
        "VALUES (:B + :I, %2, :B + MOD(:I, 1000), 10); "
        "INSERT INTO ATRIVAR_R (CODTRIVAR_R, CODRECAUDACION, CODINMUEBLE, CODCONCEPTO, EUROIMPORTE) "
        "VALUES (:B + :I, :B + :I, :B + MOD(:I, 1000), 1, 10); "
        "INSERT INTO ATRIVAR_GASTOS (CODTRIVAR_R, CODGASTO, EUROIMPORTE) VALUES (:B + :I, 1, 6); "
        "INSERT INTO ATRIVAR_GASTOS (CODTRIVAR_R, CODGASTO, EUROIMPORTE) VALUES (:B + :I, 2, 4); "
        "I = I + 1; END END").arg(c * 100000).arg(c));
}

// Deletes three communities in turn, among `comunidades` of the same size.
void BM_EliminaComunidad(benchmark::State& st) {
    const int comunidades = int(st.range(0));
    Base b;
    for (int c = 1; c <= comunidades; ++c) SembrarComunidad(*b.d, c);
    int c = 0;
    for (auto _ : st) EliminarComunidad(++c, "BENCH");
    st.counters["comunidades"] = comunidades;
}
BENCHMARK(BM_EliminaComunidad)->Arg(3)->Arg(12)->Unit(benchmark::kMillisecond)->Iterations(fallo_rapido::Veces(3));

std::unique_ptr<Base> navegador;

// A keystroke on the shown browser: the search text changes, the list reopens and the grid
// has its first screen of rows. Names, codes and tax identifiers, as the search offers them.
void BM_BusquedaNavegador(benchmark::State& st) {
    if (!navegador) {
        navegador = std::make_unique<Base>();
        navegador->d->datos.ejecutarDirecto(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 5000) DO BEGIN "
            "INSERT INTO COMUNIDAD (CODIGO, NOMBRE, NIF, DIR, DIRNUM, POB, PROVINCIA, CP, ACTIVA) VALUES (:I, "
            "DECODE(MOD(:I, 6), 0, 'CDAD PROP ', 1, 'EDIFICIO ', 2, 'RESIDENCIAL ', 3, 'URB ', 4, 'GARAJES ', 'COM ') "
            "|| DECODE(MOD(:I / 6, 5), 0, 'SOL ', 1, 'MAR ', 2, 'LUNA ', 3, 'NORTE ', 'PAZ ') || :I, 'H' || (10000000 + :I), "
            "'MAYOR', :I, 'MADRID', 'MADRID', '28001', 'S'); I = I + 1; END END");
    }
    dm = navegador->d.get();
    TfrmListadocomunidades w;
    w.qryDatos->open();
    w.show();
    w.semaforo = 1;
    w.btnBuscarClick();
    const QStringList textos = {"E", "ED", "EDIF", "EDIFICIO MAR", "R", "RES", "RESIDENCIAL LUNA 2", "", "URB P"};
    std::vector<double> ms;
    for (auto _ : st) {
        for (const QString& t : textos) {
            QElapsedTimer r;
            r.start();
            w.edBuscar->setText(t);
            benchmark::DoNotOptimize(w.grTabla->model()->rowCount());
            ms.push_back(r.nsecsElapsed() / 1e6);
        }
    }
    std::sort(ms.begin(), ms.end());
    st.counters["mediana_ms"] = ms[ms.size() / 2];
    st.counters["max_ms"] = ms.back();
}
BENCHMARK(BM_BusquedaNavegador)->Unit(benchmark::kMillisecond)->Iterations(fallo_rapido::Veces(5));

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fallo_rapido::EjecutarBenchmarks(argc, argv);
    navegador.reset();
    return 0;
}
