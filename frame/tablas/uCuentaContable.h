#pragma once
// The office's chart of ledger accounts: maintenance, and the picker of the invoice, receipt
// and payment windows.
#include "HijoM.h"

class ModeloDataset;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTableView;

class TfrmCuentaConta : public TfrmHijoM {
    Q_OBJECT
public:
    explicit TfrmCuentaConta(QWidget* parent = nullptr);

    QTabWidget* PageControl1 = nullptr;
    QWidget* tsCuenta = nullptr;          // "Cuenta"
    QWidget* tsListado = nullptr;         // "Listado de Cuentas"
    QLineEdit* edCuenta = nullptr;
    QLineEdit* edDescripcion = nullptr;
    QLineEdit* edBuscarCuenta = nullptr;  // by number: upper-cased, 7 characters
    QLineEdit* edBuscarNombre = nullptr;  // by name: 30 characters
    QTableView* grid = nullptr;           // "Cuenta", "Descripcion"
    ModeloDataset* modelo = nullptr;
    QLabel* lbTotal = nullptr;            // the row count under the grid

    // The window as a picker: the list page shown, no printing.
    void ComoSelector();

    void BuscarPorCuenta(const QString& texto);
    void BuscarPorNombre(const QString& texto);

    void bInsertClick() override;
    void bDeleteClick() override;
    // "Imprimir": the listing of the accounts through the report carrier.
    void Imprimir();
    // The same listing written to a PDF file (no preview). True when written.
    bool ExportarListado(const QString& fichero);

protected:
    QVector<ErrorCampo> Comprobar() override;
    void NuevaFila(DatasetEditable& ds) override;
    void showEvent(QShowEvent* e) override;

private:
    void estadoCambiado();
    void paginaCambiada(int pagina);
    void seguirDataset();
    void actualizarTotal();

    QString cuentaLeida_;   // the number the row had when its edit began
    bool editando_ = false;
};

// The account window for maintenance, on the first account.
void AbrirCuentasContables();
// The account window as a picker: the CUENTA of the row current when it closes, whatever the
// way it is closed (empty for an empty list).
void BuscarCuentaContable(QString& cuenta);
void ElegirCuentaContable(QString& cuenta);
