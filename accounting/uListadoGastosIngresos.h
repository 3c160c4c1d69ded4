#pragma once
// "Informe de Gastos e Ingresos": the expenses and incomes of several communities between two
// dates and two ledger accounts, detailed or grouped by account, in the report preview.
#include "CamposListadoFacturas.h"
#include "ReglasListadosGastos.h"
#include <QDialog>

class TfrmListadoGastosIngresos : public QDialog {
    Q_OBJECT
public:
    // With `acumulado` false the pending box is shown.
    explicit TfrmListadoGastosIngresos(bool acumulado, QWidget* parent = nullptr);
    CamposListadoFacturas campos;
    QLineEdit* edDesdeCuenta = nullptr;
    QLineEdit* edHastaCuenta = nullptr;
    QCheckBox* chkAgrupar = nullptr;   // "Agrupar por cuentas contables"
    FiltroGastosIngresos Filtro() const;
    bool Imprimir();

private:
    bool acumulado_;
};

// Shows the dialog modally.
void AbrirListadoGastosIngresosVentana(bool acumulado);
