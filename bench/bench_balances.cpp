// A community of 1,000 properties with 12,000 receipts of 2024 (two thirds collected) and 600
// invoices: the provisional settlement of a report of any period (computed, locked, deleted
// when the report ends; report 1 plain, report 8 distributed over the properties), the budget
// study with its printout's first page, and the expenses per owner's printout.
#include "FalloRapido.h"
#include "ReglasBalances.h"
#include "ReglasListadosDiario.h"
#include "defines.h"
#include "moduloDatos.h"
#include "uimprimir.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
// 1,000 properties at the normal size and 20 at the small size.
const int kFincas = fallo_rapido::Tamano(1000, 20);
// Every benchmark here works on the whole of 2024.
const QDate kIni(2024, 1, 1), kFin(2024, 12, 31);

struct Entorno {
    QTemporaryDir dir;
    Tdm tdm;
    Entorno() {
        fallo_rapido::SinErrores([&] {
            // dm points at this Tdm before anything else, so program code that goes through dm
            // reaches these freshly created databases in the temporary folder.
            dm = &tdm;
            tdm.AbrirBasesDatos(dir.path(), {}, Tdm::CreacionBases::Crear);
            auto x = [&](const QString& sql) { tdm.datos.ejecutarDirecto(sql); };
            x("INSERT INTO COMUNIDAD (CODIGO, NOMBRE, ACTIVA) VALUES (1, 'COMUNIDAD GRANDE', 'S')");
            x("INSERT INTO TIPO_FINCA (CODIGO, CODCOMUNIDAD, DESCRIPCION) VALUES (1, 1, 'VIVIENDA')");
            // A single bank account for the community; its code 1 is the last argument of the
            // DARCOBRO and DARCOBROGASTO calls below.
            x("INSERT INTO COMUN_CUENTASCLIENTE (CODIGO, CODCOMUNIDAD, IBAN, BANCO, SALDO, FECHAINICIO) "
              "VALUES (1, 1, 'ES91', '2100', 5000, DATE '2023-01-01')");
            // UPDATE OR INSERT with MATCHING works whether or not the new database already holds
            // this account.
            x("UPDATE OR INSERT INTO CONTA_CUENTAS (CUENTA, DESCRIPCION) VALUES ('6260000', 'LUZ') MATCHING (CUENTA)");
            x("UPDATE OR INSERT INTO CONTA_CUENTAS (CUENTA, DESCRIPCION) VALUES ('6220000', 'REPARACIONES') "
              "MATCHING (CUENTA)");
            // Collections in date order (month by month), as the office records them.
            x(QString("EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE M INTEGER; DECLARE R INTEGER; BEGIN "
                      "WHILE (I <= %1) DO BEGIN "
                      "INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, APEYNOM, DIR, POB, PROVINCIA, PAIS) VALUES "
                      "(:I, 1, 'PROPIETARIO ' || LPAD(:I, 4, '0'), 'C/ MAYOR', 'SEVILLA', 'SEVILLA', 'ESPAÑA'); "
                      "INSERT INTO INMUEBLES (CODIGO, CODCOMUNIDAD, CODIGOFINCA, DEPARTAMENTO, CODTIPOFINCA, COEFICIENTE, "
                      "CODCLIENTE) VALUES (:I, 1, :I, 'PISO ' || :I, 1, 0.1, :I); I = I + 1; END "
                      "M = 1; WHILE (M <= 12) DO BEGIN I = 1; WHILE (I <= %1) DO BEGIN R = (:I - 1) * 12 + :M; "
                      "INSERT INTO VOLUNTA (CODRECAUDACION, CODCOMUNIDAD, CODCLIENTE, APEYNOM, DEPARTAMENTO, REFRECIBO, "
                      "FECHAEMISION, MESEMISION, ANOEMISION, EUROPRINCIPAL, EUROIVA, EUROIMPORTE) VALUES (:R, 1, :I, "
                      "'PROPIETARIO ' || LPAD(:I, 4, '0'), 'PISO', :R, DATEADD(:M - 1 MONTH TO DATE '2024-01-01'), :M, "
                      "2024, 50, 0, 50); "
                      "INSERT INTO ATRIVAR_R (CODTRIVAR_R, CODRECAUDACION, CODINMUEBLE, DESCONCEPTO, EUROIMPORTE) "
                      "VALUES (:R, :R, :I, 'CUOTA', 50); "
                      "INSERT INTO ATRIVAR_GASTOS (CODTRIVAR_R, CODGASTO, CUENTACONTABLE, DESCRIPCION, EUROIMPORTE) "
                      "VALUES (:R, 1, '7000000', 'CUOTA', 40); "
                      "INSERT INTO ATRIVAR_GASTOS (CODTRIVAR_R, CODGASTO, CUENTACONTABLE, DESCRIPCION, EUROIMPORTE) "
                      "VALUES (:R, 2, '7000001', 'FONDO', 10); "
                      "IF (MOD(:R, 3) <> 0) THEN EXECUTE PROCEDURE DARCOBRO :R, "
                      "DATEADD(:M - 1 MONTH TO TIMESTAMP '2024-01-15 00:00:00'), 50, 1; "
                      "I = I + 1; END M = M + 1; END "
                      "I = 1; WHILE (I <= 600) DO BEGIN INSERT INTO GASTOSINGRESOS (CODIGO, TIPO, DESCRIPCION, FECHAALTA, "
                      "CODCOMUNIDAD, CUENTACONTABLE, EUROPRINCIPAL, EUROIVA, EUROIRPF, EUROIMPORTE) VALUES (:I, 'GASTO', "
                      "'FACTURA', DATEADD(:I * 360 / 600 DAY TO DATE '2024-01-01'), 1, IIF(MOD(:I, 2) = 0, '6260000', "
                      "'6220000'), 100 + MOD(:I, 50), 0, 0, 100 + MOD(:I, 50)); "
                      "IF (MOD(:I, 2) = 0) THEN EXECUTE PROCEDURE DARCOBROGASTO :I, "
                      "TIMESTAMP '2024-12-20 00:00:00', 100 + MOD(:I, 50), 1; "
                      "I = I + 1; END END")
                  .arg(kFincas));
            // A 12-month budget starting at the beginning of 2024, with one concept and one
            // expense line charged to 6260000, the account of the even-numbered invoices below.
            x("INSERT INTO PRESUPUESTOS (CODIGO, CODCOMUNIDAD, FECHAINICIO, MESES, TITULO) "
              "VALUES (1, 1, DATE '2024-01-01', 12, 'ORDINARIO')");
            x("INSERT INTO PRESUPUESTO_CONCEPTO (CODCOMUNIDAD, CODIGO, CODPRESUPUESTO, DESCRIPCION) VALUES (1, 1, 1, 'GENERAL')");
            x("INSERT INTO PRESUPUESTO_GASTOSCOMUNIDAD (CODIGO, CODPRESUPUESTO, CODCOMUNIDAD, CODCONCEPTO, TIPO, DESCRIPCION, "
              "EUROIMPORTE, CUENTACONTABLE) VALUES (1, 1, 1, 1, 'GASTO', 'LUZ', 40000, '6260000')");
            tdm.CommitRetaining();
            // The two report templates are copied from the source tree into the temporary folder's
            // informes, and CarpetaPrograma is then pointed at that folder, so the printouts load
            // these copies.
            QDir().mkpath(dir.path() + "/informes");
            for (const char* n : {"GastosIngresosacumulado", "GastosIngresosPropietario"})
                QFile::copy(QString(TV_SOURCE_DIR) + "/resources/informes/" + n + ".xml",
                            dir.path() + "/informes/" + n + ".xml");
            CarpetaPrograma = dir.path();
        });
    }
};

// Built once on first use and shared by all benchmarks in the run.
Entorno& entorno() {
    static Entorno e;
    return e;
}

// The provisional settlement of the dispatcher for the year: computed in its unit, committed,
// locked, then deleted with all its rows (what a report adds is its own template's work).
void BM_LiquidacionProvisional(benchmark::State& st) {
    Entorno& e = entorno();
    // Argument 0 measures the plain settlement and argument 1 the one distributed over the
    // properties.
    const bool individualizado = st.range(0) != 0;
    for (auto _ : st) {
        fallo_rapido::SinErrores([&] {
            // Built inside the loop, so each iteration pays both for creating the settlement and
            // for its removal when p goes out of scope.
            LiquidacionProvisional p(e.tdm, 1, kIni, kFin, individualizado, "BANCO");
            benchmark::DoNotOptimize(p.codigo());
        });
    }
}
BENCHMARK(BM_LiquidacionProvisional)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(fallo_rapido::Veces(5));
// The distributed variant runs 2 iterations instead of 5.
BENCHMARK(BM_LiquidacionProvisional)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(fallo_rapido::Veces(2));

// The study of the year and its printout laid out to its first page.
void BM_EstudioPresupuesto(benchmark::State& st) {
    Entorno& e = entorno();
    for (auto _ : st) {
        fallo_rapido::SinErrores([&] {
            // The study and the printing window are rebuilt on each iteration, so no layout
            // carries over between runs.
            auto cierre = EstudioPresupuesto(e.tdm, 1, kIni, kFin);
            TfrmImprimir imp;
            imp.Publicar("fsGastosIngresos", cierre);
            imp.Publicar("fsComunidad", ComunidadDelPeriodo(e.tdm, 1, kIni, kFin));
            imp.CargarPlantilla(TextosDiario::kPlantillaEstudio);
            auto prep = imp.EmpezarPreparacion();
            // Layout stops once the first page is ready, so this measures the time to the first
            // page, not to the whole printout.
            prep->avanzarHasta(1);
            benchmark::DoNotOptimize(prep->paginasListas());
        });
    }
}
BENCHMARK(BM_EstudioPresupuesto)->Unit(benchmark::kMillisecond)->Iterations(fallo_rapido::Veces(10));

// The expenses per owner of the year (1,000 owners): the query and the whole printout.
void BM_GastosPropietarios(benchmark::State& st) {
    Entorno& e = entorno();
    for (auto _ : st) {
        fallo_rapido::SinErrores([&] {
            auto filas = GastosPropietariosComunidad(e.tdm, 1, kIni, kFin);
            TfrmImprimir imp;
            imp.Publicar("fsGastosPropietarios", filas);
            imp.Publicar("fsComunidad", ComunidadDelPeriodo(e.tdm, 1, kIni, kFin));
            imp.CargarPlantilla(TextosDiario::kPlantillaPropietarios);
            // Unlike the budget study, this prepares the whole printout, covering all 1,000 owners
            // at the normal size.
            auto inf = imp.Preparar();
            benchmark::DoNotOptimize(&inf);
        });
    }
}
BENCHMARK(BM_GastosPropietarios)->Unit(benchmark::kMillisecond)->Iterations(fallo_rapido::Veces(5));

}  // namespace

int main(int argc, char** argv) {
    // The offscreen platform is set unconditionally here, overriding any value already in the
    // environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fallo_rapido::EjecutarBenchmarks(argc, argv);
    return 0;
}
