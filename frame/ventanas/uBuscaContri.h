#pragma once
// The owner picker.
#include "BusquedaTrigramas.h"
#include "TBuscar.h"

// The owners' trigram index (CLIENTES_TRIGRAMAS, kept by the database) for a list of owners
// whose first table is CLIENTES and whose columns keep their names: the owners' searches of
// APEYNOM, NIF, TEL, FAX and MAIL go through it (BuscarConTrigramas).
IndiceTrigramas IndiceTrigramasPropietarios();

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
