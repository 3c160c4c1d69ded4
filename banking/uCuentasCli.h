#pragma once
// The bank and cash accounts of one community (accounts with an IBAN, for a company in
// Spain): the list, the page of the account, and as the picker of the community file and the
// payment windows "&Aceptar" (the current account, once it passes its checks) and "&Cancelar".
// The balance is typed only while an account is created (it becomes its opening movement);
// afterwards it follows the movements.
#include "HijoM.h"
#include "entradas_bancos.h"

class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QDateEdit;
class QLabel;

class TfrmCuentasCli : public TfrmHijoM {
    Q_OBJECT
public:
    explicit TfrmCuentasCli(QWidget* parent = nullptr);

    QTabWidget* pcCuentas = nullptr;   // "Listado de cuentas bancarias", "Cuenta"
    QTableView* grCuentas = nullptr;
    QLineEdit* edIban = nullptr;
    QLineEdit* edBanco = nullptr;
    QLineEdit* edSucursal = nullptr;
    QLineEdit* edCuenta1 = nullptr;
    QLineEdit* edCuenta2 = nullptr;
    QLineEdit* edCuenta3 = nullptr;
    QLineEdit* edSufijo = nullptr;
    QLineEdit* edAlias = nullptr;
    QLineEdit* edSaldo = nullptr;
    QLineEdit* edBic = nullptr;
    QDateEdit* edFechaInicio = nullptr;
    QLabel* lbFechaInicio = nullptr;
    QPushButton* btnAceptar = nullptr;
    QPushButton* btnCancelar = nullptr;
    QPushButton* btnCambiarComunidad = nullptr;
    QPushButton* btnCalculoIban = nullptr;

    bool aceptado = false;
    int comunidad = 0;

    // Opens the accounts of the community.
    void AbrirComunidad(int codigo);
    void AceptarClick();
    void CalcularIban();
    void bDeleteClick() override;

    // Shows the community's accounts for choosing one; CodigoComunidadActual becomes that
    // community. Accepted when closed with "&Aceptar" over an account; the code is the current
    // row's (also when not accepted; empty when there is none). Writes only the accounts the
    // user adds or changes.
    static Entradas::CuentaElegida DameCuenta(int comunidad);

protected:
    QVector<ErrorCampo> Comprobar() override;
    void AntesDeGrabar() override;
    void NuevaFila(DatasetEditable& ds) override;
    void DespuesDeInsertar() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Estado();
    bool nueva_ = false;
};

// The accounts of CodigoComunidadActual (already asked for by the entry), modal, for upkeep.
void AbrirCuentasComunidad();
