#include "entradas_recibos.h"
#include "ReglasRemesas.h"
#include "defines.h"
#include "uRemesa.h"

namespace Entradas {

void RegistrarEntradasRecibos() {
    // The windows of the receipts subsystem register here as they are built.
    AbrirRemesas.registrar([] { AbrirRemesasComunidad(CodigoComunidadActual.toInt()); });
    AbrirRemesasMasivas.registrar([] { AbrirRemesasTodas(); });
    CrearRemesa.registrar(&::CrearRemesa);
}

}  // namespace Entradas
