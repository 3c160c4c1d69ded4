#pragma once
// Direct-debit remittances of a community: the SEPA file of a batch or of returned receipts
// (which receipts, the banks' BIC, the file written all or nothing), applying a batch's
// collections, its charge date, the presenter of the file and the send marks. Every routine
// works on the given data module (dm by default) and lets database errors (ErrorBD) reach the
// caller; refusals the user can act upon are ErrorDomiciliados with the text to show.
#include "ErrorBD.h"
#include "ErrorRegla.h"
#include "ReglasSepa.h"
#include "moduloDatos.h"
#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <stdexcept>

namespace TextosDomiciliados {
inline constexpr const char* kSinTransacciones =
    "No hay ningún recibo pendiente que enviar al banco: no se ha generado el fichero.";
inline constexpr const char* kGenerado = "El fichero se ha generado en ";
inline constexpr const char* kCobrosDevueltos =
    "Se han aplicado los cobros a los recibos incluidos en el fichero \r\nde devoluciones";
inline constexpr const char* kReenviado = "Reenviado al banco por devolución";
inline constexpr const char* kCobroDevuelto = "Cobro recibo devuelto,Fecha Cargo: ";
inline constexpr const char* kGenerando = "Generando...: ";
inline constexpr const char* kYaAplicada = "La remesa ya ha sido aplicada";
inline constexpr const char* kCerrada =
    "La fecha es incorrecta, existe una liquidación de ejercicio \r\ncerrada con fecha posterior.";
inline constexpr const char* kConfirmarPagos =
    "¿Está seguro de aplicar los cobros a los recibos domiciliados de esta \r\nremesa?";
inline constexpr const char* kPagosAplicados = "Se han aplicado los cobros al fichero de domiciliados";
inline constexpr const char* kSaltados = "\r\nRecibos que ya estaban pagados y no se han vuelto a cobrar: %1";
inline constexpr const char* kRemesaOcupada =
    "Otro puesto está aplicando o modificando esta remesa; inténtelo de nuevo";
inline constexpr const char* kRemesaNoExiste = "La remesa ya no existe";
inline constexpr const char* kPagado = "Este recibo está pagado, no se a enviará al banco";
inline constexpr const char* kOtroPuesto =
    "Otro puesto de trabajo está trabajando con estos recibos en este momento. Espere unos segundos y "
    "vuelva a intentarlo.";
inline constexpr const char* kSinMandato =
    "No se ha generado el fichero: el recibo de la propiedad %1 de %2 (%3) no tiene referencia de mandato. "
    "Grabe la cuenta de domiciliación de la propiedad para que reciba su referencia y vuelva a generarlo.";
inline constexpr const char* kCancelado = "Se ha cancelado la generación del fichero: no se ha grabado nada.";
// Charge date dialog.
inline constexpr const char* kFechaInvalida = "Fecha de grabación inválida";
inline constexpr const char* kConfirmarFecha = "¿Está seguro de grabar los datos?";
inline constexpr const char* kFechaGrabada = "El proceso ha finalizado correctamente";
inline constexpr const char* kFechaNoGrabada = "El proceso no se ha podido realizar";
// Presenter dialog.
inline constexpr const char* kSinCif = "Debe indicar el CIF del presentador";
inline constexpr const char* kSinNombre = "Debe indicar el NOMBRE del presentador";
inline constexpr const char* kSinSufijo = "Debe indicar el SUFIJO del presentador";
inline constexpr const char* kSinConcepto = "Debe indicar el texto del concepto";
}

class ErrorDomiciliados : public ErrorRegla {
public:
    using ErrorRegla::ErrorRegla;
};

// ---- The SEPA file ---------------------------------------------------------------------------

enum class VarianteSepa {
    Remesa,              // the pending receipts of one batch (marked ones once it is applied)
    DevueltosComunidad,  // returned receipts of a community marked to send
    DevueltosRemesa,     // returned receipts of one batch marked to send
};

struct PeticionSepa {
    VarianteSepa variante = VarianteSepa::Remesa;
    int comunidad = 0;          // DevueltosComunidad
    int remesa = 0;             // Remesa, DevueltosRemesa
    QList<int> marcados;        // returned variants: the receipts ticked "Enviar", in list order
    QList<int> listados;        // returned variants: every receipt the window lists (BIC check)
    QString concepto;
    QDate hoy = QDate::currentDate();
    QString moneda;             // currency text of the remittance information (RegionEmpresa)
    QChar decimal = ',';        // decimal separator of the program's number format
};

// The banks' BIC: the first bank without one among the collecting accounts of the file and the
// receipts the window lists (every receipt of the batch with a bank; every listed returned
// receipt, marked or not); nothing when all have one.
std::optional<QString> ComprobarBicBancos(const PeticionSepa& p, Tdm& m = *dm);
// The warning for that bank.
QString TextoBancoSinBic(const QString& banco);
// The chosen name with ".xml" appended unless it already ends so (in any case).
QString NombreFicheroSepa(const QString& elegido);

// The first bank without BIC of a document: a creditor's account first, then the debtors' in
// file order; nothing when every BIC is there.
std::optional<QString> BancoSinBic(const Sepa::DocumentoSepa& d);
// True when a direct-debit reference is empty or only zeros: no mandate to write.
bool MandatoVacio(const QString& referencia);
// What the bank would refuse, checked on the whole document before anything is written or
// recorded: a bank without BIC (its warning) and a debit without mandate reference (kSinMandato
// naming the property, the owner and the community), as ErrorDomiciliados.
void ComprobarDocumentoSepa(const Sepa::DocumentoSepa& d);

// The document as it would be written now: presenter, blocks and their transactions with the
// remittance information.
Sepa::DocumentoSepa CargarDocumentoSepa(const PeticionSepa& p, Tdm& m = *dm);

struct OpcionesGeneracion {
    // Called per receipt (position, count, name); false cancels: nothing is written.
    std::function<bool(int, int, const QString&)> progreso;
    // The commit that ends the work (commit-retaining of the shared transaction by default).
    std::function<void(Transaccion&)> confirmar;
};

// Writes the file for the request, all or nothing: a file with no transaction is refused
// (ErrorDomiciliados kSinTransacciones) and nothing changes; the returned variants record, in
// one savepoint with the receipts locked, the history lines and collections of every receipt
// written; the file is written beside its destination, normalised, renamed into place and
// the work committed (removed again when the commit fails). Any error leaves neither the file
// nor a collection. Returns the name of the file written.
QString GenerarFicheroSepa(const PeticionSepa& p, const QString& elegido, const OpcionesGeneracion& o = {},
                           Tdm& m = *dm);

// The collection of a receipt sent again: DARCOBRO of that amount on that date into `cuenta`,
// the collecting account the file credits (the receipt's own when 0), then its history line
// "Cobro recibo devuelto,Fecha Cargo: " + the date. No unit or commit of its own
// (GenerarFicheroSepa holds them).
void DarCobroAlRecibo(int recibo, const QDate& fecha, Money importe, int cuenta, Tdm& m = *dm);

// ---- Applying a batch ------------------------------------------------------------------------

// The refusals of "Pagos" in their order (permission, applied, closed settlement on or after
// the charge date: the frame's closed-period guard, on dm); nothing when it may go on.
std::optional<ErrorDomiciliados> ComprobarPagosRemesa(int remesa, Tdm& m = *dm);
// DARCOBRODOMI for the batch, then commit-retaining (unless a caller's unit is open); returns
// how many of the batch's direct-debited receipts were skipped because they owed nothing any
// more (paid at the desk). A batch applied meanwhile is ErrorDomiciliados kYaAplicada; one
// deleted meanwhile kRemesaNoExiste; the batch or one of its receipts held by another
// workstation (or a key another workstation's run is writing) kRemesaOcupada. Refused, nothing
// is applied.
int AplicarCobrosRemesa(int remesa, Tdm& m = *dm);
// The information after a batch's collections: kPagosAplicados, and the skipped receipts when
// there were any.
QString TextoPagosAplicados(int saltados);
// The refusal the user reads for a database error while a batch's collections are applied
// (the texts of AplicarCobrosRemesa), thrown as ErrorDomiciliados; returns when the error is
// none of those.
void RechazarAplicacion(const ErrorBD& e);

// ---- Charge date, send marks, presenter ------------------------------------------------------

// The batch's and its receipts' FECHACARGO, in one savepoint; commit-retaining unless a
// caller's unit is open. Any database error is ErrorDomiciliados kFechaNoGrabada, nothing
// written.
void CambiarFechaCargo(int remesa, const QDate& fecha, Tdm& m = *dm);

// Writes the receipt's send mark; a fully collected receipt is set back to "N" and the
// result is false (the caller shows kPagado).
bool GrabarMarcaEnvio(int recibo, bool enviar, Tdm& m = *dm);

struct DatosPresentador {
    QString nif, nombre, banco, sucursal, sufijo;
};
// The community's presenter, first filled from the company when its NIF is null.
DatosPresentador LeerPresentador(int comunidad, Tdm& m = *dm);
// The first missing value (CIF, name, suffix, concept, in that order) as its error text and
// field index 0-3.
std::optional<std::pair<int, QString>> ComprobarPresentador(const DatosPresentador& d, const QString& concepto);
void GrabarPresentador(int comunidad, const DatosPresentador& d, Tdm& m = *dm);

// The send marks of the listed receipts as the list shows them ("S" for those in
// `marcados`, "N" for the others), one update per receipt in one unit; commit-retaining.
void GrabarMarcas(const QList<int>& listados, const QList<int>& marcados, Tdm& m = *dm);
// The returned receipts a window lists: BANCO given, DEVUELTO "S", not cancelled; of the
// community (remesa 0) or of the batch; ordered by DEPARTAMENTO.
QString SqlDevueltos(bool deRemesa, bool soloMarcados = false);
