/*
 * Fixes the template window to the meeting-notices kind and opens it modally through AbrirModal.
 */
#pragma once
// The template window of the meetings' notices.
#include "uPlantillas.h"

class TfrmPlantillaConvocatoria : public TfrmPlantillas {
    Q_OBJECT
public:
    explicit TfrmPlantillaConvocatoria(QWidget* parent = nullptr) : TfrmPlantillas(TiposPlantilla::Convocatorias(), parent) {}
};

inline void AbrirPlantillasConvocatoriaVentana() { TfrmEditorRegistros::AbrirModal(new TfrmPlantillaConvocatoria); }
