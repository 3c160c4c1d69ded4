#pragma once
// Rules of the fee invoices apart from their windows: the generation of one run of invoices
// (optionally in a fee remittance), the booking of a remittance's invoices as expenses of the
// communities they bill, and the remittances themselves. Each writing routine is one unit (a
// savepoint) that ends in one commit-retaining, unless the caller holds a unit of its own. The
// routines take the data module they work on, so a second workstation can be driven from a test.
#include "ComunContabilidad.h"
#include "GrabacionFila.h"
#include "Money.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class Tdm;
extern Tdm* dm;

using ErrorHonorarios = ErrorContabilidad;

namespace TextosHonorarios {
inline constexpr const char* kFechasRemesa = "Debe indicar una fecha de emision y de cargo correctas";
inline constexpr const char* kNombreRemesa = "Debe indicar el nombre de la remesa";
inline constexpr const char* kFechaFactura = "Debe indicar una fecha de facturación valida";
inline constexpr const char* kConcepto = "Debe indicar el texto del concepto";
inline constexpr const char* kSinMarcas = "Debe seleccionar alguna comunidad";
inline constexpr const char* kSinRegistros = "No existen registros para esta consulta.";
inline constexpr const char* kGenerando = "Generando registro: ";
inline constexpr const char* kTituloAlta = "Generación remesa honorarios";
inline constexpr const char* kConceptoInicial = "HONORARIOS";
inline constexpr const char* kPorcentaje =
    "El porcentaje de %1 debe ser un número entre 0 y 100 con dos decimales como mucho, por ejemplo 21, 21,5 o 21%";
inline constexpr const char* kCampoIva = "IVA";
inline constexpr const char* kCampoIrpf = "IRPF";
inline constexpr const char* kOtroPuestoGenerando =
    "Otro puesto está generando las facturas de honorarios de esta comunidad; inténtelo cuando termine";
inline constexpr const char* kComunidadesOcupadas =
    "Otro puesto está generando las facturas de honorarios de las siguientes comunidades, que no se han "
    "facturado; inténtelo cuando termine:";
// Booking.
inline constexpr const char* kTituloGastos = "Generar las facturas de gastos a la comunidad";
inline constexpr const char* kSinDescripcion = "Debe indicar la descripción";
inline constexpr const char* kSinCuenta = "Debe indicar la cuenta contable";
inline constexpr const char* kSinFecha = "Debe indicar la fecha de la factura";
inline constexpr const char* kFechaPago = "La fecha de pago debe ser igual o posterior a la fecha de alta";
inline constexpr const char* kCuentaNoExiste = "La cuenta no está dada de alta";
inline constexpr const char* kProveedorNoExiste = "El proveedor no existe";
inline constexpr const char* kYaAplicada = "En esta remesa ya se ha realizado la generación de facturas ";
inline constexpr const char* kRemesaNoExiste = "La remesa ya no existe: ha sido eliminada en otro puesto";
inline constexpr const char* kOtroPuesto =
    "Otro puesto está trabajando con esta remesa en este momento; inténtelo de nuevo cuando termine";
inline constexpr const char* kCerradas =
    "La fecha es incorrecta, existe una liquidación de ejercicio cerrada con fecha posterior en: ";
inline constexpr const char* kHecho = "Las facturas se han generado correctamente";
inline constexpr const char* kError = "Se ha producido un error: ";
inline constexpr const char* kCancelado = "El proceso se ha cancelado; no se ha grabado nada";
// Remittances.
inline constexpr const char* kFechaInvalida = "Fecha de grabación inválida";
inline constexpr const char* kFechasHecho = "El proceso ha finalizado correctamente";
inline constexpr const char* kFechasError = "El proceso no se ha podido realizar";
}

// Called with the running count before each invoice; false cancels the run (nothing is kept).
using AvanceHonorarios = std::function<bool(int)>;

// ---- Generation -------------------------------------------------------------------------

struct DatosGeneracion {
    QDate fecha;                 // invoice date
    QString fechaTexto;          // the date as its edit shows it (empty: dd/MM/yyyy)
    QString concepto;            // the line text
    Money porcentajeIva, porcentajeIrpf;
    bool remesa = false;         // "Generar remesa bancaria asociada"
    QString nombreRemesa;
    QDate emision, cargo;
    QVector<int> comunidades;    // the marked communities' codes
};

// The checks of "Iniciar" in their order, the first failure thrown (ErrorHonorarios): the
// remittance's dates (today or later) and name, the invoice date, the line text, and at least
// one marked community.
void ComprobarGeneracion(const DatosGeneracion& d, const QDate& hoy = QDate::currentDate());

// The invoice number of a date: DAME_NUMFACTURA_HONORARIO for its year, five digits. Drawn in
// the caller's transaction; another workstation holding the year's counter is waited for.
QString NumeroFacturaHonorario(const QDate& fecha, Tdm& m = *dm);

// VAT or IRPF of a base: base x % / 100, to the cent (halves away from zero).
Money ImporteLinea(Money base, Money porcentaje);

// A percentage typed in the generation window: a number from 0 to 100 with at most two
// decimals, with the region's decimal mark (or a point) and an optional "%" after it: "21",
// "21,5", "21%". Anything else (empty, words, a negative) is refused with kPorcentaje naming
// `campo` (kCampoIva, kCampoIrpf).
Money PorcentajeHonorario(const QString& texto, const char* campo);

// The list of communities that a run left because another workstation's run held them, as
// the user is told: kComunidadesOcupadas, then one line "code - name" each.
QString TextoComunidadesOcupadas(const QStringList& comunidades);

// The run: the checks above, then in one unit the remittance (when ticked), and for each
// marked community that exists, in code order, one invoice with one line. Returns the count of
// invoices, or 0 when none of the marked communities exists (kSinRegistros is thrown with
// tmConfirmacion then, nothing written). An error rolls everything back and names the
// community. Returns the remittance number through `remesa` (0: none).
// One run per community at a time: before anything is written the run takes each community's
// row of HONORARIO_GENERACION for its unit. A community whose row another workstation's run
// holds is left at once, never waited for: listed ("code - name") in `ocupadas`; when every
// community is held nothing is written and the run is refused (kOtroPuestoGenerando for one
// community, TextoComunidadesOcupadas for several).
int GenerarHonorarios(const DatosGeneracion& d, Tdm& m = *dm, const AvanceHonorarios& avance = {},
                      int* remesa = nullptr, const QDate& hoy = QDate::currentDate(),
                      QStringList* ocupadas = nullptr);

// The last VAT and IRPF percentages typed, as typed, in <carpeta>/honorarios.ini (empty when
// none is kept).
inline constexpr const char* kFicheroHonorarios = "honorarios.ini";
struct PorcentajesHonorarios {
    QString iva, irpf;
};
PorcentajesHonorarios LeerPorcentajesHonorarios(const QString& carpeta);
void GuardarPorcentajesHonorarios(const QString& carpeta, const PorcentajesHonorarios& p);

// ---- Booking of a remittance as expenses ------------------------------------------------

struct DatosAplicacion {
    int remesa = 0;
    QString descripcion;
    QString cuenta;          // ledger account
    QString proveedor;       // supplier name as typed in the combo (empty: none)
    QDate fechaAlta;
    bool pagar = true;       // "Aplicar automáticamente el pago a las facturas"
    QDate fechaPago;
};

// The checks of "Grabar" in their order (the first failure thrown): description, account,
// date, payment date not before the date; then the account must exist.
void ComprobarAplicacion(const DatosAplicacion& d, Tdm& m = *dm);

struct FacturaAplicable {
    int codigo = 0, comunidad = 0, cuentaCobro = 0;
    QString nombre, numero;
    Money importe;
    // The sums of its lines, and their highest percentages.
    Money base, iva, irpf, porcentajeIva, porcentajeIrpf;
};
// The remittance's invoices that are booked: EUROIMPORTE above 0 and the community's collection
// account an existing account row; in invoice order.
QVector<FacturaAplicable> FacturasAplicables(int remesa, Tdm& m = *dm);

// Books the invoices above as expenses, paid through DARCOBROGASTO when asked, and marks the
// remittance booked: one unit, one commit at the end; an error books nothing. The remittance
// row is locked and its mark read again inside the unit (kYaAplicada when already booked). A
// supplier name that matches none is refused. Every expense passes the checks of the expense
// rules first (the first failure is thrown, naming its community); then the closed-period
// guard takes every community's writer mark at once, and a date on or before a closed
// settlement of any of them is refused naming them; then the expense rules save each expense
// as one batch (LoteGastos: its file number from the community's counter inside the unit),
// paid through DARCOBROGASTO. Returns the count booked.
int AplicarRemesaHonorarios(const DatosAplicacion& d, Tdm& m = *dm, const AvanceHonorarios& avance = {});

// ---- Remittances ------------------------------------------------------------------------

// The remittance's row (HONORARIO_REMESA, key REMESA) as it is now; empty when there is none.
FilaLeida LeerRemesaHonorarios(int remesa, Tdm& m = *dm);
// Deletes the remittance as it was read and frees its invoices (REMESA empty), in one unit with
// its commit. Changed or deleted at another workstation since: ErrorBD (esCambiadoEnOtroPuesto)
// and nothing done.
void EliminarRemesaHonorarios(const FilaLeida& leida, Tdm& m = *dm);
// Takes one invoice out of its remittance.
void QuitarFacturaRemesa(int factura, Tdm& m = *dm);
// New issue and charge dates of a remittance as it was read (both must be dates:
// kFechaInvalida). Its dates changed or the remittance deleted at another workstation since:
// ErrorBD (esCambiadoEnOtroPuesto) and nothing written; the same dates write nothing.
void GrabarFechasRemesaHonorarios(const FilaLeida& leida, const QDate& emision, const QDate& cargo, Tdm& m = *dm);
