#pragma once
// The owner picker.
#include "TBuscar.h"

class TfrmBuscaContri : public TTfrmBuscar {
    Q_OBJECT
public:
    explicit TfrmBuscaContri(QWidget* parent = nullptr);

    // The owners of the community `comunidad` (below 1: of every active community). On
    // acceptance campo := the chosen owner's value of the field it names, as text. Cancel or
    // an unknown field (reported): aceptado := false. The current community stays as it is.
    static void DameCampo(QString& campo, int comunidad, bool& aceptado);

protected:
    void FormShow() override;
    CondicionBusqueda Condicion(const QString& campo, TipoCampoBusqueda tipo, const QString& texto) override;
};
