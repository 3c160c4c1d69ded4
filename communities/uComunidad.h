#pragma once
// The community file: one community's record (name, address, president, default collecting
// account, fiscal year, quota method, receipt period, late interest, portal options), always
// shown modally. Its working pages (division, owners, quotas, questionnaires, attachments)
// live on the tabs of "Datos" and are filled by their own modules.
#include "HijoM.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTextEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;

class TfrmComunidad : public TfrmHijoM {
    Q_OBJECT
public:
    explicit TfrmComunidad(QWidget* parent = nullptr);

    bool lacepta = false;
    int semaforo = 0;

    QTabWidget* pcPaginas = nullptr;   // "Datos", "Documentación Adjunta"
    QTabWidget* pcDatos = nullptr;     // "1º) Datos Generales" ... "Zaguara"
    QWidget* tsGenerales = nullptr;
    QWidget* tsCuotas = nullptr;
    QWidget* tsZaguara = nullptr;
    QGroupBox* gbZaguara = nullptr;   // the eight portal options and the SMS number
    class PaginaListaComunidad* pgDivision = nullptr;      // "2º) Realizar la División"
    class PaginaListaComunidad* pgPropietarios = nullptr;  // "3º) Añadir Propietarios"
    class PaginaListaComunidad* pgAsociar = nullptr;       // "4º) Asociar Propiedades y Propietarios"
    class PaginaListaComunidad* pgConceptos = nullptr;     // tab 5, "Presupuesto": the budget's concepts
    class PaginaListaComunidad* pgGastos = nullptr;        // the current concept's expense lines
    class PaginaListaComunidad* pgImportes = nullptr;      // tab 5, "Tabla de Importes": the division
    QPushButton* btnReciboIndividual = nullptr;            // "Genera Recibo individual"
    class PaginaFichas* pgFichas = nullptr;                 // "+ Informacion"
    class PaginaInstalaciones* pgInstalaciones = nullptr;   // on "Zaguara"
    class PaginaDocumentacion* pgDocumentacion = nullptr;   // "Documentación Adjunta"
    // The page on show read again for the current community.
    void LeerPaginas();
    QStackedWidget* pcCuotas = nullptr;   // "Presupuesto", "Tabla de Importes"
    QWidget* tsPresupuesto = nullptr;
    QWidget* tsTablaImportes = nullptr;
    QPushButton* btnCargarPresupuesto = nullptr;
    QPushButton* btnCoeficientes = nullptr;
    QPushButton* btnCargarImportes = nullptr;

    QLineEdit* edCodigo = nullptr;
    QLineEdit* edNombre = nullptr;
    QLineEdit* edNif = nullptr;
    QPushButton* btnLetra = nullptr;
    QLineEdit* edSigla = nullptr;
    QLineEdit* edDir = nullptr;
    QLineEdit* edNum = nullptr;
    QLineEdit* edPob = nullptr;
    QPushButton* btnMunicipio = nullptr;
    QLineEdit* edCp = nullptr;
    QLineEdit* edProvincia = nullptr;
    QLineEdit* edHonorarios = nullptr;

    QPushButton* btnPresidencia = nullptr;
    QPushButton* btnVerFicha = nullptr;
    QLineEdit* edPresiNombre = nullptr;
    QLineEdit* edPresiTel = nullptr;
    QLineEdit* edPresiMovil = nullptr;
    QLineEdit* edDepartPresi = nullptr;

    QGroupBox* gbCuenta = nullptr;
    QPushButton* btnCuenta = nullptr;
    QLineEdit* edCuenta = nullptr;
    QLineEdit* edAlias = nullptr;
    QLineEdit* edBic = nullptr;
    QGroupBox* gbCuentaAmerica = nullptr;
    QLineEdit* edDomiciliacionAmerica = nullptr;
    QCheckBox* cbImprimirCuenta = nullptr;
    QCheckBox* cbImprimirCuentaDomi = nullptr;

    QDateEdit* edInicioEjercicio = nullptr;
    QDateEdit* edFinEjercicio = nullptr;
    QComboBox* cbOrdenanza = nullptr;
    QComboBox* cbPeriodo = nullptr;
    QDateEdit* edFalta = nullptr;

    QCheckBox* cbIntereses = nullptr;
    QLineEdit* edInteresesDias = nullptr;
    QDateEdit* edInteresesDesde = nullptr;
    QLineEdit* edPorcentaje = nullptr;
    class EditorNotas* notas = nullptr;   // OBSERVACIONES, rich text
    QTextEdit* edObservaciones = nullptr;

    QLineEdit* edSms = nullptr;

    // Checks of the record (full and short); false after showing the first failure.
    bool validar();
    bool validar2();
    // The default collecting account: saves the community first when it is being typed.
    void anadir_cuenta();
    // The president from the property picker.
    void ElegirPresidente();
    // "Letra": the tax identifier completed with its control character.
    void LetraClick();
    // The quota method chosen in the list: the active budget goes and the record is saved.
    void CambiarOrdenanza(const QString& ordenanza);
    // Runs when the current community changes (with semaforo 1).
    void DatosCambiados();

    void bPostClick() override;
    // "Grabar" without leaving the page: checks, the question, the save. False when the check
    // failed, the answer was No or the save failed.
    bool GrabarComunidad();
    // Saving first for the quota tab's actions: a community being typed goes through
    // GrabarComunidad, and anything but a saved community stops the action.
    bool GrabarAntesConPregunta();

    // Actions of the tabs.
    void Asociar(int comunidad);
    void GeneraReciboIndividual();
    void CargarPresupuesto();
    void VerCoeficientes();
    // "Cargar tabla de Importes".
    void eliminarinstalacion();
    // The lists of the quota tab read again.
    void LeerListasCuotas();

    // The print menu of "Imprimir".
    QMenu* menuImprimir = nullptr;
    QAction *aDetalleComunidad = nullptr, *aCuotasGrupo = nullptr, *aResumenGastos = nullptr,
            *aDetallePresupuesto = nullptr, *aPresupuestoExcel = nullptr;
    // "Detalle de la Comunidad" previewed ("detallecomunidad"); false when nothing was shown.
    bool DetalleComunidad();
    // The budget printed in model 1 (detail) or 2 (summary by group); its warning without one.
    void ImprimirPresupuestoModelo(int modelo);
    // The captions of the receipt settings: the community picker, and the record moves to
    // the chosen community when it is among those it shows (not while one is being typed).
    void IrAOtraComunidad();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void NuevaFila(DatasetEditable& ds) override;
    void DespuesDeCancelar() override;
    void showEvent(QShowEvent* e) override;

private:
    void ComprobarCodigo();
    void Habilitar();
    void MostrarFalla(const struct FallaComunidad& f);
    void MostrarListas();
    bool mostrando_ = false;
    QList<QObject*> etiquetasComunidad_;
};

// Entry routines of the community file.
struct AltaComunidadResultado {
    bool aceptado = false;
    int codigo = 0;
};
AltaComunidadResultado AltaComunidad();
bool AbrirComunidad(const QString& codigo);
void ConsultarComunidad(const QString& codigo);
