/*
 * Maintains the ledger accounts in a TfrmHijoM editor with two pages: a form for one account and a
 * list with two searches. The constructor sets the account SQL and binds the form fields. The grid
 * and the dataset follow each other's current row through currentRowChanged and seguirDataset.
 * estadoCambiado keeps the form page forced and the list page disabled during an insert or edit,
 * and records the number the row started with for Comprobar. Searching by number moves among the
 * loaded rows, while searching by name rebuilds the query. Elegir runs the window modally for
 * maintenance or as a picker, returning the current account.
 */
#include "uCuentaContable.h"
#include "ComunVentanas.h"
#include "DatasetEditable.h"
#include "ErrorBD.h"
#include "FuenteInforme.h"
#include "ModeloDataset.h"
#include "ReglasCuentas.h"
#include "moduloDatos.h"
#include "uimprimir.h"
#include <QAction>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Turns a UTF-8 literal into a QString, so accented captions such as "Descripción" display
// correctly.
QString T(const char* s) { return QString::fromUtf8(s); }
// The template as the window names it; the carrier finds its file in the reports folder.
const char* kPlantilla = "\\informes\\conta_cuentas.fr3";
}

TfrmCuentaConta::TfrmCuentaConta(QWidget* parent) : TfrmHijoM(parent) {
    setObjectName("frmCuentaConta");
    setWindowTitle("Mantenimiento de cuentas contables");
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    bBuscar->setVisible(false);

    qryDatos->setSelectSql(SqlCuentas::kSelect);
    qryDatos->setInsertSql(SqlCuentas::kInsert);
    qryDatos->setModifySql(SqlCuentas::kModify);
    qryDatos->setDeleteSql(SqlCuentas::kDelete);
    qryDatos->setCampoClave("CUENTA");

    auto* l = new QVBoxLayout(Panel3);
    l->setContentsMargins(0, 0, 0, 0);
    PageControl1 = new QTabWidget(Panel3);
    PageControl1->setObjectName("PageControl1");
    l->addWidget(PageControl1);

    tsCuenta = new QWidget;
    tsCuenta->setObjectName("tsCuenta");
    auto* f = new QFormLayout(tsCuenta);
    edCuenta = new QLineEdit(tsCuenta);
    edCuenta->setObjectName("edCuenta");
    edCuenta->setMaxLength(7);
    // Binds the edit to the CUENTA field of qryDatos through dsDatos; the description is bound the
    // same way below.
    dsDatos->texto(edCuenta, "CUENTA");
    edDescripcion = new QLineEdit(tsCuenta);
    edDescripcion->setObjectName("edDescripcion");
    edDescripcion->setMaxLength(40);
    dsDatos->texto(edDescripcion, "DESCRIPCION");
    f->addRow("Cuenta", edCuenta);
    f->addRow(T("Descripción"), edDescripcion);
    PageControl1->addTab(tsCuenta, "Cuenta");

    tsListado = new QWidget;
    tsListado->setObjectName("tsListado");
    auto* lv = new QVBoxLayout(tsListado);
    auto* fb = new QFormLayout;
    edBuscarCuenta = new QLineEdit(tsListado);
    edBuscarCuenta->setObjectName("edBuscarCuenta");
    edBuscarCuenta->setMaxLength(7);
    edBuscarCuenta->setValidator(new ValidadorMayusculas(edBuscarCuenta));
    edBuscarNombre = new QLineEdit(tsListado);
    edBuscarNombre->setObjectName("edBuscarNombre");
    edBuscarNombre->setMaxLength(30);
    fb->addRow("Buscar por cuenta", edBuscarCuenta);
    fb->addRow("Buscar por nombre", edBuscarNombre);
    lv->addLayout(fb);
    grid = new QTableView(tsListado);
    grid->setObjectName("grid");
    modelo = new ModeloDataset(*qryDatos, this);
    // Two columns of the grid, CUENTA and DESCRIPCION, with their captions.
    modelo->agregarColumna("CUENTA", "Cuenta", ModeloDataset::Tipo::Texto, true);
    modelo->agregarColumna("DESCRIPCION", "Descripcion", ModeloDataset::Tipo::Texto, true);
    grid->setModel(modelo);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    lv->addWidget(grid, 1);
    lbTotal = new QLabel(tsListado);
    lbTotal->setObjectName("lbTotal");
    lv->addWidget(lbTotal);
    PageControl1->addTab(tsListado, "Listado de Cuentas");

    resize(560, 520);

    connect(edBuscarCuenta, &QLineEdit::textChanged, this, [this](const QString& t) { BuscarPorCuenta(t); });
    // Searching by name reopens the query, which can fail, so it runs inside Proteger.
    connect(edBuscarNombre, &QLineEdit::textChanged, this,
            [this](const QString& t) { Proteger([&] { BuscarPorNombre(t); }); });
    // Enter in either search text: the current row is the choice.
    connect(edBuscarCuenta, &QLineEdit::returnPressed, this, &QWidget::close);
    connect(edBuscarNombre, &QLineEdit::returnPressed, this, &QWidget::close);
    // A double-click shows the form page on the clicked row.
    connect(grid, &QTableView::doubleClicked, this, [this] { PageControl1->setCurrentWidget(tsCuenta); });
    // Grid-to-dataset direction. It is skipped while editing so the row under edit is not left,
    // and skipped when the rows already agree so it does not echo seguirDataset.
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
        if (i.isValid() && i.row() != qryDatos->fila() && !EnEdicion()) qryDatos->irA(i.row());
    });
    connect(qryDatos, &DatasetEditable::filaCambiada, this, &TfrmCuentaConta::seguirDataset);
    connect(modelo, &QAbstractItemModel::modelReset, this, &TfrmCuentaConta::seguirDataset);
    connect(modelo, &QAbstractItemModel::modelReset, this, &TfrmCuentaConta::actualizarTotal);
    connect(qryDatos, &DatasetEditable::estadoCambiado, this, &TfrmCuentaConta::estadoCambiado);
    connect(qryDatos, &DatasetEditable::datosCambiados, this, &TfrmCuentaConta::estadoCambiado);
    connect(PageControl1, &QTabWidget::currentChanged, this, &TfrmCuentaConta::paginaCambiada);
    connect(bimprimir, &QAction::triggered, this, &TfrmCuentaConta::Imprimir);
}

void TfrmCuentaConta::ComoSelector() {
    bimprimir->setVisible(false);
    PageControl1->setCurrentWidget(tsListado);
}

void TfrmCuentaConta::seguirDataset() {
    const int f = qryDatos->activo() ? qryDatos->fila() : -1;
    // Dataset-to-grid direction; the comparison stops the two handlers from re-triggering each
    // other.
    if (f >= 0 && grid->currentIndex().row() != f) grid->setCurrentIndex(modelo->index(f, 0));
    if (f >= 0) dsDatos->refrescar();
}

void TfrmCuentaConta::actualizarTotal() {
    // The count is of rows loaded in the list, 0 when it is closed.
    lbTotal->setText(QString::number(qryDatos->activo() ? qryDatos->numFilas() : 0));
}

void TfrmCuentaConta::estadoCambiado() {
    // The number an edit starts from, for the rename guard: the edit signal comes before the
    // first typed value reaches the row.
    const auto e = qryDatos->estado();
    const bool ahora = e == DatasetEditable::Estado::Editando || e == DatasetEditable::Estado::Insertando;
    // Captured only on the transition into editing, which editando_ detects, so later changes
    // cannot overwrite it. An insert records an empty number, meaning the account had none before.
    if (ahora && !editando_) cuentaLeida_ = e == DatasetEditable::Estado::Insertando ? QString() : qryDatos->valor("CUENTA").toString();
    editando_ = ahora;
    // The page cannot change while an account is being inserted or edited.
    const bool edicion = EnEdicion();
    if (edicion && PageControl1->currentWidget() != tsCuenta) PageControl1->setCurrentWidget(tsCuenta);
    // The list page is disabled as well as hidden, so the user cannot navigate away mid-edit.
    PageControl1->setTabEnabled(PageControl1->indexOf(tsListado), !edicion);
    actualizarTotal();
}

void TfrmCuentaConta::paginaCambiada(int) {
    if (PageControl1->currentWidget() == tsListado) edBuscarCuenta->setFocus(Qt::OtherFocusReason);
}

void TfrmCuentaConta::showEvent(QShowEvent* e) {
    TfrmHijoM::showEvent(e);
    if (PageControl1->currentWidget() == tsListado) edBuscarCuenta->setFocus(Qt::OtherFocusReason);
    else edCuenta->setFocus(Qt::OtherFocusReason);
}

void TfrmCuentaConta::BuscarPorCuenta(const QString& texto) {
    // Clearing the name box fires its textChanged, so BuscarPorNombre runs with empty text before
    // the number is sought.
    if (!edBuscarNombre->text().isEmpty()) edBuscarNombre->clear();
    if (!qryDatos->activo() || EnEdicion() || texto.isEmpty()) return;
    // Linear scan in list order, case-sensitive: for example, "43" stops on the first loaded row
    // whose CUENTA begins with 43. With no match, the row stays.
    for (int i = 0; i < qryDatos->numFilas(); ++i)
        if (qryDatos->valor(i, "CUENTA").toString().startsWith(texto)) {
            qryDatos->irA(i);
            return;
        }
}

void TfrmCuentaConta::BuscarPorNombre(const QString& texto) {
    if (EnEdicion()) return;
    // Replaces the select and binds the name pattern, then AbrirDatos reopens the list with it;
    // nothing happens while an edit is open.
    qryDatos->setSelectSql(SqlCuentasPorNombre(texto));
    qryDatos->bind(SqlCuentas::kParametroNombre, PatronCuentasPorNombre(texto));
    AbrirDatos();
}

void TfrmCuentaConta::bInsertClick() {
    PageControl1->setCurrentWidget(tsCuenta);
    TfrmHijoM::bInsertClick();
    edCuenta->setFocus(Qt::OtherFocusReason);
}

// A new row gets its CODIGO from NuevoCodigoCuenta before anything is typed.
void TfrmCuentaConta::NuevaFila(DatasetEditable& ds) { ds.setValor("CODIGO", NuevoCodigoCuenta(dm->datos, dm->transacion)); }

QVector<ErrorCampo> TfrmCuentaConta::Comprobar() {
    std::optional<FallaCampo> f;
    try {
        // cuentaLeida_ is passed so the check can tell a renamed account from an untouched one.
        f = ComprobarCuenta(dm->datos, dm->transacion, qryDatos->valor("CUENTA").toString(),
                            qryDatos->valor("DESCRIPCION").toString(), qryDatos->valor("CODIGO"), cuentaLeida_);
    } catch (const ErrorBD& e) {
        // A database error during the check is reported as a failure of the CUENTA field; an empty
        // vector means the row passed.
        return {ErrorCampo{"CUENTA", e.mensaje(), tmError}};
    }
    if (!f) return {};
    return {ErrorCampo{f->campo, f->texto, tmError}};
}

// Order: a business check on the account, then the user's confirmation, then the delete. A
// foreign-key refusal gets its own informational text; any other error is shown with the database
// message.
void TfrmCuentaConta::bDeleteClick() {
    if (!qryDatos->activo() || qryDatos->fila() < 0 || EnEdicion()) return;
    const QString cuenta = qryDatos->valor("CUENTA").toString();
    try {
        if (const auto f = ComprobarBorradoCuenta(dm->datos, dm->transacion, cuenta)) {
            MostrarMensaje(f->texto, tmError, bmOk);
            return;
        }
    } catch (const ErrorBD& e) {
        MostrarMensaje(e.mensaje(), tmError, bmOk);
        return;
    }
    if (MostrarMensaje(T(TextosEditor::kEliminar), tmConfirmacion, bmSi | bmNo) != mrSi) return;
    try {
        BorrarCuenta(*qryDatos, dm->datos, dm->transacion);
    } catch (const ErrorBD& e) {
        ActualizarBotones();
        if (e.esClaveAjena()) MostrarMensaje(T(TextosEditor::kNoEliminarM), tmInformacion, bmOk);
        else MostrarMensaje(T(TextosEditor::kErrorEliminar) + e.mensaje(), tmError, bmOk);
        return;
    }
    dsDatos->refrescar();
    ActualizarBotones();
}

namespace {
// The rows as the grid shows them, in its order.
std::shared_ptr<TablaInforme> FilasCuentas(DatasetEditable& ds) {
    // Built from the rows loaded in the list; a closed list gives a table with headers only.
    auto t = std::make_shared<TablaInforme>(QStringList{"CUENTA", "DESCRIPCION"});
    t->setTitulo(0, "Cuenta");
    t->setTitulo(1, "Descripcion");
    for (int i = 0; ds.activo() && i < ds.numFilas(); ++i)
        t->agregar({ds.valor(i, "CUENTA"), ds.valor(i, "DESCRIPCION")});
    return t;
}
}

void TfrmCuentaConta::Imprimir() {
    TfrmImprimir frmImprimir;
    frmImprimir.Publicar("fsCuentas", FilasCuentas(*qryDatos));
    frmImprimir.Mostrar(kPlantilla, this);
}

bool TfrmCuentaConta::ExportarListado(const QString& fichero) {
    TfrmImprimir frmImprimir;
    frmImprimir.Publicar("fsCuentas", FilasCuentas(*qryDatos));
    return frmImprimir.ExportarPDF(kPlantilla, fichero);
}

namespace {
QString Elegir(bool selector) {
    // Heap window, deleted by hand on every path; if opening fails, the caller gets an empty
    // number.
    auto* w = new TfrmCuentaConta;
    if (!Proteger([&] { w->AbrirDatos(); })) {
        delete w;
        return {};
    }
    if (selector) w->ComoSelector();
    w->Ejecutar();
    // Read after the modal run but before the delete; empty when no row is current.
    const QString cuenta = w->qryDatos->fila() >= 0 ? w->qryDatos->valor("CUENTA").toString() : QString();
    delete w;
    return cuenta;
}
}

// Maintenance: the chosen account is discarded.
void AbrirCuentasContables() { Elegir(false); }

void BuscarCuentaContable(QString& cuenta) { cuenta = Elegir(true); }

void ElegirCuentaContable(QString& cuenta) { cuenta = Elegir(true); }
