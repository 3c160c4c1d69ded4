#include "entradas_comunidades.h"
#include "entradas_bancos.h"
#include "uComunidad.h"
#include "uCuentasCli.h"
#include "uHistoricoComu.h"
#include "ulistadoClientes.h"
#include "ulistadocomunidades.h"

namespace Entradas {

void RegistrarEntradasComunidades() {
    // The windows of the communities subsystem register here as they are built.
    AbrirListadoComunidades.registrar(&::AbrirListadoComunidades);
    AbrirComunidadesInactivas.registrar(&::AbrirComunidadesInactivas);
    AbrirListadoPropietarios.registrar(&::AbrirListadoPropietarios);
    AbrirListadoPropietariosComunidad.registrar(&::AbrirListadoPropietariosComunidad);
    ConsultarComunidad.registrar(&::ConsultarComunidad);
    // The account chooser of the community file, until the accounts module brings its own.
    if (!DameCuenta.registrada()) DameCuenta.registrar(&::DameCuentaComunidad);
}

}  // namespace Entradas
