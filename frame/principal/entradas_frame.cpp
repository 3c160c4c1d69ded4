#include "entradas_frame.h"
#include "uBancos.h"
#include "uUsuarios.h"

void RegistrarEntradasFrame() {
    // The frame's windows register here as they are built.
    Entradas::AbrirUsuarios.registrar(&MostrarUsuarios);
    Entradas::BuscarBancoSucursal.registrar([](const QString& banco, const QString& sucursal) {
        Entradas::BancoSucursal r{banco, sucursal};
        ::BuscarBancoSucursal(r.banco, r.sucursal);
        return r;
    });
}
