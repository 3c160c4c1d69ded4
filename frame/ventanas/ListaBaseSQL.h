#pragma once
// What the list windows have in common: the query qryDatos with its grid grTabla in Panel1,
// the search bar, the searchable fields, the dialog openers, the row moves, the panel that
// last had the focus, the currency format and the writing of pending changes on close.
#include "AltaModiSQL.h"
#include "ComunVentanas.h"
#include "DatosLista.h"
#include "defines.h"
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTableView;
class QVBoxLayout;

// Texts of the list windows.
inline constexpr const char* kPreguntaEliminarLista = "¿Está seguro de eliminar el registro actual? ";
inline constexpr const char* kPreguntaEliminar = "¿Está seguro de eliminar el registro actual?";
inline constexpr const char* kEliminarIncluido =
    "Imposible eliminar el registro porque está incluido en otras tablas";

class TListaBaseSQL : public QDialog {
    Q_OBJECT
public:
    explicit TListaBaseSQL(QWidget* parent = nullptr);
    ~TListaBaseSQL() override;

    DatosLista* qryDatos = nullptr;
    TUpdateSQL* IBUpdateSQL1 = nullptr;
    QTableView* grTabla = nullptr;
    QWidget* Panel1 = nullptr;             // tag 1
    QWidget* pmbuscar = nullptr;
    QLineEdit* edBuscar = nullptr;
    QComboBox* cbCampos = nullptr;
    QLabel* lbenter = nullptr;
    QLabel* lbTotal = nullptr;             // the row count of the list
    QMenu* pm = nullptr;

    int Foco = 0;
    QString CadenaSql;
    QString CadenaOrden;
    TCampos Campos;
    ClaseAltaModi TFormAltaModi;
    TFormTipo FormTipo = ftAyuda;

    // The search of the list (also run on every change of the search text).
    void localiza();
    // The list's query as it stands (without a search) becomes the one the search narrows,
    // and the copy of its rows for the search starts being read (FormShow does it; a window
    // that opens its list again with another text calls it after the opening).
    void TomarConsultaDeBusqueda();
    void rellenaCombo();
    void cbCamposChange();
    void edBuscarChange();
    // Marks a grid column as the search column: its entry of pm ticked, its title bold and
    // blue, its field the one searched and its size the search text's maximum length.
    void PMarca(int columna);
    // pm with an entry per grid column (rebuilt whenever the list opens and before it shows);
    // the entries a descendant adds to pm stay, after the columns'.
    void rellenaMenuColumnas();
    // The field the search runs on: the marked column's, or else the chooser's entry.
    QString campoBusqueda() const;

    // Dialog openers on the dataset of a grid, and the pending deletion of its current row.
    void btnAClick(QTableView* rejilla, const ClaseAltaModi& clase);
    void btnMClick(QTableView* rejilla, const ClaseAltaModi& clase);
    void btnBClick(QTableView* rejilla);
    // The dialog of a grid's dataset in insert or modify mode, and then `grabar` (the
    // list's apply and commit) for what the dialog left pending. A write the database
    // refuses is told and the dialog comes back on the typed row, for the user to correct it
    // or give it up (then nothing of it stays). True when something was written.
    bool btnAClick(QTableView* rejilla, const ClaseAltaModi& clase, const std::function<void()>& grabar);
    bool btnMClick(QTableView* rejilla, const ClaseAltaModi& clase, const std::function<void()>& grabar);

    void btnFirstClick();
    void btnlastClick();
    void btnPriorClick();
    void btnNextClick();
    void btnSalirClick() { close(); }
    virtual void refrescar_navegador() {}

protected:
    virtual void FormShow();
    // Keys seen before the controls; true keeps the key.
    virtual bool FormKeyDown(QKeyEvent* e);
    // Writes what is pending: each query's cached updates, then the commit (see .cpp).
    virtual void FormClose();
    void showEvent(QShowEvent* e) override;
    void done(int r) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void changeEvent(QEvent* e) override;

    // Registers a panel whose tag Foco takes when the focus enters it.
    void registrarPanel(QWidget* panel, int tag) { paneles_.push_back({panel, tag}); }
    // The search text typed into an integer field keeps only digits (edBuscarKeyPress).
    bool filtrarTeclaEntero(QKeyEvent* e, QLineEdit* ed, DatosLista* datos, const TReg& campo);
    // The field chooser's change: empty the text, focus it, set its maximum length.
    void cambioCampo(QLineEdit* ed, DatosLista* datos, const TReg& campo);
    // Fills a chooser with the non-empty captions of the fields.
    static void rellenar(QComboBox* cb, const TCampos& campos);
    // The search text box with its labels, as the bars of both lists show them.
    QWidget* crearBarraBusqueda(QWidget* padre, QLineEdit*& ed, QComboBox*& cb, QLabel** enter);
    QTableView* crearRejilla(QWidget* padre);
    void actualizarTotal();

    QVBoxLayout* layoutPrincipal = nullptr;
    QVBoxLayout* layoutPanel1 = nullptr;
    bool cerrado_ = false;
    // Field of the column marked through pm; empty while the chooser decides.
    QString campoMarcado_;

private:
    bool dialogo(QTableView* rejilla, const ClaseAltaModi& clase, TFormManten modo, const std::function<void()>& grabar);
    QVector<QPair<QWidget*, int>> paneles_;
    PrevisionTeclas* teclas_ = nullptr;
};

// The column a field reference names, without its table ("C.NOMBRE" -> "NOMBRE").
QString SinTabla(const QString& referencia);

// The currency format of the company's country, applied again by every list window.
void AplicarFormatoMonedaEmpresa();
