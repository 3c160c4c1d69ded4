#pragma once
// The actions on one issued receipt, shared by every window that lists receipts (the receipts
// ledger of a community, the receipts of an owner, the receipts page of the owners file).
//
// The rules are plain functions over a `ReciboActual` (the list's current row, read again from
// the database) and need no window: each shows its refusals and questions through MostrarMensaje
// and calls the dialogs of the other receipt units through their Entradas. Every action that
// writes is one unit (a savepoint) with its history lines inside, and one commit-retaining at
// its end (left to the caller when the caller holds a unit of its own).
//
// `AccionesRecibo` is the small set of QActions and menus a window attaches: it asks the window
// for its current receipt and tells it to reopen on a receipt, or its payments list, afterwards.
#include "Money.h"
#include <QDate>
#include <QHash>
#include <QObject>
#include <QString>
#include <functional>

class QAction;
class QMenu;
class QToolBar;
class QWidget;
namespace Entradas { struct PaginaRecibosPropietario; }
class Tdm;
extern Tdm* dm;

namespace TextosAcciones {
inline constexpr const char* kAnulado = "No se puede dar el cobro al recibo porque está dado de baja";
inline constexpr const char* kDomiciliadoPago = "¿El recibo está domiciliado, está seguro de dar el pago  manualmente?";
inline constexpr const char* kDomiciliadoCobro = "¿El recibo está domiciliado, está seguro de dar el cobro  manualmente?";
inline constexpr const char* kSinDeuda = "Este registro no tiene deuda pendiente";
inline constexpr const char* kOfrecerSaldo =
    "¿Este propietario tiene saldo a favor en entregas a cuenta, \r\ndesea compensarlo con las entregas a cuenta?";
inline constexpr const char* kCompensado = "Se ha compensado el pago con el saldo de entregas a cuenta";
inline constexpr const char* kImporteCompensado = "\r\nImporte compensado: ";
inline constexpr const char* kNadaCompensado =
    "No se ha compensado nada: el recibo ya no tiene deuda pendiente o el propietario ya no tiene "
    "saldo en entregas a cuenta (otro puesto los ha usado)";
inline constexpr const char* kSigueDeuda = "Este recibo sigue teniendo deuda, ¿Desea dar el pago de la \r\ndeuda pendiente?";
inline constexpr const char* kNoCobrado = "Este registro no está cobrado";
inline constexpr const char* kEnCierre =
    "No es posible eliminar este pago, porque está incluido en una liquidación de \r\nejercicio, para eliminar el "
    "pago debe eliminar previamente la liquidación.";
inline constexpr const char* kPreguntaAnular = "¿Desea eliminar el cobro al recibo seleccionado?";
inline constexpr const char* kHistAnulacion = "Anulación Cobro ";
inline constexpr const char* kHistDevolucion = "Devolución recibo ";
inline constexpr const char* kYaDevuelto = "A este recibo ya se le ha aplicado la devolución";
inline constexpr const char* kNoDomiciliado = "Este recibo no está domiciliado";
inline constexpr const char* kDevolverNoCobrado = "No se puede aplicar la devolución porque no está cobrado";
inline constexpr const char* kGastosNoDevuelto =
    "No se puede añadir gastos de devolución porque el recibo no está devuelto";
inline constexpr const char* kGastosPagado =
    "No se puede añadir los gastos de devolución porque este recibo está pagado";
inline constexpr const char* kNoDevuelto = "Este recibo no está devuelto";
inline constexpr const char* kQuitarGastoPagado = "Para quitar los gastos de devolución debe quitar previamente el \r\npago";
inline constexpr const char* kPreguntaQuitarGasto = "¿Está seguro de quitar el gasto de devolución?";
inline constexpr const char* kGastoQuitado = "El gasto de devolución se ha quitado correctamente";
inline constexpr const char* kSinGasto = "Este recibo no tiene gasto de devolución";
inline constexpr const char* kDividirPagado = "No se puede dividir porque está pagado";
inline constexpr const char* kUnaPropiedad = "Este recibo solo es de una propiedad, no se puede dividir";
inline constexpr const char* kJudicialSinDeuda =
    "Este recibo no se puede marcar como \"reclamado \r\njudicialmente\" porque no tiene deuda pendiente";
inline constexpr const char* kMarcarJudicial = "¿Está seguro de marcar este recibo como reclamado \r\njudicialmente?";
inline constexpr const char* kDesmarcarJudicial = "¿Está seguro de desmarcar este recibo como reclamado \r\njudicialmente?";
inline constexpr const char* kAccionHecha = "Acción realizada correctamente";
inline constexpr const char* kInteresPagado = "No se pueden quitar los intereses porque el recibo está pagado";
inline constexpr const char* kSinInteres = "Este recibo no tiene interés de demora";
inline constexpr const char* kProcesoFinalizado = "El proceso ha finalizado correctamente";
inline constexpr const char* kSinInteresPropietario = "No existen recibos de este propietario con interés de demora";
inline constexpr const char* kBorrarCobrado =
    "El recibo no se puede eliminar porque está cobrado, para \r\neliminarlo debe anular antes el cobro";
inline constexpr const char* kBorrarCerrado =
    "El recibo no se puede eliminar porque está incluido en una liquidación de ejercicio cerrada";
inline constexpr const char* kPreguntaBorrar = "¿Está seguro de eliminar el registro actual?";
inline constexpr const char* kTitularPagado = "No se puede realizar el cambio, el recibo está pagado";
}

// The windows that offer the actions; where they differ the rules say so.
enum class VentanaRecibos { ControlCaja, RecibosPropietario, FichaPropietarios };

// The receipt a list stands on, as the database holds it now. recibo 0: an empty list.
struct ReciboActual {
    int recibo = 0;
    int cliente = 0;
    int comunidad = 0;
    int cuentaCobro = 0;
    int remesa = 0;
    QString descomunidad;
    QString apeynom;
    QString banco;
    Money importe;      // EUROIMPORTE
    Money pagado;       // AEUROIMPORTE
    QDate emision;
    QDate baja;
    QString devuelto;
    QString judicial;

    bool vacio() const { return recibo == 0; }
    Money pendiente() const { return importe - pagado; }
    bool anulado() const;         // FECHABAJA after day 100 of the date origin
    bool domiciliado() const;     // BANCO, trimmed, not empty
    bool conPagos() const;        // AEUROIMPORTE is not 0
    bool cobrado() const;         // AEUROIMPORTE above 0
    bool devueltoYa() const { return devuelto.trimmed() == "S"; }
    bool reclamado() const { return judicial.trimmed() == "S"; }
};

// The receipt by its key; recibo 0 (an empty ReciboActual) when it does not exist.
ReciboActual LeerRecibo(int codrecaudacion, Tdm& m = *dm);

// How a receipt is shown in the lists: decided on whole cents, cancelled first.
enum class EstadoRecibo { Anulado, Pagado, Parcial, Pendiente, Sobrepagado };
EstadoRecibo EstadoDeRecibo(const Money& importe, const Money& pagado, const QDate& baja);

// Sum of SALDO of the owner's active payments on account (0 when none).
Money SaldoEntregas(int cliente, Tdm& m = *dm);
// The receipt has a late-interest line (ATRIVAR_R with CODCONCEPTO 99).
bool TieneInteresDemora(int recibo, Tdm& m = *dm);
int NumeroPagos(int recibo, Tdm& m = *dm);
// Distinct properties among the receipt's lines.
int NumeroPropiedades(int recibo, Tdm& m = *dm);
// The closing guard of a payment removal: false (after the message) when the receipt's last
// payment lies inside a closed settlement of `comunidad` and did not come from a payment on account.
bool PermiteQuitarUltimoPago(int recibo, int comunidad, Tdm& m = *dm, bool avisar = true);

// ---- The actions. Each returns true when it changed the receipt (the window reopens on it). ----
// `comunidad` is the community of the closing guard: the one the ledger shows, else the receipt's.
bool PagarRecibo(VentanaRecibos v, const ReciboActual& r, Tdm& m = *dm);
// The payment from the balance on account alone (the right to give payments first). True
// when something was applied (`aplicado`, what the receipt gained); when nothing was (another
// workstation paid the receipt or spent the balance first) the user is told so. The receipt and
// the owner's payments on account are locked before what is pending is read: while another
// workstation holds one of them nothing is applied and the user gets the frame's lock message.
bool CompensarConEntregas(const ReciboActual& r, Tdm& m = *dm, Money* aplicado = nullptr);
bool AnularCobro(VentanaRecibos v, const ReciboActual& r, int comunidad, Tdm& m = *dm);
bool AnularUltimoCobro(const ReciboActual& r, int comunidad, Tdm& m = *dm);
bool AnularCobroSinConfirmar(const ReciboActual& r, int comunidad, Tdm& m = *dm);
bool DevolverRecibo(VentanaRecibos v, const ReciboActual& r, int comunidad, Tdm& m = *dm);
bool AnadirGastosDevolucion(const ReciboActual& r, Tdm& m = *dm);
bool QuitarGastosDevolucion(const ReciboActual& r, Tdm& m = *dm);
bool DividirReciboTodo(const ReciboActual& r, Tdm& m = *dm);
bool DividirReciboUna(const ReciboActual& r, Tdm& m = *dm);
bool MarcarJudicial(const ReciboActual& r, Tdm& m = *dm);
bool QuitarInteresRecibo(const ReciboActual& r, Tdm& m = *dm);
bool QuitarInteresPropietario(const ReciboActual& r, Tdm& m = *dm);
bool BorrarRecibo(const ReciboActual& r, Tdm& m = *dm);
bool CambiarTitular(const ReciboActual& r);
bool CambiarDomiciliacion(const ReciboActual& r);
// Print in a layout (template name); true when printed (the receipt may carry interest now).
bool ImprimirEnFormato(const ReciboActual& r, const QString& formato);

// The actions as QActions and menus for a window's bars and context menus.
class AccionesRecibo : public QObject {
    Q_OBJECT
public:
    struct Enlace {
        std::function<int()> reciboActual;           // CODRECAUDACION of the current row, 0: none
        std::function<int()> comunidad;              // community of the closing guard, 0: the receipt's
        std::function<void(int)> reabrirEnRecibo;    // RefrescarPorClave on CODRECAUDACION
        std::function<void()> reabrirLista;          // close and reopen (back to the first row)
        std::function<void()> reabrirPagos;          // the ledger's payments list
    };
    AccionesRecibo(VentanaRecibos v, Enlace enlace, QWidget* padre);

    QAction* pagar() const { return pagar_; }
    QAction* anular() const { return anular_; }
    QAction* devolver() const { return devolver_; }
    QAction* anadirGastos() const { return anadirGastos_; }
    QAction* quitarGastos() const { return quitarGastos_; }
    QAction* dividirTodo() const { return dividirTodo_; }
    QAction* dividirUna() const { return dividirUna_; }
    QAction* judicial() const { return judicial_; }
    QAction* quitarInteres() const { return quitarInteres_; }
    QAction* quitarIntereses() const { return quitarIntereses_; }
    QAction* borrar() const { return borrar_; }
    QAction* titular() const { return titular_; }
    QAction* domiciliacion() const { return domiciliacion_; }
    QAction* historico() const { return historico_; }
    QAction* historialPagos() const { return historialPagos_; }
    QAction* impresionMasiva() const { return masiva_; }
    QAction* copiaDetallada() const { return detallada_; }
    QAction* mail() const { return mail_; }
    QAction* pendientes() const { return pendientes_; }   // the owners file's pending listing
    // The print menu (layouts of this window, mass printing, detailed copy, late interest), the
    // payments menu, the split menu and the menu of every other action.
    QMenu* menuImprimir() const { return menuImprimir_; }
    QMenu* menuCobros() const { return menuCobros_; }
    QMenu* menuSegregar() const { return menuSegregar_; }
    QMenu* menuAcciones() const { return menuAcciones_; }

    // Runs the action on the current receipt (what triggering the QAction does).
    void ejecutar(QAction* a);

private:
    QAction* nueva(const QString& texto, std::function<bool(const ReciboActual&)> f, bool reabrePagos = false,
                   bool reabreLista = false);
    // What the owners file adds after some actions: the ledger and the journal, when open,
    // read again. Gets the receipt as it was and whether the action changed it.
    void RefrescosFichaPropietarios();
    QHash<QAction*, std::function<void(const ReciboActual&, bool)>> despues_;
    VentanaRecibos v_;
    Enlace e_;
    QAction *pagar_ = nullptr, *anular_ = nullptr, *devolver_ = nullptr, *anadirGastos_ = nullptr,
            *quitarGastos_ = nullptr, *dividirTodo_ = nullptr, *dividirUna_ = nullptr, *judicial_ = nullptr,
            *quitarInteres_ = nullptr, *quitarIntereses_ = nullptr, *borrar_ = nullptr, *titular_ = nullptr,
            *domiciliacion_ = nullptr, *historico_ = nullptr, *historialPagos_ = nullptr, *masiva_ = nullptr,
            *detallada_ = nullptr, *mail_ = nullptr, *pendientes_ = nullptr;
    QMenu* menuImprimir_ = nullptr;
    QMenu* menuCobros_ = nullptr;
    QMenu* menuSegregar_ = nullptr;
    QMenu* menuAcciones_ = nullptr;
};

// The receipts page of the owners file: its tool bar gets the delete button, the payments,
// print and split drop-downs and the judicial mark, and its grid's right button the payments
// menu. The action set belongs to the bar.
AccionesRecibo* PonerAccionesFichaPropietario(QToolBar* barra, QWidget* rejilla,
                                              const Entradas::PaginaRecibosPropietario& pagina);
