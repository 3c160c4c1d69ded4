// The databases of a benchmark start as copies of the tests' template databases (built from the
// schema once and kept while the scripts stay the same), so that a run does not build them
// from the scripts again: CopiarPlantilla(carpeta) puts them in carpeta/DATOS, and the
// benchmark then opens that folder as before.
#pragma once

#include "BdPrueba.h"
#include <QString>

namespace fallo_rapido {

inline void CopiarPlantilla(const QString& carpeta) { BdPruebaPlantilla::CopiarPlantilla(carpeta); }

}  // namespace fallo_rapido
