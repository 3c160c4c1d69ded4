#pragma once
// The notification types of the incidents' tasks ("Tipos de notificación para las gestiones").
#include "CatalogoGestiones.h"

class TfrmTiposNotificacion : public TfrmCatalogoGestiones {
    Q_OBJECT
public:
    explicit TfrmTiposNotificacion(QWidget* parent = nullptr);
};

// Modal, on every type; freed on close.
void AbrirTiposNotificacionVentana();
