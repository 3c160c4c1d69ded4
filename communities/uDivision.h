#pragma once
// The division of a community into properties: number, designation, type, coefficient and
// notes of each one, with the sum of the coefficients in the list's footer.
#include "HijoM.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class EnlaceLista;

class TfrmDivision : public TfrmHijoM {
    Q_OBJECT
public:
    explicit TfrmDivision(QWidget* parent = nullptr);

    QString codcomunidad;   // the community shown

    QTabWidget* PageControl1 = nullptr;
    QWidget* tsDatos = nullptr;       // "Datos"
    QWidget* tsLista = nullptr;       // "Divisiones Realizadas"
    QLineEdit* edCodigoFinca = nullptr;
    QLineEdit* edDepartamento = nullptr;
    QComboBox* cbTipo = nullptr;
    QPushButton* btnTipos = nullptr;
    QLineEdit* edCoeficiente = nullptr;
    QPlainTextEdit* edObservaciones = nullptr;
    QTableView* cxGrid1 = nullptr;
    QLabel* lbPie = nullptr;          // sum of the coefficients and number of properties
    QAction* bCambiaComunidad = nullptr;   // "Cambia comunidad"

    // Opens the community's types and properties (caption "División : " + the current
    // community's name) and moves to the property of that key when given.
    void AbrirComunidad(int comunidad, int propiedad = 0);
    // Re-reads the type drop-down of the window's community.
    void LeerTipos();

    void bInsertClick() override;
    void bPostClick() override;
    void bDeleteClick() override;

protected:
    QVector<ErrorCampo> Comprobar() override;
    void NuevaFila(DatasetEditable& ds) override;
    void DespuesDeInsertar() override;
    void DespuesDeGrabar() override;
    void DespuesDeCancelar() override;

private:
    void CambiaComunidad();
    void ActualizarPie();
    void ListaDisponible(bool si);
    int comunidad() const { return codcomunidad.toInt(); }
    EnlaceLista* enlaceTipo_ = nullptr;
};

// The division window of a community, modal, positioned on a property (key, 0 for none).
void AbrirDivisionDe(int comunidad, int propiedad);
