#include "entradas_comunidades.h"
#include "entradas_recibos.h"
#include "tornavela.h"

int main(int argc, char** argv) {
    // Each module makes its ribbon items live by registering its entry routines.
    Entradas::RegistrarEntradasComunidades();
    Entradas::RegistrarEntradasRecibos();
    return EjecutarTornaVela(argc, argv);
}
