#pragma once
// Entry routines of the budgets, quotas and receipts subsystem.
// Unless a line says otherwise a routine takes no argument, returns nothing, works on dm's
// shared transaction without a commit of its own, and lets database errors (ErrorBD) reach
// the caller. "Asks for the community" and permission guards are applied by Entrada.
#include "Entrada.h"
#include "Money.h"
#include <QDate>
#include <QStringList>
#include <functional>

class QToolBar;
class QWidget;

namespace Entradas {

// Object names by which other modules refresh or close these windows.
inline constexpr const char* kVentanaControlCaja = "frmControlCaja";
inline constexpr const char* kVentanaCajaHistorico = "frmCajaHistorico";

// Budgets of the community. Refused by PROHIBIR_MODIFICAR_PRESU (before the community question).
inline Entrada<void()> AbrirPresupuestos{"AbrirPresupuestos", Contrato{true, nullptr, Permiso::EntrarPresupuestos}};
// In: community code. The budgets of that community, without the picker; same permission.
inline Entrada<void(int)> AbrirPresupuestosComunidad{"AbrirPresupuestosComunidad", Contrato{false, nullptr, Permiso::EntrarPresupuestos}};
// In: budget code, model (1 the printed detail, any other the summary by group). Prints one
// budget without showing the budgets window.
inline Entrada<void(int, int)> ImprimirPresupuesto{"ImprimirPresupuesto"};
// In: community code. "Gestor de presupuestos"; true when a budget was loaded (commits).
inline Entrada<bool(int)> CargarPresupuesto{"CargarPresupuesto"};
// In: community code, concept code, concept description. Raises or lowers every amount of the
// concept by a percentage (commits).
inline Entrada<void(int, int, const QString&)> AplicarPorcentajeConcepto{"AplicarPorcentajeConcepto"};
// In: community code. The quota table (after GENERA_CUADRO) as a spreadsheet opened on the
// desktop: the budget detail, or the full table with arrears and payments on account.
inline Entrada<void(int)> ExportarDetallePresupuestoExcel{"ExportarDetallePresupuestoExcel"};
inline Entrada<void(int)> ExportarCuadroCuotasExcel{"ExportarCuadroCuotasExcel"};
// Budget coefficients; metered consumption.
inline Entrada<void()> AbrirCoeficientes{"AbrirCoeficientes", Contratos::comunidad()};
// In: community code. The coefficients of that community's active budget (no picker).
inline Entrada<void(int)> AbrirCoeficientesComunidad{"AbrirCoeficientesComunidad"};
// In: community code, budget code. Prints the budget's coefficients without the window.
inline Entrada<void(int, int)> ImprimirCoeficientesPresupuesto{"ImprimirCoeficientesPresupuesto"};
// In: community code. Quotas per property: groups, receipt concepts, amounts, distribution;
// on closing the amounts are written and ACTUALIZAIMPORTES runs (commits).
inline Entrada<void(int)> AbrirCuotas{"AbrirCuotas"};
// In: community code. Real-expense distribution (discards the open settlements; commits).
inline Entrada<void(int)> AbrirGastoReal{"AbrirGastoReal"};
inline Entrada<void()> AbrirConsumos{"AbrirConsumos", Contratos::comunidad()};
// In/out: field name (in) and its value in the chosen row (out); in: window title, community
// code. The property picker of the community (CODIGO, CODIGOFINCA, DEPARTAMENTO); true when the
// user chose one.
inline Entrada<bool(QString&, const QString&, int)> BuscarInmueble{"BuscarInmueble"};
// Issuing batches of one community / of several.
inline Entrada<void()> AbrirRemesas{"AbrirRemesas", Contratos::comunidad()};
inline Entrada<void()> AbrirRemesasMasivas{"AbrirRemesasMasivas"};
// Receipts ledger of the community; reuses its window.
inline Entrada<void()> AbrirControlCaja{"AbrirControlCaja", Contratos::comunidadReutiliza(kVentanaControlCaja)};
// Settlement printouts of a batch.
inline Entrada<void()> AbrirRemesaLiquidacion{"AbrirRemesaLiquidacion", Contratos::comunidad()};
// Payments on account.
inline Entrada<void()> AbrirEntregas{"AbrirEntregas", Contratos::comunidad()};
// Payment certificate of the community's owners.
inline Entrada<void()> AbrirPagosDia{"AbrirPagosDia", Contratos::comunidad()};
// Receipts of closed years; reuses its window.
inline Entrada<void()> AbrirCajaHistorico{"AbrirCajaHistorico", Contratos::comunidadReutiliza(kVentanaCajaHistorico)};
// Listings.
inline Entrada<void()> AbrirSaldos{"AbrirSaldos"};
inline Entrada<void()> AbrirInformeComunidades{"AbrirInformeComunidades"};
inline Entrada<void()> AbrirListadoComunidadesCuentas{"AbrirListadoComunidadesCuentas"};
inline Entrada<void()> AbrirListadoRecibos{"AbrirListadoRecibos"};
inline Entrada<void()> AbrirRecibosPropiedad{"AbrirRecibosPropiedad"};
inline Entrada<void()> AbrirListadoPendientes{"AbrirListadoPendientes"};
inline Entrada<void()> AbrirResumenDeudas{"AbrirResumenDeudas"};
inline Entrada<void()> AbrirRecibosCobradosFechas{"AbrirRecibosCobradosFechas"};
// In: community name and owner name, empty for all. Mass receipt printing.
inline Entrada<void(const QString&, const QString&)> AbrirImpresionRecibos{"AbrirImpresionRecibos"};
// One receipt (CODRECAUDACION) in a receipt layout (template name): shown in the preview after
// the late-interest question; false when nothing was shown (the reason already reported).
inline Entrada<bool(int, const QString&)> ImprimirRecibo{"ImprimirRecibo"};
inline Entrada<bool(int, const QString&)> ImprimirReciboHistorico{"ImprimirReciboHistorico"};
// In: receipt, layout, PDF file. Writes the file; throws ErrorInforme / ErrorBD.
inline Entrada<void(int, const QString&, const QString&)> ExportarReciboPDF{"ExportarReciboPDF"};
inline Entrada<bool(int)> TieneInteresRecibo{"TieneInteresRecibo"};

// In: community code, text, SOLOCONSUMOS, charge date, issue date, use-alternative-text flag
// ("S"), PAGOAUTOMATICO, alternative text. Inserts a batch; returns its code. No commit.
inline Entrada<int(int, const QString&, const QString&, const QDate&, const QDate&, const QString&, const QString&,
                   const QString&)>
    CrearRemesa{"CrearRemesa"};
// In: batch code, its text. The batch text dialog; commits its change.
inline Entrada<void(int, const QString&)> AbrirModificaRemesa{"AbrirModificaRemesa"};
// In: batch code. Mass printing of the batch's receipts.
inline Entrada<void(int)> AbrirImprimirRecibos{"AbrirImprimirRecibos"};
// Choice of receipts of several batches to mail; out: the receipt codes (empty: cancelled).
inline Entrada<QStringList()> SeleccionarRecibosMail{"SeleccionarRecibosMail"};

// ---- Payments, returns and changes of one receipt --------------------------------------------
// Each of these writes one unit with one commit at its end, unless the caller holds a unit of its
// own (an open savepoint): then the caller's commit covers it.
// In: community, collecting account, receipt, owner. The payment window; true when a payment
// was recorded (an excess window cancelled is not).
inline Entrada<bool(int, int, int, int)> DarCobroRecibo{"DarCobroRecibo"};
// In: community, account to preselect, expense, the expense's total (not used). True when paid.
inline Entrada<bool(int, int, int, const Money&)> DarPagoGasto{"DarPagoGasto"};
// Out: accepted; and whether every payment outside a closing goes (else only the last).
inline Entrada<std::pair<bool, bool>()> PedirEliminarPagos{"PedirEliminarPagos"};
// In: community code as text. The payments on account of the community.
inline Entrada<void(const QString&)> AbrirEntregasComunidad{"AbrirEntregasComunidad"};
// In: receipt, owner, community, collecting account, payment date, amount typed. True when the
// debt was paid and the excess recorded as a payment on account.
inline Entrada<bool(int, int, int, int, const QDate&, const Money&)> AbrirEntregaAutomatica{"AbrirEntregaAutomatica"};
struct DevolucionPedida {
    bool aceptado = false;
    QDate fecha;
    QString motivo;
};
// In: receipt, community, collecting account, issue date. Writes the return costs.
inline Entrada<DevolucionPedida(int, int, int, const QDate&)> PedirDevolucion{"PedirDevolucion"};
// In: receipt, community / receipt. Modal changes of holder and of direct-debit account.
inline Entrada<void(int, int)> CambiarTitularRecibo{"CambiarTitularRecibo"};
inline Entrada<void(int)> CambiarDomiciliacionRecibo{"CambiarDomiciliacionRecibo"};
// In: receipt. Its history / its payments, read only.
inline Entrada<void(int)> AbrirHistoricoRecibo{"AbrirHistoricoRecibo"};
inline Entrada<void(int)> AbrirHistorialPagos{"AbrirHistorialPagos"};
// In: receipt. True when a property was split off into a receipt of its own.
inline Entrada<bool(int)> DividirRecibo{"DividirRecibo"};
// In: receipt, closed-year flag / receipt, PDF file. The detailed listing of one receipt.
inline Entrada<void(int, bool)> ImprimirListadoDetallado{"ImprimirListadoDetallado"};
inline Entrada<void(int, const QString&)> ExportarListadoDetalladoPDF{"ExportarListadoDetalladoPDF"};
// The settlement layout (1, 2 or 3) of the batch printouts.
inline Entrada<int()> ElegirModeloLiquidacion{"ElegirModeloLiquidacion"};
// In: community code, owner key (CLIENTES.CODIGO). Pending receipts of the owner, asking
// whether to show the batch of each receipt.
inline Entrada<void(int, int)> ImprimirPendientesPropietario{"ImprimirPendientesPropietario"};
// In: community code, with-batch flag. Pending receipts of the community.
inline Entrada<void(int, bool)> ImprimirPendientesComunidad{"ImprimirPendientesComunidad"};
// In: batch, receipt, PDF file, settlement model (1 to 3). Writes one receipt's settlement
// sheet; throws ErrorInforme / ErrorBD.
inline Entrada<void(int, int, const QString&, int)> ExportarLiquidacionPDF{"ExportarLiquidacionPDF"};

// ---- The ledger's companions ---------------------------------------------------------------
// In: community code. The owners and properties of the community, from which a single receipt
// is issued for one property.
inline Entrada<void(int)> AbrirPropietariosPropiedades{"AbrirPropietariosPropiedades"};
// In: owner (CLIENTES.CODIGO), property (INMUEBLES.CODIGO), owner's name, community. The
// receipts of the owner in that community, with the receipt actions and the single receipt.
inline Entrada<void(int, int, const QString&, int)> AbrirRecibosInmueble{"AbrirRecibosInmueble"};

// ---- The receipts page of the owners file ----------------------------------------------------
// What the page lends to the receipt actions it offers.
struct PaginaRecibosPropietario {
    std::function<int()> reciboActual;          // CODRECAUDACION of the current row, 0: none
    std::function<void(int)> reabrirEnRecibo;   // the list read again, back on that receipt
    std::function<void()> reabrirLista;         // the list read again from its first row
};
// In: the page's tool bar, its grid, the page's links. Puts the owners file's receipt actions
// on the bar (delete, the payments menu, the print menu, the judicial mark, the split menu)
// and the payments menu on the grid's right button. The actions belong to the bar.
inline Entrada<void(QToolBar*, QWidget*, const PaginaRecibosPropietario&)> AccionesRecibosPropietario{
    "AccionesRecibosPropietario"};

void RegistrarEntradasRecibos();

}  // namespace Entradas
