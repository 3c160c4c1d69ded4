#pragma once
// The meetings listing's filter and the agenda-item dialog's rule, outside their windows.
#include "GrabacionFila.h"
#include <QDate>
#include <QString>
#include <optional>

namespace TextosListadoAsambleas {
inline constexpr const char* kEliminar = "¿Está seguro de eliminar la convocatoria actual? ";
inline constexpr const char* kSinSeleccion = "Debe seleccionar previamente una convocatoria ";
inline constexpr const char* kDuplicar = "¿Está seguro de crear una nueva convocatoria a partir de la actual? ";
inline constexpr const char* kDuplicada = "Se ha creado una nueva convocatoria ";
inline constexpr const char* kPuntoVacio = "Debe indicar la descripción del punto del orden del dia";
inline constexpr const char* kGrabarAntes = "Debe grabar los cambios antes de añadir los puntos del orden del dia";
inline constexpr const char* kCrearAntes = "Debe crear una comvocatoria antes de añadir los puntos del orden del dia";
}

namespace ReglasListadoAsambleas {

inline constexpr const char* kSelect =
    "select C.NOMBRE, A.FECHA, A.HORA1, A.HORA2, A.TIPO, A.LUGAR, A.CODIGO, A.CODCOMUNIDAD "
    "from ASAMBLEA A join COMUNIDAD C on C.CODIGO = A.CODCOMUNIDAD "
    "where C.NOMBRE between :DESDE and :HASTA and A.FECHA between :FDESDE and :FHASTA "
    "and (cast(:TIPO as varchar(14)) = 'TODOS' or A.TIPO = :TIPO) order by A.FECHA desc, A.CODIGO desc";

// The bounds of the community names: the lower padded with blanks to 40, the upper with "Ú"
// (every name that starts with the text); the same text in both selects exactly that name.
struct Limites {
    QString desde, hasta;
};
Limites LimitesNombre(const QString& desde, const QString& hasta);
// Empty dates become 1 January 1950 and 1 January 9000.
QDate FechaDesde(const QDate& d);
QDate FechaHasta(const QDate& d);

// An item's wording: refused (the message) when only blanks.
std::optional<QString> ComprobarPunto(const QString& texto);
// True while the meeting is stored.
bool ExisteAsamblea(int comunidad, int asamblea);
// The item as stored (ASAMBLEA_VOTACIONES); empty when it no longer exists.
FilaLeida LeerPunto(int comunidad, int asamblea, int punto);
// Rewrites the wording of the item as it was read, committed. Changed or deleted elsewhere
// since: ErrorBD (esCambiadoEnOtroPuesto) and nothing written.
void EditarPunto(const FilaLeida& leido, const QString& texto);
// Deletes the meeting as it was read (a row of the listing: its items, attendance, votes and
// debtors go with it), committed. Changed or deleted elsewhere since: ErrorBD
// (esCambiadoEnOtroPuesto) and nothing deleted.
void EliminarAsamblea(const FilaLeida& leida);

}  // namespace ReglasListadoAsambleas
