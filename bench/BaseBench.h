// A fresh main and reports database made from the tests' template in a folder of its own and
// opened as the program's `dm`, for a benchmark to fill; optionally with the community SOL (1)
// and its property type PISO (1).
#pragma once

#include "BdPrueba.h"
#include "moduloDatos.h"
#include <QTemporaryDir>
#include <memory>

struct BaseBench {
    QTemporaryDir dir;
    std::unique_ptr<Tdm> d;
    explicit BaseBench(bool comunidadSol = true) {
        d = BdPruebaPlantilla::AbrirCopia(dir.path());
        if (!comunidadSol) return;
        d->datos.ejecutarDirecto("INSERT INTO COMUNIDAD (CODIGO, NOMBRE, ACTIVA) VALUES (1, 'SOL', 'S')");
        d->datos.ejecutarDirecto("INSERT INTO TIPO_FINCA (CODIGO, CODCOMUNIDAD, DESCRIPCION) VALUES (1, 1, 'PISO')");
    }
};
