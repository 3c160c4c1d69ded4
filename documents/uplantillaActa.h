#pragma once
// The template window of the meetings' minutes.
#include "uPlantillas.h"

class TfrmPlantillaActa : public TfrmPlantillas {
    Q_OBJECT
public:
    explicit TfrmPlantillaActa(QWidget* parent = nullptr) : TfrmPlantillas(TiposPlantilla::Actas(), parent) {}
};

inline void AbrirPlantillasActaVentana() { TfrmEditorRegistros::AbrirModal(new TfrmPlantillaActa); }
