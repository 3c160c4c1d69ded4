/*
 * Connects the receipts subsystem's entry points in Entradas to the functions that carry them out:
 * windows, printouts, payments, returns, listings and balances. RegistrarEntradasRecibos registers
 * the budget entries first, then gives each entry a function pointer or a small lambda. The
 * lambdas fill in the current community (CodigoComunidadActual) or turn an argument or a result
 * into the shape the entry's signature asks for.
 */
#include "entradas_recibos.h"
#include "AccionesRecibo.h"
#include "EntradasPresupuestos.h"
#include "ReglasListados.h"
#include "ReglasRemesaImpresion.h"
#include "entradas_contabilidad.h"
#include "uCajaHistorico.h"
#include "uImprimirRecibos.h"
#include "uRemesaLiquidacion.h"
#include "uSelecremesas.h"
#include "ulistadoPendientes.h"
#include "ulistadoRecibos.h"
#include "umodificaremesas.h"
#include "usaldos.h"
#include "ReglasRemesas.h"
#include "defines.h"
#include "uCambiaTitular.h"
#include "uDarCobro.h"
#include "uDevolucion.h"
#include "uDomiRecibo.h"
#include "uEntregas.h"
#include "uEntregasAutomaticas.h"
#include "uHistoricoVolunta.h"
#include "uConsumo.h"
#include "uRemesa.h"
#include "ubuscainmueble.h"
#include "udivide.h"
#include "ulistadodetallado.h"
#include "useleccionaLiquidacion.h"
#include "uimprecibos.h"
#include "uimprimirRecibo.h"
#include "uControlCaja.h"
#include "uRecibosInmueble.h"

namespace Entradas {

void RegistrarEntradasRecibos() {
    // The budget entries register through this same call, so whoever registers the receipts
    // entries gets the budget ones as well.
    RegistrarEntradasPresupuestos();
    // The windows of the receipts subsystem register here as they are built.
    AbrirRemesas.registrar([] { AbrirRemesasComunidad(CodigoComunidadActual.toInt()); });
    AbrirRemesasMasivas.registrar([] { AbrirRemesasTodas(); });
    // The :: prefix names the global function. Inside namespace Entradas the bare name would find
    // the entry of the same name that is being registered.
    AbrirControlCaja.registrar(&::AbrirControlCaja);
    AbrirPropietariosPropiedades.registrar(&::AbrirPropietariosPropiedades);
    AbrirRecibosInmueble.registrar(&::AbrirRecibosInmueble);
    AccionesRecibosPropietario.registrar([](QToolBar* barra, QWidget* rejilla, const PaginaRecibosPropietario& p) {
        ::PonerAccionesFichaPropietario(barra, rejilla, p);
    });
    // As with the other :: targets, this registers the global CrearRemesa and not the Entradas
    // entry that shares its name.
    CrearRemesa.registrar(&::CrearRemesa);
    AbrirImpresionRecibos.registrar(&::AbrirImpresionRecibos);
    ImprimirRecibo.registrar([](int recibo, const QString& formato) { return ::ImprimirRecibo(recibo, formato); });
    ImprimirReciboHistorico.registrar(
        [](int recibo, const QString& formato) { return ::ImprimirReciboHistorico(recibo, formato); });
    ExportarReciboPDF.registrar(&::ExportarReciboPDF);
    TieneInteresRecibo.registrar(&::TieneInteresRecibo);
    // Payments, payments on account, returns and the changes of one receipt.
    DarCobroRecibo.registrar(&::DarCobroRecibo);
    DarPagoGasto.registrar(&::DarPagoGasto);
    PedirEliminarPagos.registrar(&::PedirEliminarPagos);
    // CodigoComunidadActual is passed as it stands here, without the toInt that the batches and
    // consumption entries apply.
    AbrirEntregas.registrar([] { ::AbrirEntregasComunidad(CodigoComunidadActual); });
    AbrirEntregasComunidad.registrar(&::AbrirEntregasComunidad);
    AbrirEntregaAutomatica.registrar(&::AbrirEntregaAutomatica);
    // Copies the dialog's ResultadoDevolucion into the entry's own DevolucionPedida field by
    // field: aceptado, fecha and motivo, in that order.
    PedirDevolucion.registrar([](int recibo, int comunidad, int cuenta, const QDate& emision) {
        const ResultadoDevolucion r = ::PedirDevolucion(recibo, comunidad, cuenta, emision);
        return DevolucionPedida{r.aceptado, r.fecha, r.motivo};
    });
    CambiarTitularRecibo.registrar(&::CambiarTitularRecibo);
    CambiarDomiciliacionRecibo.registrar(&::CambiarDomiciliacionRecibo);
    AbrirHistoricoRecibo.registrar(&::AbrirHistoricoRecibo);
    AbrirHistorialPagos.registrar(&::AbrirHistorialPagos);
    DividirRecibo.registrar(&::DividirRecibo);
    ImprimirListadoDetallado.registrar(&::ImprimirListadoDetallado);
    ExportarListadoDetalladoPDF.registrar(&::ExportarListadoDetalladoPDF);
    ElegirModeloLiquidacion.registrar(&::ElegirModeloLiquidacion);
    // Metered consumption and the property picker.
    AbrirConsumos.registrar([] { AbrirConsumosComunidad(CodigoComunidadActual.toInt()); });
    // ::BuscarInmueble reports acceptance through an out parameter. The lambda starts it false and
    // returns it, so the entry answers with a bool while campo passes through by reference.
    BuscarInmueble.registrar([](QString& campo, const QString& titulo, int comunidad) {
        bool aceptado = false;
        ::BuscarInmueble(campo, aceptado, titulo, comunidad);
        return aceptado;
    });
    // Printouts of a batch, the listings, debts, certificate, closed years and balances.
    AbrirImprimirRecibos.registrar(&::AbrirImprimirRecibos);
    AbrirModificaRemesa.registrar(&::AbrirModificaRemesa);
    // The lambda returns the selection's result as the entry's value.
    SeleccionarRecibosMail.registrar([] { return ::SeleccionarRecibosMail(); });
    AbrirRemesaLiquidacion.registrar(&::AbrirRemesaLiquidacion);
    ExportarLiquidacionPDF.registrar(&::ExportarLiquidacionPDF);
    AbrirListadoRecibos.registrar(&::AbrirListadoRecibos);
    AbrirRecibosPropiedad.registrar(&::AbrirRecibosPropiedad);
    AbrirRecibosCobradosFechas.registrar(&::AbrirRecibosCobradosFechas);
    AbrirListadoPendientes.registrar(&::AbrirListadoPendientes);
    AbrirResumenDeudas.registrar(&::AbrirResumenDeudas);
    AbrirPagosDia.registrar(&::AbrirPagosDia);
    ImprimirPendientesPropietario.registrar(&::ImprimirPendientesPropietario);
    ImprimirPendientesComunidad.registrar(&::ImprimirPendientesComunidad);
    AbrirLiquidacionesComunidad.registrar(&::AbrirLiquidacionesComunidad);
    AbrirCajaHistorico.registrar(&::AbrirCajaHistorico);
    AbrirSaldos.registrar(&::AbrirSaldos);
    AbrirInformeComunidades.registrar(&::AbrirInformeComunidades);
    AbrirListadoComunidadesCuentas.registrar(&::AbrirListadoComunidadesCuentas);
}

}  // namespace Entradas
