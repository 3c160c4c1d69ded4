#pragma once
// The table of tax rates, edited in its grid; new rows take their key from COD_IVA.
#include "uHijo3.h"

class TfrmTipoIva : public TfrmHijo3 {
    Q_OBJECT
public:
    explicit TfrmTipoIva(QWidget* parent = nullptr);

protected:
    void DespuesDeInsertar() override;
    QVector<ErrorCampo> Comprobar() override;
};

// The tax-rate window, modal; freed afterwards.
void AbrirTiposIva();
