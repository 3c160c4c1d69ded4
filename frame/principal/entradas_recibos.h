#pragma once
// Entry routines of the budgets, quotas and receipts subsystem.
// Unless a line says otherwise a routine takes no argument, returns nothing, works on dm's
// shared transaction without a commit of its own, and lets database errors (ErrorBD) reach
// the caller. "Asks for the community" and permission guards are applied by Entrada.
#include "Entrada.h"
#include <QDate>
#include <QStringList>

namespace Entradas {

// Object names by which other modules refresh or close these windows.
inline constexpr const char* kVentanaControlCaja = "frmControlCaja";
inline constexpr const char* kVentanaCajaHistorico = "frmCajaHistorico";

// Budgets of the community. Refused by PROHIBIR_MODIFICAR_PRESU (before the community question).
inline Entrada<void()> AbrirPresupuestos{"AbrirPresupuestos", Contrato{true, nullptr, Permiso::EntrarPresupuestos}};
// Budget coefficients; metered consumption.
inline Entrada<void()> AbrirCoeficientes{"AbrirCoeficientes", Contratos::comunidad()};
inline Entrada<void()> AbrirConsumos{"AbrirConsumos", Contratos::comunidad()};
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

// In: community code, owner key (CLIENTES.CODIGO). Pending receipts of the owner, asking
// whether to show the batch of each receipt.
inline Entrada<void(int, int)> ImprimirPendientesPropietario{"ImprimirPendientesPropietario"};
// In: community code, with-batch flag. Pending receipts of the community.
inline Entrada<void(int, bool)> ImprimirPendientesComunidad{"ImprimirPendientesComunidad"};
// In: batch, receipt, PDF file, settlement model (1 to 3). Writes one receipt's settlement
// sheet; throws ErrorInforme / ErrorBD.
inline Entrada<void(int, int, const QString&, int)> ExportarLiquidacionPDF{"ExportarLiquidacionPDF"};

void RegistrarEntradasRecibos();

}  // namespace Entradas
