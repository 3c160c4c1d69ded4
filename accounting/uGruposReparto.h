#pragma once
// "Grupos de Reparto de Gastos COMUNIDAD : ...": a community's distribution groups, the
// property types each covers, and the group of every expense and extra-income ledger account.
// Opening it removes the community's provisional settlements. Each change is written as it is
// made. The rules are ReglasSaldosGrupos'.
#include "HijoM.h"
#include <QPair>
#include <QVector>

class DatasetEditable;
class QPushButton;
class QTabWidget;
class RejillaDataset;

class TfrmGruposReparto : public TfrmHijoM {
    Q_OBJECT
public:
    explicit TfrmGruposReparto(QWidget* parent = nullptr);

    int Comunidad = 0;
    // qryDatos holds the groups.
    DatasetEditable* qryFincas = nullptr;     // the property types of the current group
    DatasetEditable* qryCuentas = nullptr;    // COMUNIDAD_CUENTAS
    DatasetEditable* qryIngresos = nullptr;   // COMUNIDAD_CUENTAS_INGRESOS
    RejillaDataset* grGrupos = nullptr;
    RejillaDataset* grFincas = nullptr;
    RejillaDataset* grCuentas = nullptr;
    RejillaDataset* grIngresos = nullptr;
    QTabWidget* paginas = nullptr;
    QPushButton* btnNuevo = nullptr;      // "Alta nuevo grupo de reparto"
    QPushButton* btnModificar = nullptr;  // "Modificar el grupo de reparto"
    QPushButton* btnEliminar = nullptr;   // "Eliminar el grupo de reparto"
    QAction* bCambiaComunidad = nullptr;  // "Cambiar de comunidad"
    // The community's groups (code, description), as the account grids offer them.
    QVector<QPair<int, QString>> Grupos;

    // Fills the community's accounts (RELLENA_CUENTAS) and opens every list for it.
    void AbrirComunidad(int comunidad);
    void NuevoGrupo();
    void ModificarGrupo();
    void EliminarGrupo();
    void CambiarComunidad();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void leerGrupos();
    void grabar(DatasetEditable* ds);
};

// In: community code, or 0 to ask for it. Removes its provisional settlements and shows the
// window modally.
void AbrirGruposRepartoComunidad(int comunidad);
