#include "Entrada.h"
#include "uBuscaComu.h"

namespace Entradas {
namespace {
PreguntaComunidad& pregunta() {
    static PreguntaComunidad f;
    return f;
}
}
void InstalarPreguntaComunidad(PreguntaComunidad f) { pregunta() = std::move(f); }
bool HayPreguntaComunidad() { return true; }
bool PreguntarComunidad() {
    if (pregunta()) return pregunta()();
    // The community picker sets the current community when the user accepts.
    QString campo = "CODIGO";
    bool aceptado = false;
    ::BuscarComunidad(campo, aceptado);
    return aceptado;
}
}
