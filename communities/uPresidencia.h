#pragma once
// The property picker: the properties of one community, with the owner of the highlighted
// one under the grid. The community file chooses its president with it.
#include "TBuscar.h"

class QLineEdit;

class TfrmPresidencia : public TTfrmBuscar {
    Q_OBJECT
public:
    explicit TfrmPresidencia(QWidget* parent = nullptr);

    QLineEdit* edPropietario = nullptr;   // "Propietario"

    // Shows the picker modally under `titulo` over the properties of the community. On
    // acceptance: aceptado := true and campo := the chosen property's value of the field named
    // by campo ("CODIGO", "CODCLIENTE"), as text. A field that cannot be read is reported and
    // gives aceptado := false, the text unchanged; so does a cancel.
    static void DameCampo(QString& campo, bool& aceptado, const QString& titulo, const QString& comunidad);

protected:
    void FormShow() override;

private:
    void MostrarPropietario();
};
