#pragma once
// The quota window of a community (its distribution groups, receipt concepts, amounts per
// property and the distribution of an amount), the real-expense window, the receipt-concept
// editor and the wait window of the real-expense load. Layout and wiring only; the rules are
// in ReglasPresupuestos.
#include "HijoM.h"
#include "uDialogosCuota.h"
#include <QDialog>
#include <functional>

class DatasetEditable;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class RejillaDataset;

// What the quota window and the real-expense window share: the title, the "Cerrar"-only bar,
// the page of distribution groups with the property types of each, and the page of amounts per
// property of one concept. Closing writes the pending amounts and runs ACTUALIZAIMPORTES.
class TfrmCuotasBase : public TfrmHijoM {
    Q_OBJECT
public:
    TfrmCuotasBase(int codComunidad, QWidget* parent = nullptr);
    int CodComunidad() const { return comunidad_; }

    QTabWidget* PageControl1 = nullptr;
    // qryDatos: the community's distribution groups.
    DatasetEditable* qryFincas = nullptr;     // property types of the current group (AFECTADO)
    DatasetEditable* qryImportes = nullptr;   // amounts of the chosen concept
    RejillaDataset* gridGrupos = nullptr;
    RejillaDataset* gridFincas = nullptr;
    RejillaDataset* gridImportes = nullptr;
    QComboBox* cbConceptoCuota = nullptr;     // concept of the amounts page

    void AltaGrupo();
    void ModificarGrupo();
    void EliminarGrupo();
    void MarcarTipo(int fila, bool afectado);
    // Writes the pending amounts and shows the chosen concept's amounts.
    void ElegirConceptoCuota(int indice);
    // Refills the concept lists (the amounts of the first concept are shown).
    virtual void RellenarConceptos();
    int ConceptoCuota() const;

protected:
    void Abrir();
    QWidget* PaginaGrupos();
    QWidget* PaginaCuotas(QWidget* extra = nullptr);
    virtual void GruposCambiados() {}
    void closeEvent(QCloseEvent* e) override;
    QStringList ItemsConceptos() const;
    QStringList ItemsGrupos() const;

private:
    int comunidad_;
};

// "Cuotas a pagar por cada Propiedad COMUNIDAD : ...".
class TfrmCuota : public TfrmCuotasBase {
    Q_OBJECT
public:
    explicit TfrmCuota(int codComunidad, QWidget* parent = nullptr);

    DatasetEditable* qryConceptos = nullptr;
    RejillaDataset* gridConceptos = nullptr;
    QComboBox* cbGrupoReparto = nullptr;
    QComboBox* cbConceptoReparto = nullptr;
    QSpinBox* edPagos = nullptr;
    QLineEdit* edImporteReparto = nullptr;
    QRadioButton* rbSustituye = nullptr;
    QRadioButton* rbSuma = nullptr;
    QRadioButton* rbResta = nullptr;

    // The concept editor and the percentage dialog (tests put their own).
    std::function<void(int com)> nuevoConcepto;
    std::function<void(int com, int concepto)> modificarConcepto;
    std::function<void(int com, int concepto, const QString& desc)> porcentaje;

    void AltaConcepto();
    void ModificarConcepto();
    void EliminarConcepto();
    // The "Activo" tick of a concept, kept at once.
    void MarcarActivo(int fila, bool activo);
    void IncrementarImporte();
    void RepartirImporte();
    void RellenarConceptos() override;

protected:
    void GruposCambiados() override;
};

// The real-expense window.
class TfrmGastoReal : public TfrmCuotasBase {
    Q_OBJECT
public:
    explicit TfrmGastoReal(int codComunidad, QWidget* parent = nullptr);

    DatasetEditable* qryCuentas = nullptr;
    DatasetEditable* qryConceptos = nullptr;
    RejillaDataset* gridCuentas = nullptr;
    RejillaDataset* gridConceptos = nullptr;
    QComboBox* cbGrupoCuenta = nullptr;    // "Grupo de Reparto" of the current account

    std::function<PeriodoGastoReal()> pedirPeriodo;
    std::function<void(int com, int concepto)> modificarConcepto;

    // The group chosen for the current account (0 for none), written at once.
    void ElegirGrupoCuenta(int indice);
    void ModificarConcepto();
    // "Cargar Importe desde facturas".
    void CargarImporte();

protected:
    void GruposCambiados() override;
};

// "Conceptos de cobro": one receipt concept of a community.
class TfrmAltaConceptos : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAltaConceptos(QWidget* parent = nullptr);
    void PrepararNuevo(int codComunidad);
    void PrepararModificar(int codComunidad, int codConcepto, bool cuentaFija);
    bool Aceptar();

    DatasetEditable* qryConcepto = nullptr;
    QLineEdit* edDescripcion = nullptr;
    QLineEdit* edCuenta = nullptr;
    QPushButton* btnCuenta = nullptr;
    QCheckBox* cbActivo = nullptr;

protected:
    void reject() override;
};

void NuevoConceptoComunidad(int codComunidad);
void ModificarConceptoComunidad(int codComunidad, int codConcepto);
void ModificarConceptoComunidadCuentaFija(int codComunidad, int codConcepto);
