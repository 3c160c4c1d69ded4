#pragma once
// "Entregas automáticas": a receipt paid with more than its debt; the debt is paid and the rest
// becomes a payment on account of the owner.
#include "CampoFecha.h"
#include "Money.h"
#include <QDate>
#include <QDialog>

class QLineEdit;
class QPushButton;

class TfrmEntregaAutomatica : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEntregaAutomatica(QWidget* parent = nullptr);
    int cCodrecaudacion = 0;
    Money cImporteTotal;
    int cCodcliente = 0;
    int cCodcomunidad = 0;
    int cCuentaCobro = 0;
    bool Hecho = false;

    CampoFecha* edtFecha;
    QLineEdit* edtCuenta;
    QPushButton* btnBuscarCuenta;
    QPushButton* btnCobrar;
    QPushButton* btnCancelar;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void DarCobro();
    void Cancelar();
};

// True when the debt and the payment on account were recorded (no commit of its own when the
// payment window's unit is open); false when cancelled or refused.
bool AbrirEntregaAutomatica(int recibo, int cliente, int comunidad, int cuenta, const QDate& fecha,
                            const Money& importe);

// Ledger-account field helpers shared by the windows of payments: on leaving, a typed account
// that does not exist is reported and emptied; F2 opens the picker.
void EnlazarCuentaContable(QLineEdit* edit, QPushButton* boton);
