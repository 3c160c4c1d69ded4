#pragma once
// Lays a template out over its datasets into pages.
#include "FuenteInforme.h"
#include "InformePreparado.h"
#include "Plantilla.h"
#include <memory>
#include <utility>

class MotorInforme {
public:
    // Throws ErrorInforme naming the template: a dataset that is not published, a field that
    // the dataset lacks, an expression that fails. The datasets are read from their start.
    static InformePreparado preparar(std::shared_ptr<const Plantilla> plantilla, const ConjuntoDatos& datos);
    // Height in mm of a text written in the object's font and wrapped to its width.
    static double altoTexto(const ObjetoPlantilla& o, const QString& texto);
    // The text cut between two of its lines so that the first part fits in `alto` mm of the
    // object's width; the first part is empty when not one line fits.
    static std::pair<QString, QString> cortarTexto(const ObjetoPlantilla& o, const QString& texto, double alto);
};
