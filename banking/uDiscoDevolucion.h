#pragma once
// The returned receipts of one batch of the community, sent again (see uDevueltos.h).
#include "uDevueltos.h"

class TfrmDiscoDevolucion : public TfrmReenvioDevueltos {
    Q_OBJECT
public:
    explicit TfrmDiscoDevolucion(QWidget* parent = nullptr);
    QToolButton* btnModificarFecha = nullptr;
    int RemesaActual() const;
    bool GenerarFichero() override;
    bool Imprimir() override;
    void ModificarFecha();
};

void AbrirDiscoDevolucion();
