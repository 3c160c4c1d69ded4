#pragma once
// The fee-invoice picker: the invoices with their community, searched by number or description.
#include "TBuscar.h"

class TfrmBuscaHonorarios : public TTfrmBuscar {
    Q_OBJECT
public:
    explicit TfrmBuscaHonorarios(QWidget* parent = nullptr);

    // On acceptance campo := the chosen invoice's value of the field it names and true; a
    // cancel, or a field the list lacks (reported), gives false and leaves campo alone.
    bool DameCampo(QString& campo);

protected:
    void FormShow() override;
};
