#pragma once
// "Cuentas bancarias de honorarios": the administrator's own accounts, a record page "Cuenta"
// and a list page "Listado de cuentas bancarias". Rules in ReglasCuentasHonorarios.
#include "ReglasCuentasHonorarios.h"
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

class TfrmCuentasHonorarios : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCuentasHonorarios(QWidget* parent = nullptr);

    void Leer();
    void Nuevo();
    // The checks and the save; on a refusal the focus goes to the field named. True when saved.
    bool Grabar();
    void Cancelar();
    void Borrar();
    void Calcular();
    CuentaHonorarios Datos() const;
    bool Editando() const { return editando_; }

    QTabWidget* paginas = nullptr;
    QLineEdit *edAlias, *edIban, *edBanco, *edSucursal, *edCuenta1, *edCuenta2, *edCuenta3, *edSufijo, *edCif;
    QLabel* lbBic = nullptr;
    QLabel* lbDcCuenta = nullptr;
    QTableWidget* grCuentas = nullptr;
    QPushButton *btnNuevo, *btnGrabar, *btnCancelar, *btnBorrar, *btnCalcular, *btnCerrar;

    // The IBAN calculator (replaceable by tests): true when accepted, with its parts.
    std::function<bool(QString& iban, QString& banco, QString& sucursal, QString& dc, QString& cuenta)> calculadora;

private:
    void mostrar(int fila);
    // The IBAN, bank, branch and number groups of the account into their fields.
    void ponerCuenta(const CuentaHonorarios& c);
    void editar(bool si);
    void filtros();
    QVector<CuentaHonorarios> cuentas_;
    int actual_ = -1;
    bool editando_ = false, cargando_ = false;
};

void AbrirCuentasHonorarios();
