#pragma once
// The owner picker.
#include "BusquedaTrigramas.h"
#include "TBuscar.h"

// The owners' search index (kept by the database) for a list of owners whose first table is
// CLIENTES and whose columns keep their names: the owners' searches of NIF, TEL, FAX and MAIL
// go through CLIENTES_TRIGRAMAS, those of APEYNOM through CLIENTES_APEYNOM_NGRAMAS, kept in name
// order (BuscarConTrigramas). `muchos`: the list shows most of the office's owners, and a list
// of theirs ordered by APEYNOM alone walks their names in that order.
IndiceTrigramas IndiceTrigramasPropietarios(bool muchos = false);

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
