#pragma once
// The change of a movement's date ("Modifica la devolución") and, for the opening balance, of
// its amount too ("Modifica Saldo Inicial").
#include "Money.h"
#include <QDate>
#include <QDialog>

class QDateEdit;
class QLineEdit;
class QPushButton;

class TfrmModificaFecha : public QDialog {
    Q_OBJECT
public:
    TfrmModificaFecha(int movimiento, bool importeEditable, const Money& importe, const QDate& fecha,
                      QWidget* parent = nullptr);

    QDateEdit* edFecha = nullptr;
    QLineEdit* edImporte = nullptr;
    QPushButton* btnAceptar = nullptr;
    QPushButton* btnCancelar = nullptr;

    void AceptarClick();

private:
    int movimiento_;
    bool editable_;
};

// The entry: (movement, account, amount editable, amount, date), modal.
void ModificarMovimientoCuenta(int movimiento, int cuenta, bool importeEditable, const Money& importe,
                               const QDate& fecha);
