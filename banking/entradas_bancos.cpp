#include "entradas_bancos.h"

namespace Entradas {

void RegistrarEntradasBancos() {
    // The windows of this subsystem register their entry routines here as they are built.
}

}  // namespace Entradas
