// The settlement reports over a closing of 1,000 properties: their receipts (by default two
// months, the first collected), 50 expenses a month over three accounts, paid in the month; the
// closing itself timed apart. Each report of the menu
// that prints a template, in the format of a current and of an older settlement: from the
// settlement's code to its first page laid out, as the preview shows it.
#include "FalloRapido.h"
#include "ImpresionLiquidacion.h"
#include "MotorInforme.h"
#include "ReglasLiquidaciones.h"
#include "defines.h"
#include "moduloDatos.h"
#include "uimprimir.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

namespace {
// Sizes: PROPIEDADES (1,000) properties with MESES (2) monthly receipts each, all but the last
// collected (with 12 months, the last two are left pending).
int tamano(const char* variable, int defecto) {
    // qEnvironmentVariableIntValue gives 0 when the variable is unset or is not a number. Those
    // cases, like zero or negative values, fall back to the default.
    const int v = qEnvironmentVariableIntValue(variable);
    return v > 0 ? v : defecto;
}
// Read once during static initialization, so the environment must be set before the program
// starts.
const int kPropiedades = tamano("PROPIEDADES", fallo_rapido::Tamano(1000, 20));
const int kMeses = tamano("MESES", 2);

// Builds the whole test database once, in a temporary folder. It creates the databases, copies the
// report templates and inserts the data statement by statement. It then runs the closing, timing
// the inserts and the closing apart.
struct Entorno {
    QTemporaryDir dir;
    Tdm tdm;
    // Code of the settlement that CrearCierre returns; every benchmark case prints from it.
    int liquidacion = 0;
    // Seconds: sDatos adds up every insert statement, and sCierre holds the closing alone.
    double sDatos = 0, sCierre = 0;
    Entorno() {
        dm = &tdm;
        tdm.AbrirBasesDatos(dir.path(), {}, Tdm::CreacionBases::Crear);
        QDir().mkpath(dir.path() + "/informes");
        const QString origen = QString(TV_SOURCE_DIR) + "/resources/informes/";
        // Every XML template under the source tree's resources/informes is copied into the
        // temporary folder's informes. CarpetaPrograma is then pointed at the temporary folder.
        for (const QString& f : QDir(origen).entryList({"*.xml"})) QFile::copy(origen + f, dir.path() + "/informes/" + f);
        CarpetaPrograma = dir.path();
        // Run in order, each statement referring to rows the earlier ones inserted. The
        // collections pass 7, the code of the bank account inserted above. The accounts linked to
        // groups are among those written with UPDATE OR INSERT.
        for (const char* sql : {
                 "INSERT INTO COMUNIDAD (CODIGO, NOMBRE, ACTIVA) VALUES (1, 'RESIDENCIAL GRANDE', 'S')",
                 "INSERT INTO TIPO_FINCA (CODIGO, CODCOMUNIDAD, DESCRIPCION) VALUES (1, 1, 'VIVIENDA')",
                 "INSERT INTO COMUN_CUENTASCLIENTE (CODIGO, CODCOMUNIDAD, IBAN, BANCO, ALIAS) VALUES (7, 1, 'ES00', '2100', 'PRINCIPAL')",
                 "UPDATE OR INSERT INTO CONTA_CUENTAS (CUENTA, DESCRIPCION) VALUES ('6260000', 'LUZ') MATCHING (CUENTA)",
                 "UPDATE OR INSERT INTO CONTA_CUENTAS (CUENTA, DESCRIPCION) VALUES ('6220000', 'REPARACIONES') MATCHING (CUENTA)",
                 "UPDATE OR INSERT INTO CONTA_CUENTAS (CUENTA, DESCRIPCION) VALUES ('6290000', 'LIMPIEZA') MATCHING (CUENTA)",
                 "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 1000) DO BEGIN "
                 "INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, APEYNOM, DIR, POB, PROVINCIA, PAIS) VALUES (:I, 1, 'PROPIETARIO ' || :I, 'C/ MAYOR', 'SEVILLA', 'SEVILLA', 'ESPAÑA'); "
                 "INSERT INTO INMUEBLES (CODIGO, CODCOMUNIDAD, CODIGOFINCA, DEPARTAMENTO, CODTIPOFINCA, COEFICIENTE, CODCLIENTE) "
                 "VALUES (:I, 1, :I, 'PISO ' || :I, 1, 0.1, :I); I = I + 1; END END",
                 "INSERT INTO COMUNIDAD_GRUPOS (CODCOMUNIDAD, CODIGO, DESCRIPCION, COEFICIENTE) VALUES (1, 1, 'PORTAL', 'S')",
                 "INSERT INTO COMUNIDAD_GRUPOS (CODCOMUNIDAD, CODIGO, DESCRIPCION, COEFICIENTE) VALUES (1, 2, 'TODOS', 'N')",
                 "INSERT INTO COMUNIDAD_CUENTAS (CODCOMUNIDAD, CUENTA, CODGRUPO) VALUES (1, '6260000', 1)",
                 "INSERT INTO COMUNIDAD_CUENTAS (CODCOMUNIDAD, CUENTA, CODGRUPO) VALUES (1, '6220000', 2)",
                 // Month by month (so that every movement is the account's latest): a receipt of
                 // each property, collected on the 10th for ten months, then 50 expenses paid on the 20th.
                 "EXECUTE BLOCK AS DECLARE I INTEGER; DECLARE M INTEGER = 1; DECLARE R INTEGER; DECLARE G INTEGER; "
                 "BEGIN WHILE (M <= 12) DO BEGIN I = 1; WHILE (I <= 1000) DO BEGIN R = I * 100 + M; "
                 "INSERT INTO VOLUNTA (CODRECAUDACION, CODCOMUNIDAD, CODCLIENTE, APEYNOM, DEPARTAMENTO, REFRECIBO, "
                 "FECHAEMISION, MESEMISION, ANOEMISION, EUROPRINCIPAL, EUROIVA, EUROIMPORTE) VALUES (:R, 1, :I, "
                 "'PROPIETARIO ' || :I, 'PISO ' || :I, :R, DATEADD(:M - 1 MONTH TO DATE '2024-01-01'), :M, 2024, 50, 0, 50); "
                 "INSERT INTO ATRIVAR_R (CODTRIVAR_R, CODRECAUDACION, CODINMUEBLE, DESCONCEPTO, EUROIMPORTE) "
                 "VALUES (:R, :R, :I, 'CUOTA', 50); "
                 "INSERT INTO ATRIVAR_GASTOS (CODTRIVAR_R, CODGASTO, CUENTACONTABLE, DESCRIPCION, EUROIMPORTE) "
                 "VALUES (:R, 1, '7000000', 'CUOTA', 40); "
                 "INSERT INTO ATRIVAR_GASTOS (CODTRIVAR_R, CODGASTO, CUENTACONTABLE, DESCRIPCION, EUROIMPORTE) "
                 "VALUES (:R, 2, '7000001', 'FONDO', 10); "
                 "IF (M <= 10) THEN EXECUTE PROCEDURE DARCOBRO :R, DATEADD(:M - 1 MONTH TO TIMESTAMP '2024-01-10 00:00:00'), 50, 7; "
                 "I = I + 1; END "
                 "G = M * 100; WHILE (G < M * 100 + 50) DO BEGIN "
                 "INSERT INTO GASTOSINGRESOS (CODIGO, TIPO, DESCRIPCION, FECHAALTA, CODCOMUNIDAD, CUENTACONTABLE, "
                 "EUROPRINCIPAL, EUROIVA, EUROIRPF, EUROIMPORTE) VALUES (:G, 'GASTO', 'FACTURA ' || :G, "
                 "DATEADD(:M - 1 MONTH TO DATE '2024-01-05'), 1, "
                 "DECODE(MOD(:G, 3), 0, '6260000', 1, '6220000', '6290000'), 100, 0, 0, 100); "
                 "EXECUTE PROCEDURE DARCOBROGASTO :G, DATEADD(:M - 1 MONTH TO TIMESTAMP '2024-01-20 00:00:00'), 100, 7; "
                 "G = G + 1; END M = M + 1; END END",
             }) {
            // In a transaction of its own, committed: the blocks' variables are no parameters.
            QElapsedTimer t;
            t.start();
            // Sizes go in by text replacement. Every "1000" becomes the property count and "M <=
            // 12" the month count. "M <= 10" becomes the collected months: max(1, meses - 2) from
            // twelve months on, max(1, meses - 1) below that. With 2 months, one is collected;
            // with 12, ten are.
            tdm.datos.ejecutarDirecto(QString(sql)
                                          .replace("1000", QString::number(kPropiedades))
                                          .replace("M <= 12", QString("M <= %1").arg(kMeses))
                                          .replace("M <= 10", QString("M <= %1").arg(qMax(1, kMeses - (kMeses >= 12 ? 2 : 1)))));
            // Each statement is timed on its own and added to the total.
            sDatos += t.nsecsElapsed() / 1e9;
        }
        QElapsedTimer t;
        t.start();
        // The closing spans 2024 for community 1, and its time is kept apart from the data load.
        liquidacion = CrearCierre(tdm, 1, QDate(2024, 1, 1), QDate(2024, 12, 31), "BENCH");
        sCierre = t.nsecsElapsed() / 1e9;
    }
};

// Function-local static: the database is built on the first call, by the first case that runs, and
// all cases share it. If no case runs, main's printout builds it instead.
Entorno& entorno() {
    static Entorno e;
    return e;
}

// Result of one case: the first-page time of its run and the template name, both for the summary
// that main prints.
struct Medida {
    double primeraPagina = 0;
    QString plantilla;
};
// Keyed by report type and format flag. std::map's ordering lists the types in ascending order,
// with the old format before the new one.
std::map<std::pair<int, bool>, Medida> medidas;

void BM_InformeLiquidacionPrimeraPagina(benchmark::State& state) {
    Entorno& e = entorno();
    const auto tipo = InformeLiquidacion(state.range(0));
    const bool nuevo = state.range(1) != 0;
    // The format flag is written before the timed loop, so the report read inside the loop uses
    // the requested format and the update itself is not timed.
    auto fmt = e.tdm.NuevaConsulta("UPDATE LIQUIDACIONES SET NUEVO_FORMATO = :F WHERE CODIGO = :C");
    fmt->bind("F", nuevo ? "S" : "N").bind("C", e.liquidacion);
    fmt->execute();
    const QString plantilla = PlantillaLiquidacion(tipo, nuevo);
    Medida& m = medidas[{int(tipo), nuevo}];
    m.plantilla = plantilla;
    // Each iteration builds the print window, reads the settlement, publishes its data for this
    // report type and loads the template. It then lays out only as far as the first page, and the
    // local timer covers all of these steps.
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        TfrmImprimir imp;
        const LiquidacionInforme l = LeerLiquidacionInforme(e.tdm, e.liquidacion);
        PublicarDatosLiquidacion(e.tdm, imp.Datos, l, tipo);
        imp.CargarPlantilla(plantilla);
        auto prep = imp.EmpezarPreparacion();
        prep->avanzarHasta(1);
        // With the single iteration each case runs, this is the time of that run.
        m.primeraPagina = t.nsecsElapsed() / 1e9;
        // A report with no page laid out marks the case as failed instead of reporting a time.
        if (prep->informe().numPaginas() < 1) state.SkipWithError("no page laid out");
    }
    state.counters["first_page_s"] = m.primeraPagina;
}

// Registers one case per settlement action and format. The new format is registered whenever it
// has a template. The old format is registered only when its template is non-empty and differs
// from the new one, so a report printing the same template in both formats is measured once.
void Casos(benchmark::internal::Benchmark* b) {
    for (const AccionLiquidacion& a : AccionesLiquidacion())
        for (int nuevo : {1, 0})
            if (!PlantillaLiquidacion(a.tipo, nuevo).isEmpty() &&
                (nuevo || PlantillaLiquidacion(a.tipo, true) != PlantillaLiquidacion(a.tipo, false)))
                b->Args({int(a.tipo), nuevo});
}
// One iteration per case, since the shared database is already built.
BENCHMARK(BM_InformeLiquidacionPrimeraPagina)->Apply(Casos)->Unit(benchmark::kMillisecond)->Iterations(1);
}  // namespace

int main(int argc, char** argv) {
    // Always offscreen, overriding any platform the caller set.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fallo_rapido::EjecutarBenchmarks(argc, argv);
    // These totals come from the shared database built for the cases.
    std::printf("%d properties, %d receipts: data written in %.1f s, closing in %.1f s\n", kPropiedades,
                kPropiedades * kMeses, entorno().sDatos, entorno().sCierre);
    // Slowest first page across all cases; it stays 0 when no case ran.
    double peor = 0;
    for (const auto& [clave, m] : medidas) {
        // (S) and (N) match the value the case wrote to NUEVO_FORMATO.
        std::printf("  %-28s %s first page %.3f s\n", m.plantilla.toUtf8().constData(), clave.second ? "(S)" : "(N)",
                    m.primeraPagina);
        peor = qMax(peor, m.primeraPagina);
    }
    std::printf("Slowest first page: %.3f s\n", peor);
    return 0;
}
