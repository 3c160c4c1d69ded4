#include "entradas_documentos.h"
#include "DatosAsambleaInforme.h"
#include "InformePersonalizado.h"
#include "uDisenoCartas.h"
#include "uEditarWord.h"
#include "uplantilladeudores.h"
#include "uplantilladevueltos.h"
#include "entradas_asambleas.h"
#include "uplantillaActa.h"
#include "uplantillaConvocatoria.h"
#include <QCoreApplication>
#include "VistaPrevia.h"
#include "uCircular.h"
#include "uConfiguraMail.h"
#include "uEnvioMailWord.h"
#include "uEnvios.h"
#include "uEtiquetas.h"
#include "uMailing.h"
#include "uEnvioRecibos.h"
#include "uEscaner.h"
#include "uMail.h"
#include "uSeleccionaMail.h"

namespace Entradas {

static void RegistrarPlantillas() {
    ejecutarInformeFiltro.registrar(&::ejecutarInformeFiltro);
    ejecutarInformeMaestro.registrar(&::ejecutarInformeMaestro);
    ejecutarPersonalizadoFiltro.registrar(&::ejecutarPersonalizadoFiltro);
    ejecutarPersonalizadoMaestro.registrar(&::ejecutarPersonalizadoMaestro);
    editarPlantillaInforme.registrar(&::editarPlantillaInforme);
    PlantillaEnPdf.registrar(&::PlantillaEnPdf);
    EditorPlantillas = &EditarPlantillaWord;
    AbrirDisenoCartas.registrar(&::AbrirDisenoCartas);
    AbrirPlantillasDeudores.registrar(&::AbrirPlantillasDeudores);
    AbrirPlantillasDevueltos.registrar(&::AbrirPlantillasDevueltos);
    // The meetings' notice and minutes templates (their windows are template windows).
    AbrirPlantillasConvocatoria.registrar(&::AbrirPlantillasConvocatoriaVentana);
    AbrirPlantillasActa.registrar(&::AbrirPlantillasActaVentana);
    // The meeting coefficients' sum does not outlive the program (registered before the
    // application exists; run when it ends).
    qAddPostRoutine([] { DatosAsambleaInforme.SumaCoeficientes.clear(); });
}

void RegistrarEntradasDocumentos() {
    // The windows of this subsystem register their entry routines here as they are built.
    // Word-processor templates: the engine, the editor and the template windows.
    RegistrarPlantillas();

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

    // Letters and mailings to owners.
    Entradas::AbrirEnvioMailWord.registrar(&::AbrirEnvioMailWord);
    Entradas::AbrirCircularPendientes.registrar(&::AbrirCircularPendientes);
    Entradas::AbrirCircularDevueltos.registrar(&::AbrirCircularDevueltos);
    Entradas::AbrirMailing.registrar(&::AbrirMailing);
    Entradas::AbrirEnvios.registrar(&::AbrirEnvios);
    Entradas::AbrirEtiquetas.registrar(&::AbrirEtiquetas);
    Entradas::AbrirCorreoDigital.registrar(&::AbrirCorreoDigital);
    Entradas::AbrirEtiquetasProveedores.registrar(&::AbrirEtiquetasProveedores);
    Entradas::AbrirEtiquetasComunidades.registrar(&::AbrirEtiquetasComunidades);

    // Scanning to PDF.
    Entradas::AbrirEscaner.registrar(&::AbrirEscaner);
    Entradas::EscanearDocumento.registrar(&::EscanearDocumento);
}

}  // namespace Entradas
