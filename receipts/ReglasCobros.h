#pragma once
// Rules of the money that comes in: a payment by hand of a receipt or of an expense, the excess
// of a receipt payment turned into a payment on account, the payments on account of the file
// window, and the bank return costs of a receipt.
// Each action is one unit (a savepoint) that ends in one commit-retaining, unless the caller
// holds a unit of its own (then the caller's commit covers it). The routines take the data
// module they work on, so a second workstation can be driven from a test.
#include "FormatoRegion.h"
#include "Money.h"
#include <QDate>
#include <QString>
#include <functional>
#include <stdexcept>

class Tdm;
extern Tdm* dm;

namespace TextosCobros {
inline constexpr const char* kTitulo = "Dar Cobro";
inline constexpr const char* kSinPermiso = "No tiene permisos de usuario para dar pagos";
inline constexpr const char* kAnteriorAlta = "La fecha de pago no puede ser anterior a la fecha de alta \r\nde la factura";
inline constexpr const char* kAnteriorEmision =
    "La fecha de pago no puede ser anterior a la fecha de emisión \r\ndel recibo";
inline constexpr const char* kSinImporte = "Debe indicar el importe a pagar";
inline constexpr const char* kNegativo = "El importe a pagar debe ser mayor que cero";
inline constexpr const char* kSignoGasto = "El importe a pagar debe tener el mismo signo que el importe pendiente";
inline constexpr const char* kCerrada =
    "La fecha es incorrecta, existe una liquidación de ejercicio \r\ncerrada con fecha posterior.";
inline constexpr const char* kMayorPendiente = "El importe a pagar no puede ser mayor que el importe pendiente";
inline constexpr const char* kYaPagado = "El recibo ya está pagado: no tiene importe pendiente";
inline constexpr const char* kGastoPagado = "El gasto ya está pagado: no tiene importe pendiente";
inline constexpr const char* kOtroPuesto =
    "Otro puesto está cobrando este recibo en este momento; inténtelo de nuevo cuando termine";
inline constexpr const char* kOtroPuestoGasto =
    "Otro puesto está pagando esta factura en este momento; inténtelo de nuevo cuando termine";
inline constexpr const char* kFechaInvalida = "Fecha de grabación inválida";
inline constexpr const char* kFechaAltaInvalida = "Fecha invalida, pulsa escape para deshacer los cambios";
inline constexpr const char* kCobroManual = "Cobro manual";
// Excess window.
inline constexpr const char* kTituloExceso = "Entregas automáticas";
inline constexpr const char* kAtencionExceso = "Atención: Está dando un pago por importe superior a la deuda del recibo.";
inline constexpr const char* kPreguntaExceso = "¿Desea que el importe sobrante se grabe como una entrega a cuenta?";
inline constexpr const char* kEntregaGrabada = "Entrega grabada correctamente";
inline constexpr const char* kErrorEntrega = "Ha ocurrido un error ";
inline constexpr const char* kExcesoCancelado =
    "El proceso ha sido cancelado por el usuario, no se ha aplicado \r\nel pago al recibo";
inline constexpr const char* kComentarioEntrega = "ENTREGA A CUENTA";
inline constexpr const char* kCuentaNoExiste = "La cuenta no está dada de alta";
// The return costs' text that is no amount.
inline constexpr const char* kImporteNoValido = FormatoRegion::Textos::kImporteIlegible;
// Payments on account file.
inline constexpr const char* kSinCliente = "Debe indicar el cliente que hace la entrega";
inline constexpr const char* kSinPropiedad = "Debe indicar la propiedad";
inline constexpr const char* kSinComentario = "Debe indicar un comentario para la entrega";
inline constexpr const char* kSinImporteEntrega = "Debe indicar el importe de la entrega";
inline constexpr const char* kEntregaNegativa = "El importe de la entrega a cuenta debe ser positivo";
inline constexpr const char* kSinCuentaContable = "Debe indicar la cuenta contable";
inline constexpr const char* kSinCuentaBancaria = "Debe indicar la cuenta bancaria de la comunidad";
inline constexpr const char* kEntregaEnCierre =
    "No se puede modificar la entrega a cuenta porque está incluida en un cierre de ejercicio, debe eliminar "
    "previamente el cierre de ejercicio";
inline constexpr const char* kEntregaCompensada =
    "Esta entrega a cuenta no se puede eliminar porque tiene \r\nrecibos compensados";
// Bank return.
inline constexpr const char* kTituloDevolucion = "Devolución del recibo";
inline constexpr const char* kConceptoDevolucion = "GASTOS DE DEVOLUCION";
inline constexpr const char* kDevolucionAnterior =
    "La fecha de devolución no puede ser anterior a la fecha de emisión del recibo";
inline constexpr const char* kSinImporteDevolucion = "Debe indicar el importe de la devolución";
inline constexpr const char* kSinDescripcion = "Debe indicar la descripción del documento";
inline constexpr const char* kPagarGasto = "¿Desea dar el gasto como pagado?";
}

// The concept code of the return-costs line that SPGASTO_DEVOLUCION writes (above every code a
// community's concepts can take), by which the line is found again to remove the costs.
inline constexpr int kConceptoGastoDevolucion = 100000;

// The field a refusal sends the focus to.
enum class FocoCobro { Ninguno, Importe, Fecha, Cuenta, Cliente, Propiedad, Comentario, Descripcion, FechaAlta };

// A refusal with the text the user sees, its kind (TipoMensaje) and the field to focus.
class ErrorCobro : public std::runtime_error {
public:
    ErrorCobro(const QString& texto, int tipo, FocoCobro foco = FocoCobro::Ninguno)
        : std::runtime_error(texto.toStdString()), texto_(texto), tipo_(tipo), foco_(foco) {}
    const QString& texto() const { return texto_; }
    int tipo() const { return tipo_; }
    FocoCobro foco() const { return foco_; }

private:
    QString texto_;
    int tipo_;
    FocoCobro foco_;
};

// ---- Payment by hand -----------------------------------------------------------------------

// One payment: of a receipt (recibo > 0) or of an expense (gasto > 0).
struct PeticionCobro {
    int recibo = 0;
    int gasto = 0;
    int comunidad = 0;
    int cliente = 0;
    int cuenta = 0;     // COMUN_CUENTASCLIENTE.CODIGO
    QDate fecha;
    Money importe;
};

// Pending amount: DAMEDATOS (receipt) / DAMEDATOSGASTOS (expense).
Money PendienteRecibo(int recibo, Tdm& m = *dm);
Money PendienteGasto(int gasto, Tdm& m = *dm);

// The checks of "&Dar Cobro" in their order (permission, date, amount, closed period, and for an
// expense its pending amount); throws ErrorCobro. Reads only.
void ComprobarCobro(const PeticionCobro& p, Tdm& m = *dm);

// The excess window: given the receipt's debt read inside the unit, it records the payment and
// the payment on account (GrabarEntregaAutomatica) and answers true, or answers false when the
// user cancels.
using AtenderExceso = std::function<bool(const Money& deuda)>;

// "&Dar Cobro": the checks, then one unit: the receipt (or expense) row locked and its pending
// amount read again; a receipt payment above that amount goes to `exceso`, otherwise DARCOBRO
// and its history line (DARCOBROGASTO for an expense); one commit at the end. True when a
// payment was recorded; false when the excess window was cancelled (nothing written).
// Throws ErrorCobro for a refusal (also "already paid" and "another workstation is paying it")
// and ErrorBD for a database error; nothing of the unit stays then.
bool DarCobro(const PeticionCobro& p, const AtenderExceso& exceso, Tdm& m = *dm);

// ---- Excess as a payment on account --------------------------------------------------------

// The proposed ledger account: the highest CUENTACONTA among the community's payments on account.
QString ProponerCuentaEntrega(int comunidad, Tdm& m = *dm);
// True when the ledger account exists in CONTA_CUENTAS.
bool ExisteCuentaContable(const QString& cuenta, Tdm& m = *dm);
// The receipt's highest property among its lines.
int DamePropiedadRecibo(int recibo, Tdm& m = *dm);

// Pays the receipt's debt and records the rest of `importeTotal` as a payment on account of the
// owner (key from CODCOMPENSACIONES); returns its code. One unit; commits unless the caller holds
// a unit (the payment window does). An empty ledger account is refused.
int GrabarEntregaAutomatica(int recibo, int cliente, int comunidad, int cuenta, const QDate& fecha,
                            const Money& importeTotal, const QString& cuentaContable, Tdm& m = *dm);

// ---- Payments on account file --------------------------------------------------------------

struct DatosEntrega {
    QString fechaTexto;     // as typed
    int propietario = 0;
    int propiedad = 0;
    QString comentario;
    Money importe;
    bool importeVacio = false;
    QString cuentaContable;
    bool nueva = false;
    int comunidad = 0;
    bool cuentaBancariaVisible = true;
    int cuentaBancaria = 0;
};
// TfrmEntregas.valida then valida2; throws ErrorCobro.
void ValidarEntrega(const DatosEntrega& d, Tdm& m = *dm);
void ValidarCuentaBancariaEntrega(const DatosEntrega& d);
// Saves a payment on account (codigo 0: a new one, key from GEN_COMPENSACIONES_ID, balance
// equal to its amount by the table's trigger; otherwise its data are modified); the date is cut
// to a whole day. The checks first; one unit with one commit. Returns its code.
int GrabarEntrega(const DatosEntrega& d, int codigo, Tdm& m = *dm);
// The guards of "Borrar" (closed settlement, applications); throws ErrorCobro.
void ComprobarBorrarEntrega(int entrega, int comunidad, Tdm& m = *dm);
// Deletes a payment on account and recalculates its bank account, as one unit with one commit.
void BorrarEntrega(int entrega, int comunidad, Tdm& m = *dm);

// ---- Bank return costs ---------------------------------------------------------------------

struct DatosDevolucion {
    int recibo = 0;
    int comunidad = 0;
    int cuentaCobro = 0;
    QDate fechaEmision;
    QString fechaTexto;         // return date as typed ("dd/MM/yyyy")
    QString motivo;
    QString cuentaContable;
    Money importe;
    bool importeLeido = true;   // false: the amount's text is no amount (refused, never taken as 0)
    bool grabarGasto = false;   // "Grabar el gasto tambien en la comunidad"
    QString descripcion;
    QString factura;
    QDate fechaAlta;
    int propiedad = 0;
};
// TfrmDevolucion.valida; throws ErrorCobro (a missing ledger account empties the field: the
// refusal's focus is Cuenta).
void ValidarDevolucion(const DatosDevolucion& d, Tdm& m = *dm);

// The costs of "&Aceptar": SPGASTO_DEVOLUCION and, when asked, the community's expense with its
// document number (DameContadorDocumento for the two digits of its year) and, when `pagar`
// answers true, its payment (`pagar` gets the new expense's code and opens the payment window,
// which joins this unit). One unit; commits unless the caller holds one. Returns the expense's
// code, 0 when none. An amount of 0 or less writes nothing.
using PagarGasto = std::function<bool(int gasto)>;
int GrabarGastosDevolucion(const DatosDevolucion& d, const PagarGasto& pagar, Tdm& m = *dm);
