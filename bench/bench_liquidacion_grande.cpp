// The year-end closing of a large community: PROPIEDADES properties (one in ten a shop) with a
// monthly receipt of two items each, collected on the 10th but for the last two months (one in
// fifty owners returns the first month's receipt); a sixth of the properties' number in
// expenses a month over four accounts and two groups, one in twenty charged to a property, paid
// on the 20th; one income a month; one owner in ten pays 20.00 on account in June. Each run
// builds its database (not timed), then times the closing as the settlements window runs it
// (figures, distribution, report tables, in one unit with its commit), and a provisional
// settlement of the same year with its report tables, as the report dispatcher computes one.
// The phases of each are reported as counters (seconds).
#include "BaseBench.h"
#include "FalloRapido.h"
#include "Procedimiento.h"
#include "ReglasLiquidaciones.h"
#include "moduloDatos.h"
#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

namespace {

// Fills community 1 with propiedades properties and meses months of receipts, expenses and income.
// The statements run in order, each working on rows the earlier ones inserted. The month loop
// writes a whole month before starting the next.
void Datos(Tdm& d, int propiedades, int meses) {
    // n fills %1 in both blocks. It is the property count, and also the modulus that picks the
    // property an expense is charged to, so that property always falls between 1 and n.
    const QString n = QString::number(propiedades);
    const QString m = QString::number(meses);
    // Months with collected receipts: 12 months give 10, and 2 months give 1, since max keeps at
    // least one.
    const QString cobrados = QString::number(qMax(1, meses - 2));
    // Expenses per month, a sixth of the properties and at least one: 1000 properties give 166,
    // 200 give 33 and 20 give 3.
    const QString facturas = QString::number(qMax(1, propiedades / 6));
    // In the month block, %2 to %4 are m, cobrados and facturas. Receipt codes are I * 100 + M, so
    // property 7 in month 3 gets 703, and every third property's collection is 30 instead of 50.
    // Expense codes are M * 100000 plus a count below facturas. The month's income takes the next
    // code, which is 200166 in month 2 with 1000 properties, clear of month 3's 300000. Expenses
    // whose code is a multiple of nine stay unpaid. Paid ones with codes that are multiples of
    // five go through account 9 instead of 7.
    for (const QString& sql : {
             QString("INSERT INTO TIPO_FINCA (CODIGO, CODCOMUNIDAD, DESCRIPCION) VALUES (2, 1, 'LOCAL')"),
             QString("INSERT INTO COMUN_CUENTASCLIENTE (CODIGO, CODCOMUNIDAD, IBAN, BANCO, ALIAS) "
                     "VALUES (7, 1, 'ES00', '2100', 'PRINCIPAL')"),
             QString("INSERT INTO COMUN_CUENTASCLIENTE (CODIGO, CODCOMUNIDAD, IBAN, ALIAS, SALDO, FECHAINICIO) "
                     "VALUES (9, 1, 'ES01', 'CAJA', 500, DATE '2023-12-31')"),
             QString("UPDATE OR INSERT INTO CONTA_CUENTAS (CUENTA, DESCRIPCION) VALUES ('6260000', 'LUZ') MATCHING (CUENTA)"),
             QString("UPDATE OR INSERT INTO CONTA_CUENTAS (CUENTA, DESCRIPCION) VALUES ('6220000', 'REPARACIONES') "
                     "MATCHING (CUENTA)"),
             QString("UPDATE OR INSERT INTO CONTA_CUENTAS (CUENTA, DESCRIPCION) VALUES ('6290000', 'LIMPIEZA') "
                     "MATCHING (CUENTA)"),
             QString("UPDATE OR INSERT INTO CONTA_CUENTAS (CUENTA, DESCRIPCION) VALUES ('6230000', 'ASCENSOR') "
                     "MATCHING (CUENTA)"),
             QString("UPDATE OR INSERT INTO CONTA_CUENTAS (CUENTA, DESCRIPCION) VALUES ('7590000', 'OTROS INGRESOS') "
                     "MATCHING (CUENTA)"),
             QString("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                     "INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, APEYNOM, DIR, POB, PROVINCIA, PAIS) "
                     "VALUES (:I, 1, 'PROPIETARIO ' || :I, 'C/ MAYOR', 'SEVILLA', 'SEVILLA', 'ESPAÑA'); "
                     "INSERT INTO INMUEBLES (CODIGO, CODCOMUNIDAD, CODIGOFINCA, DEPARTAMENTO, CODTIPOFINCA, COEFICIENTE, "
                     "SALDO_INICIAL, CODCLIENTE) VALUES (:I, 1, :I, 'PISO ' || :I, IIF(MOD(:I, 10) = 0, 2, 1), "
                     "0.05 + MOD(:I, 7) * 0.01, MOD(:I, 5) * 10, :I); I = I + 1; END END")
                 .arg(n),
             QString("INSERT INTO COMUNIDAD_GRUPOS (CODCOMUNIDAD, CODIGO, DESCRIPCION, COEFICIENTE) "
                     "VALUES (1, 1, 'PORTAL', 'S')"),
             QString("INSERT INTO COMUNIDAD_GRUPOS (CODCOMUNIDAD, CODIGO, DESCRIPCION, COEFICIENTE) "
                     "VALUES (1, 2, 'TODOS', 'N')"),
             QString("UPDATE COMUNIDAD_GRUPO_FINCAS SET AFECTADO = IIF(CODGRUPO = 1 AND CODTIPOFINCA = 2, 'N', 'S') "
                     "WHERE CODCOMUNIDAD = 1"),
             QString("INSERT INTO COMUNIDAD_CUENTAS (CODCOMUNIDAD, CUENTA, CODGRUPO) VALUES (1, '6260000', 1)"),
             QString("INSERT INTO COMUNIDAD_CUENTAS (CODCOMUNIDAD, CUENTA, CODGRUPO) VALUES (1, '6220000', 2)"),
             QString("INSERT INTO COMUNIDAD_CUENTAS_INGRESOS (CODCOMUNIDAD, CUENTA, CODGRUPO) VALUES (1, '7590000', 2)"),
             // Month by month, so that every movement is its account's latest.
             QString("EXECUTE BLOCK AS DECLARE I INTEGER; DECLARE M INTEGER = 1; DECLARE R INTEGER; DECLARE G INTEGER; "
                     "BEGIN WHILE (M <= %2) DO BEGIN I = 1; WHILE (I <= %1) DO BEGIN R = I * 100 + M; "
                     "INSERT INTO VOLUNTA (CODRECAUDACION, CODCOMUNIDAD, CODCLIENTE, APEYNOM, DEPARTAMENTO, REFRECIBO, "
                     "FECHAEMISION, MESEMISION, ANOEMISION, EUROPRINCIPAL, EUROIVA, EUROIMPORTE) VALUES (:R, 1, :I, "
                     "'PROPIETARIO ' || :I, 'PISO;' || :I, :R, DATEADD(:M - 1 MONTH TO DATE '2024-01-01'), :M, 2024, "
                     "50, 0, 50); "
                     "INSERT INTO ATRIVAR_R (CODTRIVAR_R, CODRECAUDACION, CODINMUEBLE, DESCONCEPTO, EUROIMPORTE) "
                     "VALUES (:R, :R, :I, 'CUOTA', 50); "
                     "INSERT INTO ATRIVAR_GASTOS (CODTRIVAR_R, CODGASTO, CUENTACONTABLE, DESCRIPCION, EUROIMPORTE) "
                     "VALUES (:R, 1, '7000000', 'CUOTA', 40); "
                     "INSERT INTO ATRIVAR_GASTOS (CODTRIVAR_R, CODGASTO, CUENTACONTABLE, DESCRIPCION, EUROIMPORTE) "
                     "VALUES (:R, 2, '7000001', 'FONDO', 10); "
                     "IF (M <= %3) THEN EXECUTE PROCEDURE DARCOBRO :R, "
                     "DATEADD(:M - 1 MONTH TO TIMESTAMP '2024-01-10 00:00:00'), IIF(MOD(:I, 3) = 0, 30, 50), 7; "
                     "IF (M = 1 AND MOD(:I, 50) = 0) THEN EXECUTE PROCEDURE ELIMINACOBRO :R, DATE '2024-01-25', 'S'; "
                     "IF (M = 6 AND MOD(:I, 10) = 0) THEN "
                     "INSERT INTO COMPENSACIONES (CODIGO, CODCOMUNIDAD, CODPROPIETARIO, CODINMUEBLE, FECHAENTREGA, "
                     "IMPORTEENTREGA, SALDO, COMENTARIO, CODCUENTACOBRO) VALUES (:I, 1, :I, :I, DATE '2024-06-15', 20, "
                     "20, 'A CUENTA', 7); "
                     "I = I + 1; END "
                     "G = M * 100000; WHILE (G < M * 100000 + %4) DO BEGIN "
                     "INSERT INTO GASTOSINGRESOS (CODIGO, TIPO, DESCRIPCION, FECHAALTA, CODCOMUNIDAD, CUENTACONTABLE, "
                     "EUROPRINCIPAL, EUROIVA, EUROIRPF, EUROIMPORTE, CODINMUEBLE) VALUES (:G, 'GASTO', 'FACTURA ' || :G, "
                     "DATEADD(:M - 1 MONTH TO DATE '2024-01-05'), 1, "
                     "DECODE(MOD(:G, 4), 0, '6260000', 1, '6220000', 2, '6290000', '6230000'), 100.01, 0, 0, 100.01, "
                     "IIF(MOD(:G, 20) = 7, MOD(:G, %1) + 1, NULL)); "
                     "IF (MOD(:G, 9) <> 0) THEN EXECUTE PROCEDURE DARCOBROGASTO :G, "
                     "DATEADD(:M - 1 MONTH TO TIMESTAMP '2024-01-20 00:00:00'), 100.01, IIF(MOD(:G, 5) = 0, 9, 7); "
                     "G = G + 1; END "
                     "INSERT INTO GASTOSINGRESOS (CODIGO, TIPO, DESCRIPCION, FECHAALTA, CODCOMUNIDAD, CUENTACONTABLE, "
                     "EUROPRINCIPAL, EUROIVA, EUROIRPF, EUROIMPORTE) VALUES (:G, 'INGRESO', 'ALQUILER', "
                     "DATEADD(:M - 1 MONTH TO DATE '2024-01-02'), 1, '7590000', -333.33, 0, 0, -333.33); "
                     "EXECUTE PROCEDURE DARCOBROGASTO :G, DATEADD(:M - 1 MONTH TO TIMESTAMP '2024-01-03 00:00:00'), "
                     "-333.33, 7; "
                     "M = M + 1; END END")
                 .arg(n, m, cobrados, facturas),
         })
        d.datos.ejecutarDirecto(sql);
}

// Returns the seconds since the timer was last started or restarted, and restarts it, so
// successive calls give successive phases. Phases of 1.2 s and 0.3 s read 1.2 and then 0.3, not
// 1.5.
double Segundos(QElapsedTimer& t) {
    const double s = t.nsecsElapsed() / 1e9;
    t.restart();
    return s;
}

// The closing as the settlements window runs it.
void BM_CierreGrande(benchmark::State& state) {
    // range(0) and range(1) are the property and month counts that Tamanos sets.
    const int propiedades = int(state.range(0)), meses = int(state.range(1));
    for (auto _ : state) {
        // A new BaseBench on each iteration gives a new database, so no closing finds an earlier
        // run's results. Building it and loading the data both stay outside the timer.
        BaseBench b;
        fallo_rapido::SinErrores([&] { Datos(*b.d, propiedades, meses); });
        QElapsedTimer t;
        t.start();
        fallo_rapido::SinErrores(
            [&] { CrearCierre(*b.d, 1, QDate(2024, 1, 1), QDate(2024, 12, 31), "BENCH"); });
        // With UseManualTime, this time, the closing alone, is what the benchmark reports.
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
    // Receipts written: 1000 properties over 12 months give 12,000.
    state.counters["receipts"] = propiedades * meses;
}

// A provisional settlement with its report tables, phase by phase.
void BM_LiquidacionProvisionalGrande(benchmark::State& state) {
    const int propiedades = int(state.range(0)), meses = int(state.range(1));
    for (auto _ : state) {
        BaseBench b;
        Tdm& d = *b.d;
        fallo_rapido::SinErrores([&] { Datos(d, propiedades, meses); });
        QElapsedTimer total, t;
        // total covers the procedure, the fills and the commit, while each Segundos call restarts
        // t.
        total.start();
        t.start();
        fallo_rapido::SinErrores([&] {
            // SPLIQUIDACION runs in the data module's transaction. The fills below use the same
            // transaction, which is committed only at the end, inside the timed span.
            Procedimiento p(d.datos, d.transacion, "SPLIQUIDACION");
            p.bind("CODCOMUNIDAD", 1)
                .bind("FECHAINICIO", QDateTime(QDate(2024, 1, 1), QTime(0, 0)))
                .bind("FECHAFIN", QDateTime(QDate(2024, 12, 31), QTime(0, 0)))
                .bind("CERRADA", "N")
                .bind("FECHACREACION", QDateTime::currentDateTime())
                .bind("MAQUINA", "BENCH")
                .bind("INDIVIDUALIZADO", "S");
            p.ejecutar();
            // The code returned by the procedure is the settlement that every fill step works on.
            const int codigo = p.salida("CODIGO").asInt();
            state.counters["spliquidacion_s"] = Segundos(t);
            RellenarDeudores(d, codigo);
            state.counters["deudores_s"] = Segundos(t);
            RellenarCobrados(d, codigo);
            RellenarPendientes(d, codigo);
            RellenarConceptosAgrupados(d, codigo);
            // The three fills share this one counter.
            state.counters["fills_s"] = Segundos(t);
            d.transacion.commit();
        });
        // The reported time includes the commit, which no phase counter covers.
        state.SetIterationTime(total.nsecsElapsed() / 1e9);
    }
    state.counters["receipts"] = propiedades * meses;
}

// Small runs use 20 properties over 2 months. Otherwise there are two cases, 200 and 1000
// properties, both over 12 months.
void Tamanos(benchmark::internal::Benchmark* b) {
    if (fallo_rapido::Pequeno())
        b->Args({20, 2});
    else
        b->Args({200, 12})->Args({1000, 12});
}
// One iteration with manual time: each run rebuilds its database, and only the span passed to
// SetIterationTime is reported.
BENCHMARK(BM_CierreGrande)->Apply(Tamanos)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiquidacionProvisionalGrande)
    ->Apply(Tamanos)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Always offscreen, overriding any platform the caller set.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fallo_rapido::EjecutarBenchmarks(argc, argv);
    return 0;
}
