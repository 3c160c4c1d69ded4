#pragma once
// The quota actions of the community file: the quotas of the properties computed again after
// the division, the owners or the amounts changed, and "Cargar tabla de Importes" with its
// check for negative quotas. Rules only; the window lends its save and its method.
#include <QString>
#include <functional>

namespace TextosCuotasComunidad {
inline constexpr const char* kSinDivision = "Antes de asignar los importes debe realizar la división de la \r\ncomunidad";
inline constexpr const char* kCuotaNegativa =
    "Existe un error grave en las asignaciones de las cuotas a \r\npagar, el importe de los recibos no puede ser "
    "menor de 0 , \r\ncorrija dicho error antes de continuar.";
// The way out of the correction loop.
inline constexpr const char* kVolverAbrir =
    "¿Desea abrir otra vez la tabla de importes para corregir las cuotas negativas?\r\n(No: las cuotas quedan "
    "como están)";
inline constexpr const char* kSinPropiedad = "Debe realizar la división de la comunidad y asignar los \r\npropietarios";
inline constexpr const char* kSinPresupuesto = "Esta comunidad no tiene ningún presupuesto cargado";
}  // namespace TextosCuotasComunidad

namespace CuotasComunidad {
int NumeroPropiedades(int comunidad);
// "SELECT COUNT(*) FROM INMUEBLES WHERE CODCOMUNIDAD =:CODIGO AND EUROIMPORTE < 0 "
int CuotasNegativas(int comunidad);
// GRABA_CUOTA, and with `total` SPRELLENA_TOTAL after it, as one unit with one commit-retaining.
void Recalcular(int comunidad, bool total);
// "Cargar tabla de Importes": the permission, the save first (`grabarAntes`, false stops), the
// division, the amounts window of the method ("IMPORTE MANUAL": the quota table, otherwise the
// real expenses), the quotas computed again; while a quota stays negative the error is shown
// and the user chooses between opening the amounts again and leaving. True when the quotas
// were computed and none is negative.
bool CargarTablaImportes(int comunidad, const std::function<bool()>& grabarAntes,
                         const std::function<QString()>& metodo);
}  // namespace CuotasComunidad
