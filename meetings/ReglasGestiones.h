#pragma once
// Rules of the incidents of the communities, apart from their windows: the defaults, the checks
// of "Grabar" in their order, the save with its due warning in the agenda (AGENDAX), the tasks
// and follow-up lines with their checks, the deletion, the attachment folder, the list's query
// with its filters and counts, and the start year of the list.
#include "ErrorRegla.h"
#include "GrabacionFila.h"
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

class Tdm;
extern Tdm* dm;

using ErrorGestion = ErrorRegla;

namespace TextosGestiones {
inline constexpr const char* kSinComunidad = "Debe indicar la comunidad";
inline constexpr const char* kSinEntrada = "Debe indicar el tipo de entrada";
inline constexpr const char* kSinTipo = "Debe indicar el tipo de gestión";
inline constexpr const char* kSinFecha = "Debe indicar una fecha de alta correcta";
inline constexpr const char* kSinOrigen = "Debe indicar el origen de la gestión";
inline constexpr const char* kSinMotivo = "Debe indicar el motivo de la gestión";
inline constexpr const char* kGuardarAntes = "Debe guardar previamente los datos";
inline constexpr const char* kSinFechaTarea = "Debe indicar la fecha de la gestión";
inline constexpr const char* kSinEncargo = "Debe indicar la gestión a realizar";
inline constexpr const char* kSinFechaSeguimiento = "Debe indicar la fecha de seguimiento";
inline constexpr const char* kSinDescripcion = "Debe indicar la descripción del seguimiento";
inline constexpr const char* kCaptionAviso = "GESTIÓN a punto de vencer, ";
inline constexpr const char* kExpediente = " Expediente: ";
inline constexpr const char* kEliminar = "¿Está seguro de eliminar la gestión actual? ";
inline constexpr const char* kTodas = "Todas";
inline constexpr const char* kPendientes = "Pendientes";
inline constexpr const char* kRealizadas = "Realizadas";
inline constexpr const char* kSinRegistros = "No existen registros para esta consulta.";
inline constexpr const char* kSinProveedor = "Debe indicar el proveedor";
}

// The kinds of entry offered, in their order.
QStringList AccionesGestion();

// The colour value written into a warning: no label colour.
inline constexpr int kSinColorAvisoGestion = 536870912;

struct DatosGestion {
    int codigo = 0;          // 0: new (its code from COD_GESTION on save)
    int comunidad = 0;
    QDateTime inicio;        // "Fecha de entrada"
    QString origen, tel, movil, gestion, accion, expediente, usuario;
    int tipo = 0;
    int cliente = 0;         // 0: none
    QDate preAviso;          // a null or "below 100" date is empty
    QString realizado = "N";
    QString visibleZaguara = "N";
    // The stored row as read (LeerGestion, or the last save): a save writes over it only while
    // the row still holds it (ErrorBD esCambiadoEnOtroPuesto otherwise, nothing written).
    FilaLeida leida;
};

// A new incident of the community: entered now, pending, not shown in the portal.
DatosGestion NuevaGestionDatos(int comunidad, const QString& usuario,
                               const QDateTime& ahora = QDateTime::currentDateTime());
// The checks of "Grabar" in their order (warnings); the field is the column. Throws ErrorGestion.
void ComprobarGestion(const DatosGestion& d);
// Saves the incident and its due warning in one unit with its commit (unless the caller holds
// a unit). The warning: with a pre-warning date, inserted when the incident has none, otherwise
// every row of the incident rewritten; without one, any warning of the incident is deleted.
// The warning carries the user who saved. Returns the incident's code.
int GrabarGestion(DatosGestion& d, const QString& usuario, Tdm& m = *dm);
// The incident as stored. Throws ErrorGestion when it no longer exists.
DatosGestion LeerGestion(int comunidad, int codigo, Tdm& m = *dm);
// Deletes the incident as it was read; its tasks, follow-up lines and warning go with it, in
// one unit. Changed or deleted elsewhere since it was read: ErrorBD (esCambiadoEnOtroPuesto).
void EliminarGestion(const FilaLeida& leida, Tdm& m = *dm);
// The same on the incident as it is now.
void EliminarGestion(int comunidad, int codigo, Tdm& m = *dm);

// The warning's caption and message.
QString CaptionAviso(const QString& nombreComunidad);
QString MensajeAviso(const QString& origen, const QString& expediente);
// The pre-warning date at 09:36 (0.4 of a day), the warning's start.
QDateTime InicioAvisoGestion(const QDate& preAviso);

// A task of an incident.
struct DatosTarea {
    int codigo = 0;          // 0: new (SP_GEN_GESTIONES_DETALLE_ID)
    int gestion = 0, comunidad = 0;
    int proveedor = 0;       // 0: none
    QDate fecha;
    int notificacion = 0;    // 0: none
    QString encargo, informe;
    QString contrato = "N", realizado = "N";
    FilaLeida leida;         // the stored row as read, as DatosGestion's
};
DatosTarea NuevaTareaDatos(int gestion, int comunidad, const QDate& hoy = QDate::currentDate());
void ComprobarTarea(const DatosTarea& t);
int GrabarTarea(DatosTarea& t, Tdm& m = *dm);
DatosTarea LeerTarea(int codigo, Tdm& m = *dm);
// Deletes the task as read (ErrorBD esCambiadoEnOtroPuesto when changed elsewhere), or as it
// is now.
void EliminarTarea(const FilaLeida& leida, Tdm& m = *dm);
void EliminarTarea(int codigo, Tdm& m = *dm);

// A follow-up line of an incident.
struct DatosSeguimiento {
    int codigo = 0;          // 0: new (GEN_GESTIONES_SEGUIMIENTO_ID)
    int gestion = 0, comunidad = 0;
    QDate fecha;
    QString descripcion;     // at most 3000 characters are kept
    FilaLeida leida;         // the stored row as read, as DatosGestion's
};
void ComprobarSeguimiento(const DatosSeguimiento& s);
int GrabarSeguimiento(DatosSeguimiento& s, Tdm& m = *dm);
// Deletes the line as read (ErrorBD esCambiadoEnOtroPuesto when changed elsewhere), or as it
// is now.
void EliminarSeguimiento(const FilaLeida& leida, Tdm& m = *dm);
void EliminarSeguimiento(int codigo, Tdm& m = *dm);
// The lines still without the newer text get the first 3000 characters of the older one:
// one statement in one unit. Returns the number of lines changed.
int MigrarTextosSeguimiento(Tdm& m = *dm);

// The guard of the task commands: the incident must be saved and not being edited.
void ComprobarGestionGuardada(bool hayFila, bool editando);

// <CarpetaDocumentos>/ARCHIVOS/GESTIONES/<community>-<incident>, each code padded with "0" to
// at least 4 digits and never cut.
QString CarpetaGestion(int comunidad, int codigo);
// The list's filters.
enum class EstadoGestion { Todas, Pendientes, Realizadas };
struct FiltroGestiones {
    QString desdeComunidad, hastaComunidad;
    int anio = 0;            // from 1 January of it
    int proveedor = 0;       // 0: any
    QString accion;          // empty or "Todas": any
    int tipo = 0;            // 0: any
    QString origen, expediente;   // "contains", upper-cased
    EstadoGestion estado = EstadoGestion::Todas;
    QString usuario;         // empty: any
    bool inactivas = false;  // include inactive communities (printed listing)
};
enum class VistaGestiones { Lista, PorTipo, PorEntrada, Listado };
struct ConsultaGestiones {
    QString sql;
    QList<QPair<QString, QVariant>> parametros;
};
// Lista: CODIGO, CODCOMUNIDAD, INICIO_LLAMADA, NOMBRE, TIPO_GESTION, ACCION, USUARIO, EXPEDIENTE,
// FECHA_PRE_AVISO, REALIZADO, ORIGEN, TEL, MOVIL; newest code first. PorTipo / PorEntrada: ETIQUETA,
// NUMERO. Listado: the rows of the printed listing, ordered by community name and code
// descending. Incidents without a type row are never counted. Every value is a parameter.
ConsultaGestiones ConsultaListadoGestiones(const FiltroGestiones& f, VistaGestiones vista);
// The supplier listing: incidents with a task of the supplier in the same community (once per
// task), with NOMBRE and PROVEEDOR; "Pendientes" is REALIZADO other than 'S'.
ConsultaGestiones ConsultaGestionesProveedor(int proveedor, const QString& desde, const QString& hasta,
                                             EstadoGestion estado);
// The preview line of a row.
QString LineaOrigen(const QString& origen, const QString& motivo, bool conMotivo);
// The start year shown: a saved year before 1971 (or none) becomes last year.
int AnioInicialGestiones(int guardado, const QDate& hoy = QDate::currentDate());
// Whether a key typed in a lookup opens its list: a letter or a digit.
bool TeclaAbreLista(const QString& texto);
// The listing template of a state: "gestiones", "gestionesN", "gestionesS" (and with "P" for
// the supplier listing).
QString PlantillaListadoGestiones(EstadoGestion estado, bool porProveedor);
