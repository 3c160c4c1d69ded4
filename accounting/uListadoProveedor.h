#pragma once
// "Listado de facturas por proveedor": the invoices of several communities between two dates,
// of one supplier or all, by communities or by suppliers, in the report preview. In historic
// mode it reads only the closed years.
#include "CamposListadoFacturas.h"
#include "ReglasListadosGastos.h"
#include <QDialog>

class QComboBox;
class QRadioButton;

class TfrmListadoProveedor : public QDialog {
    Q_OBJECT
public:
    explicit TfrmListadoProveedor(bool historico, QWidget* parent = nullptr);
    CamposListadoFacturas campos;
    QComboBox* cbProveedor = nullptr;        // item data: the supplier's code (0: all)
    QRadioButton* rbComunidades = nullptr;   // "Agrupar por comunidades"
    QRadioButton* rbProveedores = nullptr;   // "Agrupar por proveedores"
    QCheckBox* chkDesglosar = nullptr;       // "Desglosar los importes de las facturas"
    FiltroFacturasProveedor Filtro() const;
    bool Imprimir();

private:
    bool historico_;
};

// Shows the dialog modally; historic: the closed years only ("Solo del ejercicio activo" hidden).
void AbrirListadoProveedor(bool historico);
