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

using namespace ReglasCitas;
namespace R = RepeticionCitas;
namespace Rec = ReglasRecordatorios;

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }
QDateTime Dt(const char* s) { return QDateTime::fromString(QString::fromLatin1(s), "yyyy-MM-dd hh:mm"); }

class Agenda : public BdPrueba {
protected:
    // A row as another module writes it (the contracts and incidents: OPTIONS 6, STATE 2,
    // LABELCOLOR as the text "536870912").
    int fila(const QString& usuario, const char* inicio, const char* asunto, int opciones = 6,
             const QString& tabla = "AGENDAX") {
        const int id = int(NuevaClave(dm->datos, dm->transacion, "SPCODAGENDA"));
        auto q = dm->NuevaConsulta("insert into " + tabla +
                                   " (ID, TIPE, INICIO, FINISH, OPTIONS, CAPTION, CODUSUARIO, STATE, LABELCOLOR, "
                                   "REMINDERDATE, REMINDERMINUTES) values (:ID, 0, :I, :F, :O, :C, :U, 2, "
                                   "'536870912', :I, 0)");
        q->bind("ID", id).bind("I", Dt(inicio)).bind("F", Dt(inicio).addSecs(1800)).bind("O", opciones);
        q->bind("C", T(asunto)).bind("U", usuario).execute();
        commit();
        return id;
    }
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
    c.fin = FinCitaNueva(c.inicio, 30);
    c.asunto = "visita";
    CrearCita(c, " ana ", "PEDRO");
    Cita propia = c;
    CrearCita(propia, " ana ");
    commit();
    EXPECT_EQ(valor(QString("select CODUSUARIO from AGENDAX where ID = %1").arg(c.id)).toString(), "PEDRO");
    EXPECT_EQ(valor(QString("select cast(RESOURCEID as varchar(50)) from AGENDAX where ID = %1").arg(c.id)).toString(),
              "PEDRO");
    EXPECT_EQ(valor(QString("select CODUSUARIO from AGENDAX where ID = %1").arg(propia.id)).toString(), "ana");
    EXPECT_EQ(Asuntos(CargarCitas(false, "pedro", false)), QStringList{"visita"});
    // One sequence for the agenda's keys and the other modules' reminders.
    EXPECT_GT(propia.id, c.id);
    EXPECT_GT(fila("X", "2025-03-04 12:00", "otro"), propia.id);
}

// ---------------------------------------------------------------- working time

TEST(DiasAgenda, SabadoYDomingoDecidenLosDiasLaborables) {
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
        EXPECT_EQ(DiasLaborables(c.sab, c.dom, antes), c.dias);
    }
}

TEST_F(Agenda, ElHorarioSeLeeDeLaConfiguracion) {
    dm->NuevaConsulta("update AGENDA_CONFIGURACION set SABADO = 'S', DOMINGO = 'N', HORAINICIO = '08:15', "
                      "HORAFIN = '14:30', INTERVALO = 15, INTERVALO_CITAS = 45")->execute();
    const Horario h = LeerHorario();
    EXPECT_EQ(h.dias, (QSet<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(h.inicio, QTime(8, 15));
    EXPECT_EQ(h.fin, QTime(14, 30));
    EXPECT_EQ(h.escala, 15);
    EXPECT_EQ(h.duracionCita, 45);
    EXPECT_EQ(FinCitaNueva(Dt("2025-03-04 10:00"), 30), Dt("2025-03-04 10:30"));
}

TEST(HorasAgenda, CadaParDeLasListasConservaLaRespuestaPorPosicion) {
    const QStringList inicio = ReglasAgenda::HorasInicio(), fin = ReglasAgenda::HorasFin();
    for (int i = 0; i < inicio.size(); ++i)
        for (int f = 0; f < fin.size(); ++f)
            ASSERT_EQ(!ReglasAgenda::ComprobarHoras(inicio[i], fin[f]).has_value(), i < f) << inicio[i].toStdString() << "-" << fin[f].toStdString();
}

// ---------------------------------------------------------------- listing

TEST_F(Agenda, ElListadoVaDeLaPrimeraFechaALas2359DeLaSegunda) {
    fila("ana", "2025-03-03 00:00", "justo al empezar");
    fila("ana", "2025-03-05 23:29", "acaba a las 23:59");
    fila("ana", "2025-03-05 23:30", "acaba pasadas las 23:59");
    fila("ana", "2025-03-02 23:45", "empieza antes");
    RangoListado r;
    ASSERT_FALSE(Rango(QDate(2025, 3, 3), QDate(2025, 3, 5), r));
    QStringList l;
    for (const FilaListado& f : Listado(r, "ana", false)) l << f.motivo;
    EXPECT_EQ(l, (QStringList{"justo al empezar", "acaba a las 23:59"}));   // ordered by start

    const auto e = Rango(QDate(2025, 3, 5), QDate(2025, 3, 4), r);
    ASSERT_TRUE(e);
    EXPECT_EQ(*e, T(kRangoInvertido));
    // Empty ends, and dates of 100 days after 30/12/1899 or earlier, are open.
    ASSERT_FALSE(Rango(QDate(1900, 4, 9), {}, r));
    EXPECT_EQ(r.desde, QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
    EXPECT_EQ(r.hasta, QDateTime(QDate::currentDate().addDays(18250), QTime(23, 59)));
    ASSERT_FALSE(Rango(QDate(2025, 3, 5), QDate(1900, 1, 1), r));   // "hasta" empty: no reversed range
}

// ---------------------------------------------------------------- reminders and labels

TEST_F(Agenda, LosAvisosDeOtrosModulosSonOcupadosConRecordatorioYSoloSuenanEnVivo) {
    fila("ana", "2025-03-03 10:00", "vence el contrato");         // OPTIONS 6
    fila("ana", "2025-03-03 10:00", "sin recordatorio", 2);
    fila("ana", "2025-03-03 10:00", "archivada", 6, "AGENDAX_HISTORICO");
    const QVector<Cita> vivas = CargarCitas(false, "ana", false);
    ASSERT_EQ(vivas.size(), 2);
    const Cita& aviso = vivas[0].asunto == "vence el contrato" ? vivas[0] : vivas[1];
    EXPECT_EQ(Estados().value(aviso.estado), "Ocupado");
    EXPECT_TRUE(aviso.conRecordatorio());
    EXPECT_FALSE(aviso.todoElDia());
    EXPECT_EQ(T(Leyendas()[LeyendaDeColor(aviso.color)].texto), "Ninguno");

    const QDateTime antes = Dt("2025-03-03 09:59"), ahora = Dt("2025-03-03 10:00");
    EXPECT_TRUE(Rec::Debidos(vivas, antes, false).isEmpty());
    const auto suenan = Rec::Debidos(vivas, ahora, false);
    ASSERT_EQ(suenan.size(), 1);
    EXPECT_EQ(suenan[0].cita.asunto, "vence el contrato");
    const QVector<Cita> historia = CargarCitas(true, "ana", false);
    ASSERT_EQ(historia.size(), 1);
    EXPECT_TRUE(Rec::Debidos(historia, ahora, true).isEmpty());

    // "Recordar" 10 minutes is stored and due again then; "Ignorar" turns it off for good.
    GrabarCita(Rec::Aplazada(aviso, ahora, 10), aviso);
    commit();
    QVector<Cita> leidas = CargarCitas(false, "ana", false);
    EXPECT_TRUE(Rec::Debidos(leidas, Dt("2025-03-03 10:09"), false).isEmpty());
    const auto otraVez = Rec::Debidos(leidas, Dt("2025-03-03 10:10"), false);
    ASSERT_EQ(otraVez.size(), 1);
    const Cita aplazada = otraVez[0].cita;
    GrabarCita(Rec::Ignorada(aplazada, otraVez[0]), aplazada);
    commit();
    leidas = CargarCitas(false, "ana", false);
    EXPECT_TRUE(Rec::Debidos(leidas, Dt("2025-03-03 10:20"), false).isEmpty());
    EXPECT_EQ(valor("select OPTIONS from AGENDAX where CAPTION = 'vence el contrato'").toInt(), kActiva);
    // A reminder of what ended more than a day ago is not shown.
    fila("ana", "2025-03-01 10:00", "antigua");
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
    R::PonerRegla(serie, "FREQ=WEEKLY;COUNT=5");
    R::BorrarOcurrencia(serie, 2);
    Cita cambiada = serie;
    cambiada.id = 2;
    cambiada.tipo = kOcurrenciaCambiada;
    cambiada.recurrencia.clear();
    cambiada.padre = 1;
    cambiada.indice = 3;
    cambiada.inicio = Dt("2025-03-26 12:00");
    cambiada.fin = Dt("2025-03-26 13:00");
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
            const auto antes = Rec::Debidos(filas, ahora.addSecs(-60), false);
            for (const auto& r : antes)
                if (r.cita.id == 1)
                    filas[0] = p.accion == Ignorar ? Rec::Ignorada(filas[0], r, filas) : Rec::Aplazada(filas[0], ahora, 10);
        }
        QStringList vistas;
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
    for (const auto& c : casos) EXPECT_EQ(Rec::Vencimiento(Dt(c.inicio), ahora), T(c.texto)) << c.inicio;
}

TEST_F(Agenda, LaLeyendaSeGuardaComoColorYVuelveALaMisma) {
    const auto& l = Leyendas();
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
        CrearCita(c, "ana");
    }
    commit();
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
    const Cita leida = CargarCitas(false, "ana", false).value(0);

    Tdm& otro = otroPuesto();
    Consulta mover(otro.datos, otro.transacion,
                   "update AGENDAX set INICIO = INICIO + 1, FINISH = FINISH + 1 where ID = :ID");
    mover.bind("ID", c.id).execute();
    otro.transacion.commitRetaining();

    Cita movida = leida;
    movida.inicio = movida.inicio.addSecs(3600);
    movida.fin = movida.fin.addSecs(3600);
    try {
        GrabarCita(movida, leida);
        ADD_FAILURE() << "la copia antigua se grabó";
    } catch (const ErrorBD& e) {
        EXPECT_TRUE(e.esCambiadoEnOtroPuesto());
        EXPECT_EQ(e.explicacion(), T(TextosErrorBD::kCambiadoEnOtroPuesto));
    }
    commit();
    EXPECT_EQ(CargarCitas(false, "ana", false).value(0).inicio, Dt("2025-03-05 10:00"));   // the other's move
    // Read again, the move goes through.
    const Cita otraVez = CargarCitas(false, "ana", false).value(0);
    movida = otraVez;
    movida.inicio = otraVez.inicio.addSecs(3600);
    EXPECT_NO_THROW(GrabarCita(movida, otraVez));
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
        ASSERT_TRUE(R::ReglaValida(c.regla));
        Cita s;
        s.id = 1;
        s.tipo = kRepetitiva;
        s.inicio = Dt(c.inicio);
        s.fin = s.inicio.addSecs(3600);
        R::PonerRegla(s, c.regla);
        QStringList f;
        for (const Cita& o : R::Ocurrencias(s, {}, Dt("1990-01-01 00:00"), Dt("2000-01-01 00:00"))) {
            f << o.inicio.date().toString(Qt::ISODate);
            EXPECT_EQ(o.inicio.time(), QTime(9, 0));
            EXPECT_EQ(o.inicio.secsTo(o.fin), 3600);
        }
        EXPECT_EQ(f, c.fechas);
    }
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
        R::BorrarOcurrencia(serie, 1);
        CrearCita(serie, "ana");
        cambiada = serie;
        cambiada.tipo = kOcurrenciaCambiada;
        cambiada.recurrencia.clear();
        cambiada.padre = serie.id;
        cambiada.indice = 2;
        cambiada.inicio = Dt("2025-03-19 16:00");
        cambiada.fin = Dt("2025-03-19 17:30");
        cambiada.asunto = "junta semanal (movida)";
        CrearCita(cambiada, "ana");
    }
};
QStringList Vista(const QVector<Cita>& citas) {
    QStringList r;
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
    };
    for (const auto& c : casos) {
        Cita s;
        s.tipo = kRepetitiva;
        s.inicio = Dt("1997-09-02 09:00");
        if (*c.regla) R::PonerRegla(s, T(c.regla));
        EXPECT_EQ(R::Descripcion(s), T(c.texto)) << c.regla;
    }
}

TEST_F(Agenda, UnaSerieSemanalConUnaBorradaYUnaCambiadaSobreviveAlCalendario) {
    SerieMarzo m;
    m.crear();
    commit();
    const QStringList esperada = {"03 10:00-11:00 junta semanal", "19 16:00-17:30 junta semanal (movida)",
                                  "24 10:00-11:00 junta semanal", "31 10:00-11:00 junta semanal"};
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
    EXPECT_EQ(R::ExportarCalendario(fichero, CargarCitas(false, "ana", false)), 2);
    QFile f(fichero);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray ics = f.readAll();
    f.close();
    EXPECT_TRUE(ics.contains("RRULE:FREQ=WEEKLY;COUNT=5;BYDAY=MO")) << ics.constData();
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
    fila("ana", "2025-03-12 12:00", "solo en la agenda", 2);
    EXPECT_EQ(R::CargarCalendario(fichero, "ana"), 3);
    QStringList todo = conAjeno;
    todo << "12 12:00-12:30 solo en la agenda";
    todo.sort();
    EXPECT_EQ(Vista(CargarCitas(false, "ana", false)), todo);
}

TEST(CalendarioAgenda, UnFicheroIlegibleSeRechazaSinTocarNada) {
    QString error;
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
    EXPECT_EQ(BuscarHoraLibre(ocupadas, nueva, h), Dt("2025-03-10 09:00"));
}

TEST_F(Agenda, LasExportacionesLlevanTodasLasCitas) {
    fila("ana", "2020-01-01 10:00", "muy antigua");
    fila("pedro", "2030-01-01 10:00", "futura");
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
            EXPECT_TRUE(b.startsWith("PK"));   // a spreadsheet package
            continue;
        }
        for (const char* s : {"Event 1", "Event 2", "muy antigua", "futura"}) EXPECT_TRUE(b.contains(s)) << s;
    }
}
