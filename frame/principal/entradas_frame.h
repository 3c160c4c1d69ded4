#pragma once
// Entry routines of the frame's own windows (company and settings, master tables, pickers,
// users) as the ribbon reaches them. They are registered by RegistrarEntradasFrame, which the
// start routine calls with the other subsystems' registrations.
// Unless a line says otherwise a routine takes no argument, returns nothing, works on dm's
// shared transaction, and lets database errors (ErrorBD) reach the caller.
#include "Entrada.h"
#include <QVariant>

namespace Entradas {

struct BancoSucursal {
    QString banco;
    QString sucursal;
};

// Banks and branches, positioned on the given bank and branch; the row current at the close.
inline Entrada<BancoSucursal(const QString&, const QString&)> BuscarBancoSucursal{"BuscarBancoSucursal"};
// Ledger accounts; company record; tax rates; municipalities; application settings.
inline Entrada<void()> AbrirCuentasContables{"AbrirCuentasContables"};
inline Entrada<void()> AbrirEmpresa{"AbrirEmpresa"};
inline Entrada<void()> AbrirTiposIva{"AbrirTiposIva"};
inline Entrada<void()> AbrirMunicipios{"AbrirMunicipios"};
inline Entrada<void()> AbrirConfiguracion{"AbrirConfiguracion"};
// The users window, modal. Refused by PROHIBIR_ENTRAR_USUARIOS.
inline Entrada<void()> AbrirUsuarios{"AbrirUsuarios", Contratos::permiso(Permiso::EntrarUsuarios)};

}  // namespace Entradas

// Registers the frame's routines that are built. (The pickers BuscarComunidad and
// TfrmBuscaContri::DameCampo are called directly: they live in the frame's own libraries.)
void RegistrarEntradasFrame();
