#pragma once
// "Cambia la domiciliación de un recibo": the bank account one receipt is charged to.
#include <QDialog>

class QLineEdit;
class QPushButton;

class TfrmDomiRecibo : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDomiRecibo(int recibo, QWidget* parent = nullptr);
    QLineEdit *edtPropietario, *edtReferencia;
    QLineEdit *edtIban, *edtBanco, *edtSucursal, *edtCuenta1, *edtCuenta2, *edtCuenta3;
    QPushButton *btnCalcular, *btnGrabar, *btnCerrar;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Grabar();
    void Calcular();
    void AjustarTercerGrupo();
    int recibo_;
};

void CambiarDomiciliacionRecibo(int recibo);
