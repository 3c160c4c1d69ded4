#pragma once
// "Informes Factura de Honorarios": the invoices of a date and community range, paid, pending
// or both, grouped by community or in date order.
#include "FiltrosHonorarios.h"

class QCheckBox;

class TfrmListadoFacturaHonorario : public TfrmFiltroHonorarios {
    Q_OBJECT
public:
    explicit TfrmListadoFacturaHonorario(QWidget* parent = nullptr);
    FiltroListadoHonorarios FiltroListado() const;
    bool Imprimir() override;

    QCheckBox* chkCobradas = nullptr;
    QCheckBox* chkPendientes = nullptr;
    QCheckBox* chkAgrupar = nullptr;
};

void AbrirListadoFacturaHonorarioVentana();
