#include "entradas_bancos.h"
#include "uConfigura57.h"
#include "uDevoluciones.h"
#include "uDevueltos.h"
#include "uDiscoDevolucion.h"
#include "uDiscoDomi.h"
#include "uDomiciliaciones.h"
#include "uModSepa.h"
#include "uCuentaAmerica.h"
#include "uCuentasMvto.h"
#include "uListadoMovimientos.h"
#include "uModificaFecha.h"
#include "ulistadocsb43.h"
#include "uRemesasBancarias.h"
#include "uTransferencias.h"
#include "uCuentasCli.h"

namespace Entradas {

void RegistrarEntradasBancos() {
    // The windows of this subsystem register their entry routines here as they are built.

    // Direct-debit remittances and their SEPA files, returned receipts sent again, the
    // properties' direct-debit accounts and the CSB57 settings.
    AbrirDomiciliaciones.registrar(&::AbrirDomiciliaciones);
    AbrirDiscoDomiciliados.registrar(&::AbrirDiscoDomiciliados);
    AbrirDomiciliados.registrar(&::AbrirDomiciliados);
    AbrirDevueltos.registrar(&::AbrirDevueltos);
    AbrirDiscoDevolucion.registrar(&::AbrirDiscoDevolucion);
    AbrirConfiguraCSB57.registrar(&::AbrirConfiguraCSB57);
    ModificarFechaCargo.registrar(&::ModificarFechaCargo);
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
    // Bank return files.
    CargarFicheroDevoluciones.registrar(&::CargarFicheroDevoluciones);
    // Grouped bank remittances.
    AbrirRemesasBancarias.registrar(&::AbrirRemesasBancarias);
    // Norm 43 statements.
    AbrirListadoCSB43.registrar(&::AbrirListadoCSB43);
}

}  // namespace Entradas
