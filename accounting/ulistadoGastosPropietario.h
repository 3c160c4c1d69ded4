#pragma once
// "Informe de gastos por propietario": the receipts' concepts charged to one owner name between
// two dates, over every community.
#include <QDialog>

class CampoFecha;
class QLineEdit;
class QPushButton;
class QAction;

class TfrmGastosPropietario : public QDialog {
    Q_OBJECT
public:
    explicit TfrmGastosPropietario(QWidget* parent = nullptr);
    QLineEdit* edCliente = nullptr;   // "Propietario"; its button opens the owner picker
    QAction* btnBuscarCliente = nullptr;
    CampoFecha* edDesdeFecha = nullptr;
    CampoFecha* edHastaFecha = nullptr;
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnCerrar = nullptr;
    void BuscarCliente();
    // True when the report was shown.
    bool btnImprimirClick();
};

void AbrirGastosPropietario();
