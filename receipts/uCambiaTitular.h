#pragma once
// "Cambia el titular del Recibo": the receipt passes to another owner of its community.
#include "ReglasRecibo.h"
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

class TfrmCambiaTitular : public QDialog {
    Q_OBJECT
public:
    TfrmCambiaTitular(int recibo, int comunidad, QWidget* parent = nullptr);
    QLineEdit* edtActual;
    QComboBox* cmbPropietario;   // item data: the owner's key
    QPushButton* btnGrabar;
    QPushButton* btnCerrar;

private:
    void Grabar();
    int recibo_;
};

void CambiarTitularRecibo(int recibo, int comunidad);
