/*
 * Works out which appointment reminders are due now, including those of repeating series, and
 * builds the changed copy of a row when a reminder is dismissed or snoozed. Debidos reads the rows
 * and the current time and returns the due reminders sorted by start. Ignorada and Aplazada return
 * a modified copy of the row for the caller to store. The snooze and lead-time tables and
 * Vencimiento supply the dialog's choices and its "due in / overdue" text.
 */
#include "ReglasRecordatorios.h"
#include "RepeticionCitas.h"
#include "TextosPlanificador.h"
#include <algorithm>

namespace ReglasRecordatorios {

using namespace ReglasCitas;

namespace {
QString X(const char* id) { return TextosPlanificador::Texto(id); }

// The lead time in seconds, computed in 64 bits (15 minutes gives 900).
qint64 Antelacion(const Cita& c) { return qint64(c.minutosRecordatorio) * 60; }

// A reminder is not shown for what ended more than a day before.
bool Vigente(const Cita& c, const QDateTime& ahora) { return c.fin >= ahora.addDays(-1); }

// The occurrences of a series that remind on the series' behalf, from `desde` to `hasta`.
QVector<Cita> Propias(const Cita& serie, const QVector<Cita>& filas, const QDateTime& desde, const QDateTime& hasta) {
    QVector<Cita> r;
    // Only occurrences whose type is kRepetitiva are kept.
    for (const Cita& o : RepeticionCitas::Ocurrencias(serie, filas, desde, hasta))
        if (o.tipo == kRepetitiva) r.append(o);
    return r;
}

// Due moment of a series when its row has no REMINDERDATE: its first occurrence's.
QDateTime PrimerAviso(const Cita& serie) {
    // The first occurrence's start minus the lead time. When there is no valid first occurrence,
    // the result is an invalid time and the series is skipped.
    const QDateTime d = RepeticionCitas::InicioOcurrencia(serie, 0);
    return d.isValid() ? d.addSecs(-Antelacion(serie)) : QDateTime();
}
}  // namespace

QString Recordatorio::clave() const {
    // Built from the id, the index and the moment in ISO form (id 12, index 3 gives "12/3/"
    // followed by the moment), so a snoozed reminder of the same occurrence gets a new key.
    return QString::number(cita.id) + '/' + QString::number(cita.indice) + '/' + momento.toString(Qt::ISODate);
}

QVector<Recordatorio> Debidos(const QVector<Cita>& filas, const QDateTime& ahora, bool historico) {
    QVector<Recordatorio> r;
    // In history mode nothing is ever due.
    if (historico) return r;
    // The changed occurrences, once: each series looks among these, not among every row.
    QVector<Cita> cambiadas;
    for (const Cita& c : filas)
        if (c.tipo == kOcurrenciaCambiada) cambiadas.append(c);
    for (const Cita& c : filas) {
        if (!c.conRecordatorio() || !c.inicio.isValid()) continue;
        if (c.tipo != kRepetitiva) {
            const QDateTime m = MomentoRecordatorio(c);
            // A single appointment is due once its moment has passed, as long as it ended no more
            // than a day ago.
            if (m <= ahora && Vigente(c, ahora)) r.append({c, m});
            continue;
        }
        const QDateTime aviso = c.fechaRecordatorio.isValid() ? c.fechaRecordatorio : PrimerAviso(c);
        // A series whose stored or first reminder time is still ahead yields nothing.
        if (!aviso.isValid() || aviso > ahora) continue;
        // The latest occurrence whose reminder has come, among those not ended a day ago.
        const QVector<Cita> os = Propias(c, cambiadas, ahora.addDays(-1), ahora.addSecs(Antelacion(c) + 1));
        // Walking backwards makes the first match the latest occurrence, and the break keeps at
        // most one reminder per series.
        for (int i = int(os.size()) - 1; i >= 0; --i) {
            const Cita& o = os[i];
            if (o.inicio.addSecs(-Antelacion(c)) > ahora || !Vigente(o, ahora)) continue;
            // The later of the stored reminder and the occurrence's own, so a snooze past the
            // occurrence's reminder time is honoured.
            r.append({o, std::max(aviso, o.inicio.addSecs(-Antelacion(c)))});
            break;
        }
    }
    // A stable sort, so reminders with equal starts keep their row order.
    std::stable_sort(r.begin(), r.end(), [](const Recordatorio& a, const Recordatorio& b) { return a.cita.inicio < b.cita.inicio; });
    return r;
}

// For a series, the reminder moves to the next own occurrence with a higher index, searched up to
// ten years ahead.
Cita Ignorada(const Cita& fila, const Recordatorio& r, const QVector<Cita>& filas) {
    Cita n = fila;
    if (fila.tipo == kRepetitiva) {
        // The next occurrence that is the series' own (deleted ones are not walked).
        for (const Cita& o : Propias(fila, filas, r.cita.inicio.addSecs(1), r.cita.inicio.addYears(10)))
            if (o.indice > r.cita.indice) {
                n.fechaRecordatorio = o.inicio.addSecs(-Antelacion(fila));
                return n;
            }
    }
    // Reached for single appointments, or for a series with no later occurrence in the window: the
    // reminder flag is cleared.
    n.opciones &= ~kConRecordatorio;
    return n;
}

Cita Aplazada(const Cita& fila, const QDateTime& ahora, int minutos) {
    Cita n = fila;
    // For example, 30 minutes gives now + 1800 s.
    n.fechaRecordatorio = ahora.addSecs(qint64(minutos) * 60);
    return n;
}

const QVector<Aplazamiento>& Aplazamientos() {
    static const QVector<Aplazamiento> a = {
        {5, "scxrSnooze5Minutes"},   {10, "scxrSnooze10Minutes"}, {15, "scxrSnooze15Minutes"},
        {30, "scxrSnooze30Minutes"}, {60, "scxrSnooze1Hour"},     {120, "scxrSnooze2Hours"},
        {240, "scxrSnooze4Hours"},   {480, "scxrSnooze8Hours"},   {720, "scxrSnooze12Hours"},
        {1440, "scxrSnooze1Day"},    {2880, "scxrSnooze2Days"},   {4320, "scxrSnooze3Days"},
        {5760, "scxrSnooze4Days"},   {10080, "scxrSnooze1Week"},  {20160, "scxrSnooze2Weeks"},
    };
    return a;
}

const QVector<Aplazamiento>& Antelaciones() {
    static const QVector<Aplazamiento> a = {
        {0, "scxTime0m"},     {5, "scxTime5m"},     {10, "scxTime10m"},   {15, "scxTime15m"},   {20, "scxTime20m"},
        {30, "scxTime30m"},   {60, "scxTime1h"},    {120, "scxTime2h"},   {180, "scxTime3h"},   {240, "scxTime4h"},
        {300, "scxTime5h"},   {360, "scxTime6h"},   {420, "scxTime7h"},   {480, "scxTime8h"},   {540, "scxTime9h"},
        {600, "scxTime10h"},  {660, "scxTime11h"},  {720, "scxTime12h"},  {1080, "scxTime18h"}, {1440, "scxTime1d"},
        {2880, "scxTime2d"},  {4320, "scxTime3d"},  {5760, "scxTime4d"},  {10080, "scxTime1w"}, {20160, "scxTime2w"},
    };
    return a;
}

QString Vencimiento(const QDateTime& inicio, const QDateTime& ahora) {
    const qint64 s = ahora.secsTo(inicio);
    // Absolute whole minutes, truncated: -125 s gives 2.
    const qint64 m = (s < 0 ? -s : s) / 60;
    if (m < 1) return X("scxrNow");
    struct Unidad {
        qint64 minutos;
        const char *una, *varias;
    };
    static const Unidad unidades[] = {{10080, "scxrWeek", "scxrWeeks"},
                                      {1440, "scxrDay", "scxrDays"},
                                      {60, "scxrHour", "scxrHours"},
                                      {1, "scxrMinute", "scxrMinutes"}};
    QString cuanto;
    for (const Unidad& u : unidades)
        if (m >= u.minutos) {
            const qint64 n = m / u.minutos;
            cuanto = X(n == 1 ? u.una : u.varias).replace("%d", QString::number(n));
            break;
        }
    // A future start gives the "due in" text and a past one the "overdue" text, with %s replaced
    // by the amount.
    return X(s > 0 ? "scxrDueIn" : "scxrOverdue").replace("%s", cuanto);
}

}  // namespace ReglasRecordatorios
