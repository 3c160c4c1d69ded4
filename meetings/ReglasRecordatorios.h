#pragma once
// The agenda's reminders: which are due, what "Ignorar" and "Recordar" leave in the row, and
// the texts of the reminder window.
//
// When a reminder is due:
// - a single appointment (or a changed occurrence, which is a row of its own) at REMINDERDATE,
//   or at its start less REMINDERMINUTES when the row has no REMINDERDATE;
// - a series holds one reminder at a time: REMINDERDATE (or, when empty, the first start less
//   the lead time) says when it is due, and it reminds of the latest occurrence whose start less
//   the lead time has come (deleted occurrences and those with a row of their own left out).
// A reminder whose appointment ended more than a day ago is not shown, and none in the history.
// "Ignorar" turns the reminder off (OPTIONS bit 4); on a series it moves REMINDERDATE to the
// next occurrence's reminder, and turns it off when there is none. "Recordar" sets
// REMINDERDATE to the chosen time from now, so the reminder is due again then.
#include "ReglasCitas.h"

namespace ReglasRecordatorios {

using ReglasCitas::Cita;

struct Recordatorio {
    Cita cita;            // the appointment, or the occurrence of a series, with its own start
    QDateTime momento;    // when it became due
    // One reminder of one row at one moment: a snoozed reminder is a new one.
    QString clave() const;
};

// The reminders due at `ahora` among the agenda's rows (series not expanded), by start.
QVector<Recordatorio> Debidos(const QVector<Cita>& filas, const QDateTime& ahora, bool historico);

// The row after "Ignorar" on reminder `r` of it; `filas` gives a series its changed occurrences.
Cita Ignorada(const Cita& fila, const Recordatorio& r, const QVector<Cita>& filas = {});
// The row after "Recordar" at `ahora` for `minutos` more.
Cita Aplazada(const Cita& fila, const QDateTime& ahora, int minutos);

struct Aplazamiento {
    int minutos;
    const char* id;       // its text in TextosPlanificador
};
// "5 minutos" to "2 semanas", in the order the list shows them.
const QVector<Aplazamiento>& Aplazamientos();

// The reminder's lead times the editor offers, "0 minutos" to "2 semanas".
const QVector<Aplazamiento>& Antelaciones();

// "Vence en 15 minutos", "Vencida hace 2 horas", "Ahora" of an appointment starting at `inicio`.
QString Vencimiento(const QDateTime& inicio, const QDateTime& ahora);

}  // namespace ReglasRecordatorios
