#pragma once
// The consumption picker: the consumptions of one community, newest first.
#include "TBuscar.h"

class TfrmBuscaConsumo : public TTfrmBuscar {
    Q_OBJECT
public:
    explicit TfrmBuscaConsumo(int comunidad, QWidget* parent = nullptr);

protected:
    void FormShow() override;
};

// "Localiza un consumo" over the community's consumptions. On acceptance aceptado := true and
// campo := the chosen row's value of the field named by campo, as text; on cancel, or when the
// field is unknown (reported), aceptado := false. Writes nothing.
void BuscarConsumo(QString& campo, int comunidad, bool& aceptado);
