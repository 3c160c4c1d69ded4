// One payment at the office desk, on a small and a large database: RECIBOS receipts of one
// community (two items each) paid into the community's bank account, one day after another
// (the rows a whole payment by DARCOBRO writes: the payment, the receipt's and items' paid
// amounts, the movement with its balance, the settlement's item rows), and one expense for
// every ten receipts, paid alike; beside them PENDIENTES receipts and expenses not paid yet.
// Each iteration times one call, with its commit:
//   BM_CobroRecibo   a pending receipt paid as "Dar Cobro" pays it (checks, the receipt's lock,
//                    DARCOBRO, its history line);
//   BM_PagoGasto     a pending expense paid the same way (DARCOBROGASTO);
//   BM_AnulaCobro    the payment of one of the receipts paid last cancelled (ELIMINACOBRO; an
//                    older payment's cancelling also rewrites the running balance of every
//                    later movement of the account, a cost that grows with those by design);
//   BM_InteresRecibo a pending receipt's late interest charged (CALCULA_INT_RECIBO);
//   BM_DeudaPropiedad what one property owes (CALCULA_DEUDA, as the property's file shows it);
//   BM_PagosPropietario one owner's movements and running balance over the years of the data
//                    (SP_PAGOS, the owners' payments listing).
// The paid receipts present are the benchmark's argument: a cost that grows with the database
// shows as a larger figure at the larger size.
#include "BaseBench.h"
#include "FalloRapido.h"
#include "Procedimiento.h"
#include "ReglasCobros.h"
#include "moduloDatos.h"
#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

namespace {

const int kPendientes = fallo_rapido::Tamano(200, 5);
const int kVeces = fallo_rapido::Veces(100);
constexpr int kCuenta = 7;
const QDate kHoy(2025, 6, 2);

void Datos(Tdm& d, int recibos) {
    const QString n = QString::number(recibos + kPendientes);
    const QString pagados = QString::number(recibos);
    const QString gastos = QString::number(recibos / 10 + kPendientes);
    const QString gastosPagados = QString::number(recibos / 10);
    for (const QString& sql : {
             QString("INSERT INTO COMUN_CUENTASCLIENTE (CODIGO, CODCOMUNIDAD, IBAN, BANCO, ALIAS) "
                     "VALUES (%1, 1, 'ES00', '2100', 'PRINCIPAL')")
                 .arg(kCuenta),
             QString("UPDATE OR INSERT INTO CONTA_CUENTAS (CUENTA, DESCRIPCION) VALUES ('6220000', 'REPARACIONES') "
                     "MATCHING (CUENTA)"),
             // The movements' balances are worked out once at the end, as the schema upgrade
             // does for the payments of an older database.
             QString("EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE F DATE; DECLARE X INTEGER; "
                     "DECLARE L INTEGER; BEGIN "
                     "X = RDB$SET_CONTEXT('USER_TRANSACTION', 'MVTO_SIN_SALDOS', '1'); WHILE (I <= %1) DO BEGIN "
                     "F = DATEADD(:I * 1000 / %1 DAY TO DATE '2022-01-01'); L = NEXT VALUE FOR GEN_CODTRIVAR_R; "
                     "INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, APEYNOM, DIR, POB, PROVINCIA, PAIS) "
                     "VALUES (:I, 1, 'PROPIETARIO ' || :I, 'C/ MAYOR', 'SEVILLA', 'SEVILLA', 'ESPAÑA'); "
                     "INSERT INTO INMUEBLES (CODIGO, CODCOMUNIDAD, CODIGOFINCA, DEPARTAMENTO, CODTIPOFINCA, "
                     "COEFICIENTE, CODCLIENTE) VALUES (:I, 1, :I, 'PISO ' || :I, 1, 1, :I); "
                     "INSERT INTO VOLUNTA (CODRECAUDACION, CODCOMUNIDAD, CODCLIENTE, APEYNOM, DEPARTAMENTO, "
                     "REFRECIBO, FECHAEMISION, MESEMISION, ANOEMISION, EUROPRINCIPAL, EUROIVA, EUROIMPORTE) "
                     "VALUES (:I, 1, :I, 'PROPIETARIO ' || :I, 'PISO ' || :I, :I, :F, EXTRACT(MONTH FROM :F), "
                     "EXTRACT(YEAR FROM :F), 50, 0, 50); "
                     "INSERT INTO ATRIVAR_R (CODTRIVAR_R, CODRECAUDACION, CODINMUEBLE, DESCONCEPTO, EUROIMPORTE) "
                     "VALUES (:L, :I, :I, 'CUOTA', 50); "
                     "INSERT INTO ATRIVAR_GASTOS (CODTRIVAR_R, CODGASTO, CUENTACONTABLE, DESCRIPCION, EUROIMPORTE) "
                     "VALUES (:L, 1, '7000000', 'CUOTA', 40); "
                     "INSERT INTO ATRIVAR_GASTOS (CODTRIVAR_R, CODGASTO, CUENTACONTABLE, DESCRIPCION, EUROIMPORTE) "
                     "VALUES (:L, 2, '7000001', 'FONDO', 10); "
                     "IF (I <= %2) THEN BEGIN "
                     "INSERT INTO COBRO_BASE (CODRECAUDACION, FECHACOBRO, EUROIMPORTE, CODCUENTACOBRO, COMPENSACION) "
                     "VALUES (:I, DATEADD(5 DAY TO :F), 50, %3, 'N'); "
                     "UPDATE VOLUNTA SET AEUROIMPORTE = 50, AEUROPRINCIPAL = 50, AEUROIVA = 0 WHERE CODRECAUDACION = :I; "
                     "UPDATE ATRIVAR_GASTOS SET AEUROIMPORTE = EUROIMPORTE WHERE CODTRIVAR_R = :L; END "
                     "I = I + 1; END END")
                 .arg(n, pagados)
                 .arg(kCuenta),
             QString("EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE F DATE; DECLARE X INTEGER; BEGIN "
                     "X = RDB$SET_CONTEXT('USER_TRANSACTION', 'MVTO_SIN_SALDOS', '1'); WHILE (I <= %1) DO BEGIN "
                     "F = DATEADD(:I * 1000 / %1 DAY TO DATE '2022-01-01'); "
                     "INSERT INTO GASTOSINGRESOS (CODIGO, TIPO, DESCRIPCION, FECHAALTA, CODCOMUNIDAD, CUENTACONTABLE, "
                     "EUROPRINCIPAL, EUROIVA, EUROIRPF, EUROIMPORTE) VALUES (:I, 'GASTO', 'FACTURA ' || :I, :F, 1, "
                     "'6220000', 100, 21, 0, 121); "
                     "IF (I <= %2) THEN EXECUTE PROCEDURE DARCOBROGASTO :I, DATEADD(3 DAY TO :F), 121, %3; "
                     "I = I + 1; END "
                     "X = RDB$SET_CONTEXT('USER_TRANSACTION', 'MVTO_SIN_SALDOS', NULL); "
                     "EXECUTE PROCEDURE ACTUALIZA_CUENTAS2 %3; END")
                 .arg(gastos, gastosPagados)
                 .arg(kCuenta),
         })
        d.datos.ejecutarDirecto(sql);
    d.transacion.commitRetaining();
}

template <class F>
void Medir(benchmark::State& state, F&& una, const QString& preparar = {}) {
    const int recibos = int(state.range(0));
    BaseBench b;
    fallo_rapido::SinErrores([&] {
        Datos(*b.d, recibos);
        if (!preparar.isEmpty()) b.d->datos.ejecutarDirecto(preparar);
    });
    // The first call reads the procedures in; it is not timed.
    int i = 0;
    fallo_rapido::SinErrores([&] { una(*b.d, recibos, i++); });
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        fallo_rapido::SinErrores([&] { una(*b.d, recibos, i); });
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        ++i;
    }
    state.counters["receipts"] = recibos;
}

void BM_CobroRecibo(benchmark::State& state) {
    Medir(state, [](Tdm& d, int recibos, int i) {
        PeticionCobro p;
        p.recibo = recibos + 1 + i % kPendientes;
        p.comunidad = 1;
        p.cliente = p.recibo;
        p.cuenta = kCuenta;
        p.fecha = kHoy;
        p.importe = Money::of("0.25");
        if (!DarCobro(p, {}, d)) fallo_rapido::Parar("the payment was not made");
    });
}

void BM_PagoGasto(benchmark::State& state) {
    Medir(state, [](Tdm& d, int recibos, int i) {
        PeticionCobro p;
        p.gasto = recibos / 10 + 1 + i % kPendientes;
        p.comunidad = 1;
        p.cuenta = kCuenta;
        p.fecha = kHoy;
        p.importe = Money::of("0.50");
        if (!DarCobro(p, {}, d)) fallo_rapido::Parar("the payment was not made");
    });
}

void BM_AnulaCobro(benchmark::State& state) {
    Medir(state, [](Tdm& d, int recibos, int i) {
        Procedimiento p(d.datos, d.transacion, "ELIMINACOBRO");
        p.bind("ICODRECAUDACION", recibos - i).bind("IFECHA", kHoy).bind("DEVOLUCION", QString("N"));
        p.ejecutar();
        d.transacion.commitRetaining();
    });
}

// The late interest of a pending receipt charged on a day (as printing the receipt charges it),
// in a community that charges 10 % a year after 30 days.
void BM_InteresRecibo(benchmark::State& state) {
    Medir(
        state,
        [](Tdm& d, int recibos, int i) {
            Procedimiento p(d.datos, d.transacion, "CALCULA_INT_RECIBO");
            p.bind("CCODRECAUDACION", recibos + 1 + i % kPendientes).bind("FECHA", kHoy.addDays(i));
            p.ejecutar();
            d.transacion.commitRetaining();
        },
        "UPDATE COMUNIDAD SET INTERESES_COBRAR = 'S', PORCENTAJE = 10, INTERESES_DIAS = 30 WHERE CODIGO = 1");
}

void BM_DeudaPropiedad(benchmark::State& state) {
    Medir(state, [](Tdm& d, int recibos, int i) {
        Procedimiento p(d.datos, d.transacion, "CALCULA_DEUDA");
        p.bind("CODCOMUNIDAD", 1).bind("CODINMUEBLE", recibos + 1 + i % kPendientes);
        p.ejecutar();
        d.transacion.commitRetaining();
    });
}

void BM_PagosPropietario(benchmark::State& state) {
    Medir(state, [](Tdm& d, int recibos, int i) {
        Procedimiento p(d.datos, d.transacion, "SP_PAGOS");
        p.bind("CODCOMUNIDAD", 1)
            .bind("CODPROPIETARIO", 1 + i % recibos)
            .bind("FECHAINICIO", QDate(2023, 1, 1))
            .bind("FECHAFIN", kHoy);
        p.ejecutar();
        d.transacion.commitRetaining();
    });
}

void Tamanos(benchmark::internal::Benchmark* b) {
    b->Arg(fallo_rapido::Tamano(1000, 50))->Arg(fallo_rapido::Tamano(50000, 500));
}
BENCHMARK(BM_CobroRecibo)->Apply(Tamanos)->UseManualTime()->Iterations(kVeces)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PagoGasto)->Apply(Tamanos)->UseManualTime()->Iterations(kVeces)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnulaCobro)->Apply(Tamanos)->UseManualTime()->Iterations(kVeces)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InteresRecibo)->Apply(Tamanos)->UseManualTime()->Iterations(kVeces)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DeudaPropiedad)->Apply(Tamanos)->UseManualTime()->Iterations(kVeces)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PagosPropietario)->Apply(Tamanos)->UseManualTime()->Iterations(kVeces)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fallo_rapido::EjecutarBenchmarks(argc, argv);
    return 0;
}
