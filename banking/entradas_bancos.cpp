#include "entradas_bancos.h"
#include "uConfigura57.h"
#include "uDevueltos.h"
#include "uDiscoDevolucion.h"
#include "uDiscoDomi.h"
#include "uDomiciliaciones.h"
#include "uModSepa.h"

namespace Entradas {

void RegistrarEntradasBancos() {
    // The windows of this subsystem register their entry routines here as they are built.

    // Direct-debit remittances and their SEPA files, returned receipts sent again, the
    // properties' direct-debit accounts and the CSB57 settings.
    AbrirDomiciliaciones.registrar(&::AbrirDomiciliaciones);
    AbrirDiscoDomiciliados.registrar(&::AbrirDiscoDomiciliados);
    AbrirDomiciliados.registrar(&::AbrirDomiciliados);
    AbrirDevueltos.registrar(&::AbrirDevueltos);
    AbrirDiscoDevolucion.registrar(&::AbrirDiscoDevolucion);
    AbrirConfiguraCSB57.registrar(&::AbrirConfiguraCSB57);
    ModificarFechaCargo.registrar(&::ModificarFechaCargo);
}

}  // namespace Entradas
