/*
 * Binds each fee-module entry of Entradas to the global routine that opens its window, including
 * the register settings and the 347 declaration window.
 */
#include "entradas_honorarios.h"
#include "u347.h"
#include "uCuentasHonorarios.h"
#include "uListadoFacturaHonorario.h"
#include "uListadoHonorarios.h"
#include "uListadohonorario.h"
#include "uconfiguraverifactu.h"
#include "ulistadodiscohonorarios.h"

namespace Entradas {

// Inside namespace Entradas the :: prefix is what selects the global window routine rather than
// the Entradas entry object of the same name.
void RegistrarEntradasHonorarios() {
    Entradas::AbrirConfiguracionVerifactu.registrar(&::AbrirConfiguracionVerifactu);
    Entradas::AbrirListadoHonorarios.registrar(&::AbrirListadoHonorariosVentana);
    Entradas::AbrirListadoDiscoHonorarios.registrar(&::AbrirListadoDiscoHonorariosVentana);
    Entradas::AbrirInformeHonorarios.registrar(&::AbrirInformeHonorariosVentana);
    Entradas::AbrirListadoFacturaHonorario.registrar(&::AbrirListadoFacturaHonorarioVentana);
    Entradas::AbrirCuentasHonorarios.registrar(&::AbrirCuentasHonorarios);
    Entradas::AbrirModelo347.registrar(&::AbrirModelo347Ventana);
}

}  // namespace Entradas
