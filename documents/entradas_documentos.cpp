#include "entradas_documentos.h"

namespace Entradas {

void RegistrarEntradasDocumentos() {
    // The windows of this subsystem register their entry routines here as they are built.
}

}  // namespace Entradas
