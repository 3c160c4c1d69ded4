#include "entradas_documentos.h"
#include "DatosAsambleaInforme.h"
#include "InformePersonalizado.h"
#include "uDisenoCartas.h"
#include "uEditarWord.h"
#include "uplantilladeudores.h"
#include "uplantilladevueltos.h"
#include <QCoreApplication>

namespace Entradas {

static void RegistrarPlantillas() {
    ejecutarInformeFiltro.registrar(&::ejecutarInformeFiltro);
    ejecutarInformeMaestro.registrar(&::ejecutarInformeMaestro);
    ejecutarPersonalizadoFiltro.registrar(&::ejecutarPersonalizadoFiltro);
    ejecutarPersonalizadoMaestro.registrar(&::ejecutarPersonalizadoMaestro);
    editarPlantillaInforme.registrar(&::editarPlantillaInforme);
    EditorPlantillas = &EditarPlantillaWord;
    AbrirDisenoCartas.registrar(&::AbrirDisenoCartas);
    AbrirPlantillasDeudores.registrar(&::AbrirPlantillasDeudores);
    AbrirPlantillasDevueltos.registrar(&::AbrirPlantillasDevueltos);
    // The meeting coefficients' sum does not outlive the program (registered before the
    // application exists; run when it ends).
    qAddPostRoutine([] { DatosAsambleaInforme.SumaCoeficientes.clear(); });
}

void RegistrarEntradasDocumentos() {
    // The windows of this subsystem register their entry routines here as they are built.
    // Word-processor templates: the engine, the editor and the template windows.
    RegistrarPlantillas();
}

}  // namespace Entradas
