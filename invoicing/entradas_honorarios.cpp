#include "entradas_honorarios.h"

namespace Entradas {

void RegistrarEntradasHonorarios() {
    // The windows of this subsystem register their entry routines here as they are built.
}

}  // namespace Entradas
