/*
 * Edits one contract of a community: supplier and service type, title, policy number, three dates,
 * rich-text observations and its attached documents. The constructor builds the form and a
 * formatting toolbar. It fills the combos, loads the stored contract or a new one, then connects
 * the change signals, so loading never marks the dialog as modified. Every user change sets
 * `modificado_`, which switches the buttons between save/cancel and close. Grabar collects the
 * fields, checks them with ComprobarContrato, asks for confirmation, saves and accepts. Empty
 * dates are held in the date edits as their minimum date.
 */
#include "uContratos.h"
#include "CampoFecha.h"
#include "ComunVentanas.h"
#include "PaginaDocumentacion.h"
#include "VentanasContabilidad.h"
#include "defines.h"
#include "moduloDatos.h"
#include "uBuscaComu.h"
#include "uProveedores.h"
#include "umensajes.h"
#include "utiles.h"
#include <QActionGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }
const QDate kVacia(1899, 12, 30);


// The minimum date is drawn as a blank through the special value text, so it stands for "no date";
// leer and poner translate it to and from an invalid QDate.
QDateEdit* fecha(QWidget* padre) {
    auto* e = new CampoFecha(padre);
    e->setCalendarPopup(true);
    e->setDisplayFormat("dd/MM/yyyy");
    e->setMinimumDate(kVacia);
    e->setSpecialValueText(" ");
    return e;
}

// The list is rebuilt with a blank entry of data 0 first and the previous selection kept by its
// code. When the code is gone (say supplier 12 deleted in the suppliers window), findData gives -1
// and max(0, ...) falls back to the blank entry.
void cargar(QComboBox* cb, const char* sql) {
    const QVariant antes = cb->currentData();
    cb->clear();
    cb->addItem(QString(), 0);
    auto q = dm->NuevaConsulta(sql);
    q->open();
    while (q->next()) cb->addItem(q->campo(1).asString().trimmed(), q->campo(0).asInt());
    q->close();
    cb->setCurrentIndex(std::max(0, cb->findData(antes)));
}
}  // namespace

// A function-local static, so both colour menus share one list built once.
const QVector<QColor>& ColoresEstandar() {
    static const QVector<QColor> k = {
        QColor(0, 0, 0),       QColor(128, 0, 0),   QColor(0, 128, 0),   QColor(128, 128, 0),
        QColor(0, 0, 128),     QColor(128, 0, 128), QColor(0, 128, 128), QColor(128, 128, 128),
        QColor(192, 192, 192), QColor(255, 0, 0),   QColor(0, 255, 0),   QColor(255, 255, 0),
        QColor(0, 0, 255),     QColor(255, 0, 255), QColor(0, 255, 255), QColor(255, 255, 255)};
    return k;
}

TfrmContratos::TfrmContratos(int comunidad, int codigo, QWidget* parent) : QDialog(parent) {
    setObjectName("frmContratos");
    resize(800, 640);
    auto* l = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    btnGrabar = new QPushButton("Grabar", this);
    btnCancelar = new QPushButton("Cancelar", this);
    btnCerrar = new QPushButton("Cerrar", this);
    for (QPushButton* b : {btnGrabar, btnCancelar, btnCerrar}) barra->addWidget(b);
    barra->addStretch();
    l->addLayout(barra);
    auto* f = new QFormLayout;
    edComunidad = new QLineEdit(this);
    edComunidad->setReadOnly(true);
    edComunidad->setFocusPolicy(Qt::NoFocus);
    f->addRow("Comunidad", edComunidad);
    auto* hp = new QHBoxLayout;
    cbProveedor = new QComboBox(this);
    btnProveedor = new QPushButton("...", this);
    hp->addWidget(cbProveedor, 1);
    hp->addWidget(btnProveedor);
    f->addRow("Proveedor", hp);
    auto* hs = new QHBoxLayout;
    cbServicio = new QComboBox(this);
    btnServicio = new QPushButton("...", this);
    hs->addWidget(cbServicio, 1);
    hs->addWidget(btnServicio);
    f->addRow("Tipo de servicio", hs);
    edTitulo = new QLineEdit(this);
    edTitulo->setMaxLength(300);
    edTitulo->setValidator(new ValidadorMayusculas(edTitulo));
    f->addRow("Descripcion", edTitulo);
    edPoliza = new QLineEdit(this);
    edPoliza->setMaxLength(35);
    edPoliza->setValidator(new ValidadorMayusculas(edPoliza));
    f->addRow(T("Número de póliza"), edPoliza);
    edAlta = fecha(this);
    edVencimiento = fecha(this);
    edPreAviso = fecha(this);
    f->addRow("Fecha de alta", edAlta);
    f->addRow("Fecha de vencimiento", edVencimiento);
    f->addRow("Fecha de preaviso", edPreAviso);
    l->addLayout(f);

    auto* herramientas = new QHBoxLayout;
    cbFuente = new QFontComboBox(this);
    spTamano = new QSpinBox(this);
    spTamano->setRange(1, 200);
    spTamano->setValue(10);
    herramientas->addWidget(cbFuente);
    herramientas->addWidget(spTamano);
    // The lambda captures the local layout by reference, so it is only usable inside the
    // constructor.
    auto boton = [&](const QString& texto, bool marcable) {
        auto* b = new QToolButton(this);
        b->setText(texto);
        b->setCheckable(marcable);
        herramientas->addWidget(b);
        return b;
    };
    btnNegrita = boton("N", true);
    btnCursiva = boton("K", true);
    btnSubrayado = boton("S", true);
    auto* color = boton("Color", false);
    auto* fondo = boton("Fondo", false);
    btnIzquierda = boton("Izq.", false);
    btnCentro = boton("Centro", false);
    btnDerecha = boton("Der.", false);
    herramientas->addStretch();
    l->addLayout(herramientas);
    mmDescripcion = new QTextEdit(this);
    mmDescripcion->setAcceptRichText(true);
    l->addWidget(new QLabel("Detalles y observaciones del contrato", this));
    l->addWidget(mmDescripcion, 1);
    // The contract's folder exists once the contract has a code (after its first save).
    pgDocumentacion = new PaginaDocumentacion(T("Documentación asociada al contrato"), QString(), this);
    l->addWidget(new QLabel(T("Documentación adjunta"), this));
    l->addWidget(pgDocumentacion);
    pmColorTexto = menuColores(false);
    pmColorFondo = menuColores(true);
    color->setMenu(pmColorTexto);
    color->setPopupMode(QToolButton::InstantPopup);
    fondo->setMenu(pmColorFondo);
    fondo->setPopupMode(QToolButton::InstantPopup);

    // The buttons act on the selection, or on what is typed next when nothing is selected.
    auto formato = [this](const std::function<void(QTextCharFormat&)>& cambio) {
        QTextCharFormat fmt;
        cambio(fmt);
        mmDescripcion->mergeCurrentCharFormat(fmt);
    };
    connect(cbFuente, &QFontComboBox::currentFontChanged, this,
            [formato](const QFont& fu) { formato([&](QTextCharFormat& f) { f.setFontFamilies({fu.family()}); }); });
    connect(spTamano, qOverload<int>(&QSpinBox::valueChanged), this,
            [formato](int t) { if (t > 0) formato([&](QTextCharFormat& f) { f.setFontPointSize(t); }); });
    connect(btnNegrita, &QToolButton::toggled, this,
            [formato](bool b) { formato([&](QTextCharFormat& f) { f.setFontWeight(b ? QFont::Bold : QFont::Normal); }); });
    connect(btnCursiva, &QToolButton::toggled, this,
            [formato](bool b) { formato([&](QTextCharFormat& f) { f.setFontItalic(b); }); });
    connect(btnSubrayado, &QToolButton::toggled, this,
            [formato](bool b) { formato([&](QTextCharFormat& f) { f.setFontUnderline(b); }); });
    connect(btnIzquierda, &QToolButton::clicked, this, [this] { mmDescripcion->setAlignment(Qt::AlignLeft); });
    connect(btnCentro, &QToolButton::clicked, this, [this] { mmDescripcion->setAlignment(Qt::AlignHCenter); });
    connect(btnDerecha, &QToolButton::clicked, this, [this] { mmDescripcion->setAlignment(Qt::AlignRight); });

    // The lists must be loaded before the stored codes are selected, or findData would find
    // nothing and the blank entry would stay.
    CargarListas();
    Datos = codigo > 0 ? LeerContrato(codigo) : NuevoContrato(comunidad);
    // The community passed in overrides the one read with a stored contract.
    Datos.comunidad = comunidad;
    edComunidad->setText(DameNombreComunidad(comunidad));
    setWindowTitle(T(TextosContratos::kTitulo) + " ( " + edComunidad->text() + " )");
    cbProveedor->setCurrentIndex(std::max(0, cbProveedor->findData(Datos.proveedor)));
    cbServicio->setCurrentIndex(std::max(0, cbServicio->findData(Datos.tipoServicio)));
    edTitulo->setText(Datos.titulo.trimmed());
    edPoliza->setText(Datos.poliza.trimmed());
    poner(edAlta, Datos.fechaAlta);
    poner(edVencimiento, Datos.fechaVencimiento);
    poner(edPreAviso, Datos.fechaPreAviso);
    mmDescripcion->setHtml(Datos.descripcion);
    // A contract without a code has no folder yet, so the documentation page stays disabled until
    // it is saved.
    if (Datos.codigo > 0) pgDocumentacion->setCarpeta(CarpetaContrato(comunidad, Datos.codigo));
    pgDocumentacion->setEnabled(Datos.codigo > 0);
    pgDocumentacion->Mostrar();

    // Leaving the expiry date may rewrite the notice date, and that change marks the contract as
    // modified through dateChanged.
    connect(edVencimiento, &QDateEdit::editingFinished, this, [this] { SalirVencimiento(); });
    // After the suppliers or service-types window closes, the lists are reloaded so additions
    // appear, keeping the current choice where it still exists.
    connect(btnProveedor, &QPushButton::clicked, this, [this] {
        AbrirProveedores();
        CargarListas();
    });
    connect(btnServicio, &QPushButton::clicked, this, [this] {
        AbrirServiciosProveedorTabla();
        CargarListas();
    });
    connect(btnGrabar, &QPushButton::clicked, this, [this] { Grabar(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] {
        if (MostrarMensaje(T("¿Está seguro de cancelar los cambios?"), tmConfirmacion, bmSi | bmNo) == mrSi) reject();
    });
    connect(btnCerrar, &QPushButton::clicked, this, &QDialog::reject);
    for (QComboBox* cb : {cbProveedor, cbServicio}) cb->installEventFilter(this);
    // These signals are connected only after loading, because dateChanged and textChanged also
    // fire on programmatic changes such as setDate and setHtml.
    auto cambio = [this] {
        modificado_ = true;
        ActualizarBarra();
    };
    for (QComboBox* cb : {cbProveedor, cbServicio}) connect(cb, qOverload<int>(&QComboBox::activated), this, cambio);
    for (QLineEdit* e : {edTitulo, edPoliza}) connect(e, &QLineEdit::textEdited, this, cambio);
    for (QDateEdit* e : {edAlta, edVencimiento, edPreAviso}) connect(e, &QDateEdit::dateChanged, this, cambio);
    connect(mmDescripcion, &QTextEdit::textChanged, this, cambio);
    // A new contract is being typed from the start.
    modificado_ = Datos.codigo <= 0;
    ActualizarBarra();
}

void TfrmContratos::ActualizarBarra() {
    btnGrabar->setEnabled(modificado_);
    btnCancelar->setEnabled(modificado_);
    btnCerrar->setEnabled(!modificado_);
}

bool TfrmContratos::eventFilter(QObject* o, QEvent* e) {
    // Backspace in the supplier or service-type box empties it.
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Backspace &&
        (o == cbProveedor || o == cbServicio)) {
        // Index 0 is the blank entry that cargar always adds; returning true keeps the combo from
        // also handling the key.
        static_cast<QComboBox*>(o)->setCurrentIndex(0);
        return true;
    }
    return QDialog::eventFilter(o, e);
}

QMenu* TfrmContratos::menuColores(bool fondo) {
    auto* m = new QMenu(this);
    auto* grupo = new QActionGroup(m);
    QVector<QColor> colores = ColoresEstandar();
    // The invalid colour is the last entry, meaning "no colour of its own"; triggering it clears
    // the brush instead of setting one.
    colores << QColor();   // the default text (or window) colour
    for (const QColor& c : colores) {
        QAction* a = m->addAction(NombreColor(c));
        a->setCheckable(true);
        a->setData(c);
        grupo->addAction(a);
        connect(a, &QAction::triggered, this, [this, c, fondo] {
            QTextCharFormat f;
            if (fondo)
                c.isValid() ? f.setBackground(c) : f.clearBackground();
            else
                c.isValid() ? f.setForeground(c) : f.clearForeground();
            mmDescripcion->mergeCurrentCharFormat(f);
        });
    }
    // Opening the menu ticks the current colour.
    connect(m, &QMenu::aboutToShow, this, [this, m, fondo] {
        const QTextCharFormat f = mmDescripcion->currentCharFormat();
        const QBrush b = fondo ? f.background() : f.foreground();
        const QColor actual = b.style() == Qt::NoBrush ? QColor() : b.color();
        for (QAction* a : m->actions()) a->setChecked(a->data().value<QColor>() == actual);
    });
    return m;
}

void TfrmContratos::CargarListas() {
    cargar(cbProveedor, "SELECT CODIGO, EMPRESA FROM PROVEEDORES ORDER BY EMPRESA");
    cargar(cbServicio, "SELECT CODIGO, DESCRIPCION FROM PROVEEDORES_SERVICIOS ORDER BY DESCRIPCION");
}

// The minimum date reads as an invalid QDate (no date); poner writes an invalid date back as the
// minimum, which shows blank.
QDate TfrmContratos::leer(const QDateEdit* e) { return e->date() == e->minimumDate() ? QDate() : e->date(); }
void TfrmContratos::poner(QDateEdit* e, const QDate& d) { e->setDate(d.isValid() ? d : e->minimumDate()); }

void TfrmContratos::SalirVencimiento() {
    // Both dates are passed as read, empty ones as invalid, and whatever
    // PreAvisoAlSalirVencimiento returns is shown as the notice date.
    poner(edPreAviso, PreAvisoAlSalirVencimiento(leer(edPreAviso), leer(edVencimiento)));
}

DatosContrato TfrmContratos::recoger() const {
    DatosContrato d = Datos;
    d.proveedor = cbProveedor->currentData().toInt();
    d.tipoServicio = cbServicio->currentData().toInt();
    d.titulo = edTitulo->text();
    d.poliza = edPoliza->text();
    d.fechaAlta = leer(edAlta);
    d.fechaVencimiento = leer(edVencimiento);
    d.fechaPreAviso = leer(edPreAviso);
    // A document with no visible text is stored as an empty string, since toHtml returns markup
    // even for an empty document.
    d.descripcion = mmDescripcion->toPlainText().trimmed().isEmpty() ? QString() : mmDescripcion->toHtml();
    return d;
}

// Returns true only when the contract was checked, confirmed and saved; any other outcome keeps
// the dialog open.
bool TfrmContratos::Grabar() {
    DatosContrato d = recoger();
    try {
        ComprobarContrato(d);
    } catch (const ErrorContrato& e) {
        MostrarMensaje(e.texto(), e.tipo(), bmOk);
        // Maps the field a failed check names to the widget that gets the focus; a field not
        // listed gives nullptr, and the focus stays where it was.
        const QHash<QString, QWidget*> foco = {{"CODPROVEEDOR", cbProveedor}, {"CODTIPO_SERVICIO", cbServicio},
                                               {"TITULO", edTitulo},          {"FECHA_ALTA", edAlta},
                                               {"FECHA_VENCIMIENTO", edVencimiento}};
        if (QWidget* w = foco.value(e.campo())) w->setFocus();
        return false;
    }
    if (MostrarMensaje(T("¿Está seguro de grabar los cambios?"), tmConfirmacion, bmSi | bmNo) != mrSi) return false;
    // A failed save leaves `Datos` and `Grabado` untouched and the dialog open.
    if (!ProtegerAccion([&] { GrabarContrato(d, UsuarioActual); })) return false;
    // `Datos` takes what was saved, so the caller can read the contract's code from it after exec.
    Datos = d;
    Grabado = true;
    accept();
    return true;
}

void AbrirContratoComunidad(int codigo, int comunidad) {
    TfrmContratos* w = nullptr;
    // The constructor reads the database, so it runs inside ProtegerAccion; on failure no dialog
    // is shown.
    if (!ProtegerAccion([&] { w = new TfrmContratos(comunidad, codigo); })) return;
    w->exec();
    delete w;
}

QString AbrirNuevoContrato() {
    QString campo = "CODIGO";
    bool aceptado = false;
    BuscarComunidad(campo, aceptado);
    if (!aceptado) return {};
    TfrmContratos* w = nullptr;
    // A current community above 0 is used instead of the one picked; e.g. with current community
    // 7, a pick of 3 still opens a contract of community 7.
    if (!ProtegerAccion([&] { w = new TfrmContratos(CodigoComunidadActual.toInt() > 0 ? CodigoComunidadActual.toInt()
                                                                                         : campo.toInt(), 0); }))
        return {};
    w->exec();
    const QString codigo = w->Grabado ? QString::number(w->Datos.codigo) : QString();
    delete w;
    return codigo;
}
