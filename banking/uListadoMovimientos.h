#pragma once
// The filters of the accounts' listings: "Informe movimiento de cuentas" (statements between
// two dates) and "Informe Saldo de Cuentas" (balances), each over a range of community names.
#include "CampoFecha.h"
#include <QDate>
#include <QDialog>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

// A community-name field with its picker button (the date fields: CampoFechaVacia).
QWidget* CampoComunidad(QWidget* padre, QLineEdit*& ed, const char* nombre);

class TfrmListadoMovimientos : public QDialog {
    Q_OBJECT
public:
    explicit TfrmListadoMovimientos(QWidget* parent = nullptr);

    QLineEdit* edDesdeComu = nullptr;
    QLineEdit* edHastaComu = nullptr;
    QDateEdit* edDesdeFecha = nullptr;
    QDateEdit* edHastaFecha = nullptr;
    QCheckBox* chkConSaldo = nullptr;   // "Listar solo las cuentas bancarias que tienen saldo"
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnCancelar = nullptr;

    bool ImprimirClick();
};

class TfrmListadoSaldos : public QDialog {
    Q_OBJECT
public:
    explicit TfrmListadoSaldos(QWidget* parent = nullptr);

    QLineEdit* edDesdeComu = nullptr;
    QLineEdit* edHastaComu = nullptr;
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnCancelar = nullptr;

    bool ImprimirClick();
};

// The entries.
void AbrirListadoMovimientos();
void AbrirListadoMovimientosComunidad(const QString& nombre);
void ImprimirExtractosComunidad(int comunidad, const QDate& desde, const QDate& hasta);
void AbrirListadoSaldos();
void ImprimirSaldosCuentasComunidad(int comunidad);
