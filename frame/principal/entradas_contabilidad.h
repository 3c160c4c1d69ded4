#pragma once
// Entry routines of the expenses, suppliers, ledger and settlements subsystem.
// Unless a line says otherwise a routine takes no argument, returns nothing, works on dm's
// shared transaction without a commit of its own, and lets database errors (ErrorBD) reach
// the caller. "Asks for the community" and permission guards are applied by Entrada.
#include "Entrada.h"
#include "Money.h"
#include <QDate>

namespace Entradas {

// Object names by which other modules refresh or close these windows.
inline constexpr const char* kVentanaDiario = "frmdiario";
inline constexpr const char* kVentanaHistoricoGastos = "frmHistoricoGastos";

// Suppliers browser; reuses its window.
inline Entrada<void()> AbrirListadoProveedores{"AbrirListadoProveedores", Contratos::reutiliza("frmListadoproveedores")};
// Contracts and due dates, the community range prefilled with the current community.
inline Entrada<void()> AbrirListadoContratos{"AbrirListadoContratos", Contratos::reutiliza("frmListadoContratos")};
// In: contract code, community code. The contract window on that contract.
inline Entrada<void(int, int)> AbrirContrato{"AbrirContrato"};
// In: supplier code. The supplier file on that supplier.
inline Entrada<void(int)> AbrirProveedor{"AbrirProveedor"};
// Table of supplier service types.
inline Entrada<void()> AbrirServiciosProveedor{"AbrirServiciosProveedor"};
// The community's expense and income invoices, maximised; reuses its window.
inline Entrada<void()> AbrirGastos{"AbrirGastos", Contratos::comunidadReutiliza("frmGastos")};
// Expenses and incomes of closed years; reuses its window.
inline Entrada<void()> AbrirHistoricoGastos{"AbrirHistoricoGastos", Contratos::comunidadReutiliza(kVentanaHistoricoGastos)};
// Year-end closing and balances ("Cierre de Ejercicio, Balances Comunidad " + name).
inline Entrada<void()> AbrirLiquidaciones{"AbrirLiquidaciones", Contratos::comunidad()};
// In: community code and name. Sets the current community and previews its debts by property.
inline Entrada<void(int, const QString&)> AbrirLiquidacionesComunidad{"AbrirLiquidacionesComunidad"};
// In: report number 1 to 15. The settlement report window for that report.
inline Entrada<void(int)> AbrirBalanceSituacion{"AbrirBalanceSituacion"};
// Prints the economic situation of all communities at once, without a window.
inline Entrada<void()> ImprimirEstadoComunidades{"ImprimirEstadoComunidades"};
// In: 1 budget against real expense, 2 expenses and incomes per owner, 3 account movements.
inline Entrada<void(int)> AbrirListadosDiario{"AbrirListadosDiario"};
// The community's balance.
inline Entrada<void()> AbrirSaldoComunidad{"AbrirSaldoComunidad", Contratos::comunidad()};
// The community's initial balances (refused by the module after a year-end closing).
inline Entrada<void()> AbrirSaldosIniciales{"AbrirSaldosIniciales", Contratos::comunidad()};
// In: community code, or 0 for the module to ask for the community. Distribution groups.
inline Entrada<void(int)> AbrirGruposReparto{"AbrirGruposReparto"};
// In: accumulated flag (false shows the "pending" box). Expenses and incomes between dates.
inline Entrada<void(bool)> AbrirListadoGastosIngresos{"AbrirListadoGastosIngresos"};
// Expenses and incomes per owner.
inline Entrada<void()> AbrirGastosPropietario{"AbrirGastosPropietario"};

// One expense or income invoice as another module writes it (a bank return's charges, a fee
// invoice): the accounting module's one save of an invoice, with its checks, its file number
// drawn from the community's counter for the year of `fecha`, the closed-period guard and the
// insert. It joins the caller's unit when one is open (else it commits). Returns the new
// invoice's code; throws ErrorContabilidad (a refusal with its text) or ErrorBD.
struct FacturaGasto {
    int comunidad = 0;
    QString tipo = "GASTO";            // "GASTO" or "INGRESO"
    QString descripcion;
    QDate fecha;
    QString numFactura;
    int proveedor = 0;                 // 0: none
    QString cuentaContable;
    Money base, porcentajeIva, porcentajeIrpf;
    Money iva, irpf, total;            // total = base + iva - irpf
    int inmueble = 0;                  // 0: the whole community
    QString comentarios;
    int consumo = 0;                   // the consumption batch that made it, 0 none
};
inline Entrada<int(const FacturaGasto&)> GrabarFacturaGasto{"GrabarFacturaGasto"};

void RegistrarEntradasContabilidad();

}  // namespace Entradas
