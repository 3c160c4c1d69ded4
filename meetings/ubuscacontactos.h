#pragma once
// "Busqueda de contactos": the contact picker.
#include "TBuscar.h"

class TfrmBuscacontactos : public TTfrmBuscar {
    Q_OBJECT
public:
    explicit TfrmBuscacontactos(QWidget* parent = nullptr);

protected:
    void FormShow() override;
};

// Every contact by name, searched on the name. On acceptance campo := the chosen contact's
// value of the field it names. A cancel, or a field the picker does not read (reported with
// "Ha ocurrido el siguiente error "), gives aceptado false.
void BuscarContacto(QString& campo, bool& aceptado);
