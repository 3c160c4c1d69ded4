#pragma once
// The property picker of one community, by property key.
#include "TBuscar.h"

class TfrmBuscaInmueble : public TTfrmBuscar {
    Q_OBJECT
public:
    explicit TfrmBuscaInmueble(int comunidad, QWidget* parent = nullptr);

protected:
    void FormShow() override;
};

// The community's properties (CODIGO, CODIGOFINCA, DEPARTAMENTO) under the given title. On
// acceptance aceptado := true and campo := the chosen row's value of the field named by campo,
// as text; on cancel, or when the field is unknown (reported), aceptado := false.
void BuscarInmueble(QString& campo, bool& aceptado, const QString& titulo, int comunidad);
