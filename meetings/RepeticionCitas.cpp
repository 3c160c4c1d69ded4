/*
 * Expands the agenda's repeating appointments into their occurrences and converts rows to and from
 * iCalendar events. A series' RECURRENCEINFO text holds an RRULE (or a bare rule), EXDATE lines
 * and an optional TZID line; ReglaDe, ZonaDe and Excepciones read them, and Analizar caches the
 * rule and zone. The templated Recorrer walks a series' local starts as (index, start), either by
 * counting (ReglaSimple) or through a libical iterator whose starts are cached. Ocurrencias,
 * Expandir, InicioOcurrencia, IndiceOcurrencia and BorrarOcurrencia build on that walk.
 * LeerCalendario and EscribirCalendario map VEVENTs to rows and back, and CargarCalendario and
 * ExportarCalendario wrap them in a savepoint of dm->transacion.
 */
#include "RepeticionCitas.h"
#include "Conexion.h"
#include "moduloDatos.h"
#include "TextosPlanificador.h"
#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QTimeZone>
#include <QUuid>
#include <libical/ical.h>
#include <algorithm>
#include <memory>
#include <time.h>
#include <optional>
#include <stdexcept>

namespace RepeticionCitas {

namespace {
using namespace ReglasCitas;

// A series is never walked further than this many occurrences (an endless rule stops here).
constexpr int kMaxOcurrencias = 100000;

// Builds a floating libical time from the date and wall clock of `d`, with no zone. With `fecha`
// it keeps only the date and marks it as a date value. Seconds are kept and milliseconds are
// dropped.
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

// A wall-clock moment of a day in local time (or in `zona`): one that the clock skips in
// spring is as far past midnight as it says (02:30 becomes 03:30), as calendars place it.
QDateTime Reloj(const QDate& d, const QTime& t, const QTimeZone* zona = nullptr) {
    const QDateTime r = zona ? QDateTime(d, t, *zona) : QDateTime(d, t);
    // Qt moves a wall clock that the local or given zone skips, so the result is used only when
    // its date and time read back exactly as asked.
    if (r.isValid() && r.date() == d && r.time() == t) return r;
    const QDateTime medianoche = zona ? QDateTime(d, QTime(0, 0), *zona) : QDateTime(d, QTime(0, 0));
    // Otherwise the time is counted as seconds from midnight: 02:30 is 9000 s, which lands on
    // 03:30 on a day whose clock jumps from 02:00 to 03:00.
    return medianoche.addSecs(QTime(0, 0).secsTo(t));
}

// A null time gives an invalid QDateTime. A UTC or zoned date-time goes through UTC to local time.
// A date, or a floating time, is taken as the local wall clock, with 00:00 for a date.
QDateTime Qt6(icaltimetype t) {
    if (icaltime_is_null_time(t)) return {};
    if (!icaltime_is_date(t) && (icaltime_is_utc(t) || t.zone)) {
        const icaltimetype u = icaltime_convert_to_zone(t, icaltimezone_get_utc_timezone());
        return QDateTime(QDate(u.year, u.month, u.day), QTime(u.hour, u.minute, u.second), QTimeZone::utc())
            .toLocalTime();
    }
    return Reloj(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second));
}

// Returns the first rule found: the text after "RRULE:", or a line with '=' and no ':'. EXDATE and
// TZID lines both have a colon, so they are skipped. Returns an empty string when there is no
// rule.
QString ReglaDe(const QString& info) {
    for (const QString& l : info.split('\n', Qt::SkipEmptyParts)) {
        const QString s = l.trimmed();
        if (s.startsWith("RRULE:", Qt::CaseInsensitive)) return s.mid(6);
        if (!s.contains(':') && s.contains('=')) return s;   // a bare rule
    }
    return {};
}

// The time zone a series repeats in (its "TZID:" line, as an imported event gave it); none:
// the local time.
std::optional<QTimeZone> ZonaDe(const QString& info) {
    for (const QString& l : info.split('\n', Qt::SkipEmptyParts)) {
        const QString s = l.trimmed();
        if (!s.startsWith("TZID:", Qt::CaseInsensitive)) continue;
        const QByteArray id = s.mid(5).trimmed().toUtf8();
        // "UTC" and "Z" are mapped by hand. An id Qt does not know is passed over, and the next
        // TZID line is tried.
        if (id == "UTC" || id == "Z") return QTimeZone::utc();
        QTimeZone z(id);
        if (z.isValid()) return z;
    }
    return std::nullopt;
}

// Reads every EXDATE line, including those with parameters before the colon. Its comma-separated
// values are read by libical and turned into local times through Qt6.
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

// A daily or weekly rule of plain days, whose occurrences are counted without walking them:
// FREQ, INTERVAL, COUNT, UNTIL, BYDAY of days without a place, WKST Monday (any with
// INTERVAL 1), and a first start on one of its days.
struct ReglaSimple {
    bool semanal = false;
    int intervalo = 1;
    QVector<int> dias;          // Qt::DayOfWeek, ascending
    // -1 means the rule has no COUNT.
    int veces = -1;             // COUNT
    QDateTime hasta;            // UNTIL as a wall clock
    bool hastaDia = false;      // UNTIL a date: that whole day

    // Returns nullopt for any rule the counting cannot follow, so Recorrer hands it to libical
    // instead. Any key other than FREQ, INTERVAL, COUNT, WKST, UNTIL and BYDAY counts as such a
    // rule (BYMONTH, BYSETPOS and so on). Example: "FREQ=WEEKLY;BYDAY=MO,WE" with a Monday first
    // start gives semanal and dias {1, 3}.
    static std::optional<ReglaSimple> De(const QString& regla, const QDate& primero) {
        static const char* const codigos[] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};
        ReglaSimple r;
        QString freq, wkst;
        for (const QString& p : regla.split(';', Qt::SkipEmptyParts)) {
            const QString k = p.section('=', 0, 0).trimmed().toUpper(), v = p.section('=', 1).trimmed().toUpper();
            bool ok = true;
            if (k == "FREQ") freq = v;
            else if (k == "INTERVAL") r.intervalo = v.toInt(&ok);
            else if (k == "COUNT") r.veces = v.toInt(&ok);
            else if (k == "WKST") wkst = v;
            else if (k == "UNTIL") {
                const QDate d = QDate::fromString(v.left(8), "yyyyMMdd");
                ok = d.isValid();
                // A date-only UNTIL (8 characters) covers that whole day up to 23:59:59.
                r.hastaDia = v.size() == 8;
                // For "yyyyMMddThhmmss", mid(9, 6) skips the 'T' and reads only the six time
                // digits.
                r.hasta = QDateTime(d, r.hastaDia ? QTime(23, 59, 59) : QTime::fromString(v.mid(9, 6), "hhmmss"));
                ok = ok && r.hasta.time().isValid();
            } else if (k == "BYDAY") {
                for (const QString& d : v.split(',', Qt::SkipEmptyParts)) {
                    int n = 0;
                    while (n < 7 && d != codigos[n]) ++n;
                    if (n == 7) return std::nullopt;   // a day with a place
                    // The index into codigos plus one is the Qt::DayOfWeek (MO is 1, SU is 7). A
                    // repeated day is listed once.
                    if (!r.dias.contains(n + 1)) r.dias << n + 1;
                }
            } else {
                return std::nullopt;
            }
            if (!ok) return std::nullopt;
        }
        // An interval below 1, or a frequency other than DAILY or WEEKLY, goes to libical.
        if (r.intervalo < 1 || (freq != "DAILY" && freq != "WEEKLY")) return std::nullopt;
        r.semanal = freq == "WEEKLY";
        if (!r.semanal && !r.dias.isEmpty()) return std::nullopt;
        // WKST only changes which weeks belong to a period when INTERVAL is above 1. The counting
        // groups weeks from Monday, so any other start of week goes to libical.
        if (!wkst.isEmpty() && wkst != "MO" && r.intervalo > 1) return std::nullopt;
        // A weekly rule without BYDAY repeats on the first start's weekday.
        if (r.semanal && r.dias.isEmpty()) r.dias << primero.dayOfWeek();
        std::sort(r.dias.begin(), r.dias.end());
        // The counting takes the first start as occurrence 0, so a first start on a day the rule
        // does not list goes to libical.
        if (r.semanal && !r.dias.contains(primero.dayOfWeek())) return std::nullopt;
        return r;
    }

    // Calls f(index, date) from the first occurrence on or after `desde` (a date), in order,
    // until f returns false or the rule ends; `reloj` gives the wall clock of a date.
    template <typename F>
    void Recorrer(const QDate& primero, const QDate& desde, const QTime& hora, F f) const {
        // True while the index is under the cap and under COUNT, and the date is not past UNTIL.
        // On UNTIL's own day the time of day `hora` decides.
        auto dentro = [&](int i, const QDate& d) {
            if (i >= kMaxOcurrencias || (veces >= 0 && i >= veces)) return false;
            return !hasta.isValid() || d < hasta.date() || (d == hasta.date() && hora <= hasta.time());
        };
        if (!semanal) {
            // Uses the first multiple of the interval on or after `desde`, by rounding up.
            // Example: interval 3 and `desde` 10 days after the first start give k = (10 + 2) / 3
            // = 4, the date 12 days after.
            qint64 k = desde > primero ? (primero.daysTo(desde) + intervalo - 1) / intervalo : 0;
            for (;; ++k) {
                const QDate d = primero.addDays(k * intervalo);
                // The daily branch leaves only through this return, so it never reaches the weekly
                // code.
                if (!dentro(int(k), d) || !f(int(k), d)) return;
            }
        }
        // The Monday of the first start's week; weeks are counted from it.
        const QDate lunes = primero.addDays(1 - primero.dayOfWeek());
        const int k = int(dias.size());
        int primeros = 0;   // occurrences of the first week
        // Counts the listed days falling on or after the first start in its week. Example: days
        // {1, 3, 5} and a Wednesday first start give primeros = 2.
        for (int d : dias) primeros += d >= primero.dayOfWeek();
        qint64 semana = desde > lunes ? lunes.daysTo(desde) / 7 : 0;
        // Rounds down to a week that opens a period, since only those weeks hold occurrences.
        semana = semana / intervalo * intervalo;
        for (;; semana += intervalo) {
            const qint64 bloque = semana / intervalo;   // whole periods since the first week
            // Index of the block's first occurrence. Example: days {1, 3, 5}, a Wednesday start
            // and interval 2: week 4 is block 2, so i = 2 + 1 × 3 = 5.
            int i = bloque == 0 ? 0 : int(primeros + (bloque - 1) * k);
            for (int dia : dias) {
                const QDate d = lunes.addDays(semana * 7 + dia - 1);
                // Listed days of the first week that fall before the first start are not
                // occurrences and take no index.
                if (d < primero) continue;
                // Days before `desde` still take an index but are not passed to `f`. If one of
                // them is already past the rule's end, the walk stops there.
                if (d >= desde) {
                    if (!dentro(i, d) || !f(i, d)) return;
                } else if (!dentro(i, d)) {
                    return;
                }
                ++i;
            }
        }
    }
};

// Walks the series' starts from the first one that may end on or after `desde` (from the
// first of all when invalid); `f` gets (index, start) and returns false to stop.
// The rule and clock of a series' RECURRENCEINFO, read once per text (and weekday of its first
// start, on which the counted rules depend): the agenda asks them of every series at every
// range shown. (Its deleted dates are local times, read at each call.)
struct Analisis {
    // Empty when the text holds no rule.
    QString regla;
    std::optional<QTimeZone> zona;
    // Empty when the rule has to be walked by libical.
    std::optional<ReglaSimple> simple;
};
// Caches by text plus the weekday, because ReglaSimple::De depends on the first start's weekday.
// The static cache is shared by every call and is dropped whole once it passes 8192 entries.
Analisis Analizar(const QString& info, const QDate& primero) {
    static QHash<QString, Analisis> leidas;
    // The weekday (1 to 7) is added as a single digit character.
    const QString clave = info + QChar(u'0' + primero.dayOfWeek());
    if (auto it = leidas.constFind(clave); it != leidas.constEnd()) return *it;
    if (leidas.size() > 8192) leidas.clear();
    Analisis a{ReglaDe(info), ZonaDe(info), std::nullopt};
    if (!a.regla.isEmpty()) a.simple = ReglaSimple::De(a.regla, primero);
    return leidas.insert(clave, a).value();
}

// The C library reads the local zone's file again at each conversion while TZ is not set;
// naming the same file once spares that on the agenda's thousands of local times.
void ZonaLocalUnaVez() {
    // The static initialiser runs the lambda once per process. It sets TZ, in its colon form
    // naming the file, only when TZ is unset and /etc/localtime exists, then tzset() makes the C
    // library read it.
    static const bool hecho = [] {
        if (qEnvironmentVariableIsEmpty("TZ") && QFile::exists("/etc/localtime")) {
            qputenv("TZ", ":/etc/localtime");
            tzset();
        }
        return true;
    }();
    (void)hecho;
}

// Calls f(index, local start) for each start of the series from about `desde` on. An invalid
// `desde` walks from the first start. All-day series ignore the TZID and keep the series' start
// time on each date.
template <typename F>
void Recorrer(const Cita& serie, const QDateTime& desde, F f) {
    ZonaLocalUnaVez();
    if (serie.recurrencia.isEmpty() || !serie.inicio.isValid()) return;
    const bool dia = serie.todoElDia();
    // First read with the local date, only to learn the zone the series repeats in.
    const std::optional<QTimeZone> zonaLeida = Analizar(serie.recurrencia, serie.inicio.date()).zona;
    const std::optional<QTimeZone> zona = dia ? std::nullopt : zonaLeida;
    // The series' first start as its own clock reads it.
    const QDateTime primero = zona ? serie.inicio.toTimeZone(*zona) : serie.inicio;
    // Read again with the first start's date on the series' own clock. Its weekday can differ from
    // the local one, and the counted rules depend on it.
    const Analisis a = Analizar(serie.recurrencia, primero.date());
    const QString& regla = a.regla;
    if (regla.isEmpty()) return;
    auto local = [&](const QDate& d, const QTime& t) {
        if (dia) return QDateTime(d, serie.inicio.time());
        // A start on the series' clock is turned into local time, so every start compares with the
        // agenda's times.
        return zona ? Reloj(d, t, &*zona).toLocalTime() : Reloj(d, t);
    };
    if (const auto& simple = a.simple) {
        // A day before, for what starts earlier and is still on, and for the zones' hours.
        const qint64 antes = qMax<qint64>(0, serie.inicio.secsTo(serie.fin)) / 86400 + 1;
        const QDate desdeDia =
            !desde.isValid() ? QDate() : (zona ? desde.toTimeZone(*zona) : desde.toLocalTime()).date().addDays(-antes);
        simple->Recorrer(primero.date(), desdeDia.isValid() ? desdeDia : primero.date(), primero.time(),
                         [&](int i, const QDate& d) { return f(i, local(d, primero.time())); });
        return;
    }
    // Any other rule is walked by libical from its first start; the starts it gave are kept,
    // by rule and first start, so that the next range shown does not walk it again.
    struct Recorrida {
        // The local starts libical gave, in order from the first.
        QVector<QDateTime> inicios;
        // True once libical ended the rule or the cap was reached: there is nothing more to walk.
        bool completa = false;
    };
    static QHash<QString, Recorrida> recorridas;
    // The key holds the rule, the first start in milliseconds, the all-day mark and the zone, so
    // the same rule text on another series gets its own entry.
    const QString clave = regla + '|' + QString::number(primero.toMSecsSinceEpoch()) + (dia ? "|D" : "") +
                          (zona ? '|' + QString::fromUtf8(zona->id()) : QString());
    // The whole cache is dropped past 4096 entries; the entry below is created or found after
    // that.
    if (recorridas.size() > 4096) recorridas.clear();
    Recorrida& m = recorridas[clave];
    // Walks again from the first start, as far as `tope` and a year more.
    auto alargar = [&](const QDateTime& tope) {
        icalerror_clear_errno();
        const icalrecurrencetype rec = icalrecurrencetype_from_string(regla.toUtf8().constData());
        m.inicios.clear();
        // Set before walking, so an unreadable rule or an iterator that could not be made leaves
        // an entry that is done with no starts.
        m.completa = true;
        if (rec.freq == ICAL_NO_RECURRENCE) return;
        std::unique_ptr<icalrecur_iterator, void (*)(icalrecur_iterator*)> it(
            icalrecur_iterator_new(rec, Ical(primero, dia)), icalrecur_iterator_free);
        if (!it) return;
        const QDateTime hasta = tope.addYears(1);
        while (m.inicios.size() < kMaxOcurrencias) {
            const icaltimetype t = icalrecur_iterator_next(it.get());
            // A null time is the end of the rule; completa stays true.
            if (icaltime_is_null_time(t)) return;
            m.inicios.append(local(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second)));
            // The first start past the horizon is kept, then the walk stops with completa false
            // unless the cap was reached.
            if (m.inicios.last() > hasta) break;
        }
        m.completa = m.inicios.size() >= kMaxOcurrencias;
    };
    // On first use the walk goes as far as `desde` (or the first start) plus a year.
    if (m.inicios.isEmpty() && !m.completa) alargar(desde.isValid() ? desde : primero);
    // From a day before `desde`, for what started earlier and is still on.
    qsizetype i = 0;
    if (desde.isValid()) {
        const QDateTime antes = desde.addSecs(-qMax<qint64>(0, serie.inicio.secsTo(serie.fin)) - 86400);
        // The binary search relies on the kept starts being in ascending order.
        i = std::lower_bound(m.inicios.begin(), m.inicios.end(), antes) - m.inicios.begin();
    }
    for (;; ++i) {
        // At the end of what is kept, an incomplete walk restarts and reaches a year past the last
        // kept start. The same index `i` then points past the old starts, since the list is
        // rebuilt in the same order from the first start. No new starts ends the walk.
        if (i >= m.inicios.size()) {
            if (m.completa || m.inicios.isEmpty()) return;
            const qsizetype n = m.inicios.size();
            alargar(m.inicios.last());
            if (m.inicios.size() <= n) return;
        }
        if (!f(int(i), m.inicios[i])) return;
    }
}

// Owns a libical component and frees it when destroyed; `c` may be null or set later.
struct Componente {
    icalcomponent* c;
    explicit Componente(icalcomponent* x) : c(x) {}
    ~Componente() {
        if (c) icalcomponent_free(c);
    }
};

// A null C string gives a null QString.
QString Texto(const char* s) { return s ? QString::fromUtf8(s) : QString(); }

icalproperty* PropiedadX(const char* nombre, const QString& valor) {
    icalproperty* p = icalproperty_new_x(valor.toUtf8().constData());
    icalproperty_set_x_name(p, nombre);
    return p;
}

// Returns the text of the first X- property named `nombre`, or an empty string when there is none.
QString ValorX(icalcomponent* ev, const char* nombre) {
    for (icalproperty* p = icalcomponent_get_first_property(ev, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(ev, ICAL_X_PROPERTY))
        if (qstrcmp(icalproperty_get_x_name(p), nombre) == 0) return Texto(icalproperty_get_x(p));
    return {};
}

// Builds a VEVENT that the caller owns. It sets the UID, a DTSTAMP of now in UTC, and a floating
// start and end (dates for an all-day row). It adds the texts that are not empty, RECURRENCE-ID
// for a changed occurrence, RRULE and EXDATEs for a series, the agenda's X- properties and, when
// the row has a reminder, a display VALARM.
icalcomponent* Evento(const Cita& c, const QString& uid, const QDateTime& idRepeticion) {
    icalcomponent* ev = icalcomponent_new(ICAL_VEVENT_COMPONENT);
    icalcomponent_set_uid(ev, uid.toUtf8().constData());
    icalcomponent_add_property(ev, icalproperty_new_dtstamp(icaltime_current_time_with_zone(
                                       icaltimezone_get_utc_timezone())));
    const bool dia = c.todoElDia();
    // A series that repeats on UTC is written in UTC, so that it keeps its clock elsewhere too.
    const bool utc = !dia && c.tipo == kRepetitiva && ZonaDe(c.recurrencia) == QTimeZone::utc();
    auto momento = [&](const QDateTime& d) {
        if (!utc) return Ical(d, dia);
        icaltimetype t = Ical(d.toUTC());
        t.zone = icaltimezone_get_utc_timezone();
        return t;
    };
    icalcomponent_set_dtstart(ev, momento(c.inicio));
    // The agenda ends an all-day row inside its last day (LeerCalendario takes 60 s off), while
    // DTEND is exclusive. So an end such as 23:59 of day D is written as day D+1; an end at 00:00
    // is written as it is.
    icalcomponent_set_dtend(ev, momento(dia && c.fin.time() != QTime(0, 0) ? c.fin.addDays(1) : c.fin));
    if (!c.asunto.isEmpty()) icalcomponent_set_summary(ev, c.asunto.toUtf8().constData());
    if (!c.ubicacion.isEmpty()) icalcomponent_set_location(ev, c.ubicacion.toUtf8().constData());
    if (!c.mensaje.isEmpty()) icalcomponent_set_description(ev, c.mensaje.toUtf8().constData());
    if (idRepeticion.isValid()) icalcomponent_set_recurrenceid(ev, Ical(idRepeticion, dia));
    if (c.tipo == kRepetitiva) {
        const QString regla = ReglaDe(c.recurrencia);
        if (!regla.isEmpty())
            icalcomponent_add_property(ev, icalproperty_new_rrule(icalrecurrencetype_from_string(regla.toUtf8().constData())));
        // Deleted starts go through `momento` too, so they are written in UTC when the series is.
        for (const QDateTime& x : Excepciones(c.recurrencia))
            icalcomponent_add_property(ev, icalproperty_new_exdate(momento(x)));
    }
    // Status 0 is written as transparent, the same reading LeerCalendario uses when the X- status
    // is missing.
    if (c.estado == 0) icalcomponent_add_property(ev, icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
    icalcomponent_add_property(ev, PropiedadX("X-TORNAVELA-ESTADO", QString::number(c.estado)));
    // The colour is written as an integer.
    icalcomponent_add_property(ev, PropiedadX("X-TORNAVELA-LEYENDA", QString::number(qint64(c.color))));
    if (c.conRecordatorio()) {
        icalcomponent* al = icalcomponent_new(ICAL_VALARM_COMPONENT);
        icalcomponent_add_property(al, icalproperty_new_action(ICAL_ACTION_DISPLAY));
        icaltriggertype tr;
        tr.time = icaltime_null_time();
        // A negative duration puts the alarm before the start. Example: 15 minutes gives -900 s.
        tr.duration = icaldurationtype_from_int(-c.minutosRecordatorio * 60);
        icalcomponent_add_property(al, icalproperty_new_trigger(tr));
        icalcomponent_add_property(al, icalproperty_new_description(c.asunto.toUtf8().constData()));
        icalcomponent_add_component(ev, al);
    }
    return ev;
}
}  // namespace

QString Regla(const Cita& serie) { return ReglaDe(serie.recurrencia); }

// Rebuilds the text with the new rule first, followed by the existing EXDATE and TZID lines. Any
// other line, such as the old rule, is dropped.
void PonerRegla(Cita& serie, const QString& regla) {
    QStringList l;
    l << "RRULE:" + regla.trimmed();
    for (const QString& s : serie.recurrencia.split('\n', Qt::SkipEmptyParts))
        if (s.trimmed().startsWith("EXDATE", Qt::CaseInsensitive) || s.trimmed().startsWith("TZID:", Qt::CaseInsensitive))
            l << s.trimmed();
    serie.recurrencia = l.join('\n');
}

// Describes the rule in the agenda's words: frequency, days, places, month days, months, and then
// the count or end date. When a part has no words, the raw rule is returned instead.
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
    // Indexed by place plus one: -1 is scxLast and 1 to 4 are first to fourth; index 1 (place 0)
    // is never used.
    static const char* const lugares[] = {"scxLast", "", "scxFirst", "scxSecond", "scxThird", "scxFourth"};
    // Joins with commas and the "and" text before the last item; it expects a non-empty list, and
    // each call below passes one. Example: {a, b, c} gives "a, b" + and-text + "c".
    auto lista = [&](QStringList l) {
        const QString ultimo = l.takeLast();
        return l.isEmpty() ? ultimo : l.join(", ") + X("scxDescAnd") + ultimo;
    };
    QStringList d;
    bool conLugar = false;
    QSet<int> semana;   // the plain days
    for (int i = 0; i < ICAL_BY_DAY_SIZE && r.by_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
        const int dia = int(icalrecurrencetype_day_day_of_week(r.by_day[i]));
        const int lugar = icalrecurrencetype_day_position(r.by_day[i]);
        if (dia < 1 || dia > 7) continue;
        if (lugar != 0 && lugar >= -1 && lugar <= 4) {
            d << X(lugares[lugar + 1]) + ' ' + X(dias[dia - 1]);
            conLugar = true;
        } else {
            d << X(dias[dia - 1]);
            semana.insert(dia);
        }
    }
    QStringList posiciones;   // BYSETPOS: the place among the days the rest of the rule gives
    for (int i = 0; i < ICAL_BY_SETPOS_SIZE && r.by_set_pos[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
        const int p = r.by_set_pos[i];
        if (p < -1 || p == 0 || p > 4) return regla;   // a place the agenda has no word for
        posiciones << X(lugares[p + 1]);
    }
    // BYSETPOS over plain days, e.g. BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1, becomes the last weekday.
    // All seven days, Monday to Friday (libical's 2 to 6) and Saturday with Sunday each have a
    // word; any other set lists its days.
    if (!posiciones.isEmpty() && !d.isEmpty() && !conLugar) {
        // "el último día laborable": the kind of day the listed days make.
        const QSet<int> laborables{2, 3, 4, 5, 6}, finde{1, 7};
        const QString clase = semana.size() == 7 ? X("scxDay")
                              : semana == laborables ? X("scxWeekday")
                              : semana == finde      ? X("scxWeekendDay")
                                                     : QString();
        QStringList l;
        for (const QString& p : posiciones) l << p + ' ' + (clase.isEmpty() ? lista(d) : clase);
        t += X("scxDescOnTheDay").replace("%s", lista(l));
    } else if (!posiciones.isEmpty()) {
        return regla;
    } else if (!d.isEmpty()) {
        t += X(conLugar ? "scxDescOnTheDay" : "scxDescOnDays").replace("%s", lista(d));
    }
    QStringList diasMes;
    for (int i = 0; i < ICAL_BY_MONTHDAY_SIZE && r.by_month_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
        const int n = r.by_month_day[i];
        // -1 reads as "last"; any other day counted from the end returns the raw rule.
        if (n < -1) return regla;   // counted from the end: no words for it
        diasMes << (n == -1 ? X("scxLast") : QString::number(n));
    }
    if (!diasMes.isEmpty()) t += X("scxDescOnMonthDay").replace("%s", lista(diasMes));
    QStringList meses;
    static const char* const nombresMes[] = {"scxJanuary", "scxFebruary", "scxMarch",     "scxApril",   "scxMay",      "scxJune",
                                             "scxJuly",    "scxAugust",   "scxSeptember", "scxOctober", "scxNovember", "scxDecember"};
    for (int i = 0; i < ICAL_BY_MONTH_SIZE && r.by_month[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i)
        if (const int m = icalrecurrencetype_month_month(r.by_month[i]); m >= 1 && m <= 12) meses << X(nombresMes[m - 1]);
    if (!meses.isEmpty()) t += X("scxDescInMonths").replace("%s", lista(meses));
    // COUNT wins over UNTIL; UNTIL is shown as a date only.
    if (r.count > 0) t += X("scxDescTimes").replace("%d", QString::number(r.count));
    else if (!icaltime_is_null_time(r.until))
        t += X("scxDescUntil").replace("%s", QDate(r.until.year, r.until.month, r.until.day).toString("dd/MM/yyyy"));
    return t;
}

bool ReglaValida(const QString& regla) {
    if (regla.trimmed().isEmpty()) return false;
    // Cleared first, so an error left by an earlier libical call does not count against this rule.
    icalerror_clear_errno();
    const icalrecurrencetype r = icalrecurrencetype_from_string(regla.trimmed().toUtf8().constData());
    return r.freq != ICAL_NO_RECURRENCE && icalerrno == ICAL_NO_ERROR;
}

// Changed occurrences of this series are shown at their own times when they overlap the range, and
// their indices are left out of the walk. Deleted starts are matched exactly against the EXDATE
// times.
QVector<Cita> Ocurrencias(const Cita& serie, const QVector<Cita>& cambiadas, const QDateTime& desde,
                          const QDateTime& hasta) {
    QVector<Cita> r;
    const QVector<QDateTime> borradas = Excepciones(serie.recurrencia);
    QSet<int> cambio;
    // A changed occurrence shows at its own time, wherever its place in the series lies.
    for (const Cita& c : cambiadas)
        if (c.padre == serie.id && c.indice >= 0) {
            cambio.insert(c.indice);
            if (c.inicio < hasta && c.fin > desde) r.append(c);
        }
    const qint64 duracion = serie.inicio.secsTo(serie.fin);
    Recorrer(serie, desde, [&](int i, const QDateTime& d) {
        // Stops at the first start at or after `hasta`, which relies on the starts coming in
        // order.
        if (d >= hasta) return false;
        if (cambio.contains(i)) return true;
        const QDateTime fin = d.addSecs(duracion);
        // A zero-length occurrence exactly at `desde` has fin == desde, so it is let in by its
        // start.
        if (!borradas.contains(d) && (fin > desde || (duracion == 0 && d >= desde))) {
            Cita o = serie;
            o.inicio = d;
            o.fin = fin;
            o.indice = i;
            // The series' REMINDERDATE is not copied onto each occurrence.
            o.fechaRecordatorio = {};
            r.append(o);
        }
        return true;
    });
    return r;
}

// Walks from the first start up to `indice`. It is invalid when the series has fewer starts or the
// index is negative. Deleted starts still take their index here, so indices do not shift when one
// is deleted.
QDateTime InicioOcurrencia(const Cita& serie, int indice) {
    QDateTime r;
    Recorrer(serie, {}, [&](int i, const QDateTime& d) {
        if (i == indice) r = d;
        return i < indice;
    });
    return r;
}

// Returns -1 when no start equals `inicio` exactly. The walk stops at the match or at the first
// start past it.
int IndiceOcurrencia(const Cita& serie, const QDateTime& inicio) {
    int r = -1;
    Recorrer(serie, inicio, [&](int i, const QDateTime& d) {
        if (d == inicio) r = i;
        return r < 0 && d < inicio;
    });
    return r;
}

// Changed occurrences are gathered first, so every series sees them wherever they lie in the list.
// Simple rows are kept when they overlap the range or start in it (zero length). Changed
// occurrences appear only through their series.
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

// Nothing changes when the index has no start. The EXDATE is the local wall clock (a date for
// all-day), floating, which is the form Excepciones reads back as local time.
void BorrarOcurrencia(Cita& serie, int indice) {
    const QDateTime d = InicioOcurrencia(serie, indice);
    if (!d.isValid()) return;
    const char* s = icaltime_as_ical_string(Ical(d, serie.todoElDia()));
    serie.recurrencia += QString("\nEXDATE:") + QString::fromLatin1(s);
}

namespace {

// A calendar nests a few levels (calendar, event, alarm; zone, rule). libical frees and
// writes its components by recursion, so a file nesting deeper than this is refused before
// libical reads it.
constexpr int kNivelesCalendario = 16;

// Counts BEGIN: and END: at line starts, ignoring case, and reports a depth over the limit. An
// END: without a matching BEGIN: does not take the level below zero.
bool anidaDemasiado(const QByteArray& ics) {
    int nivel = 0;
    for (qsizetype i = 0; i < ics.size();) {
        qsizetype fin = ics.indexOf('\n', i);
        if (fin < 0) fin = ics.size();
        // Six bytes are enough to tell "BEGIN:" and "END:".
        const QByteArray linea = ics.mid(i, std::min<qsizetype>(fin - i, 6)).toUpper();
        if (linea.startsWith("BEGIN:")) {
            if (++nivel > kNivelesCalendario) return true;
        } else if (linea.startsWith("END:")) {
            nivel = std::max(0, nivel - 1);
        }
        i = fin + 1;
    }
    return false;
}

// What libical's kind of error means for a file it cannot read; its own words are English.
QString motivoIlegible() {
    // Reads the error libical left while parsing; the caller clears it before parsing.
    switch (icalerrno) {
    case ICAL_NEWFAILED_ERROR:
    case ICAL_ALLOCATION_ERROR:
        return QString::fromUtf8("no hay memoria suficiente para leerlo");
    case ICAL_MALFORMEDDATA_ERROR:
    case ICAL_PARSE_ERROR:
        return QString::fromUtf8("su contenido está mal formado o cortado");
    case ICAL_FILE_ERROR:
        return QString::fromUtf8("no se ha podido leer el fichero");
    case ICAL_UNIMPLEMENTED_ERROR:
        return QString::fromUtf8("usa partes del formato iCalendar que no se admiten");
    default:
        return QString::fromUtf8("no es un fichero de calendario (iCalendar) que se pueda leer");
    }
}

// The timestamps the database holds.
const QDate kPrimeraFecha(1, 1, 1);
const QDate kUltimaFecha(9999, 12, 31);

// Why an event cannot be stored for its dates; empty when they fit. `dada` says the file gave
// the date (a start or end it did not give stays empty in the agenda).
QString fechaNoGuardable(const QDateTime& d, bool dada, const char* que) {
    // A date the file did not give is not checked.
    if (!dada) return {};
    if (!d.isValid()) return QString::fromUtf8("la fecha de %1 no es válida").arg(QLatin1String(que));
    if (d.date() >= kPrimeraFecha && d.date() <= kUltimaFecha) return {};
    return QString::fromUtf8("la fecha de %1 (%2) está fuera de las que admite la agenda, del %3 al %4")
        .arg(QLatin1String(que), d.date().toString("dd/MM/yyyy"), kPrimeraFecha.toString("dd/MM/yyyy"),
             kUltimaFecha.toString("dd/MM/yyyy"));
}

}  // namespace

// Reads a single VEVENT, or the top-level VEVENTs of a calendar, into rows. Events without a UID
// are skipped. The first event with a date the agenda cannot hold stops the reading: the result is
// empty and `error` names it. Events with a RECURRENCE-ID come back with idRepeticion set.
QVector<ItemCalendario> LeerCalendario(const QByteArray& ics, QString* error) {
    QVector<ItemCalendario> r;
    QString rechazo;
    if (anidaDemasiado(ics)) {
        if (error) *error = QString::fromUtf8("anida componentes a más de %1 niveles").arg(kNivelesCalendario);
        return r;
    }
    icalerror_clear_errno();
    Componente raiz(icalparser_parse_string(ics.constData()));
    if (!raiz.c) {
        if (error) *error = motivoIlegible();
        return r;
    }
    auto leer = [&](icalcomponent* ev) {
        if (!rechazo.isEmpty()) return;
        ItemCalendario it;
        Cita& c = it.cita;
        c.sincronizacion = Texto(icalcomponent_get_uid(ev));
        // The UID is how later imports and exports match rows, so an event without one is dropped.
        if (c.sincronizacion.isEmpty()) return;
        const icaltimetype ini = icalcomponent_get_dtstart(ev);
        const icaltimetype fin = icalcomponent_get_dtend(ev);
        c.inicio = Qt6(ini);
        // No DTEND gives an end equal to the start.
        c.fin = icaltime_is_null_time(fin) ? c.inicio : Qt6(fin);
        c.opciones = kActiva;
        if (icaltime_is_date(ini)) {
            c.opciones |= kTodoElDia;
            // Example: DTSTART date D and DTEND date D+1 give an end at 23:59 of D, which is what
            // Evento writes back as D+1.
            c.fin = c.fin.addSecs(-60);
        }
        c.asunto = Texto(icalcomponent_get_summary(ev));
        // A date the agenda cannot hold refuses the whole file, naming the event.
        QString motivo = fechaNoGuardable(c.inicio, !icaltime_is_null_time(ini), "inicio");
        // The end is checked when either date was given, since a missing end copies the start.
        if (motivo.isEmpty()) motivo = fechaNoGuardable(c.fin, !icaltime_is_null_time(ini) || !icaltime_is_null_time(fin), "fin");
        if (!motivo.isEmpty()) {
            rechazo = QString::fromUtf8("el evento «%1» (%2): %3")
                          .arg(c.asunto.trimmed().isEmpty() ? QString::fromUtf8("sin título") : c.asunto.trimmed().left(80),
                               c.sincronizacion.left(80), motivo);
            return;
        }
        c.ubicacion = Texto(icalcomponent_get_location(ev));
        c.mensaje = Texto(icalcomponent_get_description(ev));
        const QString estado = ValorX(ev, "X-TORNAVELA-ESTADO");
        // The agenda's own X- status wins; without it a transparent event gets 0 and any other
        // gets 2.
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
            // The rule is stored as libical writes it back.
            rec << "RRULE:" + Texto(icalrecurrencetype_as_string(&rr));
        }
        for (icalproperty* p = icalcomponent_get_first_property(ev, ICAL_EXDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(ev, ICAL_EXDATE_PROPERTY)) {
            const QDateTime x = Qt6(icalproperty_get_exdate(p));
            // Deleted dates are stored as floating local wall clocks (dates for an all-day event),
            // the form Excepciones reads.
            rec << "EXDATE:" + QString::fromLatin1(icaltime_as_ical_string(Ical(x, icaltime_is_date(ini))));
        }
        // A series given in UTC or in a zone repeats on that clock, not on the local one.
        if (!rec.isEmpty() && !icaltime_is_date(ini)) {
            if (icaltime_is_utc(ini)) rec << "TZID:UTC";
            else if (ini.zone) {
                // The zone's location name is tried first, then its TZID; a name Qt does not know
                // adds no TZID line, and the series repeats on the local clock.
                const char* id = icaltimezone_get_location(const_cast<icaltimezone*>(ini.zone));
                if (!id) id = icaltimezone_get_tzid(const_cast<icaltimezone*>(ini.zone));
                if (id && QTimeZone(QByteArray(id)).isValid()) rec << "TZID:" + QString::fromUtf8(id);
            }
        }
        if (!rec.isEmpty()) {
            c.tipo = kRepetitiva;
            c.recurrencia = rec.join('\n');
        }
        if (icalcomponent_get_first_property(ev, ICAL_RECURRENCEID_PROPERTY)) {
            it.idRepeticion = Qt6(icalcomponent_get_recurrenceid(ev));
            // A RECURRENCE-ID makes the row a changed occurrence even when it also had a rule.
            c.tipo = kOcurrenciaCambiada;
        }
        if (icalcomponent* al = icalcomponent_get_first_component(ev, ICAL_VALARM_COMPONENT)) {
            if (icalproperty* t = icalcomponent_get_first_property(al, ICAL_TRIGGER_PROPERTY)) {
                const icaltriggertype tr = icalproperty_get_trigger(t);
                c.opciones |= kConRecordatorio;
                // Only the first VALARM is read. Example: a trigger of -PT15M is -900 s, which
                // gives 15 minutes.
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
    if (!rechazo.isEmpty()) {
        if (error) *error = rechazo;
        return {};
    }
    return r;
}

// Merges the rows into the existing calendar text, which is kept only when it parses as a
// VCALENDAR; otherwise a new calendar with VERSION and PRODID is started. Events whose UID the
// rows hold are replaced, and all others stay. Throws when the existing text nests too deep.
QByteArray EscribirCalendario(const QVector<Cita>& citas, const QByteArray& existente) {
    Componente cal(nullptr);
    if (anidaDemasiado(existente))
        throw std::runtime_error(
            QString::fromUtf8("El fichero de calendario anida componentes a más de %1 niveles: no se puede escribir en él")
                .arg(kNivelesCalendario)
                .toStdString());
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
        // Changed occurrences carry their series' UID, so a series' UID removes both the series
        // and its changed occurrences from the file.
        if (c.tipo != kOcurrenciaCambiada) uids.insert(c.sincronizacion);
    }
    // The file's events that the agenda holds go; the rest stay as they were.
    QVector<icalcomponent*> fuera;
    for (icalcomponent* ev = icalcomponent_get_first_component(cal.c, ICAL_VEVENT_COMPONENT); ev;
         ev = icalcomponent_get_next_component(cal.c, ICAL_VEVENT_COMPONENT))
        if (uids.contains(Texto(icalcomponent_get_uid(ev)))) fuera.append(ev);
    // Events are collected during the walk and removed after it, so the walk over the file's
    // events does not change while it runs.
    for (icalcomponent* ev : fuera) {
        icalcomponent_remove_component(cal.c, ev);
        icalcomponent_free(ev);
    }
    for (const Cita& c : citas) {
        if (c.tipo == kOcurrenciaCambiada) {
            const Cita* serie = porId.value(c.padre);
            // A changed occurrence whose series is not among the rows, or whose index has no
            // start, is not written.
            if (!serie) continue;
            const QDateTime id = InicioOcurrencia(*serie, c.indice);
            if (!id.isValid()) continue;
            icalcomponent_add_component(cal.c, Evento(c, serie->sincronizacion, id));
        } else {
            icalcomponent_add_component(cal.c, Evento(c, c.sincronizacion, {}));
        }
    }
    // The returned buffer belongs to the caller; it is copied, then freed with libical's
    // allocator.
    char* s = icalcomponent_as_ical_string_r(cal.c);
    QByteArray r(s);
    icalmemory_free_buffer(s);
    return r;
}

// Reads the existing file, gives a UID to every series or simple row without one and saves it,
// then writes the merged file. The savepoint is confirmed only after the file is committed.
// Returns the number of rows written, changed occurrences included.
int ExportarCalendario(const QString& fichero, const QVector<Cita>& citasLeidas) {
    QVector<Cita> citas = citasLeidas;
    QByteArray existente;
    if (QFile f(fichero); f.exists()) {
        if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error(("No se puede leer " + fichero).toStdString());
        existente = f.readAll();
    }
    GuardaSavepoint sp(dm->transacion);
    // The new UIDs go only into rows still as they were read (the whole export stops otherwise).
    for (Cita& c : citas) {
        if (c.tipo == kOcurrenciaCambiada || !c.sincronizacion.isEmpty()) continue;
        const Cita leida = c;
        c.sincronizacion = QUuid::createUuid().toString(QUuid::WithoutBraces) + "@tornavela";
        // GrabarCita gets the row as it was read alongside the changed one.
        GrabarCita(c, leida);
    }
    const QByteArray ics = EscribirCalendario(citas, existente);
    QSaveFile f(fichero);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file in place.
    if (!f.open(QIODevice::WriteOnly) || f.write(ics) != ics.size() || !f.commit())
        throw std::runtime_error(("No se puede escribir " + fichero).toStdString());
    sp.confirmar();
    dm->transacion.commitRetaining();
    return int(citas.size());
}

// Imports a file: any read or parse error throws before the savepoint is taken. Rows are matched
// by UID (changed occurrences by UID and index) and overwritten, keeping their id, user and
// resource; the rest are created. Returns how many items were written; changed occurrences with no
// series or no matching start are skipped and not counted.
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
                // Added to the list, so pass 1 finds a series created in pass 0.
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
