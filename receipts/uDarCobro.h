#pragma once
// "Dar Cobro": one payment by hand of a receipt or of an expense, into (or from) one of the
// community's bank accounts. The rules are ReglasCobros'; this is layout and wiring.
#include "CampoFecha.h"
#include "Money.h"
#include <QDialog>
#include <vector>

class QLineEdit;
class QLabel;
class QPushButton;

class TfrmDarcobro : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDarcobro(QWidget* parent = nullptr);

    bool Acepta = false;
    Money ImportePendiente;
    int cCodGasto = 0;
    int cCodRecaudacion = 0;
    int cCodcliente = 0;
    int cCodComunidad = 0;

    // Opens the community's accounts positioned on the given code.
    void AbrirCuentas(int cuenta);
    int CuentaActual() const;

    QLineEdit* edtImporte;
    CampoFecha* edtFecha;
    QLineEdit* edtCuenta;
    QLabel* lblAlias;
    QPushButton* btnCuenta;
    QPushButton* btnCobrar;
    QPushButton* btnCancelar;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void DarCobro();
    void ElegirCuenta();
    void MostrarCuenta();
    struct Cuenta {
        int codigo;
        QString texto, alias;
    };
    std::vector<Cuenta> cuentas_;
    int actual_ = -1;
};

// The choice of the payments a cancellation removes.
class Tfrmeliminapagos : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmeliminapagos(QWidget* parent = nullptr);
    class QRadioButton* rbUltimo;
    class QRadioButton* chktodos;
};

bool DarCobroRecibo(int comunidad, int cuenta, int recibo, int cliente);
bool DarPagoGasto(int comunidad, int cuenta, int gasto, const Money& total);
// Accepted, and whether every payment outside a closing is to go (else only the last).
std::pair<bool, bool> PedirEliminarPagos();
