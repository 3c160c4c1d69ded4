#include "entradas_recibos.h"

namespace Entradas {

void RegistrarEntradasRecibos() {
    // The windows of the receipts subsystem register here as they are built.
}

}  // namespace Entradas
