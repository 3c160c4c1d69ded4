/*
 * Fixes the template window to the returned-receipts kind and opens it modally through AbrirModal.
 */
#pragma once
// The template window of the returned-receipt letters.
#include "uPlantillas.h"

class Tfrmplantilladevueltos : public TfrmPlantillas {
    Q_OBJECT
public:
    explicit Tfrmplantilladevueltos(QWidget* parent = nullptr) : TfrmPlantillas(TiposPlantilla::Devueltos(), parent) {}
};

inline void AbrirPlantillasDevueltos() { TfrmEditorRegistros::AbrirModal(new Tfrmplantilladevueltos); }
