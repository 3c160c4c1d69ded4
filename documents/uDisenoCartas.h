#pragma once
// The template window of the custom letters (circulars).
#include "uPlantillas.h"

class TfrmDisenoCirculares : public TfrmPlantillas {
    Q_OBJECT
public:
    explicit TfrmDisenoCirculares(QWidget* parent = nullptr) : TfrmPlantillas(TiposPlantilla::Circulares(), parent) {}
};

inline void AbrirDisenoCartas() { TfrmEditorRegistros::AbrirModal(new TfrmDisenoCirculares); }
