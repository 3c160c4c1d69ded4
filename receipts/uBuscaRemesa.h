#pragma once
// The batch picker ("Selección de Remesas"): the issuing batches of one community.
#include "TBuscar.h"

class TfrmBuscaRemesa : public TTfrmBuscar {
    Q_OBJECT
public:
    explicit TfrmBuscaRemesa(QWidget* parent = nullptr);
    // On acceptance campo := the chosen batch's value of the REMESAS column it names, as text.
    // Cancel, or a column that cannot be read (reported): aceptado := false.
    static void DameCampo(QString& campo, int comunidad, bool& aceptado);

protected:
    void FormShow() override;
};
