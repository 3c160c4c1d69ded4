#include "entradas_contabilidad.h"

namespace Entradas {

void RegistrarEntradasContabilidad() {
    // The windows of this subsystem register their entry routines here as they are built.
}

}  // namespace Entradas
