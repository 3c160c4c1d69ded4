#include "entradas_recibos.h"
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
#include "uRemesa.h"
#include "uimprecibos.h"
#include "uimprimirRecibo.h"

namespace Entradas {

void RegistrarEntradasRecibos() {
    // The windows of the receipts subsystem register here as they are built.
    AbrirImpresionRecibos.registrar(&::AbrirImpresionRecibos);
    ImprimirRecibo.registrar([](int recibo, const QString& formato) { return ::ImprimirRecibo(recibo, formato); });
    ImprimirReciboHistorico.registrar(
        [](int recibo, const QString& formato) { return ::ImprimirReciboHistorico(recibo, formato); });
    ExportarReciboPDF.registrar(&::ExportarReciboPDF);
    TieneInteresRecibo.registrar(&::TieneInteresRecibo);
    AbrirRemesas.registrar([] { AbrirRemesasComunidad(CodigoComunidadActual.toInt()); });
    AbrirRemesasMasivas.registrar([] { AbrirRemesasTodas(); });
    CrearRemesa.registrar(&::CrearRemesa);
    // Printouts of a batch, the listings, debts, certificate, closed years and balances.
    AbrirImprimirRecibos.registrar(&::AbrirImprimirRecibos);
    AbrirModificaRemesa.registrar(&::AbrirModificaRemesa);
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
