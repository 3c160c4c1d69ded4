#include "entradas_asambleas.h"

namespace Entradas {

void RegistrarEntradasAsambleas() {
    // The windows of this subsystem register their entry routines here as they are built.
}

}  // namespace Entradas
