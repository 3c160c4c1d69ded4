#pragma once
// Editor of one distribution group of a community: its description and whether its amounts
// are shared by the coefficients or in equal parts.
#include <QDialog>

class DatasetEditable;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TfrmComunidadGrupo : public QDialog {
    Q_OBJECT
public:
    explicit TfrmComunidadGrupo(QWidget* parent = nullptr);

    DatasetEditable* qryGrupo = nullptr;   // cached updates
    QLineEdit* edCodigo = nullptr;         // read-only
    QLineEdit* edDescripcion = nullptr;
    QRadioButton* rbIguales = nullptr;      // "Repartir el importe a partes iguales"
    QRadioButton* rbCoeficientes = nullptr; // "Repartir el importe según coeficientes"
    QPushButton* btnAceptar = nullptr;
    QPushButton* btnCerrar = nullptr;

    // A new group of the community (its number drawn now) / the group as stored, in edit.
    void PrepararNuevo(int comunidad);
    void PrepararModificar(int comunidad, int grupo);

    // "&Aceptar": checks, writes and commits, then closes. False when refused or failed.
    bool Aceptar();

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override;   // "&Cerrar", Esc: the pending change is discarded
};

// The entry routines: modal editors of a new group and of an existing one. They return
// nothing; the callers re-read their lists afterwards.
void NuevoGrupoComunidadDe(int comunidad);
void ModificarGrupoComunidadDe(int comunidad, int grupo);
