#pragma once
// The template window of the debtor letters.
#include "uPlantillas.h"

class Tfrmplantilladeudores : public TfrmPlantillas {
    Q_OBJECT
public:
    explicit Tfrmplantilladeudores(QWidget* parent = nullptr) : TfrmPlantillas(TiposPlantilla::Deudores(), parent) {}
};

inline void AbrirPlantillasDeudores() { TfrmEditorRegistros::AbrirModal(new Tfrmplantilladeudores); }
