#pragma once
// Entry routines of the fee invoices and tax-agency records subsystem.
// Unless a line says otherwise a routine takes no argument, returns nothing, works on dm's
// shared transaction without a commit of its own, and lets database errors (ErrorBD) reach
// the caller. "Asks for the community" and permission guards are applied by Entrada.
#include "Entrada.h"

namespace Entradas {

// Fee-invoice browser, maximised; reuses its window. Refused by PROHIBIR_HONORARIOS.
inline Entrada<void()> AbrirListadoHonorarios{"AbrirListadoHonorarios",
                                             Contrato{false, "frmListadohonorario", Permiso::Honorarios}};
// Fee-invoice bank remittances; reuses its window. Refused by PROHIBIR_HONORARIOS.
inline Entrada<void()> AbrirListadoDiscoHonorarios{"AbrirListadoDiscoHonorarios",
                                                  Contrato{false, "frmlistadodiscohonorarios", Permiso::Honorarios}};
// Listing of fees per community. Refused by PROHIBIR_HONORARIOS.
inline Entrada<void()> AbrirInformeHonorarios{"AbrirInformeHonorarios", Contratos::permiso(Permiso::Honorarios)};
// Fee invoices between dates. Refused by PROHIBIR_HONORARIOS.
inline Entrada<void()> AbrirListadoFacturaHonorario{"AbrirListadoFacturaHonorario",
                                                   Contratos::permiso(Permiso::Honorarios)};
// The administrator's own bank accounts for collecting the fees.
inline Entrada<void()> AbrirCuentasHonorarios{"AbrirCuentasHonorarios"};
// The community's model 347 data.
inline Entrada<void()> AbrirModelo347{"AbrirModelo347", Contratos::comunidad()};

// The invoice-register settings (the tax agency's register of the fee invoices), modal.
inline Entrada<void()> AbrirConfiguracionVerifactu{"AbrirConfiguracionVerifactu"};

void RegistrarEntradasHonorarios();

}  // namespace Entradas
