#include "entradas_bancos.h"
#include "uCuentaAmerica.h"
#include "uCuentasMvto.h"
#include "uListadoMovimientos.h"
#include "uModificaFecha.h"
#include "uTransferencias.h"
#include "uCuentasCli.h"

namespace Entradas {

void RegistrarEntradasBancos() {
    // The windows of this subsystem register their entry routines here as they are built.

    // Accounts, their movements, transfers and listings.
    DameCuenta.registrar(&TfrmCuentasCli::DameCuenta);
    AbrirCuentasComunidad.registrar(&::AbrirCuentasComunidad);
    AbrirCuentasComunidadAmerica.registrar(&::AbrirCuentasComunidadAmerica);
    AbrirCuentasMovimientos.registrar(&::AbrirCuentasMovimientos);
    AbrirTransferencias.registrar(&::AbrirTransferencias);
    ModificarMovimientoCuenta.registrar(&::ModificarMovimientoCuenta);
    AbrirListadoMovimientos.registrar(&::AbrirListadoMovimientos);
    AbrirListadoMovimientosComunidad.registrar(&::AbrirListadoMovimientosComunidad);
    ImprimirExtractosComunidad.registrar(&::ImprimirExtractosComunidad);
    AbrirListadoSaldos.registrar(&::AbrirListadoSaldos);
    ImprimirSaldosCuentasComunidad.registrar(&::ImprimirSaldosCuentasComunidad);
}

}  // namespace Entradas
