#pragma once
// Entry routines of the bank remittances, returns and accounts subsystem.
// Unless a line says otherwise a routine takes no argument, returns nothing, works on dm's
// shared transaction without a commit of its own, and lets database errors (ErrorBD) reach
// the caller. "Asks for the community" and permission guards are applied by Entrada.
#include "Entrada.h"
#include "Money.h"
#include <QDate>

namespace Entradas {

struct CuentaElegida {
    QString codigo;        // COMUN_CUENTASCLIENTE.CODIGO as text
    bool aceptado = false;
};

// Direct-debit data of the community's properties ("Domiciliaciones de la comunidad: " + name).
inline Entrada<void()> AbrirDomiciliaciones{"AbrirDomiciliaciones", Contratos::comunidad()};
// The community's bank accounts ("Cuentas comunidad " + name); for a company in Spain.
inline Entrada<void()> AbrirCuentasComunidad{"AbrirCuentasComunidad", Contratos::comunidad()};
// The same with account numbers in non-IBAN form; for every other country.
inline Entrada<void()> AbrirCuentasComunidadAmerica{"AbrirCuentasComunidadAmerica", Contratos::comunidad()};
// Transfer between two bank accounts of the community.
inline Entrada<void()> AbrirTransferencias{"AbrirTransferencias", Contratos::comunidad()};
// The community's direct-debit remittances and their SEPA files.
inline Entrada<void()> AbrirDiscoDomiciliados{"AbrirDiscoDomiciliados", Contratos::comunidad()};
// The grouped bank remittances.
inline Entrada<void()> AbrirRemesasBancarias{"AbrirRemesasBancarias"};
// In: full name of a return file already accepted by EsFicheroSepaDevolucion or
// EsFichero2119; reads its returned receipts and shows them for processing.
inline Entrada<void(const QString&)> CargarFicheroDevoluciones{"CargarFicheroDevoluciones"};
// Presenting returned receipts again, in individual / in grouped remittances.
inline Entrada<void()> AbrirDiscoDevolucion{"AbrirDiscoDevolucion", Contratos::comunidad()};
inline Entrada<void()> AbrirDevueltos{"AbrirDevueltos", Contratos::comunidad()};
// Import of Norm 43 statements; reuses its window.
inline Entrada<void()> AbrirListadoCSB43{"AbrirListadoCSB43", Contratos::reutiliza("frmlistadocsb43")};
// The community's CSB57 settings.
inline Entrada<void()> AbrirConfiguraCSB57{"AbrirConfiguraCSB57", Contratos::comunidad()};
// Modal: movements of the communities' bank accounts, on CodigoComunidadActual when set.
inline Entrada<void()> AbrirCuentasMovimientos{"AbrirCuentasMovimientos"};
// Direct-debit listing (the community is chosen inside it).
inline Entrada<void()> AbrirDomiciliados{"AbrirDomiciliados"};
// Listing of the balances of the communities' bank accounts.
inline Entrada<void()> AbrirListadoSaldos{"AbrirListadoSaldos"};
// Listing of bank-account movements (statements).
inline Entrada<void()> AbrirListadoMovimientos{"AbrirListadoMovimientos"};
// In: community code. Modal choice of one of its bank accounts; writes nothing.
inline Entrada<CuentaElegida(int)> DameCuenta{"DameCuenta"};
// In: batch code, issue date (unused), charge date. Modal "Modifica la Fecha": sets
// REMESAS.FECHACARGO and the batch's VOLUNTA.FECHACARGO; no commit of its own.
inline Entrada<void(int, const QDate&, const QDate&)> ModificarFechaCargo{"ModificarFechaCargo"};

// In: community name. The statements window with both community fields set to that name.
inline Entrada<void(const QString&)> AbrirListadoMovimientosComunidad{"AbrirListadoMovimientosComunidad"};
// In: community code, dates from and to. Prints the statements of the community's accounts
// (active or not) between the dates, without a window; "No existen registros para esta
// consulta." when there is no movement. No commit of its own.
inline Entrada<void(int, const QDate&, const QDate&)> ImprimirExtractosComunidad{"ImprimirExtractosComunidad"};
// In: community code. Prints the balances of the community's accounts without a window.
inline Entrada<void(int)> ImprimirSaldosCuentasComunidad{"ImprimirSaldosCuentasComunidad"};
// In: movement code, account code, amount editable, amount, date. Modal date (and, for the
// opening balance, amount) change of a movement; the account's running balances are
// recomputed and the change is committed (retaining) unless a caller's unit is open.
inline Entrada<void(int, int, bool, const Money&, const QDate&)> ModificarMovimientoCuenta{"ModificarMovimientoCuenta"};

// Registers the routines of the subsystem (implemented by its module).
void RegistrarEntradasBancos();

}  // namespace Entradas
