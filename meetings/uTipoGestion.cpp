/*
 * Opens the incident types catalogue modally; AbrirModal then calls Abrir.
 */
#include "uTipoGestion.h"

TfrmTipoGestion::TfrmTipoGestion(QWidget* parent) : TfrmCatalogoGestiones(Catalogos::kTiposGestion, parent) {}

void AbrirTiposGestionVentana() {
    auto* w = new TfrmTipoGestion;
    TfrmEditorRegistros::AbrirModal(w, [w] { w->Abrir(); });
}
