#pragma once
// "Saldo cuentas comunidad": a community's rights and obligations (CUENTAS_COMUNIDAD), the
// computed ones refreshed by ACTU_CAJA before they are shown, the others typed by the user;
// and the printout of the economic situation of every community.
#include "HijoM.h"
#include <QMap>

class QLineEdit;

class TfrmSaldoComunidad : public TfrmHijoM {
    Q_OBJECT
public:
    explicit TfrmSaldoComunidad(QWidget* parent = nullptr);
    int Comunidad = 0;
    QMap<QString, QLineEdit*> campos;   // by column
    QLineEdit* edTotal = nullptr;       // "Saldo Comunidad"
    QAction* btnCambiarComunidad = nullptr;

    // ACTU_CAJA for the community, then its row.
    void AbrirComunidad(int comunidad);
    // "Cambiar comunidad": the picker, then AbrirComunidad.
    void CambiarComunidad();
    // "Imprimir": every community recomputed, then the listing previewed. True when shown.
    bool Imprimir();
    void MostrarTotal();

protected:
    void AntesDeGrabar() override;
};

void AbrirSaldoComunidad();
void ImprimirEstadoComunidades();
