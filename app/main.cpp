/*
 * Registers each module's entry routines and then hands control to EjecutarTornaVela, whose result
 * becomes the process exit code.
 */
#include "entradas_asambleas.h"
#include "entradas_bancos.h"
#include "entradas_comunidades.h"
#include "entradas_contabilidad.h"
#include "entradas_documentos.h"
#include "entradas_honorarios.h"
#include "entradas_recibos.h"
#include "tornavela.h"

int main(int argc, char** argv) {
    // Each module makes its ribbon items live by registering its entry routines.
    Entradas::RegistrarEntradasComunidades();
    Entradas::RegistrarEntradasRecibos();
    Entradas::RegistrarEntradasBancos();
    Entradas::RegistrarEntradasContabilidad();
    Entradas::RegistrarEntradasHonorarios();
    Entradas::RegistrarEntradasDocumentos();
    Entradas::RegistrarEntradasAsambleas();
    // All registrations come first so the items are live once the application starts.
    return EjecutarTornaVela(argc, argv);
}
