/*
 * Binds each frame entry point declared in entradas_frame.h to the window routine that implements
 * it, so callers going through Entradas reach these windows with the guards each entry declares.
 */
#include "entradas_frame.h"
#include "uBancos.h"
#include "uCuentaContable.h"
#include "uEmpresa.h"
#include "uIva.h"
#include "uMunicipios.h"
#include "uUsuarios.h"
#include "uconfigura.h"

void RegistrarEntradasFrame() {
    // The frame's windows register here as they are built.
    Entradas::AbrirUsuarios.registrar(&MostrarUsuarios);
    Entradas::AbrirEmpresa.registrar(&::AbrirEmpresa);
    Entradas::AbrirTiposIva.registrar(&::AbrirTiposIva);
    Entradas::AbrirMunicipios.registrar(&::AbrirMunicipios);
    Entradas::AbrirConfiguracion.registrar(&::AbrirConfiguracion);
    Entradas::AbrirCuentasContables.registrar(&::AbrirCuentasContables);
    // r starts with the given bank and branch, its fields are handed to the picker, and r is what
    // the entry returns.
    Entradas::BuscarBancoSucursal.registrar([](const QString& banco, const QString& sucursal) {
        Entradas::BancoSucursal r{banco, sucursal};
        ::BuscarBancoSucursal(r.banco, r.sucursal);
        return r;
    });
}
