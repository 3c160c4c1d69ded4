#include "TextosPlanificador.h"
#include <QHash>

namespace TextosPlanificador {

namespace {
struct Fila {
    const char* id;
    const char* texto;
};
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

QString Texto(const char* id) {
    static const QHash<QString, QString> tabla = [] {
        QHash<QString, QString> h;
        for (const Fila& f : kTextos) h.insert(QString::fromLatin1(f.id), QString::fromUtf8(f.texto));
        return h;
    }();
    return tabla.value(QString::fromLatin1(id), QString::fromLatin1(id));
}

int Numero() { return int(std::size(kTextos)); }

}  // namespace TextosPlanificador
