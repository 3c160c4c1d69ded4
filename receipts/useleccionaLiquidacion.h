#pragma once
// "Seleccione el modelo de liquidación": the settlement layout of the batch printouts,
// remembered in liqui_montrel.ini of the program folder.
#include <QDialog>

class QRadioButton;

class TfrmSeleccionaLiquidacion : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSeleccionaLiquidacion(QWidget* parent = nullptr);
    QRadioButton *rb1, *rb2, *rb3;
    int Modelo() const;

protected:
    void done(int r) override;
};

int ElegirModeloLiquidacion();
