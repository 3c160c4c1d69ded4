#include "RepeticionCitas.h"
#include "Conexion.h"
#include "moduloDatos.h"
#include "TextosPlanificador.h"
#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QTimeZone>
#include <QUuid>
#include <libical/ical.h>
#include <memory>
#include <stdexcept>

namespace RepeticionCitas {

namespace {
using namespace ReglasCitas;

// A series is never walked further than this many occurrences (an endless rule stops here).
constexpr int kMaxOcurrencias = 100000;

icaltimetype Ical(const QDateTime& d, bool fecha = false) {
    icaltimetype t = icaltime_null_time();
    t.year = d.date().year();
    t.month = d.date().month();
    t.day = d.date().day();
    if (fecha) {
        t.is_date = 1;
    } else {
        t.hour = d.time().hour();
        t.minute = d.time().minute();
        t.second = d.time().second();
    }
    return t;
}

QDateTime Qt6(icaltimetype t) {
    if (icaltime_is_null_time(t)) return {};
    if (!icaltime_is_date(t) && (icaltime_is_utc(t) || t.zone)) {
        const icaltimetype u = icaltime_convert_to_zone(t, icaltimezone_get_utc_timezone());
        return QDateTime(QDate(u.year, u.month, u.day), QTime(u.hour, u.minute, u.second), QTimeZone::utc())
            .toLocalTime();
    }
    return QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second));
}

QString ReglaDe(const QString& info) {
    for (const QString& l : info.split('\n', Qt::SkipEmptyParts)) {
        const QString s = l.trimmed();
        if (s.startsWith("RRULE:", Qt::CaseInsensitive)) return s.mid(6);
        if (!s.contains(':') && s.contains('=')) return s;   // a bare rule
    }
    return {};
}

QVector<QDateTime> Excepciones(const QString& info) {
    QVector<QDateTime> r;
    for (const QString& l : info.split('\n', Qt::SkipEmptyParts)) {
        const QString s = l.trimmed();
        if (!s.startsWith("EXDATE", Qt::CaseInsensitive)) continue;
        for (const QString& v : s.mid(s.indexOf(':') + 1).split(',', Qt::SkipEmptyParts))
            r.append(Qt6(icaltime_from_string(v.trimmed().toUtf8().constData())));
    }
    return r;
}

// Walks the series' starts; `f` gets (index, start) and returns false to stop.
template <typename F>
void Recorrer(const Cita& serie, F f) {
    const QString regla = ReglaDe(serie.recurrencia);
    if (regla.isEmpty() || !serie.inicio.isValid()) return;
    icalerror_clear_errno();
    const icalrecurrencetype rec = icalrecurrencetype_from_string(regla.toUtf8().constData());
    if (rec.freq == ICAL_NO_RECURRENCE) return;
    std::unique_ptr<icalrecur_iterator, void (*)(icalrecur_iterator*)> it(
        icalrecur_iterator_new(rec, Ical(serie.inicio, serie.todoElDia())), icalrecur_iterator_free);
    if (!it) return;
    for (int i = 0; i < kMaxOcurrencias; ++i) {
        const icaltimetype t = icalrecur_iterator_next(it.get());
        if (icaltime_is_null_time(t)) return;
        QDateTime d = Qt6(t);
        if (serie.todoElDia()) d.setTime(serie.inicio.time());
        if (!f(i, d)) return;
    }
}

struct Componente {
    icalcomponent* c;
    explicit Componente(icalcomponent* x) : c(x) {}
    ~Componente() {
        if (c) icalcomponent_free(c);
    }
};

QString Texto(const char* s) { return s ? QString::fromUtf8(s) : QString(); }

icalproperty* PropiedadX(const char* nombre, const QString& valor) {
    icalproperty* p = icalproperty_new_x(valor.toUtf8().constData());
    icalproperty_set_x_name(p, nombre);
    return p;
}

QString ValorX(icalcomponent* ev, const char* nombre) {
    for (icalproperty* p = icalcomponent_get_first_property(ev, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(ev, ICAL_X_PROPERTY))
        if (qstrcmp(icalproperty_get_x_name(p), nombre) == 0) return Texto(icalproperty_get_x(p));
    return {};
}

icalcomponent* Evento(const Cita& c, const QString& uid, const QDateTime& idRepeticion) {
    icalcomponent* ev = icalcomponent_new(ICAL_VEVENT_COMPONENT);
    icalcomponent_set_uid(ev, uid.toUtf8().constData());
    icalcomponent_add_property(ev, icalproperty_new_dtstamp(icaltime_current_time_with_zone(
                                       icaltimezone_get_utc_timezone())));
    const bool dia = c.todoElDia();
    icalcomponent_set_dtstart(ev, Ical(c.inicio, dia));
    icalcomponent_set_dtend(ev, Ical(dia && c.fin.time() != QTime(0, 0) ? c.fin.addDays(1) : c.fin, dia));
    if (!c.asunto.isEmpty()) icalcomponent_set_summary(ev, c.asunto.toUtf8().constData());
    if (!c.ubicacion.isEmpty()) icalcomponent_set_location(ev, c.ubicacion.toUtf8().constData());
    if (!c.mensaje.isEmpty()) icalcomponent_set_description(ev, c.mensaje.toUtf8().constData());
    if (idRepeticion.isValid()) icalcomponent_set_recurrenceid(ev, Ical(idRepeticion, dia));
    if (c.tipo == kRepetitiva) {
        const QString regla = ReglaDe(c.recurrencia);
        if (!regla.isEmpty())
            icalcomponent_add_property(ev, icalproperty_new_rrule(icalrecurrencetype_from_string(regla.toUtf8().constData())));
        for (const QDateTime& x : Excepciones(c.recurrencia))
            icalcomponent_add_property(ev, icalproperty_new_exdate(Ical(x, dia)));
    }
    if (c.estado == 0) icalcomponent_add_property(ev, icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
    icalcomponent_add_property(ev, PropiedadX("X-TORNAVELA-ESTADO", QString::number(c.estado)));
    icalcomponent_add_property(ev, PropiedadX("X-TORNAVELA-LEYENDA", QString::number(qint64(c.color))));
    if (c.conRecordatorio()) {
        icalcomponent* al = icalcomponent_new(ICAL_VALARM_COMPONENT);
        icalcomponent_add_property(al, icalproperty_new_action(ICAL_ACTION_DISPLAY));
        icaltriggertype tr;
        tr.time = icaltime_null_time();
        tr.duration = icaldurationtype_from_int(-c.minutosRecordatorio * 60);
        icalcomponent_add_property(al, icalproperty_new_trigger(tr));
        icalcomponent_add_property(al, icalproperty_new_description(c.asunto.toUtf8().constData()));
        icalcomponent_add_component(ev, al);
    }
    return ev;
}
}  // namespace

QString Regla(const Cita& serie) { return ReglaDe(serie.recurrencia); }

void PonerRegla(Cita& serie, const QString& regla) {
    QStringList l;
    l << "RRULE:" + regla.trimmed();
    for (const QString& s : serie.recurrencia.split('\n', Qt::SkipEmptyParts))
        if (s.trimmed().startsWith("EXDATE", Qt::CaseInsensitive)) l << s.trimmed();
    serie.recurrencia = l.join('\n');
}

QString Descripcion(const Cita& serie) {
    const QString regla = ReglaDe(serie.recurrencia);
    if (regla.isEmpty()) return {};
    icalerror_clear_errno();
    const icalrecurrencetype r = icalrecurrencetype_from_string(regla.toUtf8().constData());
    auto X = [](const char* id) { return TextosPlanificador::Texto(id); };
    struct Frecuencia {
        icalrecurrencetype_frequency f;
        const char *una, *varias;
    };
    static const Frecuencia frecuencias[] = {{ICAL_DAILY_RECURRENCE, "scxDescEveryDay", "scxDescEveryNDays"},
                                             {ICAL_WEEKLY_RECURRENCE, "scxDescEveryWeek", "scxDescEveryNWeeks"},
                                             {ICAL_MONTHLY_RECURRENCE, "scxDescEveryMonth", "scxDescEveryNMonths"},
                                             {ICAL_YEARLY_RECURRENCE, "scxDescEveryYear", "scxDescEveryNYears"}};
    QString t;
    for (const Frecuencia& f : frecuencias)
        if (f.f == r.freq) t = r.interval > 1 ? X(f.varias).replace("%d", QString::number(r.interval)) : X(f.una);
    if (t.isEmpty()) return regla;   // a frequency the agenda has no words for
    // libical numbers the days from Sunday (1) to Saturday (7).
    static const char* const dias[] = {"scxSunday", "scxMonday", "scxTuesday", "scxWednesday", "scxThursday", "scxFriday", "scxSaturday"};
    static const char* const lugares[] = {"scxLast", "", "scxFirst", "scxSecond", "scxThird", "scxFourth"};
    QStringList d;
    bool conLugar = false;
    for (int i = 0; i < ICAL_BY_DAY_SIZE && r.by_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
        const int dia = int(icalrecurrencetype_day_day_of_week(r.by_day[i]));
        const int lugar = icalrecurrencetype_day_position(r.by_day[i]);
        if (dia < 1 || dia > 7) continue;
        if (lugar != 0 && lugar >= -1 && lugar <= 4) {
            d << X(lugares[lugar + 1]) + ' ' + X(dias[dia - 1]);
            conLugar = true;
        } else {
            d << X(dias[dia - 1]);
        }
    }
    if (!d.isEmpty()) {
        const QString ultimo = d.takeLast();
        t += X(conLugar ? "scxDescOnTheDay" : "scxDescOnDays").replace("%s", d.isEmpty() ? ultimo : d.join(", ") + X("scxDescAnd") + ultimo);
    }
    if (r.count > 0) t += X("scxDescTimes").replace("%d", QString::number(r.count));
    else if (!icaltime_is_null_time(r.until))
        t += X("scxDescUntil").replace("%s", QDate(r.until.year, r.until.month, r.until.day).toString("dd/MM/yyyy"));
    return t;
}

bool ReglaValida(const QString& regla) {
    if (regla.trimmed().isEmpty()) return false;
    icalerror_clear_errno();
    const icalrecurrencetype r = icalrecurrencetype_from_string(regla.trimmed().toUtf8().constData());
    return r.freq != ICAL_NO_RECURRENCE && icalerrno == ICAL_NO_ERROR;
}

QVector<Cita> Ocurrencias(const Cita& serie, const QVector<Cita>& cambiadas, const QDateTime& desde,
                          const QDateTime& hasta) {
    QVector<Cita> r;
    const QVector<QDateTime> borradas = Excepciones(serie.recurrencia);
    QHash<int, const Cita*> cambio;
    for (const Cita& c : cambiadas)
        if (c.padre == serie.id && c.indice >= 0) cambio.insert(c.indice, &c);
    const qint64 duracion = serie.inicio.secsTo(serie.fin);
    Recorrer(serie, [&](int i, const QDateTime& d) {
        if (cambio.contains(i)) {
            const Cita& c = *cambio.value(i);
            if (c.inicio < hasta && c.fin > desde) r.append(c);
            return d < hasta.addDays(366);   // a moved occurrence may lie far from its place
        }
        if (d >= hasta) return false;
        const QDateTime fin = d.addSecs(duracion);
        if (!borradas.contains(d) && (fin > desde || (duracion == 0 && d >= desde))) {
            Cita o = serie;
            o.inicio = d;
            o.fin = fin;
            o.indice = i;
            o.fechaRecordatorio = {};
            r.append(o);
        }
        return true;
    });
    return r;
}

QDateTime InicioOcurrencia(const Cita& serie, int indice) {
    QDateTime r;
    Recorrer(serie, [&](int i, const QDateTime& d) {
        if (i == indice) r = d;
        return i < indice;
    });
    return r;
}

int IndiceOcurrencia(const Cita& serie, const QDateTime& inicio) {
    int r = -1;
    Recorrer(serie, [&](int i, const QDateTime& d) {
        if (d == inicio) r = i;
        return r < 0 && d < inicio;
    });
    return r;
}

QVector<Cita> Expandir(const QVector<Cita>& citas, const QDateTime& desde, const QDateTime& hasta) {
    QVector<Cita> r, cambiadas;
    for (const Cita& c : citas)
        if (c.tipo == kOcurrenciaCambiada) cambiadas.append(c);
    for (const Cita& c : citas) {
        if (c.tipo == kRepetitiva) r += Ocurrencias(c, cambiadas, desde, hasta);
        else if (c.tipo == kSimple && c.inicio < hasta && (c.fin > desde || c.inicio >= desde)) r.append(c);
    }
    return r;
}

void BorrarOcurrencia(Cita& serie, int indice) {
    const QDateTime d = InicioOcurrencia(serie, indice);
    if (!d.isValid()) return;
    const char* s = icaltime_as_ical_string(Ical(d, serie.todoElDia()));
    serie.recurrencia += QString("\nEXDATE:") + QString::fromLatin1(s);
}

QVector<ItemCalendario> LeerCalendario(const QByteArray& ics, QString* error) {
    QVector<ItemCalendario> r;
    icalerror_clear_errno();
    Componente raiz(icalparser_parse_string(ics.constData()));
    if (!raiz.c) {
        if (error) *error = QString::fromUtf8(icalerror_strerror(icalerrno));
        return r;
    }
    auto leer = [&](icalcomponent* ev) {
        ItemCalendario it;
        Cita& c = it.cita;
        c.sincronizacion = Texto(icalcomponent_get_uid(ev));
        if (c.sincronizacion.isEmpty()) return;
        const icaltimetype ini = icalcomponent_get_dtstart(ev);
        const icaltimetype fin = icalcomponent_get_dtend(ev);
        c.inicio = Qt6(ini);
        c.fin = icaltime_is_null_time(fin) ? c.inicio : Qt6(fin);
        c.opciones = kActiva;
        if (icaltime_is_date(ini)) {
            c.opciones |= kTodoElDia;
            c.fin = c.fin.addSecs(-60);
        }
        c.asunto = Texto(icalcomponent_get_summary(ev));
        c.ubicacion = Texto(icalcomponent_get_location(ev));
        c.mensaje = Texto(icalcomponent_get_description(ev));
        const QString estado = ValorX(ev, "X-TORNAVELA-ESTADO");
        c.estado = estado.isEmpty() ? (icalcomponent_get_first_property(ev, ICAL_TRANSP_PROPERTY) &&
                                               icalproperty_get_transp(icalcomponent_get_first_property(
                                                   ev, ICAL_TRANSP_PROPERTY)) == ICAL_TRANSP_TRANSPARENT
                                           ? 0
                                           : 2)
                                    : estado.toInt();
        const QString leyenda = ValorX(ev, "X-TORNAVELA-LEYENDA");
        c.color = leyenda.isEmpty() ? kSinColor : leyenda.toDouble();
        QStringList rec;
        if (icalproperty* p = icalcomponent_get_first_property(ev, ICAL_RRULE_PROPERTY)) {
            icalrecurrencetype rr = icalproperty_get_rrule(p);
            rec << "RRULE:" + Texto(icalrecurrencetype_as_string(&rr));
        }
        for (icalproperty* p = icalcomponent_get_first_property(ev, ICAL_EXDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(ev, ICAL_EXDATE_PROPERTY)) {
            const QDateTime x = Qt6(icalproperty_get_exdate(p));
            rec << "EXDATE:" + QString::fromLatin1(icaltime_as_ical_string(Ical(x, icaltime_is_date(ini))));
        }
        if (!rec.isEmpty()) {
            c.tipo = kRepetitiva;
            c.recurrencia = rec.join('\n');
        }
        if (icalcomponent_get_first_property(ev, ICAL_RECURRENCEID_PROPERTY)) {
            it.idRepeticion = Qt6(icalcomponent_get_recurrenceid(ev));
            c.tipo = kOcurrenciaCambiada;
        }
        if (icalcomponent* al = icalcomponent_get_first_component(ev, ICAL_VALARM_COMPONENT)) {
            if (icalproperty* t = icalcomponent_get_first_property(al, ICAL_TRIGGER_PROPERTY)) {
                const icaltriggertype tr = icalproperty_get_trigger(t);
                c.opciones |= kConRecordatorio;
                c.minutosRecordatorio = -icaldurationtype_as_int(tr.duration) / 60;
            }
        }
        r.append(it);
    };
    if (icalcomponent_isa(raiz.c) == ICAL_VEVENT_COMPONENT) {
        leer(raiz.c);
    } else {
        for (icalcomponent* ev = icalcomponent_get_first_component(raiz.c, ICAL_VEVENT_COMPONENT); ev;
             ev = icalcomponent_get_next_component(raiz.c, ICAL_VEVENT_COMPONENT))
            leer(ev);
    }
    return r;
}

QByteArray EscribirCalendario(const QVector<Cita>& citas, const QByteArray& existente) {
    Componente cal(nullptr);
    if (!existente.trimmed().isEmpty()) {
        cal.c = icalparser_parse_string(existente.constData());
        if (cal.c && icalcomponent_isa(cal.c) != ICAL_VCALENDAR_COMPONENT) {
            icalcomponent_free(cal.c);
            cal.c = nullptr;
        }
    }
    if (!cal.c) {
        cal.c = icalcomponent_new(ICAL_VCALENDAR_COMPONENT);
        icalcomponent_add_property(cal.c, icalproperty_new_version("2.0"));
        icalcomponent_add_property(cal.c, icalproperty_new_prodid("-//TornaVela//Agenda//ES"));
    }
    QHash<int, const Cita*> porId;
    QSet<QString> uids;
    for (const Cita& c : citas) {
        porId.insert(c.id, &c);
        if (c.tipo != kOcurrenciaCambiada) uids.insert(c.sincronizacion);
    }
    // The file's events that the agenda holds go; the rest stay as they were.
    QVector<icalcomponent*> fuera;
    for (icalcomponent* ev = icalcomponent_get_first_component(cal.c, ICAL_VEVENT_COMPONENT); ev;
         ev = icalcomponent_get_next_component(cal.c, ICAL_VEVENT_COMPONENT))
        if (uids.contains(Texto(icalcomponent_get_uid(ev)))) fuera.append(ev);
    for (icalcomponent* ev : fuera) {
        icalcomponent_remove_component(cal.c, ev);
        icalcomponent_free(ev);
    }
    for (const Cita& c : citas) {
        if (c.tipo == kOcurrenciaCambiada) {
            const Cita* serie = porId.value(c.padre);
            if (!serie) continue;
            const QDateTime id = InicioOcurrencia(*serie, c.indice);
            if (!id.isValid()) continue;
            icalcomponent_add_component(cal.c, Evento(c, serie->sincronizacion, id));
        } else {
            icalcomponent_add_component(cal.c, Evento(c, c.sincronizacion, {}));
        }
    }
    char* s = icalcomponent_as_ical_string_r(cal.c);
    QByteArray r(s);
    icalmemory_free_buffer(s);
    return r;
}

int ExportarCalendario(const QString& fichero, const QVector<Cita>& citasLeidas) {
    QVector<Cita> citas = citasLeidas;
    QByteArray existente;
    if (QFile f(fichero); f.exists()) {
        if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error(("No se puede leer " + fichero).toStdString());
        existente = f.readAll();
    }
    GuardaSavepoint sp(dm->transacion);
    auto u = dm->NuevaConsulta("update AGENDAX set SYNCIDFIELD = :S where ID = :ID");
    for (Cita& c : citas) {
        if (c.tipo == kOcurrenciaCambiada || !c.sincronizacion.isEmpty()) continue;
        c.sincronizacion = QUuid::createUuid().toString(QUuid::WithoutBraces) + "@tornavela";
        u->bind("S", c.sincronizacion.toUtf8()).bind("ID", c.id).execute();
    }
    const QByteArray ics = EscribirCalendario(citas, existente);
    QSaveFile f(fichero);
    if (!f.open(QIODevice::WriteOnly) || f.write(ics) != ics.size() || !f.commit())
        throw std::runtime_error(("No se puede escribir " + fichero).toStdString());
    sp.confirmar();
    dm->transacion.commitRetaining();
    return int(citas.size());
}

int CargarCalendario(const QString& fichero, const QString& usuario) {
    QFile f(fichero);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error(("No se puede leer " + fichero).toStdString());
    QString error;
    const QVector<ItemCalendario> items = LeerCalendario(f.readAll(), &error);
    if (!error.isEmpty()) throw std::runtime_error(("Fichero de calendario no válido: " + error).toStdString());
    GuardaSavepoint sp(dm->transacion);
    QVector<Cita> todas = CargarCitas(false, usuario, true);
    auto buscar = [&](auto pred) -> Cita* {
        for (Cita& c : todas)
            if (pred(c)) return &c;
        return nullptr;
    };
    int n = 0;
    // Series and simple events first, so that a changed occurrence finds its series.
    for (int pasada = 0; pasada < 2; ++pasada) {
        for (const ItemCalendario& it : items) {
            const bool cambio = it.idRepeticion.isValid();
            if (cambio != (pasada == 1)) continue;
            Cita nueva = it.cita;
            Cita* hay = nullptr;
            if (!cambio) {
                hay = buscar([&](const Cita& c) { return c.tipo != kOcurrenciaCambiada && c.sincronizacion == nueva.sincronizacion; });
            } else {
                Cita* serie = buscar([&](const Cita& c) { return c.tipo == kRepetitiva && c.sincronizacion == nueva.sincronizacion; });
                if (!serie) continue;
                nueva.padre = serie->id;
                nueva.indice = IndiceOcurrencia(*serie, it.idRepeticion);
                if (nueva.indice < 0) continue;
                hay = buscar([&](const Cita& c) { return c.padre == serie->id && c.indice == nueva.indice; });
            }
            if (hay) {
                nueva.id = hay->id;
                nueva.usuario = hay->usuario;
                nueva.recurso = hay->recurso;
                GrabarCita(nueva, *hay);
                *hay = nueva;
            } else {
                CrearCita(nueva, usuario);
                todas.append(nueva);
            }
            ++n;
        }
    }
    sp.confirmar();
    dm->transacion.commitRetaining();
    return n;
}

}  // namespace RepeticionCitas
