// An account of 100,000 movements: the movements window's lower list up to its first block,
// the chart's thinned points against reading every balance, the whole window with its chart,
// a movement dated before all of them with the recomputation of every running balance, and
// one bare UPDATE writing the same 100,000 balances, measured in the same run.
#include "FalloRapido.h"
#include "BdPrueba.h"
#include "DatosLista.h"
#include "Procedimiento.h"
#include "ReglasCuentasMvto.h"
#include "defines.h"
#include "moduloDatos.h"
#include "uCuentasMvto.h"
#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
const int kMovimientos = fallo_rapido::Tamano(100000, 1000);

struct Entorno {
    QTemporaryDir dir;
    Tdm tdm;
    Entorno() {
        try {
            CarpetaPrograma = QString(TV_SOURCE_DIR) + "/resources";
            BdPruebaPlantilla::AbrirCopiaEn(tdm, dir.path());
            auto x = [&](const QString& sql) { tdm.datos.ejecutarDirecto(sql); };
            x("INSERT INTO COMUNIDAD (CODIGO, NOMBRE, ACTIVA) VALUES (1, 'COMUNIDAD GRANDE', 'S')");
            x("INSERT INTO COMUN_CUENTASCLIENTE (CODIGO, CODCOMUNIDAD, IBAN, BANCO, SUCURSAL) "
              "VALUES (1, 1, 'ES91', '2100', '0418')");
            // Movements from 2020 on, several a day, with their journal rows; one recomputation.
            x(QString("EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE C INTEGER; BEGIN WHILE (I <= %1) DO BEGIN "
                      "EXECUTE PROCEDURE MVTO_INSERTA 1, IIF(MOD(:I, 3) = 0, 'GASTO', 'COBRO'), "
                      "IIF(MOD(:I, 3) = 0, -25, 10 + MOD(:I, 7)), DATEADD(:I / 20 DAY TO DATE '2020-01-01'), "
                      "LPAD(:I, 10, '0'), 'PROPIETARIO ' || MOD(:I, 500), NULL, NULL, NULL, 0, '4300000', "
                      "LPAD(:I, 10, '0'), 'COBRO' RETURNING_VALUES :C; I = I + 1; END "
                      "EXECUTE PROCEDURE ACTUALIZA_CUENTAS2 1; END")
                  .arg(kMovimientos));
            tdm.CommitRetaining();
        } catch (const std::exception& e) {
            try { tdm.CerrarBasesDatos(); } catch (...) {}
            dir.remove();
            fallo_rapido::Parar(QString("Preparando la base: ") + QString::fromUtf8(e.what()));
        }
    }
};

Entorno& entorno() {
    static Entorno e;
    return e;
}

template <typename F>
void protegido(benchmark::State& st, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        st.SkipWithError(e.what());
    }
}

// The lower list of the movements window up to its first block of rows.
void BM_PrimeraPantallaMovimientos(benchmark::State& st) {
    entorno();
    for (auto _ : st) {
        protegido(st, [&] {
            DatosLista d(dm->datos, dm->transacion);
            d.setSql(SqlMovimientos::kMovimientos);
            d.bind("CODIGO", 1);
            d.open();
            if (d.numFilas() < 1) st.SkipWithError("no rows");
            d.close();
        });
    }
}
BENCHMARK(BM_PrimeraPantallaMovimientos)->Unit(benchmark::kMillisecond)->Iterations(fallo_rapido::Veces(20));

// The chart's points alone: the 2,000 balances drawn, thinned by the engine.
void BM_PuntosGrafico(benchmark::State& st) {
    entorno();
    for (auto _ : st)
        protegido(st, [&] {
            if (PuntosSaldo(1).size() < 2) st.SkipWithError("no points");
        });
}
BENCHMARK(BM_PuntosGrafico)->Unit(benchmark::kMillisecond)->Iterations(fallo_rapido::Veces(10));

// The yardstick of the chart: reading all 100,000 balances in the chart's order, as the chart
// did before thinning them in the engine.
void BM_TodosLosSaldos(benchmark::State& st) {
    entorno();
    for (auto _ : st)
        protegido(st, [&] {
            Consulta q(dm->datos, dm->transacion,
                       "SELECT SALDO_MOVIMIENTO FROM COMUN_CUENTASCLIENTEMVTO WHERE CODCUENTACLIENTE = 1 "
                       "ORDER BY CODCUENTACLIENTE, FECHAMVTO, CODIGO");
            double s = 0;
            for (q.open(); q.next();) s += q.campo(0).asMoney().toDouble();
            benchmark::DoNotOptimize(s);
        });
}
BENCHMARK(BM_TodosLosSaldos)->Unit(benchmark::kMillisecond)->Iterations(fallo_rapido::Veces(5));

// The whole window on the account: both lists and the chart of its 100,000 balances.
void BM_VentanaConGrafico(benchmark::State& st) {
    entorno();
    for (auto _ : st) {
        protegido(st, [&] {
            TfrmCuentasMvto w;
            w.AbrirListas(1);
            w.show();
            QApplication::processEvents();
        });
    }
}
BENCHMARK(BM_VentanaConGrafico)->Unit(benchmark::kMillisecond)->Iterations(fallo_rapido::Veces(5));

// A movement dated before all the others: the insert with its journal row, the lock and the
// recomputation of the 100,000 running balances after it, committed. Its removal (another
// full recomputation) is left out of the time.
void BM_MovimientoAnteriorATodos(benchmark::State& st) {
    entorno();
    for (auto _ : st) {
        int codigo = 0;
        protegido(st, [&] {
            Procedimiento p(dm->datos, dm->transacion, "MVTO_ALTA");
            p.bind("CODCUENTACLIENTE", 1).bind("TIPOMVTO", "ENTREGA").bind("IMPORTE", QVariant::fromValue(Money::of("5")));
            p.bind("FECHAMVTO", QDate(2019, 12, 31));
            p.ejecutar();
            codigo = p.salida(0).asInt();
            dm->CommitRetaining();
        });
        st.PauseTiming();
        protegido(st, [&] {
            Procedimiento b(dm->datos, dm->transacion, "MVTO_BORRA");
            b.bind("CODIGO", codigo);
            b.ejecutar();
            dm->CommitRetaining();
        });
        st.ResumeTiming();
    }
}
BENCHMARK(BM_MovimientoAnteriorATodos)->Unit(benchmark::kMillisecond)->Iterations(fallo_rapido::Veces(5));

// The yardstick: one bare UPDATE writing the 100,000 balances of the account, committed.
void BM_UpdateDesnudo(benchmark::State& st) {
    entorno();
    int signo = 1;
    for (auto _ : st) {
        protegido(st, [&] {
            Consulta q(dm->datos, dm->transacion,
                       "UPDATE COMUN_CUENTASCLIENTEMVTO SET SALDO_MOVIMIENTO = SALDO_MOVIMIENTO + :D "
                       "WHERE CODCUENTACLIENTE = 1");
            q.bind("D", signo);
            q.execute();
            dm->CommitRetaining();
            signo = -signo;
        });
    }
}
BENCHMARK(BM_UpdateDesnudo)->Unit(benchmark::kMillisecond)->Iterations(fallo_rapido::Veces(6));

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fallo_rapido::EjecutarBenchmarks(argc, argv);
    return 0;
}
