#pragma once
// The municipalities file: the maintenance window of the main window's "Municipios" item and
// the picker of the address forms (BuscarMunicipio).
#include <QDialog>

class DatasetEditable;
class ModeloDataset;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

class TfrmMunicipio : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMunicipio(QWidget* parent = nullptr);

    DatasetEditable* qryDatos = nullptr;   // cached updates; new rows take a key from the database
    ModeloDataset* modelo = nullptr;
    QTableView* grid = nullptr;            // "Provincia", "Municipio"; not editable
    QLineEdit* edBuscar = nullptr;         // upper-cased as typed
    QToolButton* btnNuevo = nullptr;
    QToolButton* btnModificar = nullptr;
    QPushButton* btnAceptar = nullptr;

    // Over every municipality, ordered by town and province.
    void AbrirDatos();
    // The list for a search text (see SqlBuscarMunicipios).
    void Buscar(const QString& texto);
    // The two icon buttons: the add-or-modify dialog on a new or on the current row, then the
    // pending change is written and committed whatever way the dialog ended.
    void AltaMunicipio();
    void ModificarMunicipio();

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override { accept(); }   // the picker cannot be cancelled

private:
    void abrirDialogo(bool alta);
    void seguirDataset();
};

// The maintenance window, modal, over all municipalities.
void AbrirMunicipios();
// The same window as a picker: when it closes, whatever the way, the current row's province
// (first 35 characters, trimmed), town (first 30, trimmed) and country (trimmed); empty texts
// for an empty list.
void BuscarMunicipio(QString& provincia, QString& municipio, QString& pais);
