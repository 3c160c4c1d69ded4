#pragma once
// The branch dialog of the bank file: adds a branch to a bank or modifies the current branch
// of the file's branch list (its qryDatos2, already in insert or edit state).
#include "ReglasBancos.h"
#include <QDialog>

class DatosLista;
class QLineEdit;
class QPushButton;

class TfrmSucursal : public QDialog {
    Q_OBJECT
public:
    // `banco`: the bank the branch belongs to. `alta`: a new branch, whose code can be typed
    // and must not exist in that bank yet; a branch being modified keeps its code.
    TfrmSucursal(DatosLista& datos, bool alta, const QString& banco, QWidget* parent = nullptr);

    QLineEdit* edCodigo = nullptr;          // CODSUCUR
    QLineEdit* edNombre = nullptr;          // DESSUCUR
    QLineEdit* edPostal = nullptr;          // CODPOSTAL
    QPushButton* btnAceptar = nullptr;      // "&Aceptar"
    QPushButton* btnCerrar = nullptr;       // "&Cerrar"

    bool alta() const { return alta_; }
    const QString& banco() const { return banco_; }
    DatosSucursal Datos() const;
    bool Validar();

public slots:
    void Aceptar();
    void Cerrar();
    // Esc and the window's close button: as "&Cerrar".
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void SalirCodigo();
    QLineEdit* editorDe(const QString& campo) const;

    DatosLista& datos_;
    bool alta_;
    QString banco_;
};
