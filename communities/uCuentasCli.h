#pragma once
// The bank accounts of one community, as the community file and the payment windows choose
// one: the list, the page of the account, "&Aceptar" (the current account, once it passes its
// checks) and "&Cancelar". New accounts can be added and kept here; their movements are the
// accounts module's.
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

    bool aceptado = false;
    int comunidad = 0;

    // Opens the accounts of the community.
    void AbrirComunidad(int codigo);
    void AceptarClick();
    void bDeleteClick() override;

protected:
    QVector<ErrorCampo> Comprobar() override;
    void AntesDeGrabar() override;
    void NuevaFila(DatasetEditable& ds) override;
    void DespuesDeInsertar() override;

private:
    void Estado();
    bool nueva_ = false;
};

// Shows the community's accounts for choosing one; CodigoComunidadActual becomes that
// community. Accepted when closed with "&Aceptar" over an account; the code is the current
// row's (also when not accepted; empty when there is none). Writes only the accounts the user
// adds or changes.
Entradas::CuentaElegida DameCuentaComunidad(int comunidad);
