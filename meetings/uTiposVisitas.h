#pragma once
// "Tabla tipos de gestiones en la agenda": the visit types that the appointment editor
// offers as an appointment's place, edited in their grid.
#include "uHijo3.h"

class TfrmTiposVisitas : public TfrmHijo3 {
    Q_OBJECT
public:
    explicit TfrmTiposVisitas(QWidget* parent = nullptr);

    void bInsertClick() override;
    // The save, then the list again in description order.
    void bPostClick() override;

protected:
    void DespuesDeInsertar() override;
};

// The window of the visit types (reused when open), by description.
void AbrirTiposVisitasVentana();
