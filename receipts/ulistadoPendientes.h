#pragma once
// What owners still owe: the pending receipts by ranges, the debts by property of a community
// and the payment certificate of a property.
#include "ReglasListados.h"
#include <QDialog>

class DatosLista;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

class TfrmListadoPendientes : public QDialog {
    Q_OBJECT
public:
    explicit TfrmListadoPendientes(QWidget* parent = nullptr);
    QLineEdit *edDesdeComu, *edHastaComu, *edCliente;
    QCheckBox* chkRemesa;
    QPushButton *btnImprimir, *btnCerrar;
    void ImprimirClick();

protected:
    void showEvent(QShowEvent* e) override;
};

class TfrmResumenDeudas : public QDialog {
    Q_OBJECT
public:
    explicit TfrmResumenDeudas(QWidget* parent = nullptr);
    QLineEdit* edDesdeComu;
    int comunidad = 0;   // the community chosen with the picker (tbComunidad)
    QPushButton *btnImprimir, *btnCerrar;
    void ElegirComunidad(const QString& nombre);
    void ImprimirClick();
};

class TfrmPagosDia : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPagosDia(QWidget* parent = nullptr);
    DatosLista* qryDatos;
    QTableView* grTabla;
    QLabel* pnComunidad;
    QToolButton *btnImprimir, *btnBuscar, *btnComunidad, *btnCerrar;
    int comunidad = 0;
    void Abrir(int comunidad);
    // The first property of that owner becomes current.
    bool IrAPropietario(int cliente);
    void ImprimirClick();
};

void AbrirListadoPendientes();
void AbrirResumenDeudas();
void AbrirPagosDia();
