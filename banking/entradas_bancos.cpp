#include "entradas_bancos.h"
#include "uCuentaAmerica.h"
#include "uCuentasCli.h"

namespace Entradas {

void RegistrarEntradasBancos() {
    // The windows of this subsystem register their entry routines here as they are built.

    // Accounts, their movements, transfers and listings.
    DameCuenta.registrar(&TfrmCuentasCli::DameCuenta);
    AbrirCuentasComunidad.registrar(&::AbrirCuentasComunidad);
    AbrirCuentasComunidadAmerica.registrar(&::AbrirCuentasComunidadAmerica);
}

}  // namespace Entradas
