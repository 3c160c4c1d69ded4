#pragma once
// The agenda's settings: the lists of working hours and the check of a start before an end,
// and the SQL of the settings row and of the visit types.
#include <QString>
#include <QStringList>
#include <optional>

namespace ReglasAgenda {

inline constexpr const char* kHoraInicioPosterior = "La hora de inicio debe ser anterior a la hora fin";

// Quarter hours from "06:00" to "23:45", then "24:00" (start) or "23:59" (end): 73 each.
QStringList HorasInicio();
QStringList HorasFin();

// The start must come before the end, compared as times of the day ("24:00" is midnight at
// the end, so "24:00"/"23:59" is refused as the lists' places say). A value that is not an
// "hh:mm" time never passes. Empty when they pass.
std::optional<QString> ComprobarHoras(const QString& inicio, const QString& fin);

}  // namespace ReglasAgenda

namespace SqlAgenda {
inline constexpr const char* kConfiguracion =
    "select CODIGO, LUNES, MARTES, MIERCOLES, JUEVES, VIERNES, SABADO, DOMINGO, HORAINICIO, HORAFIN, "
    "INTERVALO_CITAS, INTERVALO from AGENDA_CONFIGURACION order by CODIGO";
inline constexpr const char* kModificarConfiguracion =
    "update AGENDA_CONFIGURACION set LUNES = :LUNES, MARTES = :MARTES, MIERCOLES = :MIERCOLES, "
    "JUEVES = :JUEVES, VIERNES = :VIERNES, SABADO = :SABADO, DOMINGO = :DOMINGO, HORAINICIO = :HORAINICIO, "
    "HORAFIN = :HORAFIN, INTERVALO_CITAS = :INTERVALO_CITAS, INTERVALO = :INTERVALO where CODIGO = :OLD_CODIGO";

inline constexpr const char* kTiposVisitas = "select CODIGO, DESCRIPCION from TIPOS_VISITAS order by DESCRIPCION";
inline constexpr const char* kInsertarTipoVisita =
    "insert into TIPOS_VISITAS (CODIGO, DESCRIPCION) values (:CODIGO, :DESCRIPCION)";
inline constexpr const char* kModificarTipoVisita =
    "update TIPOS_VISITAS set DESCRIPCION = :DESCRIPCION where CODIGO = :OLD_CODIGO";
inline constexpr const char* kBorrarTipoVisita = "delete from TIPOS_VISITAS where CODIGO = :OLD_CODIGO";
inline constexpr const char* kProcedimientoTipoVisita = "CODTIPOVISITA";
}  // namespace SqlAgenda
