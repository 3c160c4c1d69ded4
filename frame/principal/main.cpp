/*
 * The main window: a ribbon of tabs built from the items ItemsCinta returns, an MDI area where
 * module windows open, and a status bar with the database location and the user. Start-up runs
 * once, from the first show, through FormShow: it opens the databases, resolves the documents
 * folder, identifies the user and sets ProgramaIniciado to 1 at its end (or just before closing on
 * failure). A failed opening other than a version mismatch goes to RecuperarConexion, which ends
 * the program. ActualizarCinta enables each ribbon action from its item's availability. Closing
 * first closes every module window, then the databases.
 */
#include "main.h"
#include "Arranque.h"
#include "ClaveCorreo.h"
#include "Permisos.h"
#include "Utilidades.h"
#include "defines.h"
#include "entradas_bancos.h"
#include "entradas_comunidades.h"
#include "entradas_documentos.h"
#include "entradas_frame.h"
#include "moduloDatos.h"
#include "uEntrada.h"
#include "uProgreso.h"
#include "uproceso.h"
#include "ufondo.h"
#include "umensajes.h"
#include "unicio.h"
#include "utiles.h"
#include "uBuscaContri.h"
#include "FormatoRegion.h"
#include "ValidarNif.h"
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QIcon>
#include <QScrollArea>
#include <QScrollBar>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>
#include <QtPdf/QPdfDocument>
#include <QtPdfWidgets/QPdfView>

using namespace Entradas;

namespace {
// Asked by CalcularIntereses; nothing is calculated unless the answer is yes.
const char* kConfirmarIntereses =
    "ATENCIÓN: Se van a calcular los intereses de demora de los \r\nrecibos pendientes de las "
    "comunidades que cobran intereses, \r\n¿Desea continuar?";
const char* kProcesoFinalizado = "Proceso finalizado correctamente";
const char* kFicheroIncorrecto = "El fichero no es un formato de devoluciones correcto";
const char* kCambioIdioma = "La aplicación se cerrará para que el cambio se realice";
const char* kSinManual = "No se ha podido iniciar el manual de ayuda: ";
const char* kNombreOrdenador = "El nombre de este ordenador es: ";
const char* kCompactando = "Compactando, espere ...";
const char* kCerrando = "Cerrando Aplicación ...";
// Object name by which AbrirManual finds an already open manual window and brings it forward
// instead of opening a second one.
const char* kVentanaManual = "frmManual";

// Rows of small buttons in a ribbon group before the next column starts.
constexpr int kFilasGrupo = 3;

// The texts above carry accented letters, so each one is shown through fromUtf8.
QString u8(const char* s) { return QString::fromUtf8(s); }
}

Tmainform::Tmainform(QWidget* parent) : QMainWindow(parent) {
    setObjectName("mainform");
    setWindowTitle(u8(kTituloAplicacion));
    // Closing only hides the window; the object is not deleted by close, so whoever created it
    // keeps owning it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    PrepararTemaIconos();

    auto* centro = new QWidget(this);
    auto* v = new QVBoxLayout(centro);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    cinta = new QTabWidget(centro);
    cinta->setObjectName("cinta");
    cinta->setDocumentMode(true);
    // With a Maximum vertical policy the ribbon never grows taller than its hint; the spare height
    // goes to the MDI area, which is added with stretch 1.
    cinta->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    areaMdi = new QMdiArea(centro);
    areaMdi->setObjectName("areaMdi");
    v->addWidget(cinta);
    v->addWidget(areaMdi, 1);
    setCentralWidget(centro);

    construirCinta();
    construirMenuAplicacion();

    // Status bar "Estado": program, database location, date, user. The location gives way
    // (cut, whole in its tip) so that a long path never widens the window.
    statusBar()->setObjectName("Estado");
    statusBar()->addWidget(new QLabel(u8("TornaVela"), this));
    auto* ubicacion = new QLabel(UbicacionDatos, this);
    ubicacion->setToolTip(UbicacionDatos);
    ubicacion->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    statusBar()->addWidget(ubicacion, 1);
    // The date is read once, when the window is built.
    statusBar()->addPermanentWidget(new QLabel(QDate::currentDate().toString("dd/MM/yyyy"), this));
    panelUsuario = new QLabel("Usuario: ", this);
    panelUsuario->setObjectName("panelUsuario");
    statusBar()->addPermanentWidget(panelUsuario);

    // CargarDevoluciones asks for its file through this member and treats an unset member as no
    // file chosen.
    AbrirDevoluciones = [this] {
        return QFileDialog::getOpenFileName(this, QString(), QString(), "Fichero de devoluciones (*)");
    };
    // Other modules open their windows in the registered area; the destructor undoes this only
    // while this area is still the registered one.
    RegistrarAreaMdi(areaMdi);
    ActualizarCinta();
}

Tmainform::~Tmainform() {
    // Clears the registration only if it is still this window's area, so an area registered later
    // by another window is left in place.
    if (AreaMdi() == areaMdi) RegistrarAreaMdi(nullptr);
}

void Tmainform::construirCinta() {
    // Each tab is a row of groups; a group lays its items in columns of up to kFilasGrupo
    // small buttons (icon beside the caption), as office ribbons do. The row scrolls sideways
    // when it is wider than the window, so the window's width never follows the ribbon and
    // every item stays reachable on a small screen.
    const QStringList pestanas = PestanasCinta();
    // The items are moved into items_ as their actions are made, so this vector is spent by the
    // end of the loop.
    std::vector<ItemCinta> items = ItemsCinta(*this);
    int alto = 0;
    QList<QScrollArea*> paginas;
    for (const QString& p : pestanas) {
        auto* pagina = new QWidget;
        auto* h = new QHBoxLayout(pagina);
        h->setContentsMargins(4, 2, 4, 2);
        h->setSpacing(4);
        QGroupBox* grupo = nullptr;
        QGridLayout* rejilla = nullptr;
        // Position of the next widget in the current group: row enGrupo % 3, column enGrupo / 3.
        // For example, items 0, 1 and 2 fill the first column, and item 3 starts the second column
        // at row 0.
        int enGrupo = 0;
        QString grupoActual;
        bool primero = true;
        // Drop-down buttons of the current group, by sub-menu caption. The map is cleared for each
        // new group, so the same caption in two groups gives two buttons.
        QHash<QString, QMenu*> submenus;
        auto colocar = [&](QWidget* w) {
            rejilla->addWidget(w, enGrupo % kFilasGrupo, enGrupo / kFilasGrupo);
            ++enGrupo;
        };
        for (auto& it : items) {
            if (it.pestana != p) continue;
            // A new box starts whenever the group name changes. Items of one group must therefore
            // come together in the list: a group that reappears after another one gets a second
            // box with the same title.
            if (primero || it.grupo != grupoActual) {
                primero = false;
                grupoActual = it.grupo;
                grupo = new QGroupBox(it.grupo, pagina);
                rejilla = new QGridLayout(grupo);
                rejilla->setContentsMargins(2, 2, 2, 2);
                rejilla->setSpacing(1);
                rejilla->setAlignment(Qt::AlignLeft | Qt::AlignTop);
                enGrupo = 0;
                h->addWidget(grupo);
                submenus.clear();
            }
            auto* accion = new QAction(IconoCinta(it), it.titulo, this);
            // The object name "tab/group/title" lets the item's action be found by name.
            accion->setObjectName(it.pestana + "/" + it.grupo + "/" + it.titulo);
            auto ejecutar = it.ejecutar;
            // Database errors from an entry are shown as a message instead of leaving the Qt slot;
            // other exceptions are not caught here.
            connect(accion, &QAction::triggered, this, [ejecutar] {
                try {
                    ejecutar();
                } catch (const ErrorBD& e) {
                    MostrarMensaje(e.mensaje(), tmError, bmOk);
                }
            });
            if (it.submenu.isEmpty()) {
                auto* b = new QToolButton(grupo);
                b->setDefaultAction(accion);
                b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
                b->setIconSize(QSize(16, 16));
                b->setAutoRaise(true);
                b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
                colocar(b);
                // BotonItem reads this map to find the widget that shows an action.
                botonesItem_[accion] = b;
            } else {
                // The slot is empty the first time a caption appears in the group; that is when
                // its button is created.
                QMenu*& m = submenus[it.submenu];
                if (!m) {
                    auto* b = new QToolButton(grupo);
                    b->setText(it.submenu);
                    b->setObjectName(it.pestana + "/" + it.grupo + "/" + it.submenu);
                    // A drop-down button shows the icon of the first item put in it.
                    b->setIcon(accion->icon());
                    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
                    b->setIconSize(QSize(16, 16));
                    b->setPopupMode(QToolButton::InstantPopup);
                    b->setAutoRaise(true);
                    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
                    m = new QMenu(b);
                    b->setMenu(m);
                    colocar(b);
                    submenus_.push_back(b);
                }
                m->addAction(accion);
                // The menu's parent is its drop-down button, so for every item in a sub-menu
                // BotonItem returns that shared button.
                botonesItem_[accion] = m->parentWidget() ? qobject_cast<QToolButton*>(m->parentWidget()) : nullptr;
            }
            // Each item is kept with its action; Accion and ActualizarCinta walk this list. After
            // the move, `it` is not used again.
            items_.emplace_back(std::move(it), accion);
        }
        // The language selector takes the next cell of the last group built on the TABLAS tab. If
        // that tab has no items, no selector is made.
        if (p == "TABLAS" && grupo) {
            // The language selector closes the group "Mas".
            auto* caja = new QWidget(grupo);
            auto* cl = new QHBoxLayout(caja);
            cl->setContentsMargins(4, 0, 0, 0);
            cl->addWidget(new QLabel("Idioma", caja));
            edidioma = new QComboBox(caja);
            edidioma->setObjectName("edidioma");
            edidioma->addItem("Castellano");
            edidioma->addItem(u8("Catalán"));
            // With no base folder the first language is shown; otherwise the saved one is read
            // from that folder.
            edidioma->setCurrentIndex(CarpetaBase.isEmpty() ? 0 : Arranque::LeerIdioma(CarpetaBase));
            cl->addWidget(edidioma);
            colocar(caja);
            // The signal is connected after the initial index is set, so setting it does not call
            // edidiomaChange.
            connect(edidioma, &QComboBox::currentIndexChanged, this, &Tmainform::edidiomaChange);
        }
        h->addStretch();
        auto* desliza = new QScrollArea(cinta);
        desliza->setObjectName("pagina/" + p);
        desliza->setFrameShape(QFrame::NoFrame);
        desliza->setWidgetResizable(true);
        desliza->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        desliza->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        desliza->setWidget(pagina);
        // Tracks the tallest page so that every tab can be given the same height below.
        alto = std::max(alto, pagina->sizeHint().height());
        paginas << desliza;
        cinta->addTab(desliza, p);
    }
    // Every tab as tall as the tallest, with room for the sideways scroll bar.
    for (QScrollArea* d : paginas)
        d->setFixedHeight(alto + d->horizontalScrollBar()->sizeHint().height());
    // Scroll buttons appear on the tab bar when the tabs are wider than the window.
    cinta->setUsesScrollButtons(true);
}

// Returns nullptr for an action that was not built by construirCinta.
QWidget* Tmainform::BotonItem(QAction* a) const {
    auto it = botonesItem_.find(a);
    return it == botonesItem_.end() ? nullptr : it->second;
}

// Returns false, and changes nothing, when no ribbon page contains w.
bool Tmainform::MostrarEnCinta(QWidget* w) {
    // The tab that holds it comes forward and its row scrolls until the widget is in view.
    for (int i = 0; i < cinta->count(); ++i) {
        auto* d = qobject_cast<QScrollArea*>(cinta->widget(i));
        // Tabs whose page is not a scroll area, or that do not contain w, are skipped.
        if (!d || !d->widget() || !d->widget()->isAncestorOf(w)) continue;
        cinta->setCurrentIndex(i);
        d->ensureWidgetVisible(w, 0, 0);
        return true;
    }
    return false;
}

void Tmainform::construirMenuAplicacion() {
    // The "Archivo" drop-down sits in the tab bar's top-left corner and the calculator button in
    // its top-right corner.
    auto* b = new QToolButton(cinta);
    b->setText("Archivo");
    b->setPopupMode(QToolButton::InstantPopup);
    auto* m = new QMenu(b);
    m->addSection("Gestion de usuarios");
    acUsuarios = m->addAction("Usuarios");
    acUsuarios->setToolTip("Crear usuarios y definir permisos");
    acCambiar = m->addAction("Cambiar");
    acCambiar->setToolTip("Cambiar el usuario");
    m->addSection("Escanear documentos");
    acEscanear = m->addAction("Escanear");
    acEscanear->setToolTip(u8("Escanear documentos e imágenes"));
    m->addSeparator();
    acSalir = m->addAction("Salir del programa");
    m->setToolTipsVisible(true);
    b->setMenu(m);
    cinta->setCornerWidget(b, Qt::TopLeftCorner);

    // Like the ribbon actions, the users window shows database errors as a message.
    connect(acUsuarios, &QAction::triggered, this, [] {
        try {
            AbrirUsuarios();
        } catch (const ErrorBD& e) {
            MostrarMensaje(e.mensaje(), tmError, bmOk);
        }
    });
    connect(acCambiar, &QAction::triggered, this, &Tmainform::CambiarUsuario);
    connect(acEscanear, &QAction::triggered, this, [] { AbrirEscaner(); });
    connect(acSalir, &QAction::triggered, this, &QWidget::close);

    bCalculadora = new QToolButton(cinta);
    bCalculadora->setText("Calculadora");
    bCalculadora->setIcon(QIcon::fromTheme("accessories-calculator"));
    bCalculadora->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bCalculadora->setAutoRaise(true);
    // The calculator program is looked up once, here. The button stays disabled when none is
    // found, and the program is started detached, without waiting for it.
    const QString calc = Principal::ProgramaCalculadora();
    bCalculadora->setEnabled(!calc.isEmpty());
    connect(bCalculadora, &QToolButton::clicked, this, [calc] { QProcess::startDetached(calc, {}); });
    cinta->setCornerWidget(bCalculadora, Qt::TopRightCorner);
    // Availability is refreshed each time the menu opens, so its Users and Scan items match the
    // current state.
    connect(m, &QMenu::aboutToShow, this, &Tmainform::ActualizarCinta);
}

// Returns the first match. A null group matches any group, while an empty but non-null group
// matches only items whose group is empty. Returns nullptr when nothing matches.
QAction* Tmainform::Accion(const QString& pestana, const QString& titulo, const QString& grupo) const {
    for (const auto& [it, a] : items_)
        if (it.pestana == pestana && it.titulo == titulo && (grupo.isNull() || it.grupo == grupo)) return a;
    return nullptr;
}

// Each action is enabled from its item's disponible(); any std::exception thrown while asking
// counts as unavailable.
void Tmainform::ActualizarCinta() {
    for (auto& [it, a] : items_) {
        bool d = false;
        try {
            d = it.disponible();
        } catch (const std::exception&) {
            d = false;
        }
        a->setEnabled(d);
    }
    // A sub-menu button is live while one of its items is.
    for (QToolButton* b : submenus_) {
        bool alguno = false;
        for (QAction* a : b->menu()->actions()) alguno = alguno || a->isEnabled();
        b->setEnabled(alguno);
    }
    // The Archivo menu's items follow their entries' own availability; Cambiar and Salir stay
    // enabled.
    if (acUsuarios) acUsuarios->setEnabled(AbrirUsuarios.disponible());
    if (acEscanear) acEscanear->setEnabled(AbrirEscaner.disponible());
}

// Several shows before FormShow runs queue several calls; FormShow's arrancado_ check makes every
// call after the first return at once.
void Tmainform::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    if (!arrancado_) {
        // After the window is on the screen, so that the log-in shows over it.
        QTimer::singleShot(0, this, &Tmainform::FormShow);
    }
}

void Tmainform::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    // After start-up, each time the window becomes active and the database is connected, the
    // company's country and currency formats are applied again.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && ProgramaIniciado == 1 && dm &&
        dm->Conectado())
        FormatoRegion::aplicar(RegionEmpresa.Pais, RegionEmpresa.Moneda);
}

void Tmainform::mostrarUsuario() {
    // Who is working: the logged user, or "TODOS" while the office has no users.
    panelUsuario->setText("Usuario: " + UsuarioActual);
}

// The close goes through closeEvent, which can still refuse it.
void Tmainform::terminar(bool minimizar) {
    if (minimizar && isVisible()) showMinimized();
    close();
}

void Tmainform::FormShow() {
    // Start-up runs once; arrancado_ is set before any step, so a failure part-way is not retried.
    if (arrancado_) return;
    arrancado_ = true;
    try {
        dm->AbrirBasesDatos(UbicacionDatos, CarpetaBase);
    } catch (const ErrorBD& e) {
        // A version mismatch closes the program without trying to repair the connection; any other
        // opening error goes to RecuperarConexion.
        if (Arranque::EsErrorVersion(e)) {
            MostrarMensaje(u8(Arranque::kVersionDistinta), tmError, bmOk);
            ProgramaIniciado = 1;
            terminar(false);
            return;
        }
        RecuperarConexion(e);
        return;
    }
    QString docuRed;
    try {
        // A failure to read this setting is reported as a version mismatch and closes the program.
        docuRed = Arranque::LeerDocuRed();
    } catch (const ErrorBD&) {
        MostrarMensaje(u8(Arranque::kVersionDistinta), tmError, bmOk);
        ProgramaIniciado = 1;
        terminar(false);
        return;
    }
    try {
        // Without shared documents the attachments live beside the program, not on the server;
        // shared ones need a real folder of this system.
        QString aviso;
        CarpetaDocumentos = Arranque::ResolverCarpetaDocumentos(docuRed, CarpetaDocumentos, CarpetaBase, &aviso);
        if (!aviso.isEmpty()) MostrarMensaje(aviso, tmAtencion, bmOk);
        // A log-in that is refused or cancelled minimises the window and closes the program.
        if (!IdentificarUsuario()) {
            terminar(true);
            return;
        }
        dm->CargarRegionEmpresa();
        // A workstation without the office's key hears it now, not when mail is sent.
        if (const QString aviso = AvisoClaveCorreo(dm->datos, dm->transacion); !aviso.isEmpty())
            MostrarMensaje(aviso, tmAtencion, bmOk);
        // The selector holds the saved language. Index 1 is Catalan, which also switches the
        // program folder to that language's folder.
        IndiceIdioma = edidioma->currentIndex();
        if (IndiceIdioma == 1) {
            IdiomaCatalan = "S";
            CarpetaPrograma = Arranque::CarpetaProgramaIdioma(CarpetaPrograma, 1);
        } else {
            IdiomaCatalan = "N";
        }
        // Firewall rules for the program and three ports are requested on every start.
        Principal::AutorizarAplicacionFirewall("TornaVela");
        Principal::AbrirPuertoFirewall(3050, "i1");
        Principal::AbrirPuertoFirewall(1089, "i2");
        Principal::AbrirPuertoFirewall(21, "i3");
        mostrarUsuario();
        // fondo_ is the background sub-window; cerrarVentanasHijas leaves it open.
        fondo_ = MostrarFondo(areaMdi);
        // The whole work area. A shown window is maximised by the window manager: a geometry
        // set over it would be the window's without its frame and push its foot (the status
        // bar) below the screen.
        if (isVisible()) showMaximized();
        else if (QScreen* s = screen()) setGeometry(s->availableGeometry());
        ActualizarCinta();
        QCoreApplication::processEvents();
        // Only from here on do changeEvent and edidiomaChange act.
        ProgramaIniciado = 1;
    } catch (const ErrorBD& e) {
        RecuperarConexion(e);
    }
}

// Either way the program then closes. A successful retry only stores the corrected location for
// the next start.
void Tmainform::RecuperarConexion(const ErrorBD& error) {
    // No server installer to run on this system: only the location is corrected and retried.
    const QString corregida = Arranque::CorregirUbicacion(UbicacionDatos);
    QString mensaje = error.mensaje();
    try {
        // Errors are ignored because the failed connection may already be unusable.
        dm->CerrarBasesDatos();
    } catch (const ErrorBD&) {
    }
    try {
        dm->AbrirBasesDatos(corregida, CarpetaBase);
    } catch (const ErrorBD& e) {
        // If the retry fails, its own error replaces the first one in the message.
        mensaje = e.mensaje();
    }
    if (dm->Conectado()) {
        UbicacionDatos = corregida;
        try {
            Arranque::EscribirUbicacion(CarpetaBase, corregida);
        } catch (const std::exception& e) {
            MostrarMensaje(u8(Arranque::kImposibleConectar) + QString::fromUtf8(e.what()), tmError, bmOk);
        }
    } else {
        MostrarMensaje(u8(Arranque::kImposibleConectar) + mensaje, tmError, bmOk);
    }
    ProgramaIniciado = 1;
    terminar(false);
}

bool Tmainform::cerrarVentanasHijas() {
    // Guarded pointers are collected first because closing one window may delete it or others; a
    // window already deleted reads as null and is skipped.
    QList<QPointer<QMdiSubWindow>> hijas;
    for (QMdiSubWindow* s : areaMdi->subWindowList())
        if (s != fondo_) hijas << s;
    for (const auto& s : hijas) {
        // Each window's own close handling runs: its pending question, and the applying and
        // committing of what the user already confirmed.
        if (s && !s->close()) return false;
    }
    return true;
}

void Tmainform::closeEvent(QCloseEvent* e) {
    // At the end of the session a window that would keep the program open cannot: the
    // program ends with what the windows' close handling applied.
    if (!cerrarVentanasHijas() && !FinDeSesion()) {
        e->ignore();
        return;
    }
    if (dm && dm->Conectado()) {
        // The progress window lives until this method returns; processEvents paints it before the
        // blocking close of the databases.
        TfrmProgreso progreso;
        progreso.lbTexto->setText(u8(kCerrando));
        progreso.show();
        QCoreApplication::processEvents();
        try {
            dm->CerrarBasesDatos();
        } catch (...) {
            // Nothing more can be done for the data once the program ends.
        }
    }
    cerrado_ = true;
    e->accept();
}

void Tmainform::edidiomaChange(int indice) {
    // The index set at start-up, and any change made while not yet started, connected or shown, is
    // ignored.
    if (ProgramaIniciado != 1 || !dm || !dm->Conectado() || !isVisible()) return;
    MostrarMensaje(u8(kCambioIdioma), tmInformacion, bmOk);
    // The choice is saved and the program closes; the new language applies on the next start.
    Arranque::GuardarIdioma(CarpetaBase, indice);
    close();
}

// Cached in intereses_: negative means not yet known, 1 means the procedure exists, 0 means it
// does not. Nothing is cached while disconnected or when the query fails, so the check is made
// again later.
bool Tmainform::InteresesDisponible() const {
    if (intereses_ < 0) {
        if (!dm || !dm->Conectado()) return false;
        try {
            Consulta q(dm->datos, dm->transacion,
                       "SELECT COUNT(*) FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = 'CALCULAR_INTERES'");
            // No row, or a count of zero, counts as absent.
            intereses_ = q.abrirPrimera() && q.campo(0).asInt() > 0 ? 1 : 0;
        } catch (const ErrorBD&) {
            return false;
        }
    }
    return intereses_ == 1;
}

void Tmainform::CalcularIntereses() {
    if (MostrarMensaje(u8(kConfirmarIntereses), tmConfirmacion, bmSi | bmNo) != mrSi) return;
    Procedimiento sp(dm->datos, dm->transacion, "CALCULAR_INTERES");
    // The procedure receives today's date at midnight.
    sp.bind("FECHA", QDateTime(QDate::currentDate(), QTime(0, 0)));
    // No commit here: the next commit of the shared transaction makes the interest durable.
    sp.ejecutar();
    MostrarMensaje(u8(kProcesoFinalizado), tmInformacion, bmOk);
}

void Tmainform::CambiarUsuario() {
    const QString anterior = UsuarioActual;
    bool ok = false;
    try {
        // On a database error the message is shown and the session goes on.
        ok = IdentificarUsuario();
    } catch (const ErrorBD& e) {
        MostrarMensaje(e.mensaje(), tmError, bmOk);
        return;
    }
    if (ok) {
        mostrarUsuario();
        return;
    }
    // If a module window keeps the program open, it goes on as the user who was logged.
    UsuarioActual = anterior;
    terminar(true);
}

void Tmainform::LocalizarPropietario() {
    QString campo = "CODIGO";
    bool aceptado = false;
    TfrmBuscaContri::DameCampo(campo, 0, aceptado);
    if (!aceptado) return;
    // The picker returns the owner's CODIGO as text; text that is not a number gives 0.
    const int codigo = campo.trimmed().toInt();
    Consulta q(dm->datos, dm->transacion, "select codcomunidad from clientes where codigo =:codigo");
    q.bind("codigo", codigo);
    // An owner code with no row in CLIENTES does nothing.
    if (!q.abrirPrimera()) return;
    AbrirPropietariosComunidad(q.campo(0).asInt(), codigo);
}

void Tmainform::CargarDevoluciones() {
    // Loading returns requires the permission to delete payments.
    if (!ComprobarPermiso(Permiso::EliminarPagos)) return;
    const QString fichero = AbrirDevoluciones ? AbrirDevoluciones() : QString();
    if (fichero.isEmpty()) return;
    bool reconocido = false;
    try {
        // The SEPA return format is checked first; the 2119 format is checked only when that
        // fails. A reading error is shown, and nothing is loaded.
        reconocido = EsFicheroSepaDevolucion(fichero) || EsFichero2119(fichero);
    } catch (const std::runtime_error& e) {
        MostrarMensaje(QString::fromUtf8(e.what()), tmError, bmOk);
        return;
    }
    if (reconocido) {
        CargarFicheroDevoluciones(fichero);
        return;
    }
    MostrarMensaje(u8(kFicheroIncorrecto), tmError, bmOk);
}

void Tmainform::CuentasBancariasComunidades() {
    // The company country is compared, trimmed and without regard to case, with Nif::kPaisEspana;
    // every other country gets the second accounts window.
    if (RegionEmpresa.Pais.trimmed().compare(Nif::kPaisEspana, Qt::CaseInsensitive) == 0)
        AbrirCuentasComunidad();
    else
        AbrirCuentasComunidadAmerica();
}

void Tmainform::AbrirManual() {
    for (QMdiSubWindow* s : areaMdi->subWindowList())
        if (s->widget() && s->widget()->objectName() == kVentanaManual) {
            areaMdi->setActiveSubWindow(s);
            return;
        }
    const QString fichero = Principal::FicheroManual(CarpetaPrograma);
    // The window owns the view and, after it, the document: the view goes first on close.
    auto ventana = std::make_unique<QWidget>();
    ventana->setObjectName(kVentanaManual);
    ventana->setWindowTitle("Manual");
    auto* vista = new QPdfView(ventana.get());
    auto* doc = new QPdfDocument(ventana.get());
    // An empty cause means the document is readable. Otherwise the early return lets the
    // unique_ptr delete the window together with its view and document.
    const QString causa = Principal::CausaManualIlegible(fichero, doc);
    if (!causa.isEmpty()) {
        MostrarMensaje(u8(kSinManual) + causa, tmInformacion, bmOk);
        return;
    }
    auto* l = new QVBoxLayout(ventana.get());
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(vista);
    vista->setPageMode(QPdfView::PageMode::MultiPage);
    vista->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    vista->setDocument(doc);
    // Ownership passes to the MDI area only once the manual has loaded.
    AnadirVentanaMdi(areaMdi, ventana.release())->showMaximized();
}

void Tmainform::NombreOrdenador() {
    MostrarMensaje(u8(kNombreOrdenador) + DameNombreEquipo(), tmInformacion, bmOk);
}

void Tmainform::CompactarCarpetas() {
    // The wait window lives until this method returns; processEvents paints it before the
    // compacting blocks the interface.
    TfrmProceso espera;
    espera.Label1->setText(u8(kCompactando));
    espera.show();
    QCoreApplication::processEvents();
    Principal::CompactarCarpetasVacias(CarpetaDocumentos);
}
