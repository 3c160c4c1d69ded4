/*
 * Edits one incident of a community together with its tasks, follow-up lines and attached
 * documents. The constructor fills the widgets and loads `Datos`, either the stored incident or a
 * new one. `mostrar` copies `Datos` into the widgets with their signals blocked. User edits go
 * through `marcar`, which sets `modificado_`, shows Grabar/Cancelar and locks the tab bar.
 * `recoger` turns the widgets back into a `DatosGestion` for `Validar` and `Grabar`. Task and
 * follow-up actions require the incident to be saved first, and both grids are re-read from the
 * database after every child dialog closes.
 */
#include "uGestiones.h"
#include "CampoFecha.h"
#include "ComunVentanas.h"
#include "ErrorBD.h"
#include "PaginaDocumentacion.h"
#include "defines.h"
#include "entradas_comunidades.h"
#include "entradas_contabilidad.h"
#include "moduloDatos.h"
#include "uBuscaComu.h"
#include "uBuscaContri.h"
#include "uimprimir.h"
#include "FuenteInforme.h"
#include "umensajes.h"
#include "utiles.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Builds a QString from UTF-8 bytes; every literal with accented letters goes through it.
QString T(const char* s) { return QString::fromUtf8(s); }

// Fills a combo from a two-column query: column 0 becomes the item data (the key) and column 1,
// trimmed, the shown text. With `vacio`, a blank first item with null data comes first.
void cargar(QComboBox* cb, const char* sql, bool vacio = true) {
    // Read before `clear()`, because clearing loses the current item. This lets a reload keep the
    // same choice.
    const QVariant antes = cb->currentData();
    cb->clear();
    if (vacio) cb->addItem(QString(), QVariant());
    auto q = dm->NuevaConsulta(sql);
    q->open();
    while (q->next()) cb->addItem(q->campo(1).asString().trimmed(), q->campo(0).toVariant());
    q->close();
    // Re-selects the previous key. If provider 7 was chosen and still exists, it stays chosen. If
    // it is gone, findData gives -1, max(0, -1) gives 0, and the blank item is selected.
    cb->setCurrentIndex(std::max(0, cb->findData(antes)));
}

// An empty date field yields a null QDate, so no date is stored instead of whatever date the
// widget shows.
QDate leer(const CampoFecha* e) { return e->vacia() ? QDate() : e->fecha(); }

// Read-only grid with whole-row single selection. Clicking any cell selects the row, so `actual`
// can read the code from column 0.
QTableWidget* rejilla(QWidget* padre, const QStringList& titulos) {
    auto* g = new QTableWidget(0, titulos.size(), padre);
    g->setHorizontalHeaderLabels(titulos);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// The code of the selected row (kept in the first cell), 0 when none.
int actual(QTableWidget* g) {
    const int f = g->currentRow();
    // The code sits under Qt::UserRole of the column-0 item. A row without that item also gives 0,
    // which every caller treats as "nothing selected".
    return f >= 0 && g->item(f, 0) ? g->item(f, 0)->data(Qt::UserRole).toInt() : 0;
}

// Typing a letter or a digit in a lookup opens its list.
class AbrirAlTeclear : public QObject {
public:
    using QObject::QObject;
    // Always returns false, so the key press still reaches the combo after its list opens.
    // TeclaAbreLista decides which typed texts count.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::KeyPress && TeclaAbreLista(static_cast<QKeyEvent*>(e)->text()))
            if (auto* cb = qobject_cast<QComboBox*>(o)) cb->showPopup();
        return false;
    }
};

// The filter is parented to the combo, so it is destroyed with it.
void abrirAlTeclear(QComboBox* cb) { cb->installEventFilter(new AbrirAlTeclear(cb)); }

// Shows the check's message, then focuses the widget mapped to the failing field name. A field
// name missing from the map leaves the focus where it is. It always returns false, so callers can
// write `return avisar(...)` as their failed result.
bool avisar(const ErrorGestion& e, const QHash<QString, QWidget*>& foco = {}) {
    MostrarMensaje(e.texto(), e.tipo(), bmOk);
    if (QWidget* w = foco.value(e.campo())) w->setFocus();
    return false;
}

// Pairs buttons and texts by position: the first text goes to the first button, and so on. The
// stretch keeps the buttons packed to the left.
QHBoxLayout* fila(QWidget* padre, std::initializer_list<QPushButton**> botones, std::initializer_list<const char*> textos) {
    auto* h = new QHBoxLayout;
    auto t = textos.begin();
    for (QPushButton** b : botones) {
        *b = new QPushButton(T(*t++), padre);
        h->addWidget(*b);
    }
    h->addStretch();
    return h;
}
}  // namespace

// ---------------------------------------------------------------- the incident

TfrmGestiones::TfrmGestiones(int comunidad, int codigo, QWidget* parent) : QDialog(parent) {
    setObjectName("frmGestiones");
    resize(900, 680);
    auto* l = new QVBoxLayout(this);
    // The toolbar row goes first, above the form.
    l->addLayout(fila(this, {&btnImprimir, &btnGrabar, &btnCancelar, &btnCerrar}, {"Imprimir", "Grabar", "Cancelar", "Cerrar"}));
    auto* f = new QFormLayout;
    edComunidad = new QLineEdit(this);
    edComunidad->setReadOnly(true);
    // Display only; NoFocus also keeps it out of the tab order.
    edComunidad->setFocusPolicy(Qt::NoFocus);
    f->addRow("Comunidad", edComunidad);
    edFecha = new CampoFecha(this);
    f->addRow("Fecha de entrada", edFecha);
    cbAccion = new QComboBox(this);
    // Editable, so an entry not in AccionesGestion can be typed. The line edit caps it at 20
    // characters.
    cbAccion->setEditable(true);
    cbAccion->addItems(AccionesGestion());
    cbAccion->lineEdit()->setMaxLength(20);
    f->addRow("Entrada", cbAccion);
    cbTipo = new QComboBox(this);
    f->addRow(T("Tipo de gestión"), cbTipo);
    auto* ho = new QHBoxLayout;
    edOrigen = new QLineEdit(this);
    edOrigen->setMaxLength(50);
    btnPropietario = new QPushButton("...", this);
    btnPropietario->setToolTip("Carga los datos de un propietario de la comunidad");
    ho->addWidget(edOrigen, 1);
    ho->addWidget(btnPropietario);
    f->addRow("Origen", ho);
    edTel = new QLineEdit(this);
    edTel->setMaxLength(15);
    edMovil = new QLineEdit(this);
    edMovil->setMaxLength(15);
    f->addRow(T("Teléfono"), edTel);
    f->addRow(T("Móvil"), edMovil);
    edExpediente = new QLineEdit(this);
    edExpediente->setMaxLength(15);
    f->addRow(T("Número de expediente"), edExpediente);
    edPreAviso = new CampoFecha(this);
    f->addRow("Fecha de preaviso", edPreAviso);
    cbUsuario = new QComboBox(this);
    f->addRow("Usuario", cbUsuario);
    chkRealizado = new QCheckBox("Realizado", this);
    chkZaguara = new QCheckBox("Visible en Zaguara", this);
    // Disabled: it only shows `Datos.visibleZaguara`, and `recoger` never reads it back.
    chkZaguara->setEnabled(false);
    QFont u = chkZaguara->font();
    u.setUnderline(true);
    chkZaguara->setFont(u);
    auto* hc = new QHBoxLayout;
    hc->addWidget(chkRealizado);
    hc->addWidget(chkZaguara);
    hc->addStretch();
    f->addRow(QString(), hc);
    l->addLayout(f);
    l->addWidget(new QLabel("Motivo", this));
    mmMotivo = new QPlainTextEdit(this);
    l->addWidget(mmMotivo, 1);
    auto* ha = new QHBoxLayout;
    btnAccesoPropietario = new QPushButton("Acceso al propietario", this);
    btnAccesoComunidad = new QPushButton("Acceso a la comunidad", this);
    ha->addWidget(btnAccesoPropietario);
    ha->addWidget(btnAccesoComunidad);
    ha->addStretch();
    l->addLayout(ha);

    pcPaginas = new QTabWidget(this);
    auto* pt = new QWidget(pcPaginas);
    auto* lt = new QVBoxLayout(pt);
    lt->addLayout(fila(pt, {&btnNuevaTarea, &btnModificarTarea, &btnEliminarTarea}, {"Nueva", "Modificar", "Eliminar"}));
    grTareas = rejilla(pt, {"Fecha", "Proveedor", T("Gestión encargada"), "Realizado"});
    lt->addWidget(grTareas);
    pcPaginas->addTab(pt, "Tareas");
    auto* ps = new QWidget(pcPaginas);
    auto* ls = new QVBoxLayout(ps);
    ls->addLayout(fila(ps, {&btnNuevoSeguimiento, &btnModificarSeguimiento, &btnEliminarSeguimiento},
                       {"Nuevo", "Modificar", "Eliminar"}));
    grSeguimiento = rejilla(ps, {"Fecha", T("Descripción")});
    ls->addWidget(grSeguimiento);
    pcPaginas->addTab(ps, "Seguimiento");
    pgDocumentacion = new PaginaDocumentacion("Documentacion Adjunta", QString(), pcPaginas);
    pcPaginas->addTab(pgDocumentacion, "Documentacion Adjunta");
    l->addWidget(pcPaginas, 1);

    // Both combos are loaded before `mostrar`, so findData can locate the stored type and user.
    // The user query returns USUARIO twice, so key and shown text are the same name.
    cargar(cbTipo, "SELECT CODIGO, DESCRIPCION FROM GESTIONES_TIPO ORDER BY DESCRIPCION");
    cargar(cbUsuario, "SELECT USUARIO AS CLAVE, USUARIO FROM USUARIOS ORDER BY 2");
    abrirAlTeclear(cbTipo);
    // A positive code reads the stored incident. Otherwise NuevaGestionDatos starts one for the
    // current user.
    Datos = codigo > 0 ? LeerGestion(comunidad, codigo) : NuevaGestionDatos(comunidad, UsuarioActual);
    mostrar();

    connect(btnGrabar, &QPushButton::clicked, this, [this] { Grabar(); });
    // On a new incident there is nothing to reload, so Cancelar closes the dialog. On a stored one
    // it re-reads the row and `mostrar` discards the typed changes.
    connect(btnCancelar, &QPushButton::clicked, this, [this] {
        if (Datos.codigo <= 0) return reject();
        Datos = LeerGestion(Datos.comunidad, Datos.codigo);
        mostrar();
    });
    connect(btnCerrar, &QPushButton::clicked, this, &QDialog::reject);
    // Printing runs inside Proteger; its result is ignored here.
    connect(btnImprimir, &QPushButton::clicked, this, [this] { Proteger([this] { Imprimir(); }); });
    connect(btnPropietario, &QPushButton::clicked, this, [this] {
        QString campo = "CODIGO";
        bool aceptado = false;
        // DameCampo is given the column name in `campo` and hands back the chosen owner's code in
        // it. The code is used only when `aceptado` is set.
        TfrmBuscaContri::DameCampo(campo, Datos.comunidad, aceptado);
        if (aceptado) CargarPropietario(campo.toInt());
    });
    connect(btnAccesoPropietario, &QPushButton::clicked, this, [this] {
        // The community and owner windows are opened only when their entries are registered.
        if (Entradas::AbrirPropietariosComunidad.registrada())
            Entradas::AbrirPropietariosComunidad(Datos.comunidad, Datos.cliente);
    });
    connect(btnAccesoComunidad, &QPushButton::clicked, this, [this] {
        if (Entradas::ConsultarComunidad.registrada()) Entradas::ConsultarComunidad(QString::number(Datos.comunidad));
    });
    connect(btnNuevaTarea, &QPushButton::clicked, this, [this] { NuevaTareaClick(); });
    connect(btnModificarTarea, &QPushButton::clicked, this, [this] { ModificarTareaClick(); });
    connect(grTareas, &QTableWidget::cellDoubleClicked, this, [this] { ModificarTareaClick(); });
    connect(btnEliminarTarea, &QPushButton::clicked, this, [this] { EliminarTareaClick(); });
    connect(btnNuevoSeguimiento, &QPushButton::clicked, this, [this] { NuevoSeguimientoClick(); });
    connect(btnModificarSeguimiento, &QPushButton::clicked, this, [this] { ModificarSeguimientoClick(); });
    connect(grSeguimiento, &QTableWidget::cellDoubleClicked, this, [this] { ModificarSeguimientoClick(); });
    connect(btnEliminarSeguimiento, &QPushButton::clicked, this, [this] { EliminarSeguimientoClick(); });
    connect(pcPaginas, &QTabWidget::currentChanged, this, [this](int) {
        // The documents page reloads every time its tab becomes current.
        if (pcPaginas->currentWidget() == pgDocumentacion) pgDocumentacion->Mostrar();
    });

    // Every editor leads to `marcar`. The type and user combos use `activated`, which fires on
    // user choice only. The action combo's `currentTextChanged` also fires on programmatic
    // changes, which is why `mostrar` blocks each editor.
    auto cambio = [this] { marcar(); };
    for (QLineEdit* e : {edOrigen, edTel, edMovil, edExpediente}) connect(e, &QLineEdit::textEdited, this, cambio);
    connect(cbAccion, &QComboBox::currentTextChanged, this, cambio);
    for (QComboBox* cb : {cbTipo, cbUsuario}) connect(cb, qOverload<int>(&QComboBox::activated), this, cambio);
    for (CampoFecha* e : {edFecha, edPreAviso}) connect(e, &QDateEdit::dateChanged, this, cambio);
    connect(chkRealizado, &QCheckBox::clicked, this, cambio);
    connect(mmMotivo, &QPlainTextEdit::textChanged, this, cambio);
    // A new incident starts as modified, so Grabar/Cancelar show and the tabs are locked from the
    // start. A stored one starts clean.
    modificado_ = Datos.codigo <= 0;
    ActualizarBarra();
}

void TfrmGestiones::marcar() {
    // Ignores changes while the dialog's own signals are blocked.
    if (signalsBlocked()) return;
    modificado_ = true;
    ActualizarBarra();
}

void TfrmGestiones::mostrar() {
    // The dialog is blocked as a whole, but the editors' own signals are what reach `marcar`, so
    // each editor is also blocked while it is filled.
    const QSignalBlocker b(this);
    const bool antes = modificado_;
    for (QObject* o : std::initializer_list<QObject*>{edOrigen, edTel, edMovil, edExpediente, cbAccion, cbTipo,
                                                     cbUsuario, edFecha, edPreAviso, chkRealizado, mmMotivo})
        o->blockSignals(true);
    edComunidad->setText(DameNombreComunidad(Datos.comunidad).trimmed());
    edFecha->setFecha(Datos.inicio.date());
    cbAccion->setCurrentText(Datos.accion);
    // A stored type missing from the list falls back to index 0, the blank item.
    cbTipo->setCurrentIndex(std::max(0, cbTipo->findData(Datos.tipo)));
    edOrigen->setText(Datos.origen);
    edTel->setText(Datos.tel);
    edMovil->setText(Datos.movil);
    edExpediente->setText(Datos.expediente);
    edPreAviso->setFecha(Datos.preAviso);
    // A user no longer in the list is kept as it is.
    if (!Datos.usuario.trimmed().isEmpty() && cbUsuario->findText(Datos.usuario.trimmed()) < 0)
        cbUsuario->addItem(Datos.usuario.trimmed(), Datos.usuario.trimmed());
    // An empty user matches the blank first item's empty text.
    cbUsuario->setCurrentIndex(std::max(0, cbUsuario->findText(Datos.usuario.trimmed())));
    chkRealizado->setChecked(Datos.realizado == "S");
    chkZaguara->setChecked(Datos.visibleZaguara == "S");
    mmMotivo->setPlainText(Datos.gestion);
    for (QObject* o : std::initializer_list<QObject*>{edOrigen, edTel, edMovil, edExpediente, cbAccion, cbTipo,
                                                     cbUsuario, edFecha, edPreAviso, chkRealizado, mmMotivo})
        o->blockSignals(false);
    // Only a new, still unsaved incident that was already marked stays modified. Whenever
    // `Datos.codigo` is positive, the form is clean after `mostrar`.
    modificado_ = antes && Datos.codigo <= 0;
    const QString titulo = QString::number(Datos.comunidad) + " - " + edComunidad->text();
    setWindowTitle("Fichero de Gestiones ( " + titulo + " )");
    // The attachment folder is per community and incident code. The page stays disabled until the
    // incident has a code.
    pgDocumentacion->setCarpeta(CarpetaGestion(Datos.comunidad, Datos.codigo));
    pgDocumentacion->setEnabled(Datos.codigo > 0);
    pgDocumentacion->Mostrar();
    // Both grids are re-read from the database on every `mostrar`.
    CargarTareas();
    CargarSeguimiento();
    ActualizarBarra();
}

void TfrmGestiones::ActualizarBarra() {
    // Grabar and Cancelar appear only while there are pending changes.
    btnGrabar->setVisible(modificado_);
    btnCancelar->setVisible(modificado_);
    // While the incident is being typed the pages stay where they are.
    pcPaginas->tabBar()->setEnabled(!modificado_);
}

DatosGestion TfrmGestiones::recoger() const {
    // Starting from a copy keeps the fields no widget edits: code, community, owner and the
    // visibility flag.
    DatosGestion d = Datos;
    const QDate dia = leer(edFecha);
    // Keeps the stored time of day when the date changes; a stored 09:15 moved to another day
    // stays 09:15. A record with no valid time gets the current time. An empty date gives a null
    // QDateTime for ComprobarGestion to judge.
    d.inicio = dia.isValid() ? QDateTime(dia, Datos.inicio.isValid() ? Datos.inicio.time() : QTime::currentTime())
                             : QDateTime();
    d.accion = cbAccion->currentText();
    // The blank item has null data, which gives type 0.
    d.tipo = cbTipo->currentData().toInt();
    d.origen = edOrigen->text();
    d.tel = edTel->text();
    d.movil = edMovil->text();
    d.expediente = edExpediente->text();
    d.preAviso = leer(edPreAviso);
    // Stored by shown text, which equals the key because the query selects the name twice.
    d.usuario = cbUsuario->currentText();
    // The flags are stored as "S"/"N"; `mostrar` reads back only "S" as checked.
    d.realizado = chkRealizado->isChecked() ? "S" : "N";
    d.gestion = mmMotivo->toPlainText();
    return d;
}

bool TfrmGestiones::Validar() {
    const DatosGestion d = recoger();
    try {
        ComprobarGestion(d);
    } catch (const ErrorGestion& e) {
        // Maps the field names that ComprobarGestion may report to the widgets that should get the
        // focus.
        return avisar(e, {{"CODCOMUNIDAD", edComunidad}, {"ACCION", cbAccion}, {"TIPO", cbTipo},
                          {"INICIO_LLAMADA", edFecha}, {"ORIGEN", edOrigen}, {"GESTION", mmMotivo}});
    }
    // Only a stored incident has a code to name its folder.
    if (d.codigo > 0) QDir().mkpath(CarpetaGestion(d.comunidad, d.codigo));
    return true;
}

bool TfrmGestiones::Grabar() {
    // Order: checks, then confirmation, then the save. Declining either leaves the form and
    // `modificado_` untouched.
    if (!Validar()) return false;
    if (MostrarMensaje(T("¿Está seguro de grabar los cambios?"), tmConfirmacion, bmSi | bmNo) != mrSi) return false;
    DatosGestion d = recoger();
    if (!Proteger([&] { GrabarGestion(d, UsuarioActual); })) return false;
    // `Datos` takes the new values only after Proteger reports the save succeeded.
    Datos = d;
    // Repeated after the save so that an incident which got its code while saving also gets its
    // folder.
    QDir().mkpath(CarpetaGestion(d.comunidad, d.codigo));
    // Cleared before `mostrar`, which keeps `modificado_` true only when it was already true on
    // entry.
    modificado_ = false;
    mostrar();   // the window keeps its own title; the warning's text is the agenda row's
    return true;
}

bool TfrmGestiones::Imprimir(const QString& pdf) {
    // An unsaved incident has nothing in the database to print, so the call returns false.
    if (Datos.codigo <= 0) return false;
    // The text fields are cast to VARCHAR(8000) so the report reads them as text.
    auto g = dm->NuevaConsulta(
        "SELECT G.CODIGO, G.CODCOMUNIDAD, M.NOMBRE, G.INICIO_LLAMADA, G.ACCION, T.DESCRIPCION AS TIPO_GESTION, "
        "G.ORIGEN, G.TEL, G.MOVIL, G.EXPEDIENTE, G.FECHA_PRE_AVISO, CAST(G.GESTION AS VARCHAR(8000)) AS MOTIVO, "
        "G.REALIZADO, G.USUARIO FROM GESTIONES G JOIN COMUNIDAD M ON M.CODIGO = G.CODCOMUNIDAD "
        "LEFT JOIN GESTIONES_TIPO T ON T.CODIGO = G.TIPO WHERE G.CODCOMUNIDAD = :C AND G.CODIGO = :G");
    g->bind("C", Datos.comunidad).bind("G", Datos.codigo);
    auto t = dm->NuevaConsulta(
        "SELECT D.FECHAGESTION, P.EMPRESA AS PROVEEDOR, N.DESCRIPCION AS NOTIFICACION, "
        "CAST(D.GESTION_ENCARGADA AS VARCHAR(8000)) AS ENCARGO, CAST(D.INFORMERESULTADO AS VARCHAR(8000)) AS INFORME, "
        "D.CONTRATO, D.REALIZADO FROM GESTIONES_DETALLE D LEFT JOIN PROVEEDORES P ON P.CODIGO = D.CODPROVEEDOR "
        "LEFT JOIN GESTIONES_NOTIFICACION N ON N.CODIGO = D.TIPONOTIFICACION WHERE D.CODIGO = :T");
    // Bound to the task grid's selected row; with no row selected the code is 0.
    t->bind("T", actual(grTareas));
    auto s = dm->NuevaConsulta("SELECT FECHAPASO, DESPASO_TEXT FROM GESTIONES_SEGUIMIENTO "
                               "WHERE CODGESTION = :G AND CODCOMUNIDAD = :C ORDER BY FECHAPASO, CODIGO");
    s->bind("G", Datos.codigo).bind("C", Datos.comunidad);
    // The same incident under the other names the templates read it by, its type, the current
    // task's notification type and the community's name.
    auto g2 = dm->NuevaConsulta(g->sql());
    // Each source gets its own query object built from `g`'s SQL and bound with the same keys.
    g2->bind("C", Datos.comunidad).bind("G", Datos.codigo);
    auto g3 = dm->NuevaConsulta(g->sql());
    g3->bind("C", Datos.comunidad).bind("G", Datos.codigo);
    auto tipo = dm->NuevaConsulta("SELECT T.CODIGO, T.DESCRIPCION FROM GESTIONES_TIPO T JOIN GESTIONES G ON G.TIPO = T.CODIGO "
                                  "WHERE G.CODCOMUNIDAD = :C AND G.CODIGO = :G");
    tipo->bind("C", Datos.comunidad).bind("G", Datos.codigo);
    auto notif = dm->NuevaConsulta("SELECT N.CODIGO, N.DESCRIPCION FROM GESTIONES_NOTIFICACION N "
                                   "JOIN GESTIONES_DETALLE D ON D.TIPONOTIFICACION = N.CODIGO WHERE D.CODIGO = :T");
    notif->bind("T", actual(grTareas));
    auto comunidad = dm->NuevaConsulta("SELECT CODIGO, NOMBRE FROM COMUNIDAD WHERE CODIGO = :C");
    comunidad->bind("C", Datos.comunidad);
    TfrmImprimir frm;
    // The names under which the "gestion" report finds each query.
    frm.Publicar("fsGestiones", std::make_shared<FuenteConsulta>(*g));
    frm.Publicar("fsDatos", std::make_shared<FuenteConsulta>(*g2));
    frm.Publicar("fsGestionActual", std::make_shared<FuenteConsulta>(*g3));
    frm.Publicar("fsGestion_Gestion", std::make_shared<FuenteConsulta>(*t));
    frm.Publicar("fsGestionSeguimiento", std::make_shared<FuenteConsulta>(*s));
    frm.Publicar("fsGestiontipo", std::make_shared<FuenteConsulta>(*tipo));
    frm.Publicar("fstiponotificacion", std::make_shared<FuenteConsulta>(*notif));
    frm.Publicar("fscomunidad", std::make_shared<FuenteConsulta>(*comunidad));
    // With no file name the report is previewed; otherwise it is exported to that PDF.
    return pdf.isEmpty() ? frm.Mostrar("gestion", this) : frm.ExportarPDF("gestion", pdf);
}

void TfrmGestiones::CargarPropietario(int codigo) {
    auto q = dm->NuevaConsulta("SELECT APEYNOM, TEL, FAX FROM CLIENTES WHERE CODIGO = :C AND CODCOMUNIDAD = :M");
    q->bind("C", codigo).bind("M", Datos.comunidad);
    // An owner not found in this community leaves the form unchanged.
    if (!q->abrirPrimera()) return;
    // Cut to the same limits as the fields (50 and 15 characters). The FAX column fills the mobile
    // field.
    edOrigen->setText(q->campo("APEYNOM").asString().left(50));
    edTel->setText(q->campo("TEL").asString().trimmed().left(15));
    edMovil->setText(q->campo("FAX").asString().trimmed().left(15));
    // `cliente` has no widget; `recoger` carries it over from `Datos`, and `marcar` flags the
    // change.
    Datos.cliente = codigo;
    marcar();
}

void TfrmGestiones::CargarTareas() {
    // Cleared first, so a new incident (code 0) shows an empty grid and an empty row map.
    grTareas->setRowCount(0);
    tareasLeidas_.clear();
    if (Datos.codigo <= 0) return;
    auto q = dm->NuevaConsulta("SELECT D.CODIGO, D.FECHAGESTION, P.EMPRESA, D.GESTION_ENCARGADA, D.REALIZADO "
                               "FROM GESTIONES_DETALLE D LEFT JOIN PROVEEDORES P ON P.CODIGO = D.CODPROVEEDOR "
                               "WHERE D.CODIGOGESTION = :G AND D.CODCOMUNIDAD = :C ORDER BY D.FECHAGESTION, D.CODIGO");
    q->bind("G", Datos.codigo).bind("C", Datos.comunidad);
    q->open();
    while (q->next()) {
        const int f = grTareas->rowCount();
        grTareas->insertRow(f);
        auto* c = new QTableWidgetItem(q->campo(1).asDate().toString("dd/MM/yyyy"));
        c->setData(Qt::UserRole, q->campo(0).asInt());
        tareasLeidas_.insert(q->campo(0).asInt(), FilaDeConsulta(*q, "GESTIONES_DETALLE", {"CODIGO"}));
        grTareas->setItem(f, 0, c);
        grTareas->setItem(f, 1, new QTableWidgetItem(q->campo(2).asString().trimmed()));
        // The assigned task is read as bytes and decoded as UTF-8.
        grTareas->setItem(f, 2, new QTableWidgetItem(QString::fromUtf8(q->campo(3).asBlob())));
        grTareas->setItem(f, 3, new QTableWidgetItem(q->campo(4).asString() == "S" ? T("Sí") : "No"));
    }
    // Selecting the first row means `actual` has a code right after a reload.
    if (grTareas->rowCount() > 0) grTareas->setCurrentCell(0, 0);
}

void TfrmGestiones::CargarSeguimiento() {
    grSeguimiento->setRowCount(0);
    seguimientoLeido_.clear();
    if (Datos.codigo <= 0) return;
    auto q = dm->NuevaConsulta("SELECT CODIGO, FECHAPASO, DESPASO_TEXT FROM GESTIONES_SEGUIMIENTO "
                               "WHERE CODGESTION = :G AND CODCOMUNIDAD = :C ORDER BY FECHAPASO, CODIGO");
    q->bind("G", Datos.codigo).bind("C", Datos.comunidad);
    q->open();
    while (q->next()) {
        const int f = grSeguimiento->rowCount();
        grSeguimiento->insertRow(f);
        auto* c = new QTableWidgetItem(q->campo(1).asDate().toString("dd/MM/yyyy"));
        c->setData(Qt::UserRole, q->campo(0).asInt());
        seguimientoLeido_.insert(q->campo(0).asInt(), FilaDeConsulta(*q, "GESTIONES_SEGUIMIENTO", {"CODIGO"}));
        grSeguimiento->setItem(f, 0, c);
        grSeguimiento->setItem(f, 1, new QTableWidgetItem(q->campo(2).asString()));
    }
    if (grSeguimiento->rowCount() > 0) grSeguimiento->setCurrentCell(0, 0);
}

bool TfrmGestiones::guardaTareas(bool validar) {
    try {
        // ComprobarGestionGuardada is told whether the incident is stored and whether it has
        // pending changes; it raises the matching warning.
        ComprobarGestionGuardada(Datos.codigo > 0, modificado_);
    } catch (const ErrorGestion& e) {
        return avisar(e);
    }
    // With `validar` the full incident checks must also pass.
    return !validar || Validar();
}

void TfrmGestiones::NuevaTareaClick() {
    if (!guardaTareas(true)) return;
    // The grid is reloaded after the dialog closes, whether or not the task was saved.
    NuevaTarea(Datos.codigo, Datos.comunidad);
    CargarTareas();
}

void TfrmGestiones::ModificarTareaClick() {
    if (!guardaTareas(true)) return;
    // 0 means no row is selected, so nothing opens.
    if (const int c = actual(grTareas)) {
        ModificarTarea(c);
        CargarTareas();
    }
}

void TfrmGestiones::EliminarTareaClick() {
    // Deleting needs only the saved-incident check, not the full validation. The question is asked
    // only when a row is selected.
    if (!guardaTareas(false)) return;
    const int c = actual(grTareas);
    if (!c || MostrarMensaje(T("¿Está seguro de eliminar el registro actual? "), tmConfirmacion, bmSi | bmNo) != mrSi)
        return;
    // The row as it was read is passed to EliminarTarea; the grid reloads only when Proteger
    // reports success.
    if (Proteger([&] { EliminarTarea(tareasLeidas_.value(c)); })) CargarTareas();
}

void TfrmGestiones::editarSeguimiento(int codigo) {
    // A new line starts with code 0 and today's date.
    DatosSeguimiento s{0, Datos.codigo, Datos.comunidad, QDate::currentDate(), {}, {}};
    if (codigo > 0) {
        auto q = dm->NuevaConsulta("SELECT CODIGO, FECHAPASO, DESPASO_TEXT FROM GESTIONES_SEGUIMIENTO WHERE CODIGO = :C");
        q->bind("C", codigo);
        // The row is gone from the database, so the message is shown and the grid re-read instead
        // of opening the dialog.
        if (!q->abrirPrimera()) {
            MostrarMensaje(T(TextosErrorBD::kCambiadoEnOtroPuesto), tmError, bmOk);
            CargarSeguimiento();
            return;
        }
        s.codigo = codigo;
        s.fecha = q->campo(1).asDate();
        s.descripcion = q->campo(2).asString();
        s.leida = FilaDeConsulta(*q, "GESTIONES_SEGUIMIENTO", {"CODIGO"});
    }
    TfrmGestionSegui w(s, this);
    w.exec();
    // Reloaded whether the dialog saved or was closed.
    CargarSeguimiento();
}

void TfrmGestiones::NuevoSeguimientoClick() {
    // With no code and nothing typed there is nothing to attach a line to. Pending changes go
    // through `Grabar` with its confirmation, and a refused or failed save stops here.
    if (Datos.codigo <= 0 && !modificado_) return;
    if (modificado_ && !Grabar()) return;
    editarSeguimiento(0);
}

void TfrmGestiones::ModificarSeguimientoClick() {
    // Nothing is selected, so nothing is edited.
    const int c = actual(grSeguimiento);
    if (!c) return;
    if (modificado_ && !Grabar()) return;
    editarSeguimiento(c);
}

void TfrmGestiones::EliminarSeguimientoClick() {
    // The question comes before the row check. With no row selected, `c` is 0 and nothing is
    // deleted.
    if (MostrarMensaje(T("¿Está seguro de eliminar el registro actual?"), tmConfirmacion, bmSi | bmNo) != mrSi) return;
    const int c = actual(grSeguimiento);
    if (c && Proteger([&] { EliminarSeguimiento(seguimientoLeido_.value(c)); })) CargarSeguimiento();
}

// ---------------------------------------------------------------- the task

Tfrmtareas::Tfrmtareas(const DatosTarea& t, QWidget* parent) : QDialog(parent), Datos(t) {
    setObjectName("frmtareas");
    setWindowTitle(T("Gestión de tareas"));
    auto* l = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    auto* hp = new QHBoxLayout;
    cbProveedor = new QComboBox(this);
    btnProveedor = new QPushButton("...", this);
    hp->addWidget(cbProveedor, 1);
    hp->addWidget(btnProveedor);
    f->addRow("Proveedor", hp);
    cbNotificacion = new QComboBox(this);
    f->addRow(T("Tipo de notificación"), cbNotificacion);
    edFecha = new CampoFecha(this);
    f->addRow("Fecha", edFecha);
    l->addLayout(f);
    l->addWidget(new QLabel(T("Gestión encargada"), this));
    mmEncargo = new QPlainTextEdit(this);
    l->addWidget(mmEncargo);
    l->addWidget(new QLabel("Informe del resultado", this));
    mmInforme = new QPlainTextEdit(this);
    l->addWidget(mmInforme);
    chkContrato = new QCheckBox("Cubierto en Contrato", this);
    chkRealizado = new QCheckBox("Realizado", this);
    l->addWidget(chkContrato);
    l->addWidget(chkRealizado);
    l->addLayout(fila(this, {&btnGrabar, &btnCerrar}, {"&Grabar", "&Cerrar"}));

    abrirAlTeclear(cbProveedor);
    abrirAlTeclear(cbNotificacion);
    // Both combos are loaded before the stored provider and notification are selected. A key not
    // in the list falls back to the blank item.
    CargarProveedores();
    cargar(cbNotificacion, "SELECT CODIGO, DESCRIPCION FROM GESTIONES_NOTIFICACION ORDER BY DESCRIPCION");
    cbProveedor->setCurrentIndex(std::max(0, cbProveedor->findData(Datos.proveedor)));
    cbNotificacion->setCurrentIndex(std::max(0, cbNotificacion->findData(Datos.notificacion)));
    edFecha->setFecha(Datos.fecha);
    mmEncargo->setPlainText(Datos.encargo);
    mmInforme->setPlainText(Datos.informe);
    chkContrato->setChecked(Datos.contrato == "S");
    chkRealizado->setChecked(Datos.realizado == "S");
    connect(btnGrabar, &QPushButton::clicked, this, [this] { Grabar(); });
    connect(btnCerrar, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnProveedor, &QPushButton::clicked, this, [this] {
        if (!Entradas::AbrirProveedor.registrada()) return;
        // The provider window opens on the chosen provider. The list is then reloaded, and
        // `cargar` keeps the same selection if it still exists.
        Entradas::AbrirProveedor(cbProveedor->currentData().toInt());
        CargarProveedores();
    });
}

void Tfrmtareas::CargarProveedores() { cargar(cbProveedor, "SELECT CODIGO, EMPRESA FROM PROVEEDORES ORDER BY EMPRESA"); }

bool Tfrmtareas::Grabar() {
    // Built from a copy, so the task and incident codes carry over.
    DatosTarea t = Datos;
    t.proveedor = cbProveedor->currentData().toInt();
    t.notificacion = cbNotificacion->currentData().toInt();
    t.fecha = leer(edFecha);
    t.encargo = mmEncargo->toPlainText();
    t.informe = mmInforme->toPlainText();
    t.contrato = chkContrato->isChecked() ? "S" : "N";
    t.realizado = chkRealizado->isChecked() ? "S" : "N";
    try {
        ComprobarTarea(t);
    } catch (const ErrorGestion& e) {
        // Only the date and the assigned task are mapped to focus targets.
        return avisar(e, {{"FECHAGESTION", edFecha}, {"GESTION_ENCARGADA", mmEncargo}});
    }
    if (MostrarMensaje("Esta seguro de grabar los cambios?", tmConfirmacion, bmSi | bmNo) != mrSi) return false;
    // The dialog accepts only after a successful save; on failure it stays open with the typed
    // values.
    if (!Proteger([&] { GrabarTarea(t); })) return false;
    Datos = t;
    accept();
    return true;
}

// ---------------------------------------------------------------- the follow-up line

TfrmGestionSegui::TfrmGestionSegui(const DatosSeguimiento& s, QWidget* parent) : QDialog(parent), Datos(s) {
    setObjectName("frmGestionSegui");
    setWindowTitle(T("Seguimiento de la gestión"));
    auto* l = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    edFecha = new CampoFecha(this);
    f->addRow("Fecha", edFecha);
    l->addLayout(f);
    l->addWidget(new QLabel(T("Descripción"), this));
    mmDescripcion = new QPlainTextEdit(this);
    l->addWidget(mmDescripcion);
    l->addLayout(fila(this, {&btnAceptar, &btnCerrar}, {"&Aceptar", "&Cerrar"}));
    edFecha->setFecha(Datos.fecha);
    mmDescripcion->setPlainText(Datos.descripcion);
    connect(btnAceptar, &QPushButton::clicked, this, [this] { Aceptar(); });
    connect(btnCerrar, &QPushButton::clicked, this, &QDialog::reject);
}

bool TfrmGestionSegui::Aceptar() {
    DatosSeguimiento s = Datos;
    // Unlike the task dialog, there is no confirmation: a line that passes the checks is saved at
    // once.
    s.fecha = leer(edFecha);
    s.descripcion = mmDescripcion->toPlainText();
    try {
        ComprobarSeguimiento(s);
    } catch (const ErrorGestion& e) {
        return avisar(e, {{"FECHAPASO", edFecha}, {"DESPASO_TEXT", mmDescripcion}});
    }
    if (!Proteger([&] { GrabarSeguimiento(s); })) return false;
    Datos = s;
    accept();
    return true;
}

// ---------------------------------------------------------------- entry routines

void AbrirGestionVentana(int codigo, int comunidad) {
    // The current-community globals are set before the dialog is built.
    CodigoComunidadActual = QString::number(comunidad);
    NombreComunidadActual = DameNombreComunidad(comunidad);
    TfrmGestiones* w = nullptr;
    // When Proteger reports a failure while building (for example while reading the incident), no
    // dialog is shown.
    if (!Proteger([&] { w = new TfrmGestiones(comunidad, codigo); })) return;
    w->exec();
    // The dialog has no parent, so it is deleted here after it closes.
    delete w;
}

void NuevaGestion() {
    QString campo = "CODIGO";
    bool aceptado = false;
    // BuscarComunidad hands back the chosen community's code in `campo`.
    BuscarComunidad(campo, aceptado);
    if (!aceptado) return;
    // Code 0 opens a new incident of that community.
    AbrirGestionVentana(0, campo.toInt());
}

void NuevaTarea(int gestion, int comunidad) {
    // The dialog's result is not returned; the caller reloads its grid itself.
    Tfrmtareas w(NuevaTareaDatos(gestion, comunidad));
    w.exec();
}

void ModificarTarea(int codigo) {
    DatosTarea t;
    // If reading the task fails, no dialog opens.
    if (!Proteger([&] { t = LeerTarea(codigo); })) return;
    Tfrmtareas w(t);
    w.exec();
}
