/*
 * Builds the communities browser on top of the maintenance base window. qryDatos lists the active
 * communities, and each row or tab change goes through DatosCambiados. DatosCambiados re-reads the
 * president and address only when the community differs from comunidad_anterior, then reopens the
 * detail list of the visible tab only. semaforo gates that work: AbrirListadoComunidades keeps it
 * at 0 while the list opens and positions, then sets it to 1 and calls DatosCambiados once.
 * Deletion and deactivation go through a permission check, ConfirmarConAcceso and Concluir, which
 * re-reads and refreshes other windows only when the action does not throw ErrorBD.
 */
#include "ulistadocomunidades.h"
#include "ComunVentanas.h"
#include "ErrorBD.h"
#include "Permisos.h"
#include "ReglasComunidad.h"
#include "defines.h"
#include "entradas_asambleas.h"
#include "entradas_bancos.h"
#include "entradas_comunidades.h"
#include "entradas_contabilidad.h"
#include "entradas_documentos.h"
#include "moduloDatos.h"
#include "uComunidad.h"
#include "uEliminar.h"
#include "umensajes.h"
#include "utiles.h"
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }
constexpr const char* kNombreVentana = "frmListadocomunidades";

// Each detail grid is read-only, selects one whole row at a time and is bound to its list through
// EnlazarRejilla.
QTableView* Rejilla(QWidget* padre, DatosLista* datos, const char* nombre) {
    auto* g = new QTableView(padre);
    g->setObjectName(nombre);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->horizontalHeader()->setStretchLastSection(true);
    g->setCursor(Qt::PointingHandCursor);
    EnlazarRejilla(g, datos);
    return g;
}

// A button of the panels that opens another module: it works once that module is there.
QPushButton* BotonModulo(QWidget* padre, const char* texto, bool disponible, std::function<void()> f) {
    auto* b = new QPushButton(T(texto), padre);
    b->setEnabled(disponible);
    // The click runs f inside Proteger, with padre as the connection's context. Because the button
    // starts disabled when the module is missing, a click never reaches an unavailable entry.
    QObject::connect(b, &QPushButton::clicked, padre, [f] { Proteger(f); });
    return b;
}
}  // namespace

// Every field in todas is hidden first, then each listed field is shown with its title decoded
// from UTF-8. A field not named in vistas stays hidden.
void MostrarColumnas(DatosLista* d, const QStringList& todas, const QList<QPair<const char*, const char*>>& vistas) {
    ModeloConsulta* o = d->origen();
    for (const QString& c : todas) o->setVisible(c, false);
    for (const auto& v : vistas) {
        o->setVisible(v.first, true);
        o->setTitulo(v.first, T(v.second));
    }
}

void RefrescarVentanasComunidades() {
    RefrescarVentana("frmControlCaja");
    RefrescarVentana("frmdiario");
    CerrarVentana("frmCajaHistorico");
    CerrarVentana("frmHistoricoGastos");
}

// The user stops the action by answering No to the warning, by failing PedirAccesoEliminar, or by
// answering No to the second question. A null confirmacion skips that last question and returns
// true.
bool ConfirmarConAcceso(const char* aviso, const char* confirmacion) {
    if (MostrarMensaje(T(aviso), tmAtencion, bmSi | bmNo) != mrSi) return false;
    if (!PedirAccesoEliminar()) return false;
    return !confirmacion || MostrarMensaje(T(confirmacion), tmConfirmacion, bmSi | bmNo) == mrSi;
}

TfrmListadocomunidades::TfrmListadocomunidades(QWidget* parent) : TwndMANTENIMIENTOSQL_NUEVO(parent) {
    setObjectName(kNombreVentana);
    setWindowTitle("Listado de comunidades");
    qryDatos->setSql(T(SqlListadoComunidades::kComunidades));
    qryDatos->setCampoClave("CODIGO");
    // The three columns are set again each time qryDatos signals abierta, so each reopen by Releer
    // keeps the same view.
    connect(qryDatos, &DatosLista::abierta, this, [this] {
        MostrarColumnas(qryDatos, qryDatos->campos(), {{"CODIGO", "Código"}, {"NOMBRE", "Comunidad"}, {"NIF", "Cif"}});
    });
    binsert->setText("Nueva comunidad");
    btnModi->setText("Ver/Modificar");
    btnDesactivar = new QToolButton(menuBar1);
    btnDesactivar->setObjectName("btnDesactivar");
    btnDesactivar->setText("Desactivar");
    btnDesactivar->setToolTip("Desactivar una comunidad sin perder los datos");
    btnDesactivar->setIcon(IconoBarra("Borrar"));
    btnDesactivar->setIconSize(QSize(32, 32));
    btnDesactivar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    btnDesactivar->setFocusPolicy(Qt::NoFocus);
    // The new button goes into the toolbar just before the action of banterior.
    menuBar1->insertWidget(accionDe(banterior), btnDesactivar);
    setSiempre(btnImprimir, false);
    setSiempre(dxBarLargeButton5, false);

    // Beside the list: president, address and the detail lists of the current community.
    auto* lateral = new QWidget(Panel1);
    auto* ll = new QVBoxLayout(lateral);
    auto* presi = new QGroupBox("Presidente", lateral);
    auto* fp = new QFormLayout(presi);
    auto etiqueta = [](QWidget* p, const char* nombre) {
        auto* l = new QLabel(p);
        l->setObjectName(nombre);
        return l;
    };
    lbPresiNombre = etiqueta(presi, "lbPresiNombre");
    lbPresiPropiedad = etiqueta(presi, "lbPresiPropiedad");
    lbPresiTel = etiqueta(presi, "lbPresiTel");
    lbPresiMovil = etiqueta(presi, "lbPresiMovil");
    lbPresiMail = etiqueta(presi, "lbPresiMail");
    fp->addRow("  Nombre", lbPresiNombre);
    fp->addRow("  Propiedad", lbPresiPropiedad);
    fp->addRow(T("  Teléfono"), lbPresiTel);
    fp->addRow(T("  Móvil"), lbPresiMovil);
    fp->addRow("  Mail", lbPresiMail);
    btnVerPresidente = new QPushButton("Ver ficha del presidente", presi);
    btnVerPresidente->setObjectName("btnVerPresidente");
    btnMail = new QPushButton("Enviar un mail", presi);
    btnMail->setObjectName("btnMail");
    auto* fb = new QHBoxLayout;
    fb->addWidget(btnVerPresidente);
    fb->addWidget(btnMail);
    fp->addRow(fb);
    ll->addWidget(presi);
    auto* dir = new QGroupBox(T("Dirección"), lateral);
    auto* fd = new QFormLayout(dir);
    lbDireccion = etiqueta(dir, "lbDireccion");
    lbPoblacion = etiqueta(dir, "lbPoblacion");
    lbProvincia = etiqueta(dir, "lbProvincia");
    fd->addRow(T("Dirección"), lbDireccion);
    fd->addRow(T("Población"), lbPoblacion);
    fd->addRow("Provincia", lbProvincia);
    ll->addWidget(dir);

    // The four detail lists share the data module's connection and transaction and are owned by
    // this window.
    auto detalle = [this](const char* sql, const char* nombre) {
        auto* d = new DatosLista(dm->datos, dm->transacion, this);
        d->setObjectName(nombre);
        d->setSql(T(sql));
        return d;
    };
    qryCuentas = detalle(SqlListadoComunidades::kCuentas, "qryCuentas");
    qryContratos = detalle(SqlListadoComunidades::kContratos, "qryContratos");
    qryGestiones = detalle(SqlListadoComunidades::kGestiones, "qryGestiones");
    qryProveedores = detalle(SqlListadoComunidades::kProveedores, "qryProveedores");
    pcDetalle = new QTabWidget(lateral);
    pcDetalle->setObjectName("pcDetalle");
    // g is taken by reference, so each call fills its member grid. The tab index follows the order
    // of these calls, which LeerDetalle relies on.
    auto pagina = [this](QTableView*& g, DatosLista* d, const char* nombre, const char* titulo, QPushButton* boton) {
        auto* w = new QWidget;
        auto* l = new QVBoxLayout(w);
        g = Rejilla(w, d, nombre);
        l->addWidget(g, 1);
        if (boton) {
            boton->setParent(w);
            l->addWidget(boton);
        }
        pcDetalle->addTab(w, T(titulo));
    };
    // The order of these four calls gives tabs 0 to 3: accounts, contracts, incidents, suppliers.
    // The listas array in LeerDetalle must keep that same order.
    pagina(grCuentas, qryCuentas, "grCuentas", "Cuentas Bancarias",
           BotonModulo(this, "Ver Movimientos", Entradas::AbrirCuentasMovimientos.disponible(),
                       [] { Entradas::AbrirCuentasMovimientos(); }));
    pagina(grContratos, qryContratos, "grContratos", "Contratos",
           BotonModulo(this, "Ver contratos", Entradas::AbrirListadoContratos.disponible(),
                       [] { Entradas::AbrirListadoContratos(); }));
    pagina(grGestiones, qryGestiones, "grGestiones", "Gestiones Pendientes",
           BotonModulo(this, "Ver gestiones", Entradas::AbrirListadoGestiones.disponible(),
                       [] { Entradas::AbrirListadoGestiones(); }));
    pagina(grProveedores, qryProveedores, "grProveedores", "Proveedores",
           BotonModulo(this, "Ver proveedores", Entradas::AbrirListadoProveedores.disponible(),
                       [] { Entradas::AbrirListadoProveedores(); }));
    connect(qryCuentas, &DatosLista::abierta, this, [this] {
        MostrarColumnas(qryCuentas, qryCuentas->campos(), {{"CUENTAS", "Cuenta"}, {"ALIAS", "Alias"}});
    });
    connect(qryContratos, &DatosLista::abierta, this, [this] {
        MostrarColumnas(qryContratos, qryContratos->campos(), {{"PROVEEDOR", "Proveedor"}, {"FECHA_PRE_AVISO", "Fecha Aviso"}});
    });
    connect(qryGestiones, &DatosLista::abierta, this, [this] {
        MostrarColumnas(qryGestiones, qryGestiones->campos(),
                 {{"INICIO_LLAMADA", "Fecha"}, {"ACCION", "Acción"}, {"DESCRIPCION", "Tipo Gestión"}});
    });
    connect(qryProveedores, &DatosLista::abierta, this, [this] {
        MostrarColumnas(qryProveedores, qryProveedores->campos(), {{"CIF", "Cif"}, {"EMPRESA", "Empresa"}});
    });
    ll->addWidget(pcDetalle, 1);
    // The list on the left, the panels on the right.
    auto* division = new QSplitter(Qt::Horizontal, Panel1);
    layoutPanel1->replaceWidget(grTabla, division);
    division->addWidget(grTabla);
    division->addWidget(lateral);
    division->setStretchFactor(0, 3);
    division->setStretchFactor(1, 2);
    layoutPanel1->setStretchFactor(division, 1);

    connect(binsert, &QToolButton::clicked, this, [this] { NuevaComunidad(); });
    connect(btnModi, &QToolButton::clicked, this, [this] { VerModificar(); });
    connect(grTabla, &QTableView::doubleClicked, this, [this] { VerModificar(); });
    // The base's delete is replaced by the deletion of the community with all it holds.
    disconnect(btnBorrar, &QToolButton::clicked, nullptr, nullptr);
    connect(btnBorrar, &QToolButton::clicked, this, [this] { Borrar(); });
    connect(btnDesactivar, &QToolButton::clicked, this, [this] { Desactivar(); });
    connect(qryDatos, &DatosLista::filaCambiada, this, [this] { DatosCambiados(); });
    // A tab change on the same community skips the president read and only opens the list of the
    // newly shown tab.
    connect(pcDetalle, &QTabWidget::currentChanged, this, [this] { DatosCambiados(); });
    connect(btnVerPresidente, &QPushButton::clicked, this, [this] {
        // Nothing opens without a current row or when the owners module is missing. The call
        // passes the community code and the PRESIDENCIA value of the row.
        if (qryDatos->fila() < 0 || !Entradas::AbrirPropietariosComunidad.disponible()) return;
        Proteger([&] { Entradas::AbrirPropietariosComunidad(CodigoActual(), qryDatos->valor("PRESIDENCIA").toInt()); });
    });
    connect(btnMail, &QPushButton::clicked, this, [this] {
        // This uses the address kept by DatosCambiados, and the button is disabled whenever no
        // president row was found.
        if (Entradas::AbrirMailDestinatario.disponible()) Proteger([&] { Entradas::AbrirMailDestinatario(mailPresidente_); });
    });
    connect(grContratos, &QTableView::doubleClicked, this, [this] {
        if (qryContratos->fila() < 0 || !Entradas::AbrirContrato.disponible()) return;
        Proteger([&] {
            Entradas::AbrirContrato(qryContratos->valor("CODIGO").toInt(), CodigoActual());
            // After the contract window returns, the list is re-read keeping the same row, so
            // edits show up without losing the selection.
            qryContratos->refrescarConservandoPosicion();
        });
    });
    connect(grGestiones, &QTableView::doubleClicked, this, [this] {
        if (qryGestiones->fila() < 0 || !Entradas::AbrirGestion.disponible()) return;
        Proteger([&] {
            Entradas::AbrirGestion(qryGestiones->valor("CODIGO").toInt(), CodigoActual());
            qryGestiones->refrescarConservandoPosicion();
        });
    });
    connect(grProveedores, &QTableView::doubleClicked, this, [this] {
        if (qryProveedores->fila() < 0 || !Entradas::AbrirProveedor.disponible()) return;
        Proteger([&] {
            // Unlike contracts and incidents, a supplier opens by its own code only, without the
            // community.
            Entradas::AbrirProveedor(qryProveedores->valor("CODIGO").toInt());
            qryProveedores->refrescarConservandoPosicion();
        });
    });
}

void TfrmListadocomunidades::FormShow() {
    // The search fields are filled before the base FormShow, which runs after them.
    Campos[0] = {"Nombre", "Nombre de la comunidad"};
    Campos[1] = {"Codigo", T("Código comunidad")};
    Campos[2] = {"nif", "Cif"};
    TwndMANTENIMIENTOSQL_NUEVO::FormShow();
    grTabla->setFocus();
}

int TfrmListadocomunidades::CodigoActual() const {
    // Gives 0 when the list is closed or has no current row. Callers treat 0 or less as "nothing
    // selected".
    return qryDatos->activo() && qryDatos->fila() >= 0 ? qryDatos->valor("CODIGO").toInt() : 0;
}

void TfrmListadocomunidades::DatosCambiados() {
    // Nothing happens until AbrirListadoComunidades sets semaforo to 1, nor while the list has no
    // current row.
    if (semaforo != 1 || !qryDatos->activo() || qryDatos->fila() < 0) return;
    const int codigo = CodigoActual();
    Proteger([&] {
        // Example: on community 12, switching from the accounts tab to the contracts tab finds
        // codigo 12 equal to comunidad_anterior 12, so only qryContratos is reopened.
        if (codigo != comunidad_anterior) {
            ++lecturasPresidente;
            auto q = dm->NuevaConsulta(T(SqlListadoComunidades::kPresidente));
            // A null PRESIDENCIA is bound as 0 so the query still runs. If no client row comes
            // back, hay is false and every president label is cleared.
            q->bind("codigo", qryDatos->valor("PRESIDENCIA").isNull() ? QVariant(0) : qryDatos->valor("PRESIDENCIA"));
            const bool hay = q->abrirPrimera();
            lbPresiNombre->setText(hay ? q->campo("APEYNOM").asString().trimmed() : QString());
            lbPresiTel->setText(hay ? q->campo("TEL").asString().trimmed() : QString());
            // The mobile label shows the client's FAX column.
            lbPresiMovil->setText(hay ? q->campo("FAX").asString().trimmed() : QString());
            mailPresidente_ = hay ? q->campo("MAIL").asString().trimmed() : QString();
            lbPresiMail->setText(mailPresidente_);
            // The property comes from the community row's DEPART_PRESI, not from the client query.
            lbPresiPropiedad->setText(hay ? qryDatos->valor("DEPART_PRESI").toString().trimmed() : QString());
            btnVerPresidente->setEnabled(hay && Entradas::AbrirPropietariosComunidad.disponible());
            btnMail->setEnabled(hay && Entradas::AbrirMailDestinatario.disponible());
            auto t = [this](const char* c) { return qryDatos->valor(c).toString().trimmed(); };
            lbDireccion->setText(t("DIR") + " " + t("DIRNUM"));
            lbPoblacion->setText((t("CP") + " " + t("POB")).trimmed());
            lbProvincia->setText(t("PROVINCIA"));
        }
        // If the read above throws, this assignment is skipped, so the next call tries the
        // president again.
        comunidad_anterior = codigo;
        LeerDetalle();
    });
    // These globals are set outside Proteger even when the read failed. AbrirListadoComunidades
    // uses the code to reposition when it opens the browser again.
    CodigoComunidadActual = QString::number(codigo);
    NombreComunidadActual = qryDatos->valor("NOMBRE").toString().trimmed();
}

void TfrmListadocomunidades::LeerDetalle() {
    DatosLista* listas[] = {qryCuentas, qryContratos, qryGestiones, qryProveedores};
    // qMax turns a currentIndex of -1 into tab 0. The array order must match the tab order built
    // in the constructor.
    DatosLista* d = listas[qMax(0, pcDetalle->currentIndex())];
    // The list is closed before binding and opened after, so the new community code takes effect.
    d->close();
    d->bind("codcomunidad", CodigoActual());
    d->open();
}

void TfrmListadocomunidades::Releer(int codigo) {
    Proteger([&] {
        // Closing and opening re-reads the list. A codigo of 0 or less leaves the position
        // wherever open puts it.
        qryDatos->close();
        qryDatos->open();
        if (codigo > 0) qryDatos->localizar(codigo);
    });
    // Resetting to -1 forces DatosCambiados to read the president and address even when the
    // community is the same one.
    comunidad_anterior = -1;
    DatosCambiados();
}

void TfrmListadocomunidades::NuevaComunidad() {
    // The list is re-read even when r.codigo is 0 or less, only without positioning.
    const AltaComunidadResultado r = AltaComunidad();
    Releer(r.codigo);
}

void TfrmListadocomunidades::VerModificar() {
    if (CodigoActual() <= 0) return;
    const int codigo = CodigoActual();
    // The list is re-read only when AbrirComunidad returns true.
    if (AbrirComunidad(QString::number(codigo))) Releer(codigo);
}

void TfrmListadocomunidades::Borrar() {
    // The permission check comes first, so a user without permission sees no confirmation at all.
    if (!ComprobarPermiso(Permiso::EliminarComunidades) || CodigoActual() <= 0) return;
    if (!ConfirmarConAcceso(TextosListadoComunidades::kAvisoEliminar, TextosEditor::kEliminar)) return;
    // The code is captured by value after the confirmations, so the lambda keeps it even after the
    // list is re-read.
    const int codigo = CodigoActual();
    Concluir([codigo] { EliminarComunidad(codigo, MaquinaActual()); }, TextosListadoComunidades::kEliminada);
}

void TfrmListadocomunidades::Concluir(const std::function<void()>& accion, const char* hecho) {
    // Only ErrorBD is caught here; any other exception leaves this method before the re-read and
    // the message.
    try {
        accion();
    } catch (const ErrorBD& e) {
        // Nothing changed: the list stays as it is and no other window is touched.
        MostrarMensaje(e.mensaje(), tmError, bmOk);
        return;
    }
    // Releer(0) re-reads without positioning, because the deleted or deactivated community is no
    // longer listed.
    Releer(0);
    RefrescarVentanasComunidades();
    MostrarMensaje(T(hecho), tmInformacion, bmOk);
}

void TfrmListadocomunidades::Desactivar() {
    // This mirrors Borrar, with a different permission and always both confirmation questions.
    if (!ComprobarPermiso(Permiso::DesactivarComunidades) || CodigoActual() <= 0) return;
    if (!ConfirmarConAcceso(TextosListadoComunidades::kAvisoDesactivar, TextosListadoComunidades::kConfirmarDesactivar))
        return;
    const int codigo = CodigoActual();
    Concluir([codigo] { DesactivarComunidad(codigo, MaquinaActual()); }, TextosListadoComunidades::kDesactivada);
}

namespace {
// The browser in front, with the keyboard in its list: again once the event that opened it
// (the menu's click) is over, since that may still move the focus after the window shows.
void AlFrente(TfrmListadocomunidades* w) {
    // The window's MDI sub-window is activated, the window itself is activated and the main grid
    // gets the focus.
    const auto enLaLista = [w] {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
            if (QMdiArea* area = sub->mdiArea()) area->setActiveSubWindow(sub);
        w->activateWindow();
        w->grTabla->setFocus(Qt::ActiveWindowFocusReason);
    };
    enLaLista();
    // The zero-delay timer repeats the same steps once control returns to the event loop.
    QTimer::singleShot(0, w, enLaLista);
}
}  // namespace

void AbrirListadoComunidades() {
    // An open browser is reused as it is: maximised and brought to the front, without re-reading
    // its list.
    if (auto* w = qobject_cast<TfrmListadocomunidades*>(VentanaAbierta(kNombreVentana))) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) sub->showMaximized();
        else w->showMaximized();
        AlFrente(w);
        return;
    }
    auto* w = new TfrmListadocomunidades;
    // With semaforo at 0, the row moves from open and localizar do not reach DatosCambiados before
    // the window exists on screen.
    w->comunidad_anterior = -1;
    w->semaforo = 0;
    try {
        w->qryDatos->open();
        if (!CodigoComunidadActual.trimmed().isEmpty()) w->qryDatos->localizar(CodigoComunidadActual.trimmed().toInt());
    } catch (const ErrorBD& e) {
        // On error the window is deleted before it is shown, and the error is reported.
        delete w;
        MostrarMensaje(e.mensaje(), tmError, bmOk);
        return;
    }
    if (QMdiArea* area = AreaMdi()) {
        // Inside an MDI area the window becomes a sub-window; otherwise it is a standalone window
        // that deletes itself on close.
        AnadirVentanaMdi(area, w)->showMaximized();
    } else {
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->showMaximized();
    }
    // Only after showing is the gate opened, and one call fills the president, address and first
    // detail list.
    w->semaforo = 1;
    w->DatosCambiados();
    AlFrente(w);
}
