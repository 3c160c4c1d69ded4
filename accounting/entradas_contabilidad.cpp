/*
 * Connects this subsystem's windows to the Entradas entry points. Each hook receives the function
 * that opens or prints its window. GrabarFacturaGasto receives a routine that saves an invoice
 * handed over from elsewhere as an expense record. The hooks reach these functions only once
 * RegistrarEntradasContabilidad has run.
 */
#include "entradas_contabilidad.h"
#include "ReglasGastos.h"
#include "uBalanceSituacion.h"
#include "uContratos.h"
#include "uGastos.h"
#include "uListadoContratos.h"
#include "uListadoproveedores.h"
#include "uHistoricoGastos.h"
#include "uListadoGastosIngresos.h"
#include "uGruposReparto.h"
#include "uSaldosIniciales.h"
#include "uLiquidaciones.h"
#include "uProveedores.h"
#include "uSaldoComunidad.h"
#include "uListadosDiario.h"
#include "ulistadoGastosPropietario.h"

namespace Entradas {

void RegistrarEntradasContabilidad() {
    // The windows of this subsystem register their entry routines here as they are built.
    AbrirGastos.registrar(&::AbrirGastosComunidad);
    AbrirProveedor.registrar(&::AbrirProveedorCodigo);
    AbrirServiciosProveedor.registrar(&::AbrirServiciosProveedorTabla);
    AbrirListadoProveedores.registrar(&::AbrirListadoProveedoresVentana);
    AbrirContrato.registrar(&::AbrirContratoComunidad);
    AbrirListadoContratos.registrar(&::AbrirListadoContratosVentana);
    AbrirLiquidaciones.registrar(&::AbrirLiquidacionesVentana);
    AbrirHistoricoGastos.registrar(&::AbrirHistoricoGastosComunidad);
    AbrirListadoGastosIngresos.registrar(&::AbrirListadoGastosIngresosVentana);
    AbrirSaldosIniciales.registrar(&::AbrirSaldosInicialesComunidad);
    AbrirGruposReparto.registrar(&::AbrirGruposRepartoComunidad);
    AbrirBalanceSituacion.registrar(&::AbrirBalanceSituacion);
    AbrirListadosDiario.registrar(&::AbrirListadosDiario);
    AbrirSaldoComunidad.registrar(&::AbrirSaldoComunidad);
    ImprimirEstadoComunidades.registrar(&::ImprimirEstadoComunidades);
    AbrirGastosPropietario.registrar(&::AbrirGastosPropietario);
    // Copies the invoice field by field into a DatosGasto. An invalid date becomes today, and the
    // archive year is derived from that final date, so the year and the date agree. The result of
    // GrabarGasto is returned to whoever called the hook.
    GrabarFacturaGasto.registrar([](const FacturaGasto& f) {
        DatosGasto d;
        d.comunidad = f.comunidad;
        d.tipo = f.tipo;
        d.descripcion = f.descripcion;
        d.fechaAlta = f.fecha.isValid() ? f.fecha : QDate::currentDate();
        d.numFactura = f.numFactura;
        d.proveedor = f.proveedor;
        d.cuentaContable = f.cuentaContable;
        d.base = f.base;
        d.porcentajeIva = f.porcentajeIva;
        d.porcentajeIrpf = f.porcentajeIrpf;
        d.iva = f.iva;
        d.irpf = f.irpf;
        d.total = f.total;
        d.inmueble = f.inmueble;
        d.comentarios = f.comentarios;
        d.consumo = f.consumo;
        d.anio = AnioArchivo(d.fechaAlta);
        return GrabarGasto(d);
    });
}

}  // namespace Entradas
