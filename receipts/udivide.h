#pragma once
// "Divide un recibo en varios": one property of a receipt split off into a receipt of its own.
#include <QDialog>

class QListWidget;
class QLineEdit;
class QPushButton;

class TfrmDivide : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDivide(int recibo, QWidget* parent = nullptr);
    QListWidget* lstPropiedades;
    QLineEdit* edtElegida;
    QPushButton* btnAceptar;
    QPushButton* btnCancelar;
    bool Dividido = false;

private:
    void Aceptar();
    int recibo_;
};

bool DividirRecibo(int recibo);
