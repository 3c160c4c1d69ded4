#pragma once
// "Saldos Iniciales de la Comunidad ...": the opening balance of each bank account of a
// community and its distribution over the properties, with the totals and their deviation.
// The properties' balances typed stay pending until the user changes community (with no
// deviation) or closes the window; they are then written in one unit. Refused after the
// community's first closing. The rules are ReglasSaldosGrupos'.
#include "HijoM.h"
#include "Money.h"
#include <QMap>

class DatasetEditable;
class QLabel;
class QPushButton;
class RejillaDataset;

class TfrmSaldosIniciales : public TfrmHijoM {
    Q_OBJECT
public:
    explicit TfrmSaldosIniciales(QWidget* parent = nullptr);

    int Comunidad = 0;
    DatasetEditable* qryInmuebles = nullptr;   // the properties; qryDatos holds the accounts
    RejillaDataset* grCuentas = nullptr;
    RejillaDataset* grInmuebles = nullptr;
    QLabel* lbApertura = nullptr;    // "Saldo de Apertura en Banco"
    QLabel* lbSuma = nullptr;        // "Suma de saldos Individuales"
    QLabel* lbDesviacion = nullptr;  // "Desviación (Apertura - Suma)"
    QPushButton* btnModificar = nullptr;   // "Modificar Saldo Inicial"
    QAction* bCambiaComunidad = nullptr;   // "Cambiar Comunidad"

    // Opens both lists for the community (its first distribution made when due).
    void AbrirComunidad(int comunidad);
    // The balances typed and not yet written (property code -> balance).
    const QMap<int, Money>& Pendientes() const { return pendientes_; }
    Money Desviacion() const { return desviacion_; }
    // Writes the pending balances; false (shown) when refused.
    bool GrabarPendientes();
    void ModificarSaldoInicial();
    // "Cambiar Comunidad" with the community already chosen (the button asks for it).
    void CambiarAComunidad(int comunidad);
    void CambiarComunidad();

protected:
    QVector<DatasetEditable*> DatasetsAlCerrar() const override { return {}; }
    void closeEvent(QCloseEvent* e) override;

private:
    void recalcular();
    void cerrarListas();
    QMap<int, Money> pendientes_;
    Money desviacion_;
};

// Asks for the community (the entry's contract) and shows the window modally, unless the
// community has a closing.
void AbrirSaldosInicialesComunidad();
