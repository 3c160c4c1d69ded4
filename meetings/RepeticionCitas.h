#pragma once
// Recurring appointments and the exchange with calendar files (.ics, RFC 5545), both on
// libical. A series keeps its RRULE and one EXDATE line per deleted occurrence; a changed
// occurrence is a row of its own pointing at the series (PARENTID, RECURRENCEINDEX).
#include "ReglasCitas.h"
#include <QByteArray>

namespace RepeticionCitas {

using ReglasCitas::Cita;

// The occurrences of a series that overlap [desde, hasta): each a copy of the series (or of
// its changed row) with `indice` the occurrence's place (0 the first, deleted ones counted)
// and its own start and end. Deleted occurrences are left out.
QVector<Cita> Ocurrencias(const Cita& serie, const QVector<Cita>& cambiadas, const QDateTime& desde,
                          const QDateTime& hasta);
// Start of the occurrence at `indice` of a series; invalid when there is none.
QDateTime InicioOcurrencia(const Cita& serie, int indice);
// Place of the occurrence starting at `inicio`; -1 when the series has none there.
int IndiceOcurrencia(const Cita& serie, const QDateTime& inicio);
// Everything the views show within [desde, hasta): simple rows as they are, series expanded.
QVector<Cita> Expandir(const QVector<Cita>& citas, const QDateTime& desde, const QDateTime& hasta);
// Marks one occurrence deleted (an EXDATE line).
void BorrarOcurrencia(Cita& serie, int indice);
// The RRULE of a series (without "RRULE:"), and a new value with `regla` in place of it.
QString Regla(const Cita& serie);
void PonerRegla(Cita& serie, const QString& regla);
// The rule in the agenda's words ("Cada 2 semanas, los Martes y Jueves, 10 veces"); empty
// when the appointment does not repeat.
QString Descripcion(const Cita& serie);
// True when libical accepts the rule.
bool ReglaValida(const QString& regla);

// ---- calendar files

struct ItemCalendario {
    Cita cita;                   // sincronizacion holds the UID
    QDateTime idRepeticion;      // RECURRENCE-ID of a changed occurrence, else invalid
};
// The events of a calendar file; `error` gets libical's complaint when the file is unreadable.
QVector<ItemCalendario> LeerCalendario(const QByteArray& ics, QString* error = nullptr);
// A calendar file with the appointments (each with its UID in `sincronizacion`; a changed
// occurrence finds its series among them by PARENTID). The events of `existente` whose UID is
// not among them are kept as they were.
QByteArray EscribirCalendario(const QVector<Cita>& citas, const QByteArray& existente = {});

// Against the live table, all or nothing, then commit-retaining. Export gives each row without
// a UID a new one (stored in SYNCIDFIELD while the row is as it was read, see GrabarCita); import updates the row whose SYNCIDFIELD is the
// event's UID or adds a row filed under `usuario`; rows not in the file are never deleted.
// Both return how many events they wrote.
int ExportarCalendario(const QString& fichero, const QVector<Cita>& citas);
int CargarCalendario(const QString& fichero, const QString& usuario);

}  // namespace RepeticionCitas
