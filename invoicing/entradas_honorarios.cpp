#include "entradas_honorarios.h"
#include "uconfiguraverifactu.h"

namespace Entradas {

void RegistrarEntradasHonorarios() {
    Entradas::AbrirConfiguracionVerifactu.registrar(&::AbrirConfiguracionVerifactu);
}

}  // namespace Entradas
