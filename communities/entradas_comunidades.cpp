#include "entradas_comunidades.h"

namespace Entradas {

void RegistrarEntradasComunidades() {
    // The windows of the communities subsystem register here as they are built.
}

}  // namespace Entradas
