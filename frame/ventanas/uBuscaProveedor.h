#pragma once
// The supplier picker.
#include "TBuscar.h"

class TfrmBuscaProveedor : public TTfrmBuscar {
    Q_OBJECT
public:
    explicit TfrmBuscaProveedor(QWidget* parent = nullptr);

protected:
    void FormShow() override;
};

// On acceptance campo := the chosen supplier's value of the field it names, as text without
// leading or trailing blanks. Cancel or an unknown field (reported): aceptado := false.
void BuscarProveedor(QString& campo, bool& aceptado);
