/*
 * Opens the notification types catalogue modally through AbrirModal, which then calls Abrir.
 */
#include "uTipoNotificacion.h"

TfrmTiposNotificacion::TfrmTiposNotificacion(QWidget* parent)
    : TfrmCatalogoGestiones(Catalogos::kTiposNotificacion, parent) {}

void AbrirTiposNotificacionVentana() {
    auto* w = new TfrmTiposNotificacion;
    TfrmEditorRegistros::AbrirModal(w, [w] { w->Abrir(); });
}
