// The agenda over 20,000 appointments of 10 users and 1,000 recurring series with reminders (half
// of them open-ended weekly series begun in 2018, a quarter weekly of two years, a quarter
// monthly on a place of the week): the month view repainted after a change of month (to the
// painted widget), a move of one appointment stored with its refresh and repaint, and the bare
// SELECT of the same rows, measured in the same run for comparison; the reminder check the live
// agenda runs every 30 seconds, over the window's rows.
#include "FalloRapido.h"
#include "BdPrueba.h"
#include "Consulta.h"
#include "ReglasCitas.h"
#include "ReglasRecordatorios.h"
#include "RepeticionCitas.h"
#include "defines.h"
#include "moduloDatos.h"
#include "uAgenda.h"
#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
const int kCitas = fallo_rapido::Tamano(20000, 200);
const int kSeries = fallo_rapido::Tamano(1000, 20);

struct Entorno {
    QTemporaryDir dir;
    Tdm tdm;
    Entorno() {
        fallo_rapido::SinErrores([&] {
            BdPruebaPlantilla::AbrirCopiaEn(tdm, dir.path());
            // Appointment I: user I mod 10, on day I mod 730 from 2024, at 8 + I mod 10 hours.
            tdm.datos.ejecutarDirecto(QString(
                "EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE T TIMESTAMP; BEGIN WHILE (I <= %1) DO BEGIN "
                "T = DATEADD(MOD(I, 10) + 8 HOUR TO DATEADD(MOD(I, 730) DAY TO TIMESTAMP '2024-01-01 00:00'));"
                "INSERT INTO AGENDAX (ID, TIPE, INICIO, FINISH, OPTIONS, CAPTION, CODUSUARIO, RESOURCEID, STATE, "
                "LABELCOLOR, REMINDERMINUTES) VALUES (NEXT VALUE FOR GEN_AGENDAX, 0, :T, DATEADD(30 MINUTE TO :T), 2, "
                "'CITA ' || :I, 'USUARIO' || MOD(:I, 10), CAST('USUARIO' || MOD(:I, 10) AS BLOB), 2, 536870912, 15); "
                "I = I + 1; END END").arg(kCitas));
            // Series I: user I mod 10, at 8 + I mod 10 hours; open-ended weekly on the weekday of
            // its first day (a day of 2018) when I is odd, else two years weekly from 2024 or
            // three years monthly on the second Wednesday from 2023.
            tdm.datos.ejecutarDirecto(QString(
                "EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE T TIMESTAMP; DECLARE R VARCHAR(60); BEGIN "
                "WHILE (I <= %1) DO BEGIN "
                "IF (MOD(I, 2) = 1) THEN BEGIN T = DATEADD(MOD(I, 300) DAY TO TIMESTAMP '2018-01-01 00:00'); "
                "R = 'RRULE:FREQ=WEEKLY'; END "
                "ELSE IF (MOD(I, 4) = 0) THEN BEGIN T = DATEADD(MOD(I, 7) DAY TO TIMESTAMP '2024-01-01 00:00'); "
                "R = 'RRULE:FREQ=WEEKLY;COUNT=104'; END "
                "ELSE BEGIN T = TIMESTAMP '2023-01-11 00:00'; R = 'RRULE:FREQ=MONTHLY;COUNT=36;BYDAY=2WE'; END "
                "T = DATEADD(MOD(I, 10) + 8 HOUR TO T);"
                "INSERT INTO AGENDAX (ID, TIPE, INICIO, FINISH, OPTIONS, CAPTION, CODUSUARIO, RESOURCEID, STATE, "
                "LABELCOLOR, REMINDERMINUTES, RECURRENCEINFO) VALUES (NEXT VALUE FOR GEN_AGENDAX, 1, :T, "
                "DATEADD(45 MINUTE TO :T), 6, 'SERIE ' || :I, 'USUARIO' || MOD(:I, 10), "
                "CAST('USUARIO' || MOD(:I, 10) AS BLOB), 2, 536870912, 15, :R); "
                "I = I + 1; END END").arg(kSeries));
            tdm.CommitRetaining();
        });
        UsuarioActual = "USUARIO1";
        PermisosUsuario.VER_TODAS_LAS_AGENDAS = "S";
    }
};

Entorno& entorno() {
    static Entorno e;
    return e;
}

TfrmAgenda& ventana() {
    entorno();
    static TfrmAgenda* w = [] {
        auto* v = new TfrmAgenda;
        v->resize(1400, 900);
        v->Abrir(false);
        v->show();
        v->verVista(TPlanificador::Mensual);
        QApplication::processEvents();
        return v;
    }();
    return *w;
}

void BM_CambioDeMes(benchmark::State& st) {
    TfrmAgenda& w = ventana();
    QDate d(2024, 1, 15);
    for (auto _ : st) {
        d = d.addMonths(1);
        if (d.year() > 2025) d = QDate(2024, 1, 15);
        w.irAFecha(d);
        w.planificador->repaint();
    }
    st.counters["citas"] = double(w.planificador->citas().size());
    st.counters["piezas"] = double(w.planificador->piezas().size());
}
BENCHMARK(BM_CambioDeMes)->Unit(benchmark::kMillisecond)->Iterations(fallo_rapido::Veces(24));

void BM_SelectDesnudo(benchmark::State& st) {
    entorno();
    for (auto _ : st) {
        fallo_rapido::SinErrores([&] {
            // The same select, every field read, nothing made of it.
            auto q = dm->NuevaConsulta(ReglasCitas::SqlCitas(false, true));
            q->open();
            int n = 0;
            while (q->next())
                for (int i = 0; i < q->numCampos(); ++i) n += q->campo(i).toVariant().isValid();
            benchmark::DoNotOptimize(n);
        });
    }
}
BENCHMARK(BM_SelectDesnudo)->Unit(benchmark::kMillisecond)->Iterations(fallo_rapido::Veces(10));

// A move as the scheduler asks it: stored, committed, the agenda read again and repainted.
void BM_MoverYRefrescar(benchmark::State& st) {
    TfrmAgenda& w = ventana();
    w.irAFecha(QDate(2024, 3, 15));
    for (auto _ : st) {
        ReglasCitas::Cita c;   // a single appointment (an occurrence would become a row of its own)
        for (const ReglasCitas::Cita& m : w.planificador->mostradas())
            if (m.tipo == ReglasCitas::kSimple) {
                c = m;
                break;
            }
        if (!w.moverCita(c, c.inicio.addSecs(900), c.fin.addSecs(900))) st.SkipWithError("move refused");
        w.planificador->repaint();
    }
}
BENCHMARK(BM_MoverYRefrescar)->Unit(benchmark::kMillisecond)->Iterations(fallo_rapido::Veces(10));

// The check the window's clock runs, over the rows it holds, at a moment of the months shown.
void BM_Recordatorios(benchmark::State& st) {
    TfrmAgenda& w = ventana();
    const QVector<ReglasCitas::Cita> filas = w.planificador->citas();
    const QDateTime ahora(QDate(2024, 6, 3), QTime(9, 50));
    int n = 0;
    for (auto _ : st) {
        n = int(ReglasRecordatorios::Debidos(filas, ahora, false).size());
        benchmark::DoNotOptimize(n);
    }
    st.counters["citas"] = double(filas.size());
    st.counters["debidos"] = n;
}
BENCHMARK(BM_Recordatorios)->Unit(benchmark::kMillisecond)->Iterations(fallo_rapido::Veces(10));

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fallo_rapido::EjecutarBenchmarks(argc, argv);
}
