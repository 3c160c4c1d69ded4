#pragma once
// Lays a template out over its datasets into pages.
#include "FuenteInforme.h"
#include "InformePreparado.h"
#include "Plantilla.h"
#include <memory>

class MotorInforme {
public:
    // Throws ErrorInforme naming the template: a dataset that is not published, a field that
    // the dataset lacks, an expression that fails. The datasets are read from their start.
    static InformePreparado preparar(std::shared_ptr<const Plantilla> plantilla, const ConjuntoDatos& datos);
    // Height in mm of a text written in the object's font and wrapped to its width.
    static double altoTexto(const ObjetoPlantilla& o, const QString& texto);
};
