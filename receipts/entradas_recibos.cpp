#include "entradas_recibos.h"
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
}

}  // namespace Entradas
