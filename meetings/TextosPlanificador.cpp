/*
 * Maps fixed scheduler identifiers to their Spanish texts through one constant table of
 * identifier/text pairs. On the first call, Texto turns that table into a hash, and every later
 * lookup reads the same hash. Numero reports how many rows the table has. Nothing else holds
 * state, so the functions can be called in any order.
 */
#include "TextosPlanificador.h"
#include <QHash>

namespace TextosPlanificador {

namespace {
// One row of the table: the identifier and its text. Both point at string literals, which last for
// the whole run.
struct Fila {
    const char* id;
    const char* texto;
};
// Order does not matter for lookups. If an identifier were repeated, QHash::insert would keep the
// later row while Numero still counted both. Texts with "&" mark the Qt mnemonic letter of a
// button or menu. Texts with %d or %s keep those slots verbatim for the caller to fill.
const Fila kTextos[] = {
    {"scxUntitledEvent", "Cita sin titulo"},
    {"scxSubject", "&Asunto"},
    {"scxLocation", "&Tipo Gestion:"},
    {"scxLabel", "Leyenda:"},
    {"scxStartTime", "Hora Inicio:"},
    {"scxEndTime", "Hora Fin:"},
    {"scxAllDayEvent", "&Todo el dia"},
    {"scxReminder", "Recordatorio:"},
    {"scxReminderMinutes", " minutos antes"},
    {"scxShowTimeAs", "Mostrar Tiempo:"},
    {"scxRecurrenceLabel", "Repeticion:"},
    {"scxResource", "Recurso"},
    {"scxMessage", "Mensaje:"},
    {"scxBusy", "Ocupado"},
    {"scxFree", "Libre"},
    {"scxTentative", "De guardia"},
    {"scxOutOfOffice", "Fuera de Horario"},
    {"scxOk", "&OK"},
    {"scxCancel", "&Cancelar"},
    {"scxDelete", "&Borrar"},
    {"scxRecurrence", "&Repeticion"},
    {"scxFindAvailableTime", "Buscar hora disponible"},
    {"scxEventsConflict", "Conflicto con otra cita de tu agenda."},
    {"scxNoAvailableFreeTime", "Nos existen horas libres"},
    {"scxExitConfirmation", "Desea grabar los cambios?"},
    {"scxWrongTimeBounds", "La fecha final es anterior a la fecha de inicio"},
    {"scxDeleteRecurringEventDescription", "es una cita repetitiva. Desea eliminar solo esta cita o toda la serie?"},
    {"scxEditRecurringEventDescription", "es una cita repetitiva. Desea abrir solo esta cita o toda la serie?"},
    {"scxRecurringOnlyThis", "Sí: solo esta cita   No: toda la serie"},
    {"scxGoToDateDialogCaption", "Ir a una fecha"},
    {"scxEmptyDayCaption", "No hay eventos"},
    {"scxpmNewEvent", "Nueva Cita"},
    {"scxpmNewAllDayEvent", "Nueva Cita todo el dia"},
    {"scxpmNewRecurringEvent", "Nueva Cita repetitiva"},
    {"scxpmToday", "Hoy"},
    {"scxpmGoToDate", "Ir a la fecha..."},
    {"scxpmLabel", "&Etiqueta"},
    {"scxpmOpen", "&Abrir"},
    {"scxpmDelete", "&Borrar"},
    {"scxpmShowTimeAs", "Mostrar Tiempo:"},
    {"scxrCaptionReminder", "1 Recordatorio"},
    {"scxrCaptionReminders", "%d Recordatorios"},
    {"scxrDismissButton", "&Ignorar"},
    {"scxrSnoozeButton", "&Recordar"},
    {"scxrDismissAllButton", "Ignorar &todos"},
    {"scxrOpenItemButton", "&Abrir cita"},
    {"scxrSnoozeLabel", "Pulse Recordar para volver a recordarlo en:"},
    {"scxrSubject", "Asunto"},
    {"scxrDueInColumn", "Vence en"},
    {"scxrStartTime", "Hora Inicio: "},
    {"scxrSelected", "%d citas elegidas"},
    {"scxrNoSelected", "Ninguna cita elegida"},
    {"scxrDueIn", "Vence en %s"},
    {"scxrOverdue", "Vencida hace %s"},
    {"scxrNow", "Ahora"},
    {"scxrMinute", "%d minuto"},
    {"scxrMinutes", "%d minutos"},
    {"scxrHour", "%d hora"},
    {"scxrHours", "%d horas"},
    {"scxrDay", "%d día"},
    {"scxrDays", "%d días"},
    {"scxrWeek", "%d semana"},
    {"scxrWeeks", "%d semanas"},
    {"scxrSnooze5Minutes", "5 minutos"},
    {"scxrSnooze10Minutes", "10 minutos"},
    {"scxrSnooze15Minutes", "15 minutos"},
    {"scxrSnooze30Minutes", "30 minutos"},
    {"scxrSnooze1Hour", "1 hora"},
    {"scxrSnooze2Hours", "2 horas"},
    {"scxrSnooze4Hours", "4 horas"},
    {"scxrSnooze8Hours", "8 horas"},
    {"scxrSnooze12Hours", "12 horas"},
    {"scxrSnooze1Day", "1 día"},
    {"scxrSnooze2Days", "2 días"},
    {"scxrSnooze3Days", "3 días"},
    {"scxrSnooze4Days", "4 días"},
    {"scxrSnooze1Week", "1 semana"},
    {"scxrSnooze2Weeks", "2 semanas"},
    {"scxNoneEvent", "Evento simple"},
    {"scxRecurrenceEvent", "Evento repetitivo"},
    {"scxExceptionEvent", "Evento excepcion"},
    {"scxOccurenceEvent", "Evento del suceso"},
    {"scxRecurrenceCaption", "Repetición de la cita"},
    {"scxRecurrencePattern", "Repetir:"},
    {"scxEvery", "Cada:"},
    {"scxDays", "Los días:"},
    {"scxRangeOfRecurrence", "Fin:"},
    {"scxNoEndDate", "Sin fecha de fin"},
    {"scxEndAfter", "Terminar después de"},
    {"scxEndBy", "Terminar el"},
    {"scxOccurrences", " veces"},
    {"scxRemoveRecur", "&Quitar repetición"},
    {"scxDaily", "Diaria"},
    {"scxWeekly", "Semanal"},
    {"scxMonthly", "Mensual"},
    {"scxYearly", "Anual"},
    {"scxHint", "Pulsa con el botón derecho del ratón para añadir una nueva cita"},
    {"scxPrevResources", "Recursos anteriores"},
    {"scxNextResources", "Recursos siguientes"},
    {"scxResourceLayoutCaption", "Editor de Líneas"},
    {"scxUp", "Subir"},
    {"scxDown", "Bajar"},
    {"scxWeekendCompressed", "Sáb/Dom"},
};
}  // namespace

// Answers from a hash built once, which keeps lookups cheap however often the views ask for texts.
QString Texto(const char* id) {
    // A function-local static is initialised only once, and in C++ that first initialisation is
    // thread-safe, so concurrent first calls build a single hash.
    static const QHash<QString, QString> tabla = [] {
        QHash<QString, QString> h;
        // Identifiers are plain ASCII read as Latin-1. Texts are decoded as UTF-8 so accented
        // words such as "día" or "Sáb/Dom" keep their letters.
        for (const Fila& f : kTextos) h.insert(QString::fromLatin1(f.id), QString::fromUtf8(f.texto));
        return h;
    }();
    // The identifier is its own fallback: Texto("scxOk") gives "&OK", while an identifier missing
    // from the table comes back unchanged.
    return tabla.value(QString::fromLatin1(id), QString::fromLatin1(id));
}

// Computed at compile time from the array's length. It equals the number of distinct keys only
// while no identifier repeats.
int Numero() { return int(std::size(kTextos)); }

}  // namespace TextosPlanificador
