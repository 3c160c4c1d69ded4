#include "entradas_documentos.h"
#include "VistaPrevia.h"
#include "uConfiguraMail.h"
#include "uEnvioRecibos.h"
#include "uEscaner.h"
#include "uMail.h"
#include "uSeleccionaMail.h"

namespace Entradas {

void RegistrarEntradasDocumentos() {
    // The windows of this subsystem register their entry routines here as they are built.

    // Mail accounts, the program's own mail and the receipts' mailing.
    Entradas::AbrirConfiguraMail.registrar(&::AbrirConfiguraMail);
    Entradas::AbrirMail.registrar(&::AbrirMail);
    Entradas::AbrirMailDestinatario.registrar(&::AbrirMailDestinatario);
    Entradas::AbrirMailAdjunto.registrar(&::AbrirMailAdjunto);
    Entradas::SeleccionarCuentaMail.registrar([] {
        const EleccionCorreo e = SeleccionarProgramaCorreo();
        return ProgramaCorreo{e.escritorio, e.aceptado};
    });
    Entradas::EnviarRemesaPorMail.registrar(&::EnviarRemesaPorMail);
    Entradas::EnviarReciboPorMail.registrar(&::EnviarReciboPorMail);
    InstalarEnvioCorreoInforme(&EnviarInformePorCorreo);

    // Scanning to PDF.
    Entradas::AbrirEscaner.registrar(&::AbrirEscaner);
    Entradas::EscanearDocumento.registrar(&::EscanearDocumento);
}

}  // namespace Entradas
