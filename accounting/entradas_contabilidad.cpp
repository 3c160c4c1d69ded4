#include "entradas_contabilidad.h"
#include "uContratos.h"
#include "uGastos.h"
#include "uListadoContratos.h"
#include "uListadoproveedores.h"
#include "uProveedores.h"

namespace Entradas {

void RegistrarEntradasContabilidad() {
    // The windows of this subsystem register their entry routines here as they are built.
    AbrirGastos.registrar(&::AbrirGastosComunidad);
    AbrirProveedor.registrar(&::AbrirProveedorCodigo);
    AbrirServiciosProveedor.registrar(&::AbrirServiciosProveedorTabla);
    AbrirListadoProveedores.registrar(&::AbrirListadoProveedoresVentana);
    AbrirContrato.registrar(&::AbrirContratoComunidad);
    AbrirListadoContratos.registrar(&::AbrirListadoContratosVentana);
}

}  // namespace Entradas
