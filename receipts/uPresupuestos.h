#pragma once
// The budgets window of a community, the editors of a budget's groups and expense lines, and
// the coefficient window of the community's active budget. Layout and wiring only; the rules
// are in ReglasPresupuestos.
#include "HijoM.h"
#include <QDialog>
#include <functional>

class DatasetEditable;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QCheckBox;
class RejillaDataset;

// "Presupuestos de la comunidad: ...": the budgets of one community; for the current budget
// its groups, each group's property types, coefficients and expense lines.
class TfrmPresupuestos : public TfrmHijoM {
    Q_OBJECT
public:
    explicit TfrmPresupuestos(int codComunidad, QWidget* parent = nullptr);
    QLabel* lbCuotas = nullptr;   // where the budget becomes quotas
    static constexpr const char* kAvisoCuotas =
        "Para que el presupuesto se convierta en las cuotas de los propietarios, use \"Cargar Presupuesto\" "
        "en la pestaña \"5º) Calcular las cuotas\" de la ficha de la comunidad.";
    int CodComunidad() const { return comunidad_; }
    // Opens the budgets of the window's community and their details; titles the window.
    void AbrirComunidad(int codComunidad);

    QTabWidget* PageControl1 = nullptr;
    QWidget* tsDatos = nullptr;     // "Datos presupuesto"
    QWidget* tsListado = nullptr;   // "Listado de presupuestos"
    QDateEdit* edFechaInicio = nullptr;
    QLineEdit* edTitulo = nullptr;
    QLineEdit* edMeses = nullptr;

    DatasetEditable* qryConcepto = nullptr;     // groups of the budget
    DatasetEditable* qryGrupo = nullptr;        // property types of the group (AFECTADO)
    DatasetEditable* qryCoeficiente = nullptr;  // coefficients of the group's properties
    DatasetEditable* qryGastos = nullptr;       // expense lines of the group
    RejillaDataset* gridListado = nullptr;
    RejillaDataset* gridConceptos = nullptr;
    RejillaDataset* gridGrupo = nullptr;
    RejillaDataset* gridCoeficientes = nullptr;
    RejillaDataset* gridGastos = nullptr;
    QMenu* menuImprimir = nullptr;

    // The editors opened by the group and line buttons (tests put their own).
    std::function<void(int com, int presu)> nuevoGrupo;
    std::function<void(int presu, int grupo)> modificarGrupo;
    std::function<void(int com, int presu, int grupo)> nuevoGasto;
    std::function<void(int com, int linea)> modificarGasto;

    void bInsertClick() override;
    void bPostClick() override;
    void bBuscarClick();   // "Cambiar Comunidad"
    void cxButton3Click(); // insert group
    void cxButton4Click(); // modify group
    void cxButton5Click(); // delete group
    void cxButton2Click(); // "Calcular Coeficientes"
    void cxButton1Click(); // "Imprimir coeficientes"
    void cxButton6Click(); // insert line
    void cxButton7Click(); // modify line
    void cxButton8Click(); // delete line
    void ListadoModelo1Click();   // "Detalle del Presupuesto"
    void ListadoModelo2Click();   // "Resumen de gastos por grupo"
    void AgrupadoenExcel1Click(); // "Agrupado en excel ( cuotas a pagar )"
    void Relacindecuentas1Click();// "Relación de cuentas"
    // The property-type tick of the current group (posted and written at once).
    void MarcarTipo(int fila, bool afectado);

    int PresupuestoActual() const;
    int GrupoActual() const;

protected:
    QVector<ErrorCampo> Comprobar() override;
    void AntesDeGrabar() override;
    void NuevaFila(DatasetEditable& ds) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void ReabrirDetalles();
    void EscribirAlEditar(DatasetEditable* ds, bool reabrirCoeficientes);
    int comunidad_;
};

// "Grupos de reparto": one group of a budget.
class TfrmConceptoPresu : public QDialog {
    Q_OBJECT
public:
    explicit TfrmConceptoPresu(QWidget* parent = nullptr);
    void PrepararNuevo(int codComunidad, int codPresupuesto);
    void PrepararModificar(int codPresupuesto, int codGrupo);
    bool Aceptar();   // "&Aceptar": checks, writes, commits, closes

    DatasetEditable* qryConcepto = nullptr;
    QLineEdit* edCodigo = nullptr;
    QLineEdit* edDescripcion = nullptr;
    QComboBox* cbTipo = nullptr;
    QSpinBox* edNumeroCuotas = nullptr;
    QSpinBox* edCuotasRestantes = nullptr;
    QSpinBox* edPeriodicidad = nullptr;
    QDateEdit* edFechaInicio = nullptr;
    QDateEdit* edProximaEmision = nullptr;
    QRadioButton* rbIguales = nullptr;
    QRadioButton* rbCoeficientes = nullptr;

protected:
    void reject() override;

private:
    void Mostrar();
};

// "Partidas del presupuesto": one expense line of a group.
class TfrmGastoPresu : public QDialog {
    Q_OBJECT
public:
    explicit TfrmGastoPresu(QWidget* parent = nullptr);
    void PrepararNuevo(int codComunidad, int codPresupuesto, int codGrupo);
    void PrepararModificar(int codComunidad, int codLinea);
    bool Aceptar();

    DatasetEditable* qryGasto = nullptr;
    QComboBox* cbTipo = nullptr;
    QLineEdit* edCuenta = nullptr;
    QPushButton* btnCuenta = nullptr;
    QLineEdit* edImporte = nullptr;
    QCheckBox* cbCobroAutomatico = nullptr;
    QLineEdit* edDescripcion = nullptr;

protected:
    void reject() override;
};

// "Coeficientes calculados automáticamente en base al presupuesto": the coefficients of the
// coefficient groups of a community's active budget.
class TfrmCoeficiente : public TfrmHijoM {
    Q_OBJECT
public:
    explicit TfrmCoeficiente(QWidget* parent = nullptr);
    // The community's active budget and its coefficient groups; false (with the information)
    // when the community has no active budget.
    bool CargarComunidad(int codComunidad);
    // The given budget (printing from the budgets window).
    void CargarPresupuesto(int codComunidad, int codPresupuesto);
    void ElegirGrupo(int indice);
    void bBuscarClick();
    void bImprimirClick();

    QLabel* lbComunidad = nullptr;
    QComboBox* cbGrupo = nullptr;
    RejillaDataset* grid = nullptr;
    int comunidad = 0;
    int presupuesto = 0;
};

// The editor routines of the budgets window.
void NuevoConceptoPresupuesto(int codComunidad, int codPresupuesto);
void ModificarConceptoPresupuesto(int codPresupuesto, int codGrupo);
void NuevoGastoPresupuesto(int codComunidad, int codPresupuesto, int codGrupo);
void ModificarGastoPresupuesto(int codComunidad, int codLinea);
