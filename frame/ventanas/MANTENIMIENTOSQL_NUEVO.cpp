/*
 * Builds the toolbar list window on top of the list base. The constructor links nine buttons into
 * menuBar1 in order, makes further buttons and edits hidden for descendants to place, and stacks
 * the bar, Panel1 and the total label. The grid must already have a model: without one,
 * construction throws, and showEvent checks again before the window opens. Indices starts with one
 * -1 per column and only grows when the query reopens. Closing runs the base close work and then
 * destroys the window.
 */
#include "MANTENIMIENTOSQL_NUEVO.h"
#include "ErrorBD.h"
#include "umensajes.h"
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QShowEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const char* kSinTablaEnRejilla = "Tabla no asignada al Grid de Muestra";

// Every bar button is 32-pixel text-under-icon, with its icon looked up from its caption; NoFocus
// keeps a click from pulling focus off the grid or the search text.
QToolButton* boton(QWidget* padre, const char* nombre, const char* texto, const char* ayuda) {
    auto* b = new QToolButton(padre);
    b->setObjectName(nombre);
    b->setText(QString::fromUtf8(texto));
    b->setToolTip(QString::fromUtf8(ayuda));
    b->setIcon(IconoBarra(b->text()));
    b->setIconSize(QSize(32, 32));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}
}  // namespace

TwndMANTENIMIENTOSQL_NUEVO::TwndMANTENIMIENTOSQL_NUEVO(QWidget* parent) : TListaBaseSQL(parent) {
    setWindowState(Qt::WindowMaximized);
    menuBar1 = new QToolBar(this);
    menuBar1->setObjectName("menuBar1");
    menuBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    menuBar1->setIconSize(QSize(32, 32));
    binsert = boton(menuBar1, "binsert", "Nuevo", "Inserta un nuevo registro (F2)");
    btnModi = boton(menuBar1, "btnModi", "Modificar", "Modificación del registro actual (F3)");
    btnBorrar = boton(menuBar1, "btnBorrar", "Borrar", "Eliminar el registro actual (F10)");
    banterior = boton(menuBar1, "banterior", "Anterior", "Registro anterior");
    bsiguiente = boton(menuBar1, "bsiguiente", "Siguiente", "Registro siguiente");
    btnBuscar = boton(menuBar1, "btnBuscar", "Buscar", "Busca un registro");
    dxBarLargeButton5 = boton(menuBar1, "dxBarLargeButton5", "Cambiar comunidad", "Cambiar comunidad");
    btnImprimir = boton(menuBar1, "btnImprimir", "Imprimir", "Imprimir los datos");
    dxBarLargeButton3 = boton(menuBar1, "dxBarLargeButton3", "Cerrar", "Cerrar");
    for (auto* b : {binsert, btnModi, btnBorrar, banterior, bsiguiente, btnBuscar, dxBarLargeButton5,
                    btnImprimir, dxBarLargeButton3})
        menuBar1->addWidget(b);
    // These are parented to the window, not the bar, and are hidden just below until a descendant
    // places them.
    bpost = boton(this, "bpost", "&Grabar", "Graba los datos (F3)");
    bpost->setEnabled(false);
    bcancel = boton(this, "bcancel", "&Cancelar", "Cancelar los cambios (F5)");
    bcancel->setEnabled(false);
    bInternet = boton(this, "bInternet", "Publicar", "Publicar en Internet");
    bNointernet = boton(this, "bNointernet", "No publicar", "Eliminar los datos de Internet");
    dxBarLargeButton1 = boton(this, "dxBarLargeButton1", "Cerrar", "Cerrar la pantalla");
    btnCobro = boton(this, "btnCobro", "Pagos", "Pagos");
    dxBarLargeButton7 = boton(this, "dxBarLargeButton7", "Filtrar", "Filtrar");
    dxBarLargeButton8 = boton(this, "dxBarLargeButton8", "Excel", "Excel");
    dxBarLargeButton9 = boton(this, "dxBarLargeButton9", "Duplicar", "Duplicar");
    dxBarBlanco = boton(this, "dxBarBlanco", " ", "");
    dxBarBlanco->setEnabled(false);
    // The transparent 32x32 pixmap gives the blank button an icon of the same size as the others.
    QPixmap vacio(32, 32);
    vacio.fill(Qt::transparent);
    dxBarBlanco->setIcon(QIcon(vacio));   // blank, as its caption
    dxBarSubItem1 = new QMenu(this);
    dxBarSubItem1->setObjectName("dxBarSubItem1");
    for (auto* b : {bpost, bcancel, bInternet, bNointernet, dxBarLargeButton1, btnCobro,
                    dxBarLargeButton7, dxBarLargeButton8, dxBarLargeButton9, dxBarBlanco})
        b->hide();
    auto edicion = [this](const char* nombre, const char* pista) {
        auto* e = new QLineEdit(this);
        e->setObjectName(nombre);
        e->setToolTip(QString::fromUtf8(pista));
        e->setPlaceholderText(QString::fromUtf8(pista));
        e->hide();
        return e;
    };
    eBuscar = edicion("eBuscar", "Buscar");
    buscar = edicion("buscar", "Buscar");
    buscar->setValidator(new ValidadorMayusculas(buscar));
    dxBarEdit1 = edicion("dxBarEdit1", "");
    dxBarEdit2 = edicion("dxBarEdit2", "");
    layoutPrincipal->addWidget(menuBar1);
    layoutPrincipal->addWidget(Panel1, 1);
    layoutPrincipal->addWidget(lbTotal);

    connect(btnBorrar, &QToolButton::clicked, this, [this] { btnBorrarClick(); });
    connect(banterior, &QToolButton::clicked, this, [this] { banteriorClick(); });
    connect(bsiguiente, &QToolButton::clicked, this, [this] { bsiguienteClick(); });
    connect(btnBuscar, &QToolButton::clicked, this, [this] { btnBuscarClick(); });
    connect(dxBarLargeButton3, &QToolButton::clicked, this, [this] { dxBarLargeButton3Click(); });
    connect(dxBarLargeButton1, &QToolButton::clicked, this, [this] { close(); });

    // The grid must show a dataset: a list without one is a programming fault.
    if (!grTabla->model()) throw ErrorBD(kSinTablaEnRejilla);
    // Sized from the model, which is why the check above must come first.
    Indices = QVector<int>(grTabla->model()->columnCount(), -1);
    // The vector only grows: entries a descendant set for existing columns survive a reopening,
    // and entries past a smaller column count are kept.
    connect(qryDatos, &DatosLista::abierta, this, [this] {
        if (!grTabla->model()) return;
        while (Indices.size() < grTabla->model()->columnCount()) Indices << -1;
    });
}

void TwndMANTENIMIENTOSQL_NUEVO::showEvent(QShowEvent* e) {
    // A descendant may have taken the grid's dataset away after this class made it.
    if (!e->spontaneous() && !grTabla->model()) {
        MostrarMensaje(QString::fromUtf8(kSinTablaEnRejilla), tmError, bmOk);
        // The reject is queued so that it runs after this show event has returned; returning early
        // also skips the base showEvent, so FormShow never runs.
        QMetaObject::invokeMethod(this, [this] { reject(); }, Qt::QueuedConnection);
        return;
    }
    TListaBaseSQL::showEvent(e);
}

void TwndMANTENIMIENTOSQL_NUEVO::FormShow() {
    // Same guard as showEvent, for a FormShow reached by another path.
    if (!grTabla->model()) return;
    TListaBaseSQL::FormShow();
    while (Indices.size() < grTabla->model()->columnCount()) Indices << -1;
}

// Toggles the search bar. When hiding it, clear() emits textChanged, and so reruns the search,
// only if text was there: "AB" becomes "" and the search runs by the signal. An already empty box
// emits nothing, so the search is called directly to show the whole list again.
void TwndMANTENIMIENTOSQL_NUEVO::btnBuscarClick() {
    if (pmbuscar->isVisible()) {
        const bool habia = !edBuscar->text().isEmpty();
        edBuscar->clear();
        pmbuscar->hide();
        if (!habia) edBuscarChange();
    } else {
        pmbuscar->show();
        edBuscar->setFocus();
    }
}

// A key maps to a button only while that button is enabled and linked and shown in the bar. For
// example, F2 after setSiempre(binsert, false) returns false and the key goes on to the controls.
// Escape always closes and is kept.
bool TwndMANTENIMIENTOSQL_NUEVO::FormKeyDown(QKeyEvent* e) {
    auto pulsar = [this](QToolButton* b) {
        if (b->isEnabled() && Siempre(b)) {
            b->click();
            return true;
        }
        return false;
    };
    switch (e->key()) {
    case Qt::Key_Escape: close(); return true;
    case Qt::Key_F2: return pulsar(binsert);
    case Qt::Key_F3: return pulsar(btnModi);
    case Qt::Key_F10: return pulsar(btnBorrar);
    default: return false;
    }
}

// All three bar queries delegate to helpers on menuBar1.
QAction* TwndMANTENIMIENTOSQL_NUEVO::accionDe(const QToolButton* b) const { return AccionEnBarra(menuBar1, b); }

bool TwndMANTENIMIENTOSQL_NUEVO::Siempre(const QToolButton* b) const { return MostradoEnBarra(menuBar1, b); }

void TwndMANTENIMIENTOSQL_NUEVO::setSiempre(QToolButton* b, bool siempre) { MostrarEnBarra(menuBar1, b, siempre); }

// The base done writes pending changes once (guarded by cerrado_) before deleteLater destroys the
// window.
void TwndMANTENIMIENTOSQL_NUEVO::done(int r) {
    TListaBaseSQL::done(r);
    deleteLater();
}
