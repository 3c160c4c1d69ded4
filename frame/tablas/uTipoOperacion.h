#pragma once
// The predefined document types, edited in their grid, and the picker of the expense
// invoices, bank returns and fee invoices.
#include "uHijo3.h"

class QLineEdit;

class TfrmTipoOperacion : public TfrmHijo3 {
    Q_OBJECT
public:
    explicit TfrmTipoOperacion(QWidget* parent = nullptr);

    QLineEdit* edBuscar = nullptr;   // upper-cased; Enter closes the window

    void Buscar(const QString& texto);
    void bPostClick() override;

protected:
    void DespuesDeInsertar() override;
    void showEvent(QShowEvent* e) override;
};

// The document-type window as a picker: the trimmed DESCIPCION of the row current when it
// closes (empty for an empty list).
void BuscarTipoOperacion(QString& descripcion);
