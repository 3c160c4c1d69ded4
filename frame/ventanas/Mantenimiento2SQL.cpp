/*
 * Extends the list window with a detail part: a second dataset tied to the master dataset, shown
 * under the master's panel in a vertical splitter with its own search bar, add, modify and delete
 * buttons, and grid. The constructor builds and wires the widgets. FormShow must run before any
 * detail search, because it splits the detail SQL into body and order and fills the field list
 * that localiza2, cbCampos2Change and eventFilter index. Keys go to the detail buttons only while
 * Foco is 2, the tag Panel2 is registered with; otherwise they go to the base window.
 */
#include "Mantenimiento2SQL.h"
#include "moduloDatos.h"
#include "umensajes.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

TwndMantenimiento2SQL::TwndMantenimiento2SQL(QWidget* parent) : TwndMantenimientoSQL(parent) {
    // The detail dataset uses the same database and transaction as the rest of the module;
    // setMaestro ties its rows to qryDatos.
    qryDatos2 = new DatosLista(dm->datos, dm->transacion, this);
    qryDatos2->setObjectName("qryDatos2");
    qryDatos2->setMaestro(qryDatos);
    // Points into qryDatos2, so it is valid only as long as qryDatos2 lives.
    IBUpdateSQL2 = &qryDatos2->actualizacion();

    // Panel1 is taken out of the main layout before it moves into the splitter. Once it is out,
    // the toolbar sits at index 0 and lbTotal at index 1, so inserting at 1 below puts the
    // splitter between them.
    layoutPrincipal->removeWidget(Panel1);
    Splitter2 = new QSplitter(Qt::Vertical, this);
    Splitter2->setOpaqueResize(true);
    Splitter2->addWidget(Panel1);
    Panel2 = new QWidget(Splitter2);
    Panel2->setObjectName("Panel2");
    auto* l2 = new QVBoxLayout(Panel2);
    l2->setContentsMargins(0, 0, 0, 0);
    Panel4 = crearBarraBusqueda(Panel2, edBuscar2, cbCampos2, nullptr);
    Panel4->setObjectName("Panel4");
    // Relies on the search bar built by crearBarraBusqueda having a horizontal box layout; the
    // three buttons are appended at its end.
    auto* filaBotones = static_cast<QHBoxLayout*>(Panel4->layout());
    auto boton = [&](const char* nombre, const char* texto, const char* ayuda) {
        auto* b = new QToolButton(Panel4);
        b->setObjectName(nombre);
        b->setText(QString::fromUtf8(texto));
        b->setToolTip(QString::fromUtf8(ayuda));
        // Clicking a button leaves keyboard focus in the grid or search field.
        b->setFocusPolicy(Qt::NoFocus);
        filaBotones->addWidget(b);
        return b;
    };
    btnAlta2 = boton("btnAlta2", "+", "Crea un nuevo registro");
    btnModi2 = boton("btnModi2", "...", "Modifica el registro seleccionado");
    btnBorrar2 = boton("btnBorrar2", "-", "Elimina el registro seleccionado");
    l2->addWidget(Panel4);
    grTabla2 = crearRejilla(Panel2);
    grTabla2->setObjectName("grTabla2");
    l2->addWidget(grTabla2, 1);
    EnlazarRejilla(grTabla2, qryDatos2);
    Splitter2->addWidget(Panel2);
    layoutPrincipal->insertWidget(1, Splitter2, 1);
    StatusBar1 = new QStatusBar(this);
    layoutPrincipal->addWidget(StatusBar1);
    PM2 = new QMenu(this);
    registrarPanel(Panel2, 2);

    // The detail search runs again on every change of the search text.
    connect(edBuscar2, &QLineEdit::textChanged, this, [this] { Proteger([&] { localiza2(); }); });
    connect(cbCampos2, qOverload<int>(&QComboBox::activated), this, [this] { cbCampos2Change(); });
    connect(btnAlta2, &QToolButton::clicked, this, [this] { btnAlta2Click(); });
    connect(btnModi2, &QToolButton::clicked, this, [this] { btnModi2Click(); });
    connect(btnBorrar2, &QToolButton::clicked, this, [this] { btnBorrar2Click(); });
    connect(grTabla2, &QTableView::doubleClicked, this, [this] { btnModi2Click(); });
    connect(qryDatos2, &DatosLista::errorAlSeguirMaestro, this,
            [](const QString& m) { MostrarMensaje(m, tmError, bmOk); });
    // Lets eventFilter see the key presses typed into the detail search field.
    edBuscar2->installEventFilter(this);
}

void TwndMantenimiento2SQL::FormShow() {
    TwndMantenimientoSQL::FormShow();
    // Reads qryDatos2's SQL as it stands at show time. localiza2 later rebuilds the query from the
    // body and the order.
    const PartesSql p = DividirEnOrden(qryDatos2->sql());
    CadenaSql2 = p.cuerpo;
    CadenaOrden2 = p.orden;
    rellenar(cbCampos2, Campos2);
    // Selecting the first field raises no signals of the combo while the window is still being
    // shown.
    const QSignalBlocker b(cbCampos2);
    if (cbCampos2->count() > 0) cbCampos2->setCurrentIndex(0);
}

void TwndMantenimiento2SQL::localiza2() {
    const int i = cbCampos2->currentIndex();
    // Returns early before FormShow has filled Campos2, and for a field entry with no name.
    if (i < 0 || i >= int(Campos2.size()) || Campos2[size_t(i)].Fieldname.isEmpty()) return;
    LocalizarEnLista(*qryDatos2, {CadenaSql2, CadenaOrden2}, Campos2[size_t(i)].Fieldname,
                     edBuscar2->text(), CondicionLista);
}

void TwndMantenimiento2SQL::cbCampos2Change() {
    const int i = cbCampos2->currentIndex();
    if (i < 0 || i >= int(Campos2.size())) return;
    cambioCampo(edBuscar2, qryDatos2, Campos2[size_t(i)]);
}

void TwndMantenimiento2SQL::btnAlta2Click() {
    // The visible-and-enabled check also guards calls that do not come from the button itself.
    if (!btnAlta2->isHidden() && btnAlta2->isEnabled()) btnAClick(grTabla2, TFormAltaModi2);
}

void TwndMantenimiento2SQL::btnModi2Click() {
    // The grid's double click comes here, so a hidden or disabled modify button also blocks it.
    if (!btnModi2->isHidden() && btnModi2->isEnabled()) btnMClick(grTabla2, TFormAltaModi2);
}

bool TwndMantenimiento2SQL::FormKeyDown(QKeyEvent* e) {
    // While the detail panel has focus, only these keys are handled, and the base window is never
    // consulted. Esc is swallowed, so it does not close the window.
    if (Foco == 2) {
        auto pulsar = [](QToolButton* b) {
            // Returns true even when the button is not pressed, so the key is consumed either way.
            if (!b->isHidden() && b->isEnabled()) b->click();
            return true;
        };
        switch (e->key()) {
        case Qt::Key_F2: return pulsar(btnAlta2);
        case Qt::Key_F3: return pulsar(btnModi2);
        case Qt::Key_F10: return pulsar(btnBorrar2);
        case Qt::Key_Escape: return true;   // Esc in the detail leaves the window open
        default: return false;
        }
    }
    return TwndMantenimientoSQL::FormKeyDown(e);
}

bool TwndMantenimiento2SQL::eventFilter(QObject* o, QEvent* e) {
    // Only key presses in the detail search field are passed to filtrarTeclaEntero, together with
    // the field currently chosen.
    if (o == edBuscar2 && e->type() == QEvent::KeyPress) {
        const int i = cbCampos2->currentIndex();
        if (i >= 0 && i < int(Campos2.size()))
            return filtrarTeclaEntero(static_cast<QKeyEvent*>(e), edBuscar2, qryDatos2, Campos2[size_t(i)]);
    }
    return TwndMantenimientoSQL::eventFilter(o, e);
}
