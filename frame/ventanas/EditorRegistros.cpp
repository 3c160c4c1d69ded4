/*
 * Implements a record-editing window over one DatasetEditable (qryDatos) and its control link
 * (dsDatos). Toolbar actions drive insert, save, cancel, delete and navigation. After each step,
 * ActualizarBotones enables either the navigation group or the Grabar/Cancelar group, depending on
 * whether the dataset has pending changes. A save goes post, apply, CommitRetaining, and a failed
 * save returns the row to edit and shows the error through MostrarErrorGrabar. Closing first asks
 * about pending edits and then writes what remains; the window can also run modally through a
 * local event loop. The two variants differ in delete-on-close, a refused save, the delete message
 * and which queries are written on close.
 */
#include "EditorRegistros.h"
#include "DatasetEditable.h"
#include "ErrorBD.h"
#include "ErrorRegla.h"
#include "FormatoRegion.h"
#include "moduloDatos.h"
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMenu>
#include <QMetaMethod>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }

// A bar button that knows whether anything acts on it: the buttons the descendants bind
// ("Buscar", "Imprimir", "Publicar" ...) stay disabled in a window that binds none.
class AccionBarra : public QAction {
public:
    using QAction::QAction;
    // The connections the bar itself makes (its button) are not an action of the window.
    void fijarBase() { base_ = receivers(SIGNAL(triggered(bool))); }
    // base_ holds the receiver count at fijarBase. For example, bBuscar gets one connection from a
    // descendant, which raises receivers one past base_ and makes conectada true.
    bool conectada() const { return receivers(SIGNAL(triggered(bool))) > base_; }

private:
    int base_ = 0;
};

// Actions not made by nuevoBoton always count as acted on. Only a bar button with no connection
// beyond its baseline is reported as idle.
bool conAccion(const QAction* a) {
    const auto* b = dynamic_cast<const AccionBarra*>(a);
    return !b || b->conectada();
}
}

TfrmEditorRegistros::TfrmEditorRegistros(Variante v, QWidget* parent) : QWidget(parent), variante_(v) {
    setWindowTitle("Titulo");
    // Only a parentless window gets its own title bar with minimize and close buttons.
    if (!parent) setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // The window applies the company's formats, as every window of this family does.
    AplicarFormatosRegion();

    // The dataset and its link are created before any button, so the ActualizarBotones call at the
    // end of the constructor can query them.
    CrearDatos(dm->datos);

    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    menuBar1 = new QToolBar(this);
    menuBar1->setObjectName("menuBar1");
    menuBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    menuBar1->setMovable(false);
    layout_->addWidget(menuBar1);

    btnInsert = nuevoBoton("btnInsert", "Nuevo", "Inserta un nuevo registro (F2)");
    btnDelete = nuevoBoton("btnDelete", "Borrar", "Eliminar el registro actual (F10)");
    btnpost = nuevoBoton("btnpost", "Grabar", "Graba los datos (F3)");
    btncancel = nuevoBoton("btncancel", "Cancelar", "Cancelar los cambios (F5)");
    banterior = nuevoBoton("banterior", "Anterior", "Registro anterior");
    bsiguiente = nuevoBoton("bsiguiente", "Siguiente", "Registro siguiente");
    bBuscar = nuevoBoton("bBuscar", "Buscar", "Busca un registro");
    bimprimir = nuevoBoton("bimprimir", "Imprimir", "Imprimir los datos");
    bsalir = nuevoBoton("bsalir", "Cerrar", "Cerrar la pantalla");
    // Only these nine go on the visible bar. The rest are owned by the window but not placed on
    // any bar here.
    for (QAction* a : {btnInsert, btnDelete, btnpost, btncancel, banterior, bsiguiente, bBuscar, bimprimir, bsalir})
        menuBar1->addAction(a);

    bInternet = nuevoBoton("bInternet", "Publicar", "Publicar en Internet");
    bNointernet = nuevoBoton("bNointernet", "No publicar", "Eliminar los datos de Internet");
    dxBarLargeButton1 = nuevoBoton("dxBarLargeButton1", "&Grabar", "Graba los datos (F3)");
    dxBarLargeButton2 = nuevoBoton("dxBarLargeButton2", "&Cancelar", "Cancelar los cambios (F5)");
    dxBarLargeButton3 = nuevoBoton("dxBarLargeButton3", "Nuevo", "Inserta un nuevo registro (F2)");
    dxBarLargeButton4 = nuevoBoton("dxBarLargeButton4", "Borrar", "Eliminar el registro actual (F10)");
    dxBarLargeButton5 = nuevoBoton("dxBarLargeButton5", "Buscar", "Busca un registro");
    dxBarLargeButton6 = nuevoBoton("dxBarLargeButton6", "Imprimir", "Imprimir los datos");
    dxBarLargeButton7 = nuevoBoton("dxBarLargeButton7", "Cerrar", "Cerrar la pantalla");
    dxBarBlanco = nuevoBoton("dxBarBlanco", " ", QString());
    dxBarBlanco->setEnabled(false);
    dxBarSubItem1 = new QMenu(this);
    dxBarSubItem1->setObjectName("dxBarSubItem1");

    connect(btnInsert, &QAction::triggered, this, [this] { bInsertClick(); });
    connect(btnDelete, &QAction::triggered, this, [this] { bDeleteClick(); });
    connect(btnpost, &QAction::triggered, this, [this] { bPostClick(); });
    connect(btncancel, &QAction::triggered, this, [this] { bCancelClick(); });
    connect(banterior, &QAction::triggered, this, [this] { banteriorClick(); });
    connect(bsiguiente, &QAction::triggered, this, [this] { bsiguienteClick(); });
    connect(bsalir, &QAction::triggered, this, [this] { bsalirClick(); });
    connect(dxBarLargeButton1, &QAction::triggered, this, [this] { bPostClick(); });
    connect(dxBarLargeButton2, &QAction::triggered, this, [this] { bCancelClick(); });
    connect(dxBarLargeButton3, &QAction::triggered, this, [this] { bInsertClick(); });
    connect(dxBarLargeButton4, &QAction::triggered, this, [this] { bDeleteClick(); });
    connect(dxBarLargeButton7, &QAction::triggered, this, [this] { btnSalirClick(); });

    // Taken after every connection above, so the window's own wiring counts as the baseline. Only
    // connections made later enable Buscar, Imprimir, Publicar and the like.
    for (auto* a : findChildren<AccionBarra*>()) a->fijarBase();

    // TfrmHijoM frees itself on close; TfrmHijo3 leaves that to its opener.
    setAttribute(Qt::WA_DeleteOnClose, variante_ == Variante::M);
    // Key preview: the window sees its keys before the focused control does.
    qApp->installEventFilter(this);
    ActualizarBotones();
}

TfrmEditorRegistros::~TfrmEditorRegistros() { qApp->removeEventFilter(this); }

QAction* TfrmEditorRegistros::nuevoBoton(const QString& nombre, const QString& texto, const QString& pista) {
    // Parenting each action to the window lets findChildren<AccionBarra*> reach every bar button
    // for fijarBase.
    auto* a = new AccionBarra(texto, this);
    a->setObjectName(nombre);
    a->setToolTip(pista);
    a->setStatusTip(pista);
    return a;
}

void TfrmEditorRegistros::AplicarFormatosRegion() {
    // Currency with two decimals; "RD$", "S/.", "B/." and Mexico write "1,234.50" with the
    // symbol in front, every other region "1.234,50" and dates "dd/mm/yyyy".
    FormatoRegion::aplicar(RegionEmpresa.Pais, RegionEmpresa.Moneda);
}

void TfrmEditorRegistros::CrearDatos(BaseDatos& db) {
    qryDatos = new DatasetEditable(db, dm->transacion, this);
    qryDatos->setObjectName("qryDatos");
    qryDatos->alNuevaFila = [this](DatasetEditable& ds) { NuevaFila(ds); };
    dsDatos = new EnlaceCampos(*qryDatos, this);
    dsDatos->setObjectName("dsDatos");
    // Any change of state or data re-evaluates which buttons are enabled.
    connect(qryDatos, &DatasetEditable::estadoCambiado, this, &TfrmEditorRegistros::ActualizarBotones);
    connect(qryDatos, &DatasetEditable::datosCambiados, this, &TfrmEditorRegistros::ActualizarBotones);
}

void TfrmEditorRegistros::UsarBase(BaseDatos& db) {
    // The link is built on the dataset, so the link is deleted first. The new pair is not opened
    // here and needs AbrirDatos.
    delete dsDatos;
    delete qryDatos;
    CrearDatos(db);
    ActualizarBotones();
}

void TfrmEditorRegistros::AbrirDatos() {
    // The dataset opens first, then the link refreshes so the bound controls show the current row,
    // then the buttons update.
    qryDatos->open();
    dsDatos->refrescar();
    ActualizarBotones();
}

// Edit mode means an open dataset with pending changes, whatever the row's state. Changes that are
// posted into the cache but not yet applied still count.
bool TfrmEditorRegistros::EnEdicion() const { return qryDatos->activo() && qryDatos->cambiosPendientes(); }

void TfrmEditorRegistros::ActualizarBotones() {
    // While edicion is true, only Grabar and Cancelar are usable. Buttons in the second group also
    // need a connection, so Buscar stays off in a window that binds nothing to it.
    const bool edicion = EnEdicion();
    for (QAction* a : {banterior, bsiguiente, btnInsert, btnDelete, bsalir, dxBarLargeButton3, dxBarLargeButton4,
                       dxBarLargeButton7})
        if (a) a->setEnabled(!edicion);
    for (QAction* a : {bBuscar, bimprimir, bInternet, bNointernet, dxBarLargeButton5, dxBarLargeButton6})
        if (a) a->setEnabled(!edicion && conAccion(a));
    for (QAction* a : {btnpost, btncancel, dxBarLargeButton1, dxBarLargeButton2})
        if (a) a->setEnabled(edicion);
}

void TfrmEditorRegistros::ConfirmarEdicionEnCurso() { dsDatos->volcar(); }

void TfrmEditorRegistros::AplicarCambiosFila() { qryDatos->aplicarCambios(); }

void TfrmEditorRegistros::MostrarErrorGrabar(const std::exception& e) {
    // A rule error shows its own text and type and moves focus to its field. A database error is
    // appended to kErrorGrabar as the server message; any other exception is appended as its
    // what() text.
    if (const auto* r = dynamic_cast<const ErrorRegla*>(&e)) {
        MostrarMensaje(r->texto(), r->tipo(), bmOk);
        if (!r->campo().isEmpty()) EnfocarCampo(r->campo());
        return;
    }
    const auto* bd = dynamic_cast<const ErrorBD*>(&e);
    MostrarMensaje(T(TextosEditor::kErrorGrabar) + (bd ? bd->mensaje() : QString::fromUtf8(e.what())), tmError, bmOk);
}

bool TfrmEditorRegistros::GrabarFila() {
    // The order is: flush the controls into the row, post the row, apply the cache, then commit.
    // An exception at any step skips the steps after it.
    ConfirmarEdicionEnCurso();
    try {
        qryDatos->post();
        AplicarCambiosFila();
        dm->CommitRetaining();
    } catch (const std::exception& e) {
        // The savepoint of the apply left the database as it was and the cache keeps every
        // change: the row goes back into edit for the user to correct or cancel.
        if (qryDatos->estado() == DatasetEditable::Estado::Navegando && qryDatos->fila() >= 0) qryDatos->editar();
        ActualizarBotones();
        MostrarErrorGrabar(e);
        return false;
    }
    ActualizarBotones();
    return true;
}

// Only the first error is shown and focused; the user meets the next one on the following save
// attempt.
bool TfrmEditorRegistros::PasaComprobaciones() {
    const QVector<ErrorCampo> errores = Comprobar();
    if (errores.isEmpty()) return true;
    MostrarMensaje(errores.first().texto, errores.first().tipo, bmOk);
    EnfocarCampo(errores.first().campo);
    return false;
}

bool TfrmEditorRegistros::AplicarPendientes() {
    // An unopened dataset or one with nothing pending counts as success. Unlike GrabarFila, a
    // failure here does not put the row back into edit.
    if (!qryDatos->activo() || !qryDatos->cambiosPendientes()) return true;
    try {
        AplicarCambiosFila();
        dm->CommitRetaining();
    } catch (const std::exception& e) {
        ActualizarBotones();
        MostrarErrorGrabar(e);
        return false;
    }
    return true;
}

void TfrmEditorRegistros::bInsertClick() {
    if (!qryDatos->activo()) return;
    // Changes already posted are written first, so the new row starts on a clean cache.
    if (qryDatos->estado() == DatasetEditable::Estado::Navegando && !AplicarPendientes()) return;
    try {
        qryDatos->insertar();
    } catch (const std::exception& e) {
        // A default that failed (a key procedure) leaves no half-made row behind.
        if (qryDatos->estado() == DatasetEditable::Estado::Insertando) qryDatos->cancelar();
        ActualizarBotones();
        const auto* bd = dynamic_cast<const ErrorBD*>(&e);
        MostrarMensaje(bd ? bd->mensaje() : QString::fromUtf8(e.what()), tmError, bmOk);
        return;
    }
    // Reached only after a successful insert: the link shows the new row before DespuesDeInsertar
    // runs.
    dsDatos->refrescar();
    ActualizarBotones();
    DespuesDeInsertar();
}

void TfrmEditorRegistros::bPostClick() {
    if (!qryDatos->activo()) return;
    // The controls are flushed before the checks so that Comprobar sees what was just typed.
    ConfirmarEdicionEnCurso();
    if (!PasaComprobaciones()) return;
    if (MostrarMensaje(T(TextosEditor::kGrabar), tmConfirmacion, bmSi | bmNo) != mrSi) {
        // TfrmHijoM keeps the typed values in the edit; TfrmHijo3 throws them away.
        if (variante_ == Variante::Tres) {
            qryDatos->cancelarCambios();
            ActualizarBotones();
        }
        return;
    }
    try {
        // An exception here stops before anything is posted, and the row stays in edit as typed.
        AntesDeGrabar();
    } catch (const std::exception& e) {
        MostrarErrorGrabar(e);
        return;
    }
    if (GrabarFila()) DespuesDeGrabar();
}

void TfrmEditorRegistros::bCancelClick() {
    if (MostrarMensaje(T(TextosEditor::kCancelar), tmAtencion, bmSi | bmNo) != mrSi) return;
    // Cached changes are dropped before the current row's own edit is cancelled, and then the
    // controls reload.
    if (qryDatos->cambiosPendientes()) qryDatos->cancelarCambios();
    qryDatos->cancelar();
    dsDatos->refrescar();
    ActualizarBotones();
    DespuesDeCancelar();
}

void TfrmEditorRegistros::bDeleteClick() {
    if (!qryDatos->activo() || qryDatos->fila() < 0) return;
    if (MostrarMensaje(T(TextosEditor::kEliminar), tmConfirmacion, bmSi | bmNo) != mrSi) return;
    // Changes already posted are written first, so the apply that follows carries only the
    // deletion.
    if (qryDatos->estado() == DatasetEditable::Estado::Navegando && !AplicarPendientes()) return;
    // Remembered so that after a failure the cache is discarded and the cursor returns to the row
    // the user tried to delete.
    const int fila = qryDatos->fila();
    try {
        qryDatos->borrar();
        AplicarCambiosFila();
        // Both variants commit at once: a deletion left open would hold the row's lock against
        // the other workstations and come back after a crash.
        dm->CommitRetaining();
    } catch (const std::exception& e) {
        qryDatos->cancelarCambios();
        qryDatos->irA(fila);
        ActualizarBotones();
        // Unlike a failed save, a rule error here moves focus to no field.
        if (const auto* r = dynamic_cast<const ErrorRegla*>(&e)) {
            MostrarMensaje(r->texto(), r->tipo(), bmOk);
            return;
        }
        const auto* bd = dynamic_cast<const ErrorBD*>(&e);
        // A foreign-key refusal is shown as information, using the text of the window's variant.
        if (bd && bd->esClaveAjena())
            MostrarMensaje(T(variante_ == Variante::M ? TextosEditor::kNoEliminarM : TextosEditor::kNoEliminar3),
                           tmInformacion, bmOk);
        else
            // Not a reference (a lock held by another workstation ...): say what the server said.
            MostrarMensaje(T(TextosEditor::kErrorEliminar) + (bd ? bd->mensaje() : QString::fromUtf8(e.what())),
                           tmError, bmOk);
        return;
    }
    dsDatos->refrescar();
    ActualizarBotones();
}

void TfrmEditorRegistros::banteriorClick() {
    // Ignored while there are pending changes, even if the action is triggered directly.
    if (qryDatos->activo() && !EnEdicion()) qryDatos->anterior();
}

void TfrmEditorRegistros::bsiguienteClick() {
    if (qryDatos->activo() && !EnEdicion()) qryDatos->siguiente();
}

// Names are upper-cased when stored and when looked up, so "Nombre" and "NOMBRE" are the same
// field.
void TfrmEditorRegistros::setControlCampo(const QString& campo, QWidget* w) { controles_[campo.toUpper()] = w; }

QWidget* TfrmEditorRegistros::controlCampo(const QString& campo) const {
    // A control bound through dsDatos wins over one registered with setControlCampo.
    if (QWidget* w = dsDatos->control(campo)) return w;
    return controles_.value(campo.toUpper()).data();
}

void TfrmEditorRegistros::EnfocarCampo(const QString& campo) {
    QWidget* w = controlCampo(campo);
    if (!w) return;
    // A control on a page that is not showing: show its page first.
    for (QWidget* p = w; p && p != this; p = p->parentWidget()) {
        auto* pila = qobject_cast<QStackedWidget*>(p->parentWidget());
        if (pila)
            if (auto* tab = qobject_cast<QTabWidget*>(pila->parentWidget())) tab->setCurrentWidget(p);
    }
    w->setFocus(Qt::OtherFocusReason);
}

QVector<DatasetEditable*> TfrmEditorRegistros::DatasetsAlCerrar() const {
    if (variante_ == Variante::Tres) return {qryDatos};
    // TfrmHijoM writes the pending changes of every query of the window.
    QVector<DatasetEditable*> r;
    // findChildren searches recursively, so queries owned by nested widgets are included along
    // with qryDatos.
    for (auto* d : findChildren<DatasetEditable*>()) r << d;
    return r;
}

bool TfrmEditorRegistros::FormCloseQuery() {
    // A disabled Cancelar means ActualizarBotones found no edit, so there is nothing to ask about.
    if (!btncancel->isEnabled()) return true;
    if (MostrarMensaje(T(TextosEditor::kPendientes), tmConfirmacion, bmSi | bmNo) != mrSi) return false;
    // The unsaved row goes with the window.
    qryDatos->cancelarCambios();
    ActualizarBotones();
    return true;
}

bool TfrmEditorRegistros::FormClose() {
    // Without a connected data module there is nothing to write, and the window simply closes.
    if (!dm || !dm->Conectado()) return true;
    try {
        for (DatasetEditable* d : DatasetsAlCerrar())
            if (d->activo() && d->cambiosPendientes()) {
                // The main query goes through AplicarCambiosFila as a save does, while the others
                // apply directly. One commit then covers them all.
                if (d == qryDatos) AplicarCambiosFila();
                else d->aplicarCambios();
            }
        dm->CommitRetaining();
    } catch (const std::exception& e) {
        // Nothing is lost by closing: the window stays open with its changes.
        if (qryDatos->estado() == DatasetEditable::Estado::Navegando && qryDatos->cambiosPendientes() &&
            qryDatos->fila() >= 0)
            qryDatos->editar();
        ActualizarBotones();
        MostrarErrorGrabar(e);
        return false;
    }
    return true;
}

void TfrmEditorRegistros::closeEvent(QCloseEvent* e) {
    // FormCloseQuery may discard the row first, and FormClose then writes what remains. A refusal
    // from either keeps the window open, and cerrada is emitted only for an accepted close.
    if (!FormCloseQuery() || !FormClose()) {
        e->ignore();
        return;
    }
    e->accept();
    emit cerrada();
}

int TfrmEditorRegistros::Ejecutar() {
    // Delete-on-close is turned off so the window outlives its close and the caller can read
    // resultado_ and then delete it, as AbrirModal does.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // A child widget has to become a top-level window before it can be shown modally.
    if (parentWidget()) setWindowFlag(Qt::Window, true);
    setWindowModality(Qt::ApplicationModal);
    QEventLoop bucle;
    connect(this, &TfrmEditorRegistros::cerrada, &bucle, &QEventLoop::quit);
    show();
    // Blocks here, while still processing events, until closeEvent emits cerrada.
    bucle.exec();
    return resultado_;
}

bool TfrmEditorRegistros::FormKeyDown(int tecla) {
    auto pulsar = [](QAction* a) {
        // Returns true even when the action is disabled or hidden, so F2, F3, F5 and F10 never
        // reach the focused control.
        if (a && a->isEnabled() && a->isVisible()) a->trigger();
        return true;
    };
    switch (tecla) {
    case Qt::Key_Escape: close(); return true;
    case Qt::Key_F2: return pulsar(btnInsert);
    case Qt::Key_F3: return pulsar(btnpost);
    case Qt::Key_F5: return pulsar(btncancel);
    case Qt::Key_F10: return pulsar(btnDelete);
    default: return false;
    }
}

bool TfrmEditorRegistros::eventFilter(QObject* o, QEvent* e) {
    if (e->type() != QEvent::KeyPress || !o->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(o);
    if (w != this && !isAncestorOf(w)) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    // Ctrl and Alt combinations go on to the control, so Ctrl+F2 is not taken as Nuevo.
    if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    return FormKeyDown(k->key());
}

void TfrmEditorRegistros::AbrirModal(TfrmEditorRegistros* w) { AbrirModal(w, [w] { w->AbrirDatos(); }); }

void TfrmEditorRegistros::AbrirModal(TfrmEditorRegistros* w, const std::function<void()>& abrir) {
    try {
        abrir();
    } catch (const ErrorBD& e) {
        delete w;
        MostrarMensaje(e.mensaje(), tmError, bmOk);
        return;
    }
    w->Ejecutar();
    // After the modal run, the main query is closed before the window that owns it is deleted.
    w->qryDatos->close();
    delete w;
}
