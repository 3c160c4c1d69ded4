#pragma once
// What the two record editors (TfrmHijoM, TfrmHijo3) share: the bar of buttons, the button
// state that follows the dataset, the keys, the confirmations, the saves with their commits,
// the delete and the close handling. The two differ in a few answers, fixed by Variante.
//
// Every write goes through the one shared transaction (dm->transacion) and is made durable
// with commit-retaining right after it is applied, so that other workstations see it.
#include "EnlaceCampos.h"
#include "umensajes.h"
#include <QHash>
#include <functional>
#include <QPointer>
#include <QVector>
#include <QWidget>

class BaseDatos;
class DatasetEditable;
class QAction;
class QMenu;
class QToolBar;
class QVBoxLayout;

// One failed check of an editor: the field concerned, the text to show and its kind
// (TipoMensaje). The editor shows the first and puts the focus on that field.
struct ErrorCampo {
    QString campo;
    QString texto;
    int tipo = tmError;
};

// Fixed texts of the record editors (UTF-8).
namespace TextosEditor {
inline constexpr const char* kGrabar = "¿Está seguro de grabar los cambios?";
inline constexpr const char* kCancelar = "¿Está seguro de cancelar los cambios?";
inline constexpr const char* kEliminar = "¿Está seguro de eliminar el registro actual? ";
inline constexpr const char* kPendientes = "Existen datos pendientes de grabar,¿Desea cancelar los \r\ncambios?";
inline constexpr const char* kNoEliminarM = "Imposible eliminar el registro porque está incluido en otras tablas";
inline constexpr const char* kNoEliminar3 = "Este registro no se puede eliminar porque está incluido en otras \r\ntablas";
// A save or a delete that the database refuses for another reason: this text, then the
// server's own message.
inline constexpr const char* kErrorGrabar = "No se han podido grabar los cambios: ";
inline constexpr const char* kErrorEliminar = "No se ha podido eliminar el registro: ";
}

class TfrmEditorRegistros : public QWidget {
    Q_OBJECT
public:
    enum class Variante { M, Tres };

    // The query (qryDatos) is on dm->datos with dm->transacion; the descendant sets its SQL
    // and update statements and opens it (AbrirDatos).
    TfrmEditorRegistros(Variante v, QWidget* parent = nullptr);
    ~TfrmEditorRegistros() override;

    Variante variante() const { return variante_; }

    DatasetEditable* qryDatos = nullptr;   // the edited rows, cached updates
    EnlaceCampos* dsDatos = nullptr;       // binds the descendant's controls to qryDatos

    QToolBar* menuBar1 = nullptr;
    QAction* btnInsert = nullptr;    // "Nuevo"     F2
    QAction* btnDelete = nullptr;    // "Borrar"    F10
    QAction* btnpost = nullptr;      // "Grabar"    F3
    QAction* btncancel = nullptr;    // "Cancelar"  F5
    QAction* banterior = nullptr;
    QAction* bsiguiente = nullptr;
    QAction* bBuscar = nullptr;      // the descendant connects it
    QAction* bimprimir = nullptr;    // the descendant connects it
    QAction* bsalir = nullptr;
    // Not on the bar; descendants place them where they need them.
    QAction* bInternet = nullptr;
    QAction* bNointernet = nullptr;
    QAction* dxBarLargeButton1 = nullptr;   // "&Grabar"
    QAction* dxBarLargeButton2 = nullptr;   // "&Cancelar"
    QAction* dxBarLargeButton3 = nullptr;   // "Nuevo"
    QAction* dxBarLargeButton4 = nullptr;   // "Borrar"
    QAction* dxBarLargeButton5 = nullptr;   // "Buscar"
    QAction* dxBarLargeButton6 = nullptr;   // "Imprimir"
    QAction* dxBarLargeButton7 = nullptr;   // "Cerrar"
    QAction* dxBarBlanco = nullptr;         // disabled blank button
    QMenu* dxBarSubItem1 = nullptr;         // empty sub-menu

    // Opens qryDatos and shows its first row.
    void AbrirDatos();
    // Puts qryDatos (and dsDatos) on another database of dm, such as dbinformes; only before
    // any control is bound or the query opened.
    void UsarBase(BaseDatos& db);

    // Handlers of the buttons.
    virtual void bInsertClick();
    virtual void bPostClick();
    virtual void bCancelClick();
    virtual void bDeleteClick();
    virtual void banteriorClick();
    virtual void bsiguienteClick();
    void bsalirClick() { close(); }
    void btnSalirClick() { close(); }

    // Posts the row being edited and applies every cached change of qryDatos, then
    // commit-retaining. A change the database refuses is shown (kErrorGrabar + the server's
    // text) and nothing typed is lost: the changes stay in the cache and the row goes back
    // into edit. True when saved. No confirmation: the callers ask.
    bool GrabarFila();

    // While a row is being inserted or edited (or a refused change waits in the cache): only
    // "Grabar" and "Cancelar" can be used.
    bool EnEdicion() const;

    // Puts the focus on the control of a field (a bound control or one named with
    // setControlCampo), showing its page first.
    virtual void EnfocarCampo(const QString& campo);
    // A control that checks name by a field name although it is not bound (a confirmation
    // field that is not stored).
    void setControlCampo(const QString& campo, QWidget* w);
    QWidget* controlCampo(const QString& campo) const;

    // Shows the window modally and returns once it has closed; the caller owns (and frees)
    // it afterwards, whatever the close action.
    int Ejecutar();
    // Opens the editor's data and shows it modally, then closes its query and frees it; a
    // database that refuses to open it shows its message instead. Takes ownership.
    static void AbrirModal(TfrmEditorRegistros* w);
    // The same with the window's own opening (a community, an owner...) in place of AbrirDatos.
    static void AbrirModal(TfrmEditorRegistros* w, const std::function<void()>& abrir);

    // Key handling of the window (key preview): Esc closes, F2/F3/F5/F10 click their button
    // when it is enabled and visible. True when the key was used.
    bool FormKeyDown(int tecla);

    // The region's money and date formats, from RegionEmpresa.
    static void AplicarFormatosRegion();

signals:
    void cerrada();

protected:
    // Checks of a descendant before "Grabar" asks for confirmation; empty when all pass.
    virtual QVector<ErrorCampo> Comprobar() { return {}; }
    // Runs them: the first failure is shown and its field focused. True when all pass.
    bool PasaComprobaciones();
    // After the confirmation and before the post (a key from a procedure, a hash). May throw
    // ErrorBD: the save stops with the row still in edit.
    virtual void AntesDeGrabar() {}
    virtual void DespuesDeGrabar() {}
    // Writes the cached changes of qryDatos (a save, a delete, the pending ones). A descendant
    // whose rule must hold across workstations checks it here, inside the unit that writes,
    // under the locks it takes; a refusal it throws as ErrorRegla is shown as it stands (its
    // field focused) and nothing is written.
    virtual void AplicarCambiosFila();
    // Defaults of a new row, while it is being inserted (before it is shown).
    virtual void NuevaFila(DatasetEditable& ds) { (void)ds; }
    // After "Nuevo" inserted the row (focus on the first field ...).
    virtual void DespuesDeInsertar() {}
    virtual void DespuesDeCancelar() {}
    // Brings whatever a control still holds into the row (cell editors, amounts being typed).
    virtual void ConfirmarEdicionEnCurso();
    // The datasets whose pending changes the close applies.
    virtual QVector<DatasetEditable*> DatasetsAlCerrar() const;

    // Close query and close (see closeEvent); false keeps the window open.
    bool FormCloseQuery();
    bool FormClose();

    void ActualizarBotones();
    // Shows a save that the database refused (kErrorGrabar and the server's text); a
    // descendant may give its own text.
    virtual void MostrarErrorGrabar(const std::exception& e);
    // Where the descendant's controls go (below the bar).
    QVBoxLayout* layoutPrincipal() const { return layout_; }

    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QAction* nuevoBoton(const QString& nombre, const QString& texto, const QString& pista);
    void CrearDatos(BaseDatos& db);
    bool AplicarPendientes();

    Variante variante_;
    QVBoxLayout* layout_ = nullptr;
    QHash<QString, QPointer<QWidget>> controles_;
    int resultado_ = 0;
};
