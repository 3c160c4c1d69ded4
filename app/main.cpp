#include "tornavela.h"

int main(int argc, char** argv) { return EjecutarTornaVela(argc, argv); }
