#pragma once
// Add or modify one municipality of the file's list; a new one that already exists (same
// country, province and town) is refused.
#include <QDialog>

class DatasetEditable;
class EnlaceCampos;
class QLineEdit;
class QPushButton;

class TfrmAltaMunicipio : public QDialog {
    Q_OBJECT
public:
    // `ds` is the list's query, already in insert or edit state.
    TfrmAltaMunicipio(DatasetEditable& ds, QWidget* parent = nullptr);

    bool EsAlta = true;
    QLineEdit* edPais = nullptr;
    QLineEdit* edProvincia = nullptr;
    QLineEdit* edMunicipio = nullptr;
    QPushButton* btnAceptar = nullptr;   // "&Aceptar"
    QPushButton* btnCerrar = nullptr;    // "&Cerrar"

    // "&Aceptar": the checks, then the row is posted and written, the list reopened on it
    // (by its key) and the dialog closed. True when saved.
    bool ValidarMunicipio();
    // "&Cerrar": the insert or edit is cancelled.
    void Cerrar();

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override { Cerrar(); }

private:
    DatasetEditable& ds_;
    EnlaceCampos* enlace_ = nullptr;
};
