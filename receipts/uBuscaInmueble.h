#pragma once
// The property picker of the receipt listings: the properties of one community.
#include "TBuscar.h"

class TfrmBuscaInmueble : public TTfrmBuscar {
    Q_OBJECT
public:
    explicit TfrmBuscaInmueble(QWidget* parent = nullptr);

protected:
    void FormShow() override;
};

// Shows the properties of the community under `titulo`; on acceptance aceptado := true and
// campo := the chosen property's value of the field it names ("DEPARTAMENTO", "CODIGO").
void BuscarInmueble(QString& campo, bool& aceptado, int comunidad, const QString& titulo);
