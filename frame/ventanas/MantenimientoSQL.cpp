/*
 * Builds the list window: a toolbar of ten large buttons above Panel1 and the total label. Buttons
 * 1 to 6 and 10 are wired here, and 7 to 9 are left for descendants. Nuevo and Modificar open the
 * add-or-modify dialog with grabarLista as the save step, then refresh the list while keeping its
 * position. Borrar asks for confirmation, deletes, applies and commits, and on a database error
 * cancels the cached changes and reports the error. FormKeyDown maps Esc, F2, F3 and F10. Whether
 * a button counts as shown is decided through the bar, and keys and double clicks respect it.
 */
#include "MantenimientoSQL.h"
#include "ErrorBD.h"
#include "moduloDatos.h"
#include "umensajes.h"
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TwndMantenimientoSQL::TwndMantenimientoSQL(QWidget* parent) : TListaBaseSQL(parent) {
    // A fixed-size dialog that can still be minimised.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowMinimizeButtonHint);
    dxBarManager1 = new QToolBar(this);
    dxBarManager1->setObjectName("dxBarManager1");
    dxBarManager1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    dxBarManager1->setIconSize(QSize(32, 32));
    // The texts and button slots are parallel arrays of ten entries; the loop count below must
    // match both.
    const char* textos[] = {"Nuevo", "Modificar", "Borrar", "Anterior", "Siguiente", "Buscar",
                            "Cambiar comunidad", "Pagos", "Imprimir", "Cerrar"};
    QToolButton** botones[] = {&dxBarLargeButton1, &dxBarLargeButton2, &dxBarLargeButton3,
                               &dxBarLargeButton4, &dxBarLargeButton5, &dxBarLargeButton6,
                               &dxBarLargeButton7, &dxBarLargeButton8, &dxBarLargeButton9,
                               &dxBarLargeButton10};
    for (int i = 0; i < 10; ++i) {
        auto* b = new QToolButton(dxBarManager1);
        b->setObjectName(QString("dxBarLargeButton%1").arg(i + 1));
        b->setText(QString::fromUtf8(textos[i]));
        b->setToolTip(b->text());
        // The icon is looked up by the button's text, so renaming a button changes which icon it
        // gets.
        b->setIcon(IconoBarra(b->text()));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setFocusPolicy(Qt::NoFocus);
        dxBarManager1->addWidget(b);
        *botones[i] = b;
    }
    // The order matters: toolbar at 0, Panel1 at 1, lbTotal at 2. The master-detail window depends
    // on these indexes when it rearranges the layout.
    layoutPrincipal->addWidget(dxBarManager1);
    layoutPrincipal->addWidget(Panel1, 1);
    layoutPrincipal->addWidget(lbTotal);
    connect(dxBarLargeButton1, &QToolButton::clicked, this, [this] { btnAltaClick(); });
    connect(dxBarLargeButton2, &QToolButton::clicked, this, [this] { btnModiClick(); });
    connect(dxBarLargeButton3, &QToolButton::clicked, this, [this] { btnBorrarClick(); });
    connect(dxBarLargeButton4, &QToolButton::clicked, this, [this] { dxBarLargeButton4Click(); });
    connect(dxBarLargeButton5, &QToolButton::clicked, this, [this] { dxBarLargeButton5Click(); });
    connect(dxBarLargeButton6, &QToolButton::clicked, this, [this] { dxBarLargeButton6Click(); });
    connect(dxBarLargeButton10, &QToolButton::clicked, this, [this] { dxBarLargeButton10Click(); });
    connect(grTabla, &QTableView::doubleClicked, this, [this] { grTablaDblClick(); });
    // Resizing comes before centering so that rect() already has the final size. For example, an
    // 800×560 rect has centre (400,280), and that is subtracted from the screen centre.
    resize(800, 560);
    if (auto* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void TwndMantenimientoSQL::Rebind(QToolButton* b, QObject* ctx, std::function<void()> f) {
    // Drops every clicked connection of the button, including the constructor's, so that
    // afterwards only f runs. The ctx object limits how long the new connection lasts.
    QObject::disconnect(b, &QToolButton::clicked, nullptr, nullptr);
    QObject::connect(b, &QToolButton::clicked, ctx, [f = std::move(f)] { f(); });
}

bool TwndMantenimientoSQL::Siempre(const QToolButton* b) const { return MostradoEnBarra(dxBarManager1, b); }

void TwndMantenimientoSQL::setSiempre(QToolButton* b, bool siempre) { MostrarEnBarra(dxBarManager1, b, siempre); }

bool TwndMantenimientoSQL::pulsar(QToolButton* b) {
    // A button left out of the bar, or disabled, is not pressed, and the caller sees false.
    if (!b->isEnabled() || !Siempre(b)) return false;
    b->click();
    return true;
}

void TwndMantenimientoSQL::btnAltaClick() {
    // Checking enabled state keeps keys and double clicks that reach this method from bypassing a
    // disabled button.
    if (!dxBarLargeButton1->isEnabled()) return;
    btnAClick(grTabla, TFormAltaModi, [this] { grabarLista(); });
    // The list is refreshed after the dialog whatever it did, keeping the current position when
    // the dataset is open.
    Proteger([&] { if (qryDatos->activo()) qryDatos->refrescarConservandoPosicion(); });
}

void TwndMantenimientoSQL::btnModiClick() {
    if (!dxBarLargeButton2->isEnabled()) return;
    btnMClick(grTabla, TFormAltaModi, [this] { grabarLista(); });
    Proteger([&] { if (qryDatos->activo()) qryDatos->refrescarConservandoPosicion(); });
}

void TwndMantenimientoSQL::grabarLista() {
    // Cached updates are applied first, then committed. If applying throws, nothing is committed.
    qryDatos->aplicarCambios();
    dm->transacion.commitRetaining();
}

void TwndMantenimientoSQL::btnBorrarClick() { borrarConfirmado(); }

void TwndMantenimientoSQL::borrarConfirmado() {
    // With the dataset closed or no current row, there is nothing to delete and no question is
    // asked.
    if (!qryDatos->activo() || qryDatos->fila() < 0) return;
    // Any answer other than Sí leaves the row untouched.
    if (MostrarMensaje(QString::fromUtf8(kPreguntaEliminarLista), tmConfirmacion, bmSi | bmNo) != mrSi)
        return;
    try {
        qryDatos->borrar();
        qryDatos->aplicarCambios();
        dm->transacion.commitRetaining();
    } catch (const ErrorBD& e) {
        // Only a row that other tables refer to is "included in other tables"; any other
        // refusal is told with the database's own words.
        qryDatos->cancelarCambios();
        if (e.esClaveAjena())
            MostrarMensaje(QString::fromUtf8(kEliminarIncluido), tmInformacion, bmOk);
        else
            MostrarMensaje(e.mensaje(), tmError, bmOk);
    }
}

// Moves with no bounds check here, unlike the detail window's navigation.
void TwndMantenimientoSQL::dxBarLargeButton4Click() { if (qryDatos->activo()) qryDatos->anterior(); }
void TwndMantenimientoSQL::dxBarLargeButton5Click() { if (qryDatos->activo()) qryDatos->siguiente(); }

void TwndMantenimientoSQL::dxBarLargeButton6Click() {
    // Toggles the search panel. Hiding it clears the search text first; showing it puts the cursor
    // in the search field.
    if (pmbuscar->isVisible()) {
        edBuscar->clear();
        pmbuscar->hide();
    } else {
        pmbuscar->show();
        edBuscar->setFocus();
    }
}

// Goes through pulsar, so a hidden or disabled Modificar also ignores the double click.
void TwndMantenimientoSQL::grTablaDblClick() { pulsar(dxBarLargeButton2); }

bool TwndMantenimientoSQL::FormKeyDown(QKeyEvent* e) {
    switch (e->key()) {
    // Esc closes the window whichever panel has focus, unless a descendant handles the key first.
    case Qt::Key_Escape: close(); return true;
    // F2, F3 and F10 act only while the master panel has focus (Foco 1); otherwise false lets the
    // key pass on.
    case Qt::Key_F2: return Foco == 1 && pulsar(dxBarLargeButton1);
    case Qt::Key_F3: return Foco == 1 && pulsar(dxBarLargeButton2);
    case Qt::Key_F10: return Foco == 1 && pulsar(dxBarLargeButton3);
    default: return false;
    }
}
