/*
 * The base lookup dialog. The constructor builds a search line, a field chooser, a read-only
 * single-row grid over qrybuscar, a footer and two buttons, and wires them together. When the
 * dialog is shown, FormShow splits the query's SQL, opens it and fills the chooser from the shared
 * CamposBuscar table, which each picker fills before calling the base FormShow. Every change of
 * the search text goes to Localiza, which rebuilds the query with the virtual Condicion. The entry
 * routines call exec, read the chosen row through ValorCampo and then close the query.
 */
#include "TBuscar.h"
#include "ComunVentanas.h"
#include "ErrorBD.h"
#include "moduloDatos.h"
#include "umensajes.h"
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TCampos CamposBuscar;

TTfrmBuscar::TTfrmBuscar(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Busqueda");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    // Only the texts are cleared, and RellenaCombo lists only entries with text, so fields left in
    // the table by an earlier picker do not appear unless this picker fills them again.
    for (auto& c : CamposBuscar) c.Texto.clear();
    qrybuscar = new DatosLista(dm->datos, dm->transacion, this);
    qrybuscar->setObjectName("qrybuscar");
    auto* l = new QVBoxLayout(this);
    auto* fila = new QHBoxLayout;
    fila->addWidget(new QLabel("Buscar", this));
    edBuscar = new QLineEdit(this);
    edBuscar->setValidator(new ValidadorMayusculas(edBuscar));
    fila->addWidget(edBuscar, 1);
    cbCampos = new QComboBox(this);
    fila->addWidget(cbCampos, 1);
    l->addLayout(fila);
    cxGrid1 = new QTableView(this);
    cxGrid1->setObjectName("cxGrid1");
    cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    cxGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    cxGrid1->verticalHeader()->setDefaultSectionSize(20);
    EnlazarRejilla(cxGrid1, qrybuscar);
    l->addWidget(cxGrid1, 1);
    lbPie = new QLabel(this);
    l->addWidget(lbPie);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    FlatButton1 = new QPushButton("&Seleccionar", this);
    FlatButton2 = new QPushButton("&Cancelar", this);
    for (auto* b : {FlatButton1, FlatButton2}) {
        // With no auto-default button, Enter does not press a button by itself; FormKeyDown turns
        // Enter in the search line into "&Seleccionar".
        b->setAutoDefault(false);
        botones->addWidget(b);
    }
    l->addLayout(botones);
    resize(640, 480);

    connect(FlatButton1, &QPushButton::clicked, this, &TTfrmBuscar::FlatButton1Click);
    connect(FlatButton2, &QPushButton::clicked, this, &TTfrmBuscar::FlatButton2Click);
    // A double click goes through the same check as "&Seleccionar": it needs an open query and a
    // current row.
    connect(cxGrid1, &QTableView::doubleClicked, this, &TTfrmBuscar::FlatButton1Click);
    connect(edBuscar, &QLineEdit::textChanged, this, &TTfrmBuscar::edBuscarChange);
    // activated fires only when the user picks an item, so FormShow calls cbCamposChange itself
    // after setting the index in code.
    connect(cbCampos, qOverload<int>(&QComboBox::activated), this, [this] { cbCamposChange(); });
    ContarAlAbrir(this, qrybuscar, [this] { actualizarPie(); });
    // The filter on edBuscar keeps non-digit keys out of integer fields.
    edBuscar->installEventFilter(this);
    teclas_ = new PrevisionTeclas(this, [this](QKeyEvent* e) { return FormKeyDown(e); });
}

TTfrmBuscar::~TTfrmBuscar() = default;

void TTfrmBuscar::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, for example on restoring the window, so
    // the query is opened and the chooser filled only on a show the program asks for.
    if (!e->spontaneous()) FormShow();
}

void TTfrmBuscar::FormShow() {
    // The body and the order part are kept apart so that Localiza can put a condition between
    // them.
    const PartesSql p = DividirEnOrden(qrybuscar->sql());
    CadenaSql = p.cuerpo;
    CadenaOrden = p.orden;
    Proteger([&] { qrybuscar->open(); });
    RellenaCombo();
    if (cbCampos->count() > 0) {
        cbCampos->setCurrentIndex(0);
        cbCamposChange();
    }
    edBuscar->setFocus();
}

void TTfrmBuscar::RellenaCombo() {
    cbCampos->clear();
    for (const auto& c : CamposBuscar)
        if (!c.Texto.isEmpty()) cbCampos->addItem(c.Texto);
}

void TTfrmBuscar::cbCamposChange() {
    const int i = cbCampos->currentIndex();
    if (i < 0 || i >= int(CamposBuscar.size())) return;
    // Clearing text that is not empty emits textChanged, so the search runs again with empty text
    // on the newly chosen field.
    edBuscar->clear();
    edBuscar->setFocus();
    Proteger([&] {
        const auto inf = qrybuscar->info(CamposBuscar[size_t(i)].Fieldname);
        const int n = LongitudMaximaBusqueda(inf.tipo, inf.tamano);
        // A length of 0 or less means the field sets no limit, so 32767, QLineEdit's default
        // maximum, is used.
        edBuscar->setMaxLength(n > 0 ? n : 32767);
    });
}

CondicionBusqueda TTfrmBuscar::Condicion(const QString& campo, TipoCampoBusqueda tipo, const QString& texto) {
    // The base condition is a LIKE over the field; the owner picker overrides it.
    return CondicionLike(campo, tipo, texto, VacioEnTexto::Contiene);
}

void TTfrmBuscar::Localiza() {
    const int i = cbCampos->currentIndex();
    if (i < 0 || i >= int(CamposBuscar.size()) || CamposBuscar[size_t(i)].Fieldname.isEmpty()) return;
    LocalizarEnLista(*qrybuscar, {CadenaSql, CadenaOrden}, CamposBuscar[size_t(i)].Fieldname,
                     edBuscar->text(),
                     [this](const QString& c, TipoCampoBusqueda t, const QString& x) { return Condicion(c, t, x); });
}

void TTfrmBuscar::edBuscarChange() {
    // Text set before the dialog is visible starts no search.
    if (!isVisible()) return;
    Proteger([&] { Localiza(); });
}

void TTfrmBuscar::actualizarPie() {
    if (!qrybuscar->activo()) {
        lbPie->clear();
        return;
    }
    Proteger([&] {
        const auto n = qrybuscar->conteos();
        QString t = TextoRegistros(qrybuscar->total());
        // Title k is paired with n[k+1], and entry 0 gets no title; the loop stops at the shorter
        // list. For example, with one title and two counts the footer reads "<rows>    Contactos:
        // n[1]".
        for (int k = 0; k < titulosContados.size() && k + 1 < n.size(); ++k)
            t += QString("    %1: %2").arg(titulosContados[k]).arg(n[k + 1]);
        lbPie->setText(t);
    });
}

bool TTfrmBuscar::Elegir(QString& campo) {
    exec();
    QString v;
    // ValorCampo runs only after acceptance; on an unknown field it reports the error and campo
    // stays unchanged.
    const bool aceptado = btnAceptar && ValorCampo(campo, v);
    if (aceptado) campo = v;
    // The query is closed whether or not a row was chosen.
    qrybuscar->close();
    return aceptado;
}

void TTfrmBuscar::FlatButton1Click() {
    // With no open query or no current row, the click does nothing and the dialog stays open.
    if (!qrybuscar->activo() || qrybuscar->fila() < 0) return;
    btnAceptar = true;
    accept();
}

void TTfrmBuscar::FlatButton2Click() {
    btnAceptar = false;
    reject();
}

void TTfrmBuscar::closeEvent(QCloseEvent* e) {
    // The window's own close button is a cancel.
    if (result() != QDialog::Accepted) btnAceptar = false;
    QDialog::closeEvent(e);
}

bool TTfrmBuscar::FormKeyDown(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        FlatButton2Click();
        return true;
    }
    // Enter counts only in the search line; click() goes through FlatButton1Click and its check
    // for a current row.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && focusWidget() == edBuscar) {
        FlatButton1->click();
        return true;
    }
    return false;
}

bool TTfrmBuscar::eventFilter(QObject* o, QEvent* e) {
    if (o == edBuscar && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const int i = cbCampos->currentIndex();
        // Keys that produce no text, such as arrows or function keys, pass through untouched.
        if (k->text().isEmpty() || i < 0 || i >= int(CamposBuscar.size())) return false;
        DatosLista::InfoCampo inf;
        try {
            inf = qrybuscar->info(CamposBuscar[size_t(i)].Fieldname);
        } catch (const ErrorBD&) {
            return false;
        }
        // Only integer fields are filtered; there a valid integer key or Backspace passes, and any
        // other key is consumed after edBuscar->backspace() runs.
        if (inf.tipo != TipoCampoBusqueda::Entero || TeclaValidaEntero(k->text().at(0)) ||
            k->key() == Qt::Key_Backspace)
            return false;
        edBuscar->backspace();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

bool TTfrmBuscar::ValorCampo(const QString& campo, QString& valor) {
    try {
        const QString nombre = NombreColumna(campo);
        // An unknown field is raised as an ErrorBD so that it ends in the same report as a
        // database error.
        if (qrybuscar->indiceCampo(nombre) < 0)
            throw ErrorBD(QString("El campo %1 no existe en la consulta").arg(campo));
        const QVariant v = qrybuscar->valor(nombre);
        // Money values are turned into text with Money::toString; all other values use
        // QVariant::toString.
        valor = v.userType() == qMetaTypeId<Money>() ? v.value<Money>().toString() : v.toString();
        return true;
    } catch (const ErrorBD& e) {
        MostrarMensaje(QString::fromUtf8(kErrorOcurrido) + e.mensaje(), tmError, bmOk);
        return false;
    }
}
