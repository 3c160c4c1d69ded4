#pragma once
// The window of one owners' meeting: header, agenda items with the notice text, attendance,
// votes with their results, and the minutes text.
#include "HijoM.h"

class CampoFecha;
class DatasetEditable;
class EditorNotas;
class ModeloDataset;
class QAction;
class QMenu;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QTabWidget;
class QTableView;

class TfrmAsambleas : public TfrmHijoM {
    Q_OBJECT
public:
    explicit TfrmAsambleas(QWidget* parent = nullptr);

    // The meeting `codigo` of the community, or a new one being inserted when `codigo` is 0.
    void AbrirAsamblea(int comunidad, int codigo);
    int comunidad() const { return comunidad_; }
    int codigoActual() const;
    // The check before storing and before the menus' commands; shows the first failure.
    bool validar();
    // Validates and stores the meeting (not one still being inserted); false when it cannot.
    bool GrabarParaComando();
    void RefrescarAsistentes();
    void VerResultados();
    void PonerTodosAsistentes(bool asiste);
    void PonerTodosVotos(const QString& voto);
    void NuevoPunto();
    void EditarPunto();
    void EliminarPunto();
    void InformeVotaciones();
    // The notice and the minutes of the meeting for the owners chosen in the owner selection.
    void GenerarConvocatoria();
    void GenerarActa();
    void Firmas(bool porPropiedad);

    QAction *acGenerar = nullptr, *acDisenar = nullptr;
    QMenu *mnGenerar = nullptr, *mnDisenar = nullptr;
    QAction *acConvocatoria = nullptr, *acActa = nullptr, *acVotaciones = nullptr;
    QAction *acFirmasPropietario = nullptr, *acFirmasPropiedad = nullptr;
    QAction *acPlantillasConv = nullptr, *acPlantillasActa = nullptr, *acDisenarVotaciones = nullptr;

    QLineEdit* edCodigo = nullptr;
    CampoFecha* edFecha = nullptr;
    QLineEdit* edLugar = nullptr;
    QLineEdit* edHora1 = nullptr;
    QLineEdit* edHora2 = nullptr;
    QComboBox* cbTipo = nullptr;
    CampoFecha* edDeudores = nullptr;
    QCheckBox* chkOnline = nullptr;
    CampoFecha* edCierre = nullptr;
    QTabWidget* paginas = nullptr;
    QTableView* gridPuntos = nullptr;
    QPushButton *btnNuevo = nullptr, *btnEditar = nullptr, *btnEliminar = nullptr;
    EditorNotas* edConv = nullptr;
    QTableView* gridAsistentes = nullptr;
    // A navigator's buttons: first, previous, next, last.
    struct Navegador {
        QWidget* barra = nullptr;
        QToolButton *primero = nullptr, *anterior = nullptr, *siguiente = nullptr, *ultimo = nullptr;
    };
    Navegador navAsistentes;   // over the attendance rows
    Navegador navPuntos;       // over the agenda items, on the results tab
    QLineEdit* edPuntoCodigo = nullptr;    // the current item's code and wording, read only
    QLineEdit* edPuntoNombre = nullptr;
    QPlainTextEdit* edPuntoTexto = nullptr;   // its resolution text (TEXTO)
    QPushButton *btnTodosSi = nullptr, *btnTodosNo = nullptr;
    QTableView* gridVotos = nullptr;
    QPushButton *btnVotoSi = nullptr, *btnVotoNo = nullptr, *btnVotoAbs = nullptr, *btnVotoNoVota = nullptr;
    QPushButton* btnResultados = nullptr;
    QLineEdit *edFavor = nullptr, *edContra = nullptr, *edAbst = nullptr;
    QLineEdit *edCFavor = nullptr, *edCContra = nullptr, *edCAbst = nullptr;
    QLineEdit *edPorcVotos = nullptr, *edPorcCoef = nullptr;
    EditorNotas* edActa = nullptr;

    DatasetEditable* qryPuntos = nullptr;
    DatasetEditable* qryAsistentes = nullptr;
    DatasetEditable* qryVotos = nullptr;

protected:
    QVector<ErrorCampo> Comprobar() override;
    void NuevaFila(DatasetEditable& ds) override;
    void AntesDeGrabar() override;
    void DespuesDeGrabar() override;
    QVector<DatasetEditable*> DatasetsAlCerrar() const override;

private:
    void AbrirAsistentes();
    void AbrirVotos();
    void GenerarDocumento(bool convocatoria);
    void GrabarEdicionRejilla(DatasetEditable& ds);
    Navegador crearNavegador(QWidget* padre, const char* nombre, DatasetEditable& ds);
    void mostrarPunto();
    bool eventFilter(QObject* o, QEvent* e) override;
    int comunidad_ = 0;
    bool marcarDeudores_ = false;
};

// Opens the meeting window modally on one meeting; sets the current community.
void AbrirAsambleaVentana(int codigo, int comunidad);
// A new meeting of the community; the code stored (0 when nothing was stored).
int NuevaAsambleaDe(int comunidad);
