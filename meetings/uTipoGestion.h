#pragma once
// The incident types ("Tipos de gestiones").
#include "CatalogoGestiones.h"

class TfrmTipoGestion : public TfrmCatalogoGestiones {
    Q_OBJECT
public:
    explicit TfrmTipoGestion(QWidget* parent = nullptr);
};

// Modal, on every type; freed on close.
void AbrirTiposGestionVentana();
