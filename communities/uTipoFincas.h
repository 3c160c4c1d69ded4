#pragma once
// The property types of a community: the list that every property of the division names.
#include "HijoM.h"

class ModeloDataset;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTableView;

class TfrmTipoFinca : public TfrmHijoM {
    Q_OBJECT
public:
    explicit TfrmTipoFinca(QWidget* parent = nullptr);

    QString Codcomunidad;   // the community shown

    QTabWidget* PageControl1 = nullptr;
    QWidget* tsDatos = nullptr;      // "Datos"
    QWidget* tsLista = nullptr;      // "Tipos de Propiedades"
    QLineEdit* edCodigo = nullptr;
    QLineEdit* edDescripcion = nullptr;
    QTableView* cxGrid1 = nullptr;
    QAction* bCambiarComunidad = nullptr;   // "Cambiar comunidad"

    // Opens the types of the community and sets the caption "Tipo Fincas " + its name.
    void AbrirComunidad(int comunidad);

    void bInsertClick() override;

protected:
    QVector<ErrorCampo> Comprobar() override;
    void NuevaFila(DatasetEditable& ds) override;
    void DespuesDeInsertar() override;
    void DespuesDeGrabar() override;
    void DespuesDeCancelar() override;

private:
    void CambiarComunidad();
    int comunidad() const { return Codcomunidad.toInt(); }
};

// The types window of the community, modal; the query is closed and the window freed after.
void AbrirTiposFincaComunidad(int comunidad);
