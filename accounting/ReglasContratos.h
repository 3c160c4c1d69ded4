#pragma once
// Rules of the service contracts of the communities, apart from their windows: the defaults,
// the checks of "Grabar" in their order, the save with the expiry reminder in the agenda
// (AGENDAX, one row per contract), the deletion, the browser's query with its filters and
// the expiry rule the browser colours by, and the contract's attachment folder.
#include "ComunContabilidad.h"
#include "GrabacionFila.h"
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVector>
#include <utility>

class Tdm;
extern Tdm* dm;

using ErrorContrato = ErrorContabilidad;

namespace TextosContratos {
inline constexpr const char* kTitulo = "Gestión de contratos";
inline constexpr const char* kSinProveedor = "Debe indicar el proveedor";
inline constexpr const char* kSinServicio = "Debe indicar el tipo de servicio";
inline constexpr const char* kSinTitulo = "Debe indicar la descripción del contrato";
inline constexpr const char* kSinAlta = "Debe indicar la fecha de alta";
inline constexpr const char* kSinVencimiento = "Debe indicar la fecha de vencimiento";
inline constexpr const char* kCaptionAviso = "Contrato a punto de vencer, Comunidad : ";
inline constexpr const char* kEliminar = "¿Está seguro de eliminar el contrato actual? ";
inline constexpr const char* kTituloListado = "Fichero de contratos";
inline constexpr const char* kCabeceraListado = " GESTION DE CONTRATOS DE LAS COMUNIDADES";
inline constexpr const char* kTodas = "Todas";
inline constexpr const char* kGrafico = "Número de contratos por proveedor";
}

// The colour value written into a reminder: no label colour.
inline constexpr int kSinColorAgenda = 536870912;

struct DatosContrato {
    int codigo = 0;          // 0: new (its code from COD_CONTRATOS on save)
    int comunidad = 0;
    int proveedor = 0;
    int tipoServicio = 0;
    QString titulo;
    QString poliza;
    QDate fechaAlta, fechaVencimiento, fechaPreAviso;   // a null or "below 100" date is empty
    QString descripcion;     // rich text, as HTML
    // The stored row as read (LeerContrato, or the last save): a save writes over it only while
    // the row still holds it (ErrorBD esCambiadoEnOtroPuesto otherwise, nothing written).
    FilaLeida leida;
};

// A new contract of the community: starts today, expires 360 days later, no pre-notice yet.
DatosContrato NuevoContrato(int comunidad, const QDate& hoy = QDate::currentDate());
// Leaving the expiry date: an empty pre-notice becomes the expiry minus 30 days.
QDate PreAvisoAlSalirVencimiento(const QDate& preAviso, const QDate& vencimiento);
// The checks of "Grabar" in their order (warnings); the field is the column. Throws ErrorContrato.
void ComprobarContrato(const DatosContrato& d);
// Saves the contract (dates as whole days) and its reminder in one unit with its commit
// (unless the caller holds a unit). The reminder: nothing without a pre-notice date (an
// existing reminder stays as it is); inserted when the contract has none; otherwise every row
// of the contract whose start differs from the pre-notice date at 09:36 is moved to it. The
// reminder carries the user who saved. Returns the contract's code.
int GrabarContrato(DatosContrato& d, const QString& usuario, Tdm& m = *dm);
// The contract as stored. Throws ErrorContrato when it no longer exists.
DatosContrato LeerContrato(int codigo, Tdm& m = *dm);
// Deletes the contract as it was read; its reminder goes with it. Commits (unless the caller
// holds a unit). Changed or deleted elsewhere since: ErrorBD (esCambiadoEnOtroPuesto).
void EliminarContrato(const FilaLeida& leida, Tdm& m = *dm);
// The same on the contract as it is now.
void EliminarContrato(int codigo, Tdm& m = *dm);

// The pre-notice date at 09:36, the reminder's start.
QDateTime InicioAviso(const QDate& preAviso);

// The browser's filters.
enum class EstadoContrato { Todos, EnVigor, Vencidos };
struct FiltroContratos {
    QString desdeComunidad, hastaComunidad;
    QString desdeProveedor, hastaProveedor;
    QDate venceAntes;        // empty: no bound
    int tipoServicio = 0;    // 0: "Todas"
    EstadoContrato estado = EstadoContrato::Todos;
    QString poliza;
};
// The list (CODIGO, CODCOMUNIDAD, FECHA_PRE_AVISO, COMUNIDAD_NOMBRE, NUMERO_POLIZA,
// TIPO_SERVICIO, PROVEEDOR, FECHA_ALTA, FECHA_VENCIMIENTO, TITULO) of active communities,
// soonest expiry first; or, with `porProveedor`, the count of those contracts per supplier
// name (PROVEEDOR, NUMERO). Every value is a parameter the caller binds.
struct ConsultaContratos {
    QString sql;
    QList<QPair<QString, QVariant>> parametros;
};
ConsultaContratos ConsultaListadoContratos(const FiltroContratos& f, bool porProveedor = false,
                                           const QDate& hoy = QDate::currentDate());
// Expired: the expiry day is before today (whole days). The "Vencidos" state and the red
// rows of the browser follow this one rule.
bool ContratoVencido(const QDate& vencimiento, const QDate& hoy = QDate::currentDate());

// <CarpetaDocumentos>/ARCHIVOS/CONTRATOS/<community>-<contract>, each code padded with "0"
// to at least 4 digits and never cut.
QString CarpetaContrato(int comunidad, int codigo);
