// The agenda's appointments on a real database: who sees which rows, working days, filing by
// column, the listing's range, reminders, labels, recurrences on libical and the exchange
// with calendar files, and two workstations moving one appointment.
#include "BdPrueba.h"
#include "Consulta.h"
#include "ErrorBD.h"
#include "Procedimiento.h"
#include "ReglasAgenda.h"
#include "ReglasCitas.h"
#include "ReglasRecordatorios.h"
#include "RepeticionCitas.h"
#include "defines.h"
#include "moduloDatos.h"
#include <QFile>
#include <functional>
#include <optional>
#include <time.h>

using namespace ReglasCitas;
namespace R = RepeticionCitas;
namespace Rec = ReglasRecordatorios;

namespace {
// T reads UTF-8, so expected texts with accents such as "día" or "Reunión" compare equal to the
// QString the code returns.
QString T(const char* s) { return QString::fromUtf8(s); }
// Only the "yyyy-MM-dd hh:mm" shape parses; anything else gives an invalid QDateTime. The result
// is in local time, which HoraDeMadrid changes.
QDateTime Dt(const char* s) { return QDateTime::fromString(QString::fromLatin1(s), "yyyy-MM-dd hh:mm"); }

// The local clock of Madrid while it lives (the clock goes forward on 29/03/2026 at 02:00).
struct HoraDeMadrid {
    // antes is filled by the member initializer before the constructor body overwrites TZ, so the
    // destructor can restore the caller's zone; an empty value is treated as unset.
    QByteArray antes = qgetenv("TZ");
    HoraDeMadrid() {
        qputenv("TZ", "Europe/Madrid");
        // tzset makes the C library read TZ again; without it local-time conversions in this
        // process would keep the old zone.
        tzset();
    }
    ~HoraDeMadrid() {
        if (antes.isEmpty()) qunsetenv("TZ");
        else qputenv("TZ", antes);
        tzset();
    }
};

// Builds on the BdPrueba fixture, whose dm, commit, valor, otroPuesto and carpeta the tests use,
// adding a raw row writer and a sorted list of subjects.
class Agenda : public BdPrueba {
protected:
    // A row as another module writes it (the contracts and incidents: OPTIONS 6, STATE 2,
    // LABELCOLOR as the text "536870912").
    int fila(const QString& usuario, const char* inicio, const char* asunto, int opciones = 6,
             const QString& tabla = "AGENDAX") {
        // The key comes from the SPCODAGENDA generator, the same sequence CrearCita draws from,
        // which the ordering checks in LaCitaCreadaEnLaColumnaDeOtroUsuarioQuedaASuNombre rely on.
        const int id = int(NuevaClave(dm->datos, dm->transacion, "SPCODAGENDA"));
        auto q = dm->NuevaConsulta("insert into " + tabla +
                                   " (ID, TIPE, INICIO, FINISH, OPTIONS, CAPTION, CODUSUARIO, STATE, LABELCOLOR, "
                                   "REMINDERDATE, REMINDERMINUTES) values (:ID, 0, :I, :F, :O, :C, :U, 2, "
                                   "'536870912', :I, 0)");
        // FINISH is always 30 minutes after INICIO, and the reminder date equals the start with 0
        // minutes, so a row made here is due to remind exactly at its start; e.g. "2025-03-03
        // 10:00" ends at 10:30.
        q->bind("ID", id).bind("I", Dt(inicio)).bind("F", Dt(inicio).addSecs(1800)).bind("O", opciones);
        q->bind("C", T(asunto)).bind("U", usuario).execute();
        // Each row is committed at once, so later loads and the second workstation see it.
        commit();
        return id;
    }
    // Sorting makes the comparison independent of the order in which the load returns rows.
    static QStringList Asuntos(const QVector<Cita>& c) {
        QStringList r;
        for (const Cita& x : c) r << x.asunto;
        r.sort();
        return r;
    }
};
}  // namespace

// ---------------------------------------------------------------- who sees what

TEST_F(Agenda, CadaUsuarioVeLoSuyoYLoDeTodosYElListadoSoloLoSuyo) {
    fila("ANA", "2025-03-03 10:00", "de ana");   // filed from the column "ANA"
    fila("pedro", "2025-03-03 11:00", "de pedro");
    fila("TODOS", "2025-03-03 12:00", "de todos");
    fila(" Todos ", "2025-03-03 13:00", "de todos 2");
    struct Caso {
        const char* usuario;
        bool verTodas;
        QStringList pantalla, listado;
    } casos[] = {
        {"ana", false, {"de ana", "de todos", "de todos 2"}, {"de ana"}},
        {" ANA ", false, {"de ana", "de todos", "de todos 2"}, {"de ana"}},
        {"PEDRO", false, {"de pedro", "de todos", "de todos 2"}, {"de pedro"}},
        {"luis", false, {"de todos", "de todos 2"}, {}},
        {"ana", true, {"de ana", "de pedro", "de todos", "de todos 2"}, {"de ana", "de pedro", "de todos", "de todos 2"}},
    };
    RangoListado r;
    // With both dates empty Rango returns no message and leaves the range open at both ends, so
    // the listing below is not cut by date.
    ASSERT_FALSE(Rango({}, {}, r));
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.usuario) + (c.verTodas ? " S" : " N"));
        EXPECT_EQ(Asuntos(CargarCitas(false, c.usuario, c.verTodas)), c.pantalla);
        QStringList l;
        for (const FilaListado& f : Listado(r, c.usuario, c.verTodas)) l << f.motivo;
        l.sort();
        EXPECT_EQ(l, c.listado);
        // The same rule row by row as the screen applies it.
        EXPECT_EQ(VisibleEnAgenda("ANA", c.usuario, c.verTodas), c.pantalla.contains("de ana"));
        EXPECT_EQ(VisibleEnListado("TODOS", c.usuario, c.verTodas), c.verTodas);
    }
}

TEST_F(Agenda, LaCitaCreadaEnLaColumnaDeOtroUsuarioQuedaASuNombre) {
    Cita c;
    c.inicio = Dt("2025-03-04 10:00");
    // FinCitaNueva adds the minutes given to the start: 10:00 plus 30 gives 10:30.
    c.fin = FinCitaNueva(c.inicio, 30);
    c.asunto = "visita";
    // The third argument is the column the appointment was made in; the row is filed under that
    // user, not under the creator.
    CrearCita(c, " ana ", "PEDRO");
    Cita propia = c;
    // propia is a copy of c, yet it gets a new, higher key. Without a column it is filed under the
    // creator, trimmed but with its case kept: "ana".
    CrearCita(propia, " ana ");
    commit();
    EXPECT_EQ(valor(QString("select CODUSUARIO from AGENDAX where ID = %1").arg(c.id)).toString(), "PEDRO");
    // RESOURCEID also takes the column's user; the cast lets it be compared as text.
    EXPECT_EQ(valor(QString("select cast(RESOURCEID as varchar(50)) from AGENDAX where ID = %1").arg(c.id)).toString(),
              "PEDRO");
    EXPECT_EQ(valor(QString("select CODUSUARIO from AGENDAX where ID = %1").arg(propia.id)).toString(), "ana");
    // PEDRO sees on his screen the appointment that ana created in his column.
    EXPECT_EQ(Asuntos(CargarCitas(false, "pedro", false)), QStringList{"visita"});
    // One sequence for the agenda's keys and the other modules' reminders.
    EXPECT_GT(propia.id, c.id);
    // fila draws from the same generator, so its key comes after both.
    EXPECT_GT(fila("X", "2025-03-04 12:00", "otro"), propia.id);
}

// ---------------------------------------------------------------- working time

TEST(DiasAgenda, SabadoYDomingoDecidenLosDiasLaborables) {
    // antes is the previous set of working days; it is returned unchanged only when Sunday is on
    // without Saturday.
    const QSet<int> antes{2, 4};
    struct Caso {
        const char *sab, *dom;
        QSet<int> dias;
    } casos[] = {
        {"N", "N", {1, 2, 3, 4, 5}}, {"S", "N", {1, 2, 3, 4, 5, 6}}, {"S", "S", {1, 2, 3, 4, 5, 6, 7}},
        {"N", "S", {2, 4}},  // left as they were
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.sab) + c.dom);
        // Days run from 1 for Monday to 7 for Sunday: "S" for Saturday adds 6, and both "S" add 6
        // and 7.
        EXPECT_EQ(DiasLaborables(c.sab, c.dom, antes), c.dias);
    }
}

TEST_F(Agenda, ElHorarioSeLeeDeLaConfiguracion) {
    // The update has no where clause, so every configuration row takes these values before
    // LeerHorario reads them.
    dm->NuevaConsulta("update AGENDA_CONFIGURACION set SABADO = 'S', DOMINGO = 'N', HORAINICIO = '08:15', "
                      "HORAFIN = '14:30', INTERVALO = 15, INTERVALO_CITAS = 45")->execute();
    // With SABADO 'S' and DOMINGO 'N' the days come out as Monday to Saturday, the texts become
    // times, INTERVALO becomes the scale and INTERVALO_CITAS the length of a new appointment.
    const Horario h = LeerHorario();
    EXPECT_EQ(h.dias, (QSet<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(h.inicio, QTime(8, 15));
    EXPECT_EQ(h.fin, QTime(14, 30));
    EXPECT_EQ(h.escala, 15);
    EXPECT_EQ(h.duracionCita, 45);
    // The end follows the minutes passed in, not duracionCita: 30 gives 10:30 although the
    // configuration says 45.
    EXPECT_EQ(FinCitaNueva(Dt("2025-03-04 10:00"), 30), Dt("2025-03-04 10:30"));
}

TEST(HorasAgenda, CadaParDeLasListasConservaLaRespuestaPorPosicion) {
    const QStringList inicio = ReglasAgenda::HorasInicio(), fin = ReglasAgenda::HorasFin();
    // Each pair of the two lists is tried: ComprobarHoras returns no message exactly when the
    // start's position is below the end's, so an end at the same or an earlier position is
    // refused, e.g. inicio[3] with fin[3].
    for (int i = 0; i < inicio.size(); ++i)
        for (int f = 0; f < fin.size(); ++f)
            ASSERT_EQ(!ReglasAgenda::ComprobarHoras(inicio[i], fin[f]).has_value(), i < f) << inicio[i].toStdString() << "-" << fin[f].toStdString();
}

// ---------------------------------------------------------------- listing

TEST_F(Agenda, ElListadoVaDeLaPrimeraFechaALas2359DeLaSegunda) {
    // A start exactly at 00:00 of the first date falls inside.
    fila("ana", "2025-03-03 00:00", "justo al empezar");
    // 23:29 plus 30 minutes ends at 23:59, the last minute kept; the 23:30 row ends at 00:00 of
    // the next day and is left out, so the row's end is tested, not only its start.
    fila("ana", "2025-03-05 23:29", "acaba a las 23:59");
    fila("ana", "2025-03-05 23:30", "acaba pasadas las 23:59");
    // A start on the day before is out even though this row ends at 00:15 of the first date.
    fila("ana", "2025-03-02 23:45", "empieza antes");
    RangoListado r;
    ASSERT_FALSE(Rango(QDate(2025, 3, 3), QDate(2025, 3, 5), r));
    QStringList l;
    for (const FilaListado& f : Listado(r, "ana", false)) l << f.motivo;
    EXPECT_EQ(l, (QStringList{"justo al empezar", "acaba a las 23:59"}));   // ordered by start

    // A reversed range gives the kRangoInvertido message rather than an empty listing.
    const auto e = Rango(QDate(2025, 3, 5), QDate(2025, 3, 4), r);
    ASSERT_TRUE(e);
    EXPECT_EQ(*e, T(kRangoInvertido));
    // Empty ends, and dates of 100 days after 30/12/1899 or earlier, are open.
    ASSERT_FALSE(Rango(QDate(1900, 4, 9), {}, r));
    // 09/04/1900 is exactly 100 days after 30/12/1899, so it counts as empty: desde becomes
    // 01/01/1900 00:00, and the empty hasta becomes 18250 days after today at 23:59.
    EXPECT_EQ(r.desde, QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
    EXPECT_EQ(r.hasta, QDateTime(QDate::currentDate().addDays(18250), QTime(23, 59)));
    // 01/01/1900 is also at or before the cut-off, so hasta counts as empty and 05/03/2025 is
    // never compared with it.
    ASSERT_FALSE(Rango(QDate(2025, 3, 5), QDate(1900, 1, 1), r));   // "hasta" empty: no reversed range
}

// ---------------------------------------------------------------- reminders and labels

TEST_F(Agenda, LosAvisosDeOtrosModulosSonOcupadosConRecordatorioYSoloSuenanEnVivo) {
    fila("ana", "2025-03-03 10:00", "vence el contrato");         // OPTIONS 6
    fila("ana", "2025-03-03 10:00", "sin recordatorio", 2);
    // A row in the history table never shows on the live screen; only the history load finds it.
    fila("ana", "2025-03-03 10:00", "archivada", 6, "AGENDAX_HISTORICO");
    const QVector<Cita> vivas = CargarCitas(false, "ana", false);
    // The live load reads AGENDAX only, so the archived row is absent and two rows remain.
    ASSERT_EQ(vivas.size(), 2);
    const Cita& aviso = vivas[0].asunto == "vence el contrato" ? vivas[0] : vivas[1];
    // STATE 2 reads as "Ocupado", OPTIONS 6 carries the reminder flag without all-day, and the
    // LABELCOLOR text written by fila maps to the label "Ninguno".
    EXPECT_EQ(Estados().value(aviso.estado), "Ocupado");
    EXPECT_TRUE(aviso.conRecordatorio());
    EXPECT_FALSE(aviso.todoElDia());
    EXPECT_EQ(T(Leyendas()[LeyendaDeColor(aviso.color)].texto), "Ninguno");

    const QDateTime antes = Dt("2025-03-03 09:59"), ahora = Dt("2025-03-03 10:00");
    // The reminder date equals the start here: at 09:59 nothing is due, at 10:00 only the row with
    // the reminder flag, never the one with OPTIONS 2.
    EXPECT_TRUE(Rec::Debidos(vivas, antes, false).isEmpty());
    const auto suenan = Rec::Debidos(vivas, ahora, false);
    ASSERT_EQ(suenan.size(), 1);
    EXPECT_EQ(suenan[0].cita.asunto, "vence el contrato");
    const QVector<Cita> historia = CargarCitas(true, "ana", false);
    ASSERT_EQ(historia.size(), 1);
    // With the last argument true nothing is returned, even though the archived row is due at
    // 10:00.
    EXPECT_TRUE(Rec::Debidos(historia, ahora, true).isEmpty());

    // "Recordar" 10 minutes is stored and due again then; "Ignorar" turns it off for good.
    GrabarCita(Rec::Aplazada(aviso, ahora, 10), aviso);
    commit();
    QVector<Cita> leidas = CargarCitas(false, "ana", false);
    EXPECT_TRUE(Rec::Debidos(leidas, Dt("2025-03-03 10:09"), false).isEmpty());
    const auto otraVez = Rec::Debidos(leidas, Dt("2025-03-03 10:10"), false);
    ASSERT_EQ(otraVez.size(), 1);
    const Cita aplazada = otraVez[0].cita;
    // Ignorada on a single appointment clears its reminder flag, so OPTIONS ends as kActiva alone.
    GrabarCita(Rec::Ignorada(aplazada, otraVez[0]), aplazada);
    commit();
    leidas = CargarCitas(false, "ana", false);
    EXPECT_TRUE(Rec::Debidos(leidas, Dt("2025-03-03 10:20"), false).isEmpty());
    EXPECT_EQ(valor("select OPTIONS from AGENDAX where CAPTION = 'vence el contrato'").toInt(), kActiva);
    // A reminder of what ended more than a day ago is not shown.
    fila("ana", "2025-03-01 10:00", "antigua");
    // 01/03 10:00 to 10:30 ended about two days before 03/03 10:20, so its reminder is dropped
    // although its date has passed.
    EXPECT_TRUE(Rec::Debidos(CargarCitas(false, "ana", false), Dt("2025-03-03 10:20"), false).isEmpty());
}

TEST(RecordatoriosAgenda, UnaSerieRecuerdaUnaOcurrenciaCadaVez) {
    // Weekly on Tuesdays at 10:00, five times, 15 minutes ahead: the third deleted, the fourth
    // a row of its own (moved to Wednesday 12:00).
    Cita serie;
    serie.id = 1;
    serie.tipo = kRepetitiva;
    serie.inicio = Dt("2025-03-04 10:00");
    serie.fin = Dt("2025-03-04 11:00");
    serie.opciones = kActiva | kConRecordatorio;
    serie.minutosRecordatorio = 15;
    // The rule goes in without the "RRULE:" prefix: five Tuesdays from 04/03, i.e. 04, 11, 18,
    // 25/03 and 01/04.
    R::PonerRegla(serie, "FREQ=WEEKLY;COUNT=5");
    // Occurrences are counted from 0, so index 2 removes 18/03.
    R::BorrarOcurrencia(serie, 2);
    Cita cambiada = serie;
    cambiada.id = 2;
    cambiada.tipo = kOcurrenciaCambiada;
    cambiada.recurrencia.clear();
    cambiada.padre = 1;
    // indice 3 ties this row to 25/03; the series skips that date and the row reminds by itself 15
    // minutes before its own start, 26/03 12:00.
    cambiada.indice = 3;
    cambiada.inicio = Dt("2025-03-26 12:00");
    cambiada.fin = Dt("2025-03-26 13:00");
    // filas[0] is always the series; the loop replaces it after each action and leaves the moved
    // row untouched.
    QVector<Cita> filas{serie, cambiada};
    enum Accion { Mirar, Ignorar, Aplazar10 };
    struct Paso {
        Accion accion;
        const char* ahora;
        const char* debida;   // start of what reminds; "" none
    } pasos[] = {
        {Mirar, "2025-03-04 09:44", ""},
        {Mirar, "2025-03-04 09:45", "2025-03-04 10:00"},
        {Ignorar, "2025-03-04 09:50", ""},
        {Mirar, "2025-03-11 09:44", ""},
        {Mirar, "2025-03-11 09:45", "2025-03-11 10:00"},
        {Ignorar, "2025-03-11 09:46", ""},              // next: skips the deleted and the moved
        {Mirar, "2025-03-26 11:45", "2025-03-26 12:00"},   // the moved one reminds by itself
        {Mirar, "2025-04-01 09:44", ""},
        {Mirar, "2025-04-01 09:45", "2025-04-01 10:00"},
        {Aplazar10, "2025-04-01 09:50", ""},
        {Mirar, "2025-04-01 09:59", ""},
        {Mirar, "2025-04-01 10:00", "2025-04-01 10:00"},
        {Ignorar, "2025-04-01 10:01", ""},   // the last one: off
        {Mirar, "2025-04-08 09:45", ""},
    };
    for (const Paso& p : pasos) {
        SCOPED_TRACE(p.ahora);
        const QDateTime ahora = Dt(p.ahora);
        if (p.accion != Mirar) {
            // The action applies to what was due a minute before, which is what the window showed
            // when the step was taken; only the series' own reminder (id 1) is acted on.
            const auto antes = Rec::Debidos(filas, ahora.addSecs(-60), false);
            for (const auto& r : antes)
                if (r.cita.id == 1)
                    filas[0] = p.accion == Ignorar ? Rec::Ignorada(filas[0], r, filas) : Rec::Aplazada(filas[0], ahora, 10);
        }
        QStringList vistas;
        // Each due reminder is listed by the start of the occurrence it belongs to, so a postponed
        // one still shows 10:00.
        for (const auto& r : Rec::Debidos(filas, ahora, false)) vistas << r.cita.inicio.toString("yyyy-MM-dd hh:mm");
        EXPECT_EQ(vistas.join('|'), p.debida);
    }
    EXPECT_FALSE(filas[0].conRecordatorio());
    // Never dismissed, the series does not recall on Thursday what ended on Tuesday.
    EXPECT_TRUE(Rec::Debidos({serie}, Dt("2025-03-13 10:00"), false).isEmpty());
}

TEST(RecordatoriosAgenda, LosTextosDeVencimiento) {
    const QDateTime ahora = Dt("2025-03-04 10:00");
    const struct {
        const char* inicio;
        const char* texto;
    } casos[] = {
        {"2025-03-04 10:00", "Ahora"},
        {"2025-03-04 10:01", "Vence en 1 minuto"},
        {"2025-03-04 10:15", "Vence en 15 minutos"},
        {"2025-03-04 11:59", "Vence en 1 hora"},
        {"2025-03-05 10:00", "Vence en 1 día"},
        {"2025-03-18 10:00", "Vence en 2 semanas"},
        {"2025-03-04 09:30", "Vencida hace 30 minutos"},
        {"2025-03-01 09:00", "Vencida hace 3 días"},
    };
    // The gap is rounded down to its largest unit: 1 h 59 min gives "1 hora", 14 days "2 semanas",
    // 3 days and 1 hour in the past "Vencida hace 3 días", and no gap "Ahora".
    for (const auto& c : casos) EXPECT_EQ(Rec::Vencimiento(Dt(c.inicio), ahora), T(c.texto)) << c.inicio;
}

TEST_F(Agenda, LaLeyendaSeGuardaComoColorYVuelveALaMisma) {
    const auto& l = Leyendas();
    // Eleven labels, indexed 0 to 10; the colour of label 1 packs three byte values with the first
    // one in the lowest byte.
    ASSERT_EQ(l.size(), 11);
    EXPECT_EQ(l[1].color, 252 + 256 * 150 + 65536 * 132);
    EXPECT_EQ(T(l[10].texto), "Otros");
    for (int i = 0; i < l.size(); ++i) {
        SCOPED_TRACE(l[i].texto);
        Cita c;
        c.inicio = Dt("2025-03-04 10:00");
        c.fin = c.inicio.addSecs(600);
        c.asunto = l[i].texto;
        c.color = l[i].color;
        // One appointment per label, each named after its label, all in ana's column.
        CrearCita(c, "ana");
    }
    commit();
    // Stored and loaded back, every colour maps to the index of its own label, so no two labels
    // share a colour.
    for (const Cita& c : CargarCitas(false, "ana", false)) EXPECT_EQ(T(l[LeyendaDeColor(c.color)].texto), c.asunto);
    EXPECT_EQ(LeyendaDeColor(0x123456), -1);   // a colour of no label shows none
}

// ---------------------------------------------------------------- two workstations

TEST_F(Agenda, DosPuestosMoviendoLaMismaCitaElSegundoRecibeElAviso) {
    Cita c;
    c.inicio = Dt("2025-03-04 10:00");
    c.fin = Dt("2025-03-04 10:30");
    c.asunto = "reunión";
    CrearCita(c, "ana");
    commit();
    // leida is the copy as read; a later save is checked against it.
    const Cita leida = CargarCitas(false, "ana", false).value(0);

    // otroPuesto gives a second connection with its own transaction, standing in for another
    // workstation.
    Tdm& otro = otroPuesto();
    Consulta mover(otro.datos, otro.transacion,
                   "update AGENDAX set INICIO = INICIO + 1, FINISH = FINISH + 1 where ID = :ID");
    mover.bind("ID", c.id).execute();
    // commitRetaining makes the move visible to this test's connection while the other transaction
    // stays open.
    otro.transacion.commitRetaining();

    Cita movida = leida;
    movida.inicio = movida.inicio.addSecs(3600);
    movida.fin = movida.fin.addSecs(3600);
    try {
        // The save is checked against leida; because the stored row changed since, ErrorBD is
        // thrown and nothing is written.
        GrabarCita(movida, leida);
        ADD_FAILURE() << "la copia antigua se grabó";
    } catch (const ErrorBD& e) {
        EXPECT_TRUE(e.esCambiadoEnOtroPuesto());
        EXPECT_EQ(e.explicacion(), T(TextosErrorBD::kCambiadoEnOtroPuesto));
    }
    // Ending this transaction lets the next load see the other workstation's move.
    commit();
    EXPECT_EQ(CargarCitas(false, "ana", false).value(0).inicio, Dt("2025-03-05 10:00"));   // the other's move
    // Read again, the move goes through.
    const Cita otraVez = CargarCitas(false, "ana", false).value(0);
    movida = otraVez;
    movida.inicio = otraVez.inicio.addSecs(3600);
    // A fresh copy matches the stored row, so the save goes through.
    EXPECT_NO_THROW(GrabarCita(movida, otraVez));
}

TEST_F(Agenda, UnaCitaCambiadaOBorradaEnOtroPuestoNoSePisaYLeidaDeNuevoSeGraba) {
    // Each save or delete of the agenda over a row read before another workstation changed a
    // column of it (or deleted it): refused, the other's row kept whole; read again, it goes.
    const QDateTime ahora = Dt("2025-03-04 09:50");
    // Only the subject changes, so any clash must come from the column the other workstation
    // touched.
    auto editar = [](const Cita& l) {
        Cita n = l;
        n.asunto = "cambiada aquí";
        GrabarCita(n, l);
    };
    // Movida builds a copy with the new start and end, which is saved against the copy as read.
    auto arrastrar = [](const Cita& l) { GrabarCita(Movida(l, l.inicio.addSecs(3600), l.fin.addSecs(3600)), l); };
    auto recordar = [&](const Cita& l) { GrabarCita(Rec::Aplazada(l, ahora, 10), l); };
    auto ignorar = [&](const Cita& l) {
        // Exactly one reminder is due at 09:50, from the reminder date of 09:45 set on the row
        // created below.
        const QVector<Rec::Recordatorio> debidos = Rec::Debidos({l}, ahora, false);
        ASSERT_EQ(debidos.size(), 1);
        GrabarCita(Rec::Ignorada(l, debidos[0], {l}), l);
    };
    auto borrar = [](const Cita& l) { BorrarCita(l); };
    const QString fichero = carpeta() + "/exportada.ics";
    // Exporting also refuses a stale copy, as the exportation case below expects.
    auto exportar = [&](const Cita& l) { R::ExportarCalendario(fichero, {l}); };
    const struct Caso {
        const char* que;
        bool serie;
        const char* otro;      // what the other workstation did, on :ID
        const char* columna;   // the column it changed
        std::function<void(const Cita&)> accion;
        // borra marks the actions that delete, after which the row must be gone once the fresh
        // copy is used.
        bool borra = false;
    } casos[] = {
        {"edición sobre el mensaje", false, "update AGENDAX set MENSAGE = 'del otro puesto' where ID = :ID", "MENSAGE", editar},
        {"edición sobre la regla", true, "update AGENDAX set RECURRENCEINFO = 'RRULE:FREQ=DAILY;COUNT=3' where ID = :ID",
         "RECURRENCEINFO", editar},
        {"arrastre sobre la leyenda", false, "update AGENDAX set LABELCOLOR = 8421504 where ID = :ID", "LABELCOLOR", arrastrar},
        {"arrastre sobre el usuario", false, "update AGENDAX set CODUSUARIO = 'TODOS' where ID = :ID", "CODUSUARIO", arrastrar},
        {"recordar sobre el recurso", false, "update AGENDAX set RESOURCEID = 'PEDRO' where ID = :ID", "RESOURCEID", recordar},
        {"recordar sobre las notas", false, "update AGENDAX set MENSAGE = 'otra nota' where ID = :ID", "MENSAGE", recordar},
        {"ignorar sobre la antelación", false, "update AGENDAX set REMINDERMINUTES = 30 where ID = :ID", "REMINDERMINUTES", ignorar},
        {"ignorar una serie sobre su estado", true, "update AGENDAX set STATE = 0 where ID = :ID", "STATE", ignorar},
        {"borrado sobre las notas", false, "update AGENDAX set MENSAGE = 'no la borres' where ID = :ID", "MENSAGE", borrar, true},
        {"borrado de una serie sobre la regla", true,
         "update AGENDAX set RECURRENCEINFO = 'RRULE:FREQ=WEEKLY;COUNT=9' where ID = :ID", "RECURRENCEINFO", borrar, true},
        {"una ocurrencia aparte sobre la serie", true, "update AGENDAX set LOCATION = 'LLAMADA' where ID = :ID", "LOCATION",
         [](const Cita& l) { ComprobarCita(l); }},
        {"exportación sobre el lugar", false, "update AGENDAX set LOCATION = 'OTRO' where ID = :ID", "LOCATION", exportar},
        {"edición de una cita borrada", false, "delete from AGENDAX where ID = :ID", nullptr, editar},
        {"arrastre de una cita borrada", false, "delete from AGENDAX where ID = :ID", nullptr, arrastrar},
    };
    Tdm& otro = otroPuesto();
    // Reads through this test's connection, to be compared with what the other one reads.
    auto columna = [&](int id, const char* col) {
        auto q = dm->NuevaConsulta(QString("select %1 from AGENDAX where ID = :ID").arg(col));
        q->bind("ID", id);
        return q->abrirPrimera() ? q->campo(0).toVariant() : QVariant();
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.que);
        // Each case starts from an empty table.
        dm->NuevaConsulta("delete from AGENDAX")->execute();
        Cita c;
        c.inicio = Dt("2025-03-04 10:00");
        c.fin = Dt("2025-03-04 10:30");
        c.asunto = "revisión";
        c.mensaje = "nota";
        c.ubicacion = "VISITA";
        c.opciones = kActiva | kConRecordatorio;
        c.fechaRecordatorio = Dt("2025-03-04 09:45");
        // Reminder, label and series values are set so every column the other workstation changes
        // differs from what is stored.
        c.color = Leyendas()[2].color;
        if (k.serie) {
            c.tipo = kRepetitiva;
            R::PonerRegla(c, "FREQ=WEEKLY;COUNT=5");
        }
        CrearCita(c, "ana");
        commit();
        // Read back right after commit, so the row exists and the optional is filled.
        const Cita leida = *LeerCita(c.id);

        Consulta cambio(otro.datos, otro.transacion, T(k.otro));
        cambio.bind("ID", c.id).execute();
        otro.transacion.commitRetaining();
        // This side commits too, so its next reads see the other's change.
        commit();
        // suya is the row as the other workstation left it, or empty when it was deleted; it is
        // both the expected state and the fresh copy for the retry.
        const std::optional<Cita> suya = LeerCita(c.id);

        try {
            // With the stale copy every action must throw; the separate-occurrence case only calls
            // ComprobarCita, which checks the copy against the stored row.
            k.accion(leida);
            ADD_FAILURE() << "la copia antigua se grabó";
        } catch (const ErrorBD& e) {
            EXPECT_TRUE(e.esCambiadoEnOtroPuesto());
            EXPECT_EQ(e.explicacion(), T(TextosErrorBD::kCambiadoEnOtroPuesto));
        }
        commit();
        const std::optional<Cita> tras = LeerCita(c.id);
        // A refused action neither makes a deleted row again nor removes one that exists.
        ASSERT_EQ(tras.has_value(), suya.has_value());
        if (!suya) {
            EXPECT_EQ(valor("select count(*) from AGENDAX").toInt(), 0);   // nothing made again
            continue;
        }
        // comoSeLeyo holds the row as read, so any column written by the refused action would show
        // here.
        EXPECT_EQ(tras->comoSeLeyo, suya->comoSeLeyo);   // nothing written

        // Read again, it goes through, and the other's change stays.
        EXPECT_NO_THROW(k.accion(*suya));
        commit();
        const std::optional<Cita> luego = LeerCita(c.id);
        if (k.borra) {
            EXPECT_FALSE(luego.has_value());
            continue;
        }
        ASSERT_TRUE(luego.has_value());
        const QVariant suyo = [&] {
            Consulta q(otro.datos, otro.transacion, QString("select %1 from AGENDAX where ID = :ID").arg(k.columna));
            q.bind("ID", c.id);
            return q.abrirPrimera() ? q.campo(0).toVariant() : QVariant();
        }();
        // The changed column read here must equal what the other workstation reads, so the retry
        // wrote only its own change.
        EXPECT_EQ(columna(c.id, k.columna), suyo);
    }
}

TEST_F(Agenda, UnArrastreSoloEscribeLoQueCambia) {
    // Empty notes and place as another module stores them ('' rather than NULL) stay as they are.
    const int id = fila("ana", "2025-03-04 10:00", "revisión");
    auto vaciar = dm->NuevaConsulta("update AGENDAX set MENSAGE = '', LOCATION = '' where ID = :ID");
    vaciar->bind("ID", id).execute();
    commit();
    const Cita leida = *LeerCita(id);
    // A move of half an hour, saved against the copy as read.
    GrabarCita(Movida(leida, leida.inicio.addSecs(1800), leida.fin.addSecs(1800)), leida);
    commit();
    const Cita movida = *LeerCita(id);
    EXPECT_EQ(movida.inicio, Dt("2025-03-04 10:30"));
    // The count is 1 only if the empty texts stayed '' (a NULL would not compare equal to '') and
    // ACTUALSTART followed the new start.
    EXPECT_EQ(valor("select count(*) from AGENDAX where MENSAGE = '' and LOCATION = '' and ACTUALSTART = INICIO").toInt(), 1);
    // A save that changes nothing writes nothing.
    EXPECT_NO_THROW(GrabarCita(movida, movida));
    commit();
    // The row is unchanged from the copy read after the move.
    EXPECT_EQ(LeerCita(id)->comoSeLeyo, movida.comoSeLeyo);
}

// ---------------------------------------------------------------- recurrences

TEST(RepeticionAgenda, LasReglasDelEstandarDanSusFechas) {
    struct Caso {
        const char* regla;
        const char* inicio;
        QStringList fechas;   // the standard's own answers
    } casos[] = {
        {"FREQ=DAILY;COUNT=10", "1997-09-02 09:00",
         {"1997-09-02", "1997-09-03", "1997-09-04", "1997-09-05", "1997-09-06", "1997-09-07", "1997-09-08",
          "1997-09-09", "1997-09-10", "1997-09-11"}},
        {"FREQ=WEEKLY;COUNT=10", "1997-09-02 09:00",
         {"1997-09-02", "1997-09-09", "1997-09-16", "1997-09-23", "1997-09-30", "1997-10-07", "1997-10-14",
          "1997-10-21", "1997-10-28", "1997-11-04"}},
        {"FREQ=MONTHLY;COUNT=10;BYDAY=1FR", "1997-09-05 09:00",
         {"1997-09-05", "1997-10-03", "1997-11-07", "1997-12-05", "1998-01-02", "1998-02-06", "1998-03-06",
          "1998-04-03", "1998-05-01", "1998-06-05"}},
        {"FREQ=WEEKLY;UNTIL=19971007T000000Z;WKST=SU;BYDAY=TU,TH", "1997-09-02 09:00",
         {"1997-09-02", "1997-09-04", "1997-09-09", "1997-09-11", "1997-09-16", "1997-09-18", "1997-09-23",
          "1997-09-25", "1997-09-30", "1997-10-02"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.regla);
        // ReglaValida is called on the text without the "RRULE:" prefix.
        ASSERT_TRUE(R::ReglaValida(c.regla));
        Cita s;
        s.id = 1;
        s.tipo = kRepetitiva;
        s.inicio = Dt(c.inicio);
        s.fin = s.inicio.addSecs(3600);
        R::PonerRegla(s, c.regla);
        QStringList f;
        // No changed rows and a window wide enough for whole series; every occurrence keeps 09:00
        // and the one-hour length of s.
        for (const Cita& o : R::Ocurrencias(s, {}, Dt("1990-01-01 00:00"), Dt("2000-01-01 00:00"))) {
            f << o.inicio.date().toString(Qt::ISODate);
            EXPECT_EQ(o.inicio.time(), QTime(9, 0));
            EXPECT_EQ(o.inicio.secsTo(o.fin), 3600);
        }
        EXPECT_EQ(f, c.fechas);
    }
    // An unknown frequency and an empty text are both refused.
    EXPECT_FALSE(R::ReglaValida("FREQ=NUNCA"));
    EXPECT_FALSE(R::ReglaValida(""));
}

namespace {
// A weekly series of March 2025 (Mondays 10:00), its second Monday deleted and its third moved
// to the Wednesday at 16:00.
struct SerieMarzo {
    Cita serie, cambiada;
    void crear() {
        serie.tipo = kRepetitiva;
        serie.inicio = Dt("2025-03-03 10:00");
        serie.fin = Dt("2025-03-03 11:00");
        serie.asunto = "junta semanal";
        R::PonerRegla(serie, "FREQ=WEEKLY;BYDAY=MO;COUNT=5");
        // Index 1 is the second Monday, 10/03.
        R::BorrarOcurrencia(serie, 1);
        CrearCita(serie, "ana");
        cambiada = serie;
        cambiada.tipo = kOcurrenciaCambiada;
        cambiada.recurrencia.clear();
        // padre needs the key that the CrearCita above gave the series, so the series must be
        // created first.
        cambiada.padre = serie.id;
        // Index 2 is 17/03; the moved row keeps its own length, 16:00 to 17:30 on 19/03.
        cambiada.indice = 2;
        cambiada.inicio = Dt("2025-03-19 16:00");
        cambiada.fin = Dt("2025-03-19 17:30");
        cambiada.asunto = "junta semanal (movida)";
        CrearCita(cambiada, "ana");
    }
};
QStringList Vista(const QVector<Cita>& citas) {
    QStringList r;
    // Expandir turns each series into its occurrences within March 2025; sorting the "dd hh:mm"
    // texts puts them in date order.
    for (const Cita& o : R::Expandir(citas, Dt("2025-03-01 00:00"), Dt("2025-04-01 00:00")))
        r << o.inicio.toString("dd hh:mm") + "-" + o.fin.toString("hh:mm") + " " + o.asunto;
    r.sort();
    return r;
}
}  // namespace

TEST(RepeticionAgenda, LaReglaSeDescribeConLasPalabrasDeLaAgenda) {
    const struct {
        const char* regla;
        const char* texto;
    } casos[] = {
        {"", ""},
        {"FREQ=DAILY;COUNT=10", "Todos los días, 10 veces"},
        {"FREQ=DAILY;INTERVAL=2", "Cada 2 días"},
        {"FREQ=WEEKLY;UNTIL=19971224T000000Z", "Todas las semanas, hasta el 24/12/1997"},
        {"FREQ=WEEKLY;COUNT=10;WKST=SU;BYDAY=TU,TH", "Todas las semanas, los Martes y Jueves, 10 veces"},
        {"FREQ=WEEKLY;INTERVAL=2;UNTIL=19971224T000000Z;WKST=SU;BYDAY=MO,WE,FR",
         "Cada 2 semanas, los Lunes, Miercoles y Viernes, hasta el 24/12/1997"},
        {"FREQ=MONTHLY;COUNT=10;BYDAY=1FR", "Todos los meses, el primer Viernes, 10 veces"},
        {"FREQ=MONTHLY;INTERVAL=2;COUNT=10;BYDAY=1SU,-1SU", "Cada 2 meses, el primer Domingo y último Domingo, 10 veces"},
        {"FREQ=YEARLY;INTERVAL=3;COUNT=10;BYYEARDAY=1,100,200", "Cada 3 años, 10 veces"},
        // the last working day of the month, as calendars write it
        {"FREQ=MONTHLY;COUNT=6;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1", "Todos los meses, el último día laborable, 6 veces"},
        {"FREQ=MONTHLY;BYDAY=SA,SU;BYSETPOS=1", "Todos los meses, el primer día de fin de semana"},
        {"FREQ=MONTHLY;BYDAY=-1FR", "Todos los meses, el último Viernes"},
        {"FREQ=MONTHLY;BYMONTHDAY=1,15", "Todos los meses, el día 1 y 15"},
        {"FREQ=MONTHLY;BYMONTHDAY=-1", "Todos los meses, el día último"},
        {"FREQ=YEARLY;BYMONTH=3;BYMONTHDAY=19", "Todos los años, el día 19, en Marzo"},
    };
    for (const auto& c : casos) {
        Cita s;
        s.tipo = kRepetitiva;
        s.inicio = Dt("1997-09-02 09:00");
        // An empty rule is not set at all, and its description is empty.
        if (*c.regla) R::PonerRegla(s, T(c.regla));
        EXPECT_EQ(R::Descripcion(s), T(c.texto)) << c.regla;
    }
}

TEST(RepeticionAgenda, LasReglasDiariasYSemanalesDanLoMismoQueElCalendarioDesdeCualquierFecha) {
    // The daily and weekly rules are counted without walking them; with a part that changes
    // nothing (BYMINUTE=0 at a whole hour) the same rule is walked by libical from its start.
    const struct {
        const char* regla;
        const char* inicio;
    } casos[] = {
        {"FREQ=WEEKLY", "2019-11-13 09:00"},
        {"FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,WE,FR", "2019-11-13 09:00"},
        {"FREQ=WEEKLY;INTERVAL=3;BYDAY=SU,TU;COUNT=40", "2023-01-01 18:00"},
        {"FREQ=WEEKLY;BYDAY=TH,SU;UNTIL=20240315", "2023-06-01 08:00"},
        {"FREQ=WEEKLY;INTERVAL=2;WKST=SU;BYDAY=TU,TH", "2024-02-06 12:00"},
        {"FREQ=DAILY;INTERVAL=3;UNTIL=20250601T090000", "2024-12-30 09:00"},
        {"FREQ=DAILY", "2020-02-28 23:00"},
    };
    const char* const ventanas[][2] = {{"2019-11-01 00:00", "2019-12-01 00:00"}, {"2023-12-25 00:00", "2024-01-08 00:00"},
                                       {"2024-03-01 00:00", "2024-04-01 00:00"}, {"2025-05-20 00:00", "2025-06-10 00:00"},
                                       {"2026-12-28 00:00", "2027-01-04 00:00"}};
    auto fechas = [](const char* regla, const char* inicio, const char* desde, const char* hasta) {
        Cita s;
        s.id = 1;
        s.tipo = kRepetitiva;
        s.inicio = Dt(inicio);
        // 5400 seconds give each occurrence a length of 90 minutes.
        s.fin = s.inicio.addSecs(5400);
        R::PonerRegla(s, T(regla));
        QStringList r;
        for (const Cita& o : R::Ocurrencias(s, {}, Dt(desde), Dt(hasta)))
            r << QString::number(o.indice) + " " + o.inicio.toString("yyyy-MM-dd hh:mm");
        return r;
    };
    for (const auto& c : casos)
        for (const auto& v : ventanas) {
            SCOPED_TRACE(std::string(c.regla) + " " + v[0]);
            // BYMINUTE=0 changes no date at a whole hour but makes libical walk the rule from its
            // start, so both paths must give the same indices and times in every window, including
            // the far ones.
            const QString recorrida = T(c.regla) + ";BYMINUTE=0";
            EXPECT_EQ(fechas(c.regla, c.inicio, v[0], v[1]), fechas(recorrida.toUtf8().constData(), c.inicio, v[0], v[1]));
        }
}

TEST(RepeticionAgenda, LaOcurrenciaEnLaHoraQueElRelojSaltaPasaALaHoraSiguiente) {
    HoraDeMadrid madrid;
    const struct {
        const char* regla;
        const char* inicio;
        QStringList horas;
    } casos[] = {
        {"FREQ=DAILY;COUNT=4", "2026-03-27 02:30", {"27/03 02:30", "28/03 02:30", "29/03 03:30", "30/03 02:30"}},
        {"FREQ=WEEKLY;BYDAY=SU;COUNT=2", "2026-03-22 02:00", {"22/03 02:00", "29/03 03:00"}},
        {"FREQ=MONTHLY;BYMONTHDAY=29;COUNT=3", "2026-01-29 02:30", {"29/01 02:30", "29/03 03:30", "29/04 02:30"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.regla);
        Cita s;
        s.id = 1;
        s.tipo = kRepetitiva;
        s.inicio = Dt(c.inicio);
        s.fin = s.inicio.addSecs(1800);
        R::PonerRegla(s, T(c.regla));
        QStringList h;
        // 29/03 02:30 does not exist in Madrid, so that occurrence moves to 03:30 and the next day
        // is back at 02:30; the length of 30 minutes is kept.
        for (const Cita& o : R::Ocurrencias(s, {}, Dt("2026-01-01 00:00"), Dt("2026-06-01 00:00"))) {
            h << o.inicio.toString("dd/MM hh:mm");
            EXPECT_EQ(o.inicio.secsTo(o.fin), 1800);
        }
        EXPECT_EQ(h, c.horas);
    }
}

TEST_F(Agenda, UnaSerieDadaEnUtcSigueSuHoraTrasElCambioDeHora) {
    HoraDeMadrid madrid;
    const QString fichero = carpeta() + "/utc.ics";
    {
        QFile f(fichero);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//x//y//ES\r\nBEGIN:VEVENT\r\nUID:utc-1\r\n"
                "DTSTAMP:20260101T000000Z\r\nDTSTART:20260316T090000Z\r\nDTEND:20260316T100000Z\r\n"
                "RRULE:FREQ=WEEKLY;COUNT=3\r\nEXDATE:20260323T090000Z\r\nSUMMARY:Llamada\r\nEND:VEVENT\r\n"
                "BEGIN:VEVENT\r\nUID:local-1\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:20260316T090000\r\n"
                "DTEND:20260316T093000\r\nRRULE:FREQ=WEEKLY;COUNT=3\r\nSUMMARY:Local\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    }
    // CargarCalendario returns the number of events stored: the UTC series and the floating one.
    ASSERT_EQ(R::CargarCalendario(fichero, "ana"), 2);
    auto horas = [&] {
        QStringList r;
        for (const Cita& o : R::Expandir(CargarCitas(false, "ana", false), Dt("2026-03-01 00:00"), Dt("2026-05-01 00:00")))
            r << o.inicio.toString("dd/MM hh:mm") + "-" + o.fin.toString("hh:mm") + " " + o.asunto;
        r.sort();
        return r;
    };
    // 09:00 UTC is 10:00 in winter and 11:00 in summer; the floating one keeps its 09:00.
    const QStringList esperadas = {"16/03 09:00-09:30 Local", "16/03 10:00-11:00 Llamada", "23/03 09:00-09:30 Local",
                                   "30/03 09:00-09:30 Local", "30/03 11:00-12:00 Llamada"};
    EXPECT_EQ(horas(), esperadas);
    // Written to a calendar file and read back, it is the same series.
    const QString salida = carpeta() + "/salida.ics";
    R::ExportarCalendario(salida, CargarCitas(false, "ana", false));
    QFile f(salida);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The series with a UTC start is written back in UTC, with the Z, not converted to local time.
    EXPECT_TRUE(f.readAll().contains("DTSTART:20260316T090000Z"));
    // Emptying the table makes the second load rebuild both series from the file alone.
    dm->NuevaConsulta("delete from AGENDAX")->execute();
    ASSERT_EQ(R::CargarCalendario(salida, "ana"), 2);
    EXPECT_EQ(horas(), esperadas);
}

TEST_F(Agenda, UnaSerieSemanalConUnaBorradaYUnaCambiadaSobreviveAlCalendario) {
    SerieMarzo m;
    m.crear();
    commit();
    const QStringList esperada = {"03 10:00-11:00 junta semanal", "19 16:00-17:30 junta semanal (movida)",
                                  "24 10:00-11:00 junta semanal", "31 10:00-11:00 junta semanal"};
    // 10/03 is deleted and 17/03 appears on 19/03 at its own hours.
    ASSERT_EQ(Vista(CargarCitas(false, "ana", false)), esperada);

    // An event of the calendar that the agenda does not hold stays in the file.
    const QString fichero = carpeta() + "/agenda.ics";
    {
        QFile f(fichero);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//x//y//ES\r\nBEGIN:VEVENT\r\nUID:ajeno-1\r\n"
                "DTSTAMP:20250101T000000Z\r\nDTSTART:20250310T090000\r\nDTEND:20250310T093000\r\n"
                "SUMMARY:Dentista\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    }
    // Two agenda rows are written, the series and its moved occurrence; the foreign event stays in
    // the file as it was.
    EXPECT_EQ(R::ExportarCalendario(fichero, CargarCitas(false, "ana", false)), 2);
    QFile f(fichero);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray ics = f.readAll();
    f.close();
    EXPECT_TRUE(ics.contains("RRULE:FREQ=WEEKLY;COUNT=5;BYDAY=MO")) << ics.constData();
    // The deleted occurrence goes out as EXDATE and the moved one as RECURRENCE-ID at its original
    // start, 17/03 10:00, both in local time without the Z.
    EXPECT_TRUE(ics.contains("EXDATE:20250310T100000"));
    EXPECT_TRUE(ics.contains("RECURRENCE-ID:20250317T100000"));
    EXPECT_TRUE(ics.contains("UID:ajeno-1"));
    // The series' UID is kept with it.
    const QString uid = CargarCitas(false, "ana", false).value(0).sincronizacion;
    EXPECT_FALSE(uid.isEmpty());
    EXPECT_TRUE(ics.contains(("UID:" + uid).toUtf8()));

    // Loading it back matches by UID: nothing doubled, the foreign event added once.
    EXPECT_EQ(R::CargarCalendario(fichero, "ana"), 3);
    EXPECT_EQ(R::CargarCalendario(fichero, "ana"), 3);
    QStringList conAjeno = esperada;
    conAjeno << "10 09:00-09:30 Dentista";
    conAjeno.sort();
    EXPECT_EQ(Vista(CargarCitas(false, "ana", false)), conAjeno);

    // Into an empty agenda the file gives the same series back; a row the file lacks is kept.
    dm->NuevaConsulta("delete from AGENDAX")->execute();
    // A row that is not in the file, with OPTIONS 2 so it has no reminder; loading the file does
    // not remove it.
    fila("ana", "2025-03-12 12:00", "solo en la agenda", 2);
    EXPECT_EQ(R::CargarCalendario(fichero, "ana"), 3);
    QStringList todo = conAjeno;
    todo << "12 12:00-12:30 solo en la agenda";
    todo.sort();
    EXPECT_EQ(Vista(CargarCitas(false, "ana", false)), todo);
}

TEST(CalendarioAgenda, UnFicheroIlegibleSeRechazaSinTocarNada) {
    QString error;
    // Text that is not a calendar gives an empty list.
    EXPECT_TRUE(R::LeerCalendario("esto no es un calendario", &error).isEmpty());
    // Recordatorio, all-day and label go and come back.
    Cita c;
    c.id = 7;
    c.inicio = Dt("2025-05-01 00:00");
    c.fin = Dt("2025-05-01 23:59");
    c.opciones = kActiva | kTodoElDia | kConRecordatorio;
    c.minutosRecordatorio = 30;
    c.asunto = "Fiesta";
    c.color = Leyendas()[5].color;
    c.estado = 3;
    c.sincronizacion = "u-7";
    // Written to calendar text and read back: the all-day end stays on the start's date, and
    // reminder, label and state return unchanged.
    const auto items = R::LeerCalendario(R::EscribirCalendario({c}));
    ASSERT_EQ(items.size(), 1);
    const Cita& l = items[0].cita;
    EXPECT_EQ(l.sincronizacion, "u-7");
    EXPECT_TRUE(l.todoElDia());
    EXPECT_TRUE(l.conRecordatorio());
    EXPECT_EQ(l.minutosRecordatorio, 30);
    EXPECT_EQ(l.inicio.date(), c.inicio.date());
    EXPECT_EQ(l.fin.date(), c.inicio.date());
    EXPECT_EQ(LeyendaDeColor(l.color), 5);
    EXPECT_EQ(l.estado, 3);
}

TEST(HoraLibreAgenda, SaltaLoOcupadoDelMismoUsuarioYLoQueNoEsHorario) {
    Horario h;
    h.dias = {1, 2, 3, 4, 5};
    h.inicio = QTime(9, 0);
    h.fin = QTime(14, 0);
    h.escala = 30;
    auto cita = [](const char* ini, const char* fin, const char* quien, int estado = 2) {
        Cita c;
        c.id = 100;
        c.inicio = Dt(ini);
        c.fin = Dt(fin);
        c.usuario = quien;
        c.estado = estado;
        return c;
    };
    // ana's time from 09:00 to 14:00 on Friday 07/03: 09-10 busy under "ANA", 10-11 another user,
    // 11-12 free (state 0), 12-14 busy.
    const QVector<Cita> ocupadas = {cita("2025-03-07 09:00", "2025-03-07 10:00", "ANA"),
                                    cita("2025-03-07 10:00", "2025-03-07 11:00", "pedro"),   // another user
                                    cita("2025-03-07 11:00", "2025-03-07 12:00", "ana", 0),  // free time
                                    cita("2025-03-07 12:00", "2025-03-07 14:00", "ana")};
    Cita nueva = cita("2025-03-07 09:00", "2025-03-07 10:30", "ana");
    nueva.id = 0;
    // 10:00-11:30 lies over no busy time of ana's.
    EXPECT_EQ(BuscarHoraLibre(ocupadas, nueva, h), Dt("2025-03-07 10:00"));
    // Friday afternoon is full: Monday at the start of the working time.
    nueva.inicio = Dt("2025-03-07 11:30");
    nueva.fin = Dt("2025-03-07 13:00");
    // From 11:30 every slot reaches into 12-14 or past 14:00, Saturday and Sunday are not working
    // days, so the next start is Monday 10/03 at 09:00.
    EXPECT_EQ(BuscarHoraLibre(ocupadas, nueva, h), Dt("2025-03-10 09:00"));
}

TEST_F(Agenda, LasExportacionesLlevanTodasLasCitas) {
    fila("ana", "2020-01-01 10:00", "muy antigua");
    fila("pedro", "2030-01-01 10:00", "futura");
    // With verTodas every user's row is loaded, however old or far ahead.
    const QVector<Cita> citas = CargarCitas(false, "ana", true);
    for (auto f : {FormatoExportacion::Excel, FormatoExportacion::Texto, FormatoExportacion::Html, FormatoExportacion::Xml}) {
        const QString fichero = carpeta() + "/agenda." + Extension(f);
        SCOPED_TRACE(fichero.toStdString());
        ExportarCitas(citas, f, fichero);
        QFile q(fichero);
        ASSERT_TRUE(q.open(QIODevice::ReadOnly));
        const QByteArray b = q.readAll();
        ASSERT_FALSE(b.isEmpty());
        if (f == FormatoExportacion::Excel) {
            // The spreadsheet is a ZIP package, whose data starts with "PK".
            EXPECT_TRUE(b.startsWith("PK"));   // a spreadsheet package
            continue;
        }
        for (const char* s : {"Event 1", "Event 2", "muy antigua", "futura"}) EXPECT_TRUE(b.contains(s)) << s;
    }
}

// A calendar file is stored whole or not at all: an event dated where the agenda's timestamps
// do not reach (01/01/0001 to 31/12/9999) refuses the file naming the event, and a file that
// cannot be read says so in Spanish, never libical's "No error".
TEST_F(Agenda, UnCalendarioConFechasImposiblesOIlegibleSeRechazaSinGuardarNada) {
    HoraDeMadrid madrid;   // an hour ahead of UTC in winter
    const QByteArray bueno =
        "BEGIN:VEVENT\r\nUID:bien-1\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:20260316T090000\r\n"
        "DTEND:20260316T093000\r\nSUMMARY:Junta\r\nEND:VEVENT\r\n";
    const auto calendario = [&](const QByteArray& evento) {
        return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//x//y//ES\r\n" + bueno + evento + "END:VCALENDAR\r\n";
    };
    const auto evento = [](const char* fechas) {
        return QByteArray("BEGIN:VEVENT\r\nUID:fuera-1\r\nDTSTAMP:20260101T000000Z\r\n") + fechas +
               "SUMMARY:Reunión lejana\r\nEND:VEVENT\r\n";
    };
    const QString fuera = T(" está fuera de las que admite la agenda, del 01/01/0001 al 31/12/9999");
    QByteArray hondo;
    // 200000 nested components, far past the limit of 16 levels, must be refused with their own
    // message.
    for (int i = 0; i < 200000; ++i) hondo += "BEGIN:X-NIVEL\r\n";
    struct Caso {
        const char* que;
        QByteArray ics;
        QString motivo;   // what follows "Fichero de calendario no válido: "
    } casos[] = {
        // The last half hour of 9999 in UTC is already 10000 on the local clock.
        {"inicio pasado 9999 en hora local", calendario(evento("DTSTART:99991231T233000Z\r\nDTEND:99991231T234500Z\r\n")),
         T("el evento «Reunión lejana» (fuera-1): la fecha de inicio (01/01/10000)") + fuera},
        {"fin pasado 9999 por su duración", calendario(evento("DTSTART:99991201T090000\r\nDURATION:P40D\r\n")),
         T("el evento «Reunión lejana» (fuera-1): la fecha de fin (10/01/10000)") + fuera},
        {"día entero del año 0", calendario(evento("DTSTART;VALUE=DATE:00000101\r\nDTEND;VALUE=DATE:00000102\r\n")),
         T("el evento «Reunión lejana» (fuera-1): la fecha de inicio no es válida")},
        {"texto", "esto no es un calendario", T("no es un fichero de calendario (iCalendar) que se pueda leer")},
        {"vacío", "", T("no es un fichero de calendario (iCalendar) que se pueda leer")},
        {"cortado", calendario({}).left(40), T("no es un fichero de calendario (iCalendar) que se pueda leer")},
        {"anidado", "BEGIN:VCALENDAR\r\n" + hondo, T("anida componentes a más de 16 niveles")},
    };
    const QString fichero = carpeta() + "/malo.ics";
    const auto escribir = [&](const QByteArray& ics) {
        QFile f(fichero);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ics);
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        escribir(c.ics);
        try {
            R::CargarCalendario(fichero, "ana");
            ADD_FAILURE() << "cargado";
        } catch (const std::runtime_error& e) {
            // The refusal comes as std::runtime_error whose text is the fixed prefix followed by
            // the reason.
            EXPECT_EQ(QString::fromUtf8(e.what()), T("Fichero de calendario no válido: ") + c.motivo);
        }
        // The table stays empty after each refusal, so the good event in the same file was not
        // stored either.
        EXPECT_EQ(valor("select count(*) from AGENDAX").toInt(), 0);
    }
    // The good event alone is stored.
    escribir(calendario({}));
    EXPECT_EQ(R::CargarCalendario(fichero, "ana"), 1);
}
