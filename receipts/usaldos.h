#pragma once
// Owner balances ("Saldo de los propietarios") and the community listings ("Informe de
// Comunidades", "Informe de comunidades y cuentas bancarias").
#include "ReglasListados.h"
#include <QDialog>

class DatosLista;
class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

class TfrmSaldos : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSaldos(QWidget* parent = nullptr);
    QLineEdit *edDesdeComu, *edCliente;
    QDateEdit *edDesdeFecha, *edHastaFecha;
    QPushButton *btnImprimir, *btnCerrar;
    // The community picker's choice: the name, and the start of its fiscal year as "Desde".
    void ElegirComunidad(const QString& nombre);
    void ImprimirClick();

protected:
    void showEvent(QShowEvent* e) override;
};

class TfrmListadoComunidad : public QDialog {
    Q_OBJECT
public:
    explicit TfrmListadoComunidad(QWidget* parent = nullptr);
    QLineEdit *edDesdeComu, *edHastaComu;
    QRadioButton *rbNombre, *rbCodigo, *rbFecha;
    QPushButton *btnImprimir, *btnCerrar;
    void ImprimirClick();

protected:
    void showEvent(QShowEvent* e) override;
};

class TfrmListadocomucuentas : public QDialog {
    Q_OBJECT
public:
    explicit TfrmListadocomucuentas(QWidget* parent = nullptr);
    QLineEdit *edDesdeComu, *edHastaComu;
    QCheckBox* chkSaldo;
    QRadioButton *rbNombre, *rbCodigo;
    QTableView* grTabla;
    QPushButton *btnImprimir, *btnExcel, *btnCerrar;
    int semaforo = 0;
    void ImprimirClick();
    // Writes the grid to a new temporary spreadsheet and opens it; returns the file.
    QString ExportarClick();

protected:
    void showEvent(QShowEvent* e) override;
};

void AbrirSaldos();
void AbrirInformeComunidades();
void AbrirListadoComunidadesCuentas();
