#pragma once
// "Emisión e Impresión masiva de Facturas": the invoices of a date and community range, printed
// together once every one the register obliges has been registered.
#include "FiltrosHonorarios.h"

class TfrmEmisionFacturas : public TfrmFiltroHonorarios {
    Q_OBJECT
public:
    explicit TfrmEmisionFacturas(QWidget* parent = nullptr);
    bool Imprimir() override;
};

void AbrirEmisionFacturas();
