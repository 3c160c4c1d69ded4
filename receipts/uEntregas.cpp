/*
 * Maintains a community's payments on account in a list-and-detail window built on TfrmHijoM and
 * its editable dataset. AbrirComunidad binds the community, loads the owner combo and the bank
 * account texts, then opens the rows. Each row move refreshes the combos and the grid of receipts
 * the payment was applied to. The base form's hooks fill defaults and check rows through
 * ReglasCobros. They also assign a code and starting balance on insert, and recalculate the bank
 * account's balances after saving or deleting. mostrando_ marks combo filling done by code, so the
 * user-activated slots do not write back into the row.
 */
#include "uEntregas.h"
#include "CampoFecha.h"
#include "DatasetEditable.h"
#include "ErrorBD.h"
#include "ErrorInforme.h"
#include "ExportarInforme.h"
#include "FormatoRegion.h"
#include "ModeloConsulta.h"
#include "Permisos.h"
#include "RejillaDataset.h"
#include "ReglasCobros.h"
#include "ReglasPresupuestos.h"
#include "moduloDatos.h"
#include "uBuscaComu.h"
#include "uBuscaContri.h"
#include "uEntregasAutomaticas.h"
#include "uimprimir.h"
#include "umensajes.h"
#include "utildb.h"
#include "utiles.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }

// Only the community's payments with a balance left, or with at least one detail row pointing at
// an existing receipt, are listed. Ordering by owner name keeps each owner's rows together, which
// SumasPorPropietario needs.
constexpr const char* kLista =
    "SELECT E.CODIGO, E.CODCOMUNIDAD, E.CODPROPIETARIO, E.CODINMUEBLE, E.FECHAENTREGA, E.IMPORTEENTREGA, E.SALDO, "
    "E.CUENTACONTA, E.CONTABILIZAR, E.COMENTARIO, E.CODCUENTACOBRO, E.DESACTIVADA, C.APEYNOM AS NOMBREPROPIETARIO "
    "FROM COMPENSACIONES E LEFT JOIN CLIENTES C ON C.CODIGO = E.CODPROPIETARIO WHERE E.CODCOMUNIDAD = :COM AND "
    "(E.SALDO > 0 OR EXISTS (SELECT 1 FROM COMPENSACIONES_DETALLE D JOIN VOLUNTA V ON V.CODRECAUDACION = "
    "D.CODRECAUDACION WHERE D.CODCOMPENSACION = E.CODIGO)) ORDER BY C.APEYNOM, E.FECHAENTREGA, E.CODIGO";
constexpr const char* kInsert =
    "INSERT INTO COMPENSACIONES (CODIGO, CODCOMUNIDAD, CODPROPIETARIO, CODINMUEBLE, FECHAENTREGA, IMPORTEENTREGA, "
    "SALDO, CUENTACONTA, CONTABILIZAR, COMENTARIO, CODCUENTACOBRO, DESACTIVADA) VALUES (:CODIGO, :CODCOMUNIDAD, "
    ":CODPROPIETARIO, :CODINMUEBLE, :FECHAENTREGA, :IMPORTEENTREGA, :SALDO, :CUENTACONTA, :CONTABILIZAR, "
    ":COMENTARIO, :CODCUENTACOBRO, :DESACTIVADA)";
// The amount and the balance of a recorded payment on account are the database's.
constexpr const char* kModify =
    "UPDATE COMPENSACIONES SET CODCOMUNIDAD = :CODCOMUNIDAD, CODPROPIETARIO = :CODPROPIETARIO, CODINMUEBLE = "
    ":CODINMUEBLE, FECHAENTREGA = :FECHAENTREGA, CUENTACONTA = :CUENTACONTA, CONTABILIZAR = :CONTABILIZAR, "
    "COMENTARIO = :COMENTARIO, CODCUENTACOBRO = :CODCUENTACOBRO, DESACTIVADA = :DESACTIVADA WHERE CODIGO = "
    ":OLD_CODIGO";
constexpr const char* kDelete = "DELETE FROM COMPENSACIONES WHERE CODIGO = :OLD_CODIGO";
// The receipts a payment on account was applied to, with the amount applied to each, oldest issue
// first.
constexpr const char* kDetalle =
    "SELECT V.REFRECIBO, V.FECHAEMISION, V.DEPARTAMENTO, V.EUROIMPORTE, D.IMPORTECOMPENSADO, V.AEUROIMPORTE "
    "FROM COMPENSACIONES_DETALLE D JOIN VOLUNTA V ON V.CODRECAUDACION = D.CODRECAUDACION "
    "WHERE D.CODCOMPENSACION = :E ORDER BY V.FECHAEMISION";
constexpr const char* kTituloExportacion = "Entregas a cuenta";

bool EnEspana() { return RegionEmpresa.Pais == T("España"); }

// Deactivated payments on account in red on light blue.
class DelegadoDesactivadas : public QStyledItemDelegate {
public:
    DelegadoDesactivadas(DatasetEditable& ds, QObject* parent) : QStyledItemDelegate(parent), ds_(ds) {}

protected:
    void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override {
        QStyledItemDelegate::initStyleOption(o, i);
        // A closed dataset, or a row beyond its rows, keeps the default style.
        if (!ds_.activo() || i.row() >= ds_.numFilas()) return;
        if (ds_.valor(i.row(), "DESACTIVADA").toString() != "S") return;
        o->backgroundBrush = QColor(217, 234, 247);
        o->palette.setColor(QPalette::Text, Qt::red);
        o->palette.setColor(QPalette::HighlightedText, Qt::red);
    }

private:
    DatasetEditable& ds_;
};

// Runs ACTUALIZA_CUENTAS for one bank account and commits while keeping the transaction open.
void Recalcular(int cuenta) {
    auto p = dm->NuevoProcedimiento("ACTUALIZA_CUENTAS");
    p->bind("CODCUENTACLIENTE", cuenta);
    p->ejecutar();
    dm->CommitRetaining();
}
}  // namespace

TfrmEntregas::TfrmEntregas(QWidget* parent) : TfrmHijoM(parent) {
    setObjectName("frmEntregas");
    qryDatos->setSelectSql(kLista);
    qryDatos->setInsertSql(kInsert);
    qryDatos->setModifySql(kModify);
    qryDatos->setDeleteSql(kDelete);
    qryDatos->setCampoClave("CODIGO");
    qryDetalle = new ModeloConsulta(dm->datos, dm->transacion, this);
    qryDetalle->setSql(kDetalle);

    bBuscar->setVisible(true);
    bCambiarComunidad = new QAction("Cambiar comunidad", this);
    bCambiarComunidad->setObjectName("bCambiarComunidad");
    bCambiarComunidad->setToolTip("Cambiar de comunidad");
    menuBar1->insertAction(bBuscar, bCambiarComunidad);
    auto* menuImprimir = new QMenu(this);
    bImprimirEntrega = menuImprimir->addAction("Imprimir la Entrega a cuenta");
    bExportarExcel = menuImprimir->addAction("Exportar los datos a Microsoft(r) Excel");
    // The print button only opens the popup menu; printing and export run from its two actions.
    connect(bimprimir, &QAction::triggered, this, [this, menuImprimir] {
        menuImprimir->popup(QCursor::pos());
    });

    auto* l = new QVBoxLayout(Panel3);
    PageControl1 = new QTabWidget(Panel3);
    PageControl1->setObjectName("PageControl1");
    l->addWidget(PageControl1, 1);

    // Page "Datos".
    tsDatos = new QWidget;
    auto* v = new QVBoxLayout(tsDatos);
    auto* f = new QFormLayout;
    cmbPropietario = new QComboBox(tsDatos);
    cmbPropietario->setObjectName("cmbPropietario");
    cmbPropiedad = new QComboBox(tsDatos);
    cmbPropiedad->setObjectName("cmbPropiedad");
    // These helpers bind each widget to its dataset field and return it, so edits go straight into
    // the current row.
    edtFecha = dsDatos->fecha(new CampoFecha(tsDatos), "FECHAENTREGA");
    edtFecha->setObjectName("edtFecha");
    edtImporte = dsDatos->dinero(new QLineEdit(tsDatos), "IMPORTEENTREGA");
    edtImporte->setObjectName("edtImporte");
    edtCuenta = dsDatos->texto(new QLineEdit(tsDatos), "CUENTACONTA");
    edtCuenta->setObjectName("edtCuenta");
    edtCuenta->setMaxLength(7);
    btnCuenta = new QPushButton("...", tsDatos);
    edtComentario = dsDatos->texto(new QLineEdit(tsDatos), "COMENTARIO", EnlaceCampos::Caso::Mayusculas);
    edtComentario->setObjectName("edtComentario");
    edtComentario->setMaxLength(40);
    chkDesactivar = dsDatos->casilla(new QCheckBox(tsDatos), "DESACTIVADA");
    chkDesactivar->setObjectName("chkDesactivar");
    edtCuentaBancaria = new QLineEdit(tsDatos);
    edtCuentaBancaria->setObjectName("edtCuentaBancaria");
    edtCuentaBancaria->setReadOnly(true);
    btnCuentaBancaria = new QPushButton("...", tsDatos);
    btnCuentaBancaria->setObjectName("btnCuentaBancaria");
    lblSaldo = new QLabel(tsDatos);
    lblSaldo->setObjectName("lblSaldo");
    setControlCampo("CODPROPIETARIO", cmbPropietario);
    setControlCampo("CODINMUEBLE", cmbPropiedad);
    setControlCampo("CODCUENTACOBRO", btnCuentaBancaria);
    f->addRow("Propietario", cmbPropietario);
    f->addRow("Propiedad", cmbPropiedad);
    f->addRow("Fecha", edtFecha);
    f->addRow("Importe", edtImporte);
    auto* filaCuenta = new QHBoxLayout;
    filaCuenta->addWidget(edtCuenta);
    filaCuenta->addWidget(btnCuenta);
    f->addRow("Cuenta contable", filaCuenta);
    f->addRow("Comentario", edtComentario);
    f->addRow("Desactivar ", chkDesactivar);
    lblBanco = new QLabel("Cuenta Bancaria de Ingreso", tsDatos);
    auto* filaBanco = new QHBoxLayout;
    filaBanco->addWidget(edtCuentaBancaria);
    filaBanco->addWidget(btnCuentaBancaria);
    f->addRow(lblBanco, filaBanco);
    f->addRow(lblSaldo);
    v->addLayout(f);
    rejillaDetalle = new QTableView(tsDatos);
    rejillaDetalle->setObjectName("rejillaDetalle");
    rejillaDetalle->setModel(qryDetalle);
    rejillaDetalle->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->addWidget(rejillaDetalle, 1);
    PageControl1->addTab(tsDatos, "Datos");

    // Page "Listado de Entregas a Cuenta".
    tsLista = new QWidget;
    auto* vl = new QVBoxLayout(tsLista);
    gridLista = new RejillaDataset(*qryDatos, tsLista);
    gridLista->setObjectName("gridLista");
    gridLista->agregarColumna("NOMBREPROPIETARIO", "Propietario", ModeloDataset::Tipo::Texto);
    gridLista->agregarColumna("FECHAENTREGA", "Fecha Entrega", ModeloDataset::Tipo::Fecha);
    gridLista->agregarColumna("IMPORTEENTREGA", "Importe Entrega", ModeloDataset::Tipo::Dinero);
    gridLista->agregarColumna("COMENTARIO", "Comentario", ModeloDataset::Tipo::Texto);
    gridLista->agregarColumna("SALDO", "Saldo", ModeloDataset::Tipo::Dinero);
    gridLista->agregarColumna("DESACTIVADA", "Desactivada", ModeloDataset::Tipo::SiNo);
    // Adds totals of balance and amount under the list.
    gridLista->sumar("SALDO", "Saldo");
    gridLista->sumar("IMPORTEENTREGA", "Importe Entrega");
    // The comment is exported, not shown.
    gridLista->vista->setColumnHidden(gridLista->modelo->columnaDe("COMENTARIO"), true);
    gridLista->vista->setItemDelegate(new DelegadoDesactivadas(*qryDatos, gridLista->vista));
    vl->addWidget(gridLista, 1);
    lbGrupos = new QLabel(tsLista);
    lbGrupos->setObjectName("lbGrupos");
    vl->addWidget(lbGrupos);
    PageControl1->addTab(tsLista, "Listado de Entregas a Cuenta");

    // The receiving bank account is shown only in Spain; when it is hidden, ErroresEntrega tells
    // the rules so.
    if (!EnEspana()) {
        lblBanco->hide();
        edtCuentaBancaria->hide();
        btnCuentaBancaria->hide();
    }
    EnlazarCuentaContable(edtCuenta, btnCuenta);
    // Choosing the ledger account with the picker is a change of the row.
    connect(btnCuenta, &QPushButton::clicked, this, [this] {
        // The texts are compared trimmed, so only a different account is written, and only when
        // there is a current row.
        if (qryDatos->activo() && qryDatos->fila() >= 0 &&
            qryDatos->valor("CUENTACONTA").toString().trimmed() != edtCuenta->text().trimmed())
            qryDatos->setValor("CUENTACONTA", edtCuenta->text().trimmed());
    });
    edtImporte->installEventFilter(this);
    cmbPropietario->installEventFilter(this);

    // The three pickers are held as callables; Buscar, CambiarComunidad and ElegirCuentaBancaria
    // check them before use and stop when they are empty or cancelled.
    elegirComunidad = [](QString& campo) {
        bool ok = false;
        BuscarComunidad(campo, ok);
        return ok;
    };
    elegirPropietario = [](QString& campo, int comunidad) {
        bool ok = false;
        TfrmBuscaContri::DameCampo(campo, comunidad, ok);
        return ok;
    };
    elegirCuentaBancaria = [](int comunidad) {
        // Without a DameCuenta entry, a default CuentaElegida is returned, and its fields are
        // checked by ElegirCuentaBancaria before use.
        return Entradas::DameCuenta.disponible() ? Entradas::DameCuenta(comunidad) : Entradas::CuentaElegida{};
    };

    connect(cmbPropietario, &QComboBox::activated, this, [this] {
        if (mostrando_ || !qryDatos->activo()) return;
        const int p = cmbPropietario->currentData().toInt();
        // The blank first item has code 0, which stores a null owner and name. Changing the owner
        // always clears the property; when the new owner has exactly one property, it is chosen at
        // once.
        qryDatos->setValor("CODPROPIETARIO", p ? QVariant(p) : QVariant());
        qryDatos->setValor("NOMBREPROPIETARIO", p ? cmbPropietario->currentText() : QVariant());
        qryDatos->setValor("CODINMUEBLE", QVariant());
        CargarPropiedades(p);
        if (cmbPropiedad->count() == 1) {
            cmbPropiedad->setCurrentIndex(0);
            qryDatos->setValor("CODINMUEBLE", cmbPropiedad->currentData());
        }
    });
    connect(cmbPropiedad, &QComboBox::activated, this, [this] {
        if (mostrando_ || !qryDatos->activo()) return;
        qryDatos->setValor("CODINMUEBLE", cmbPropiedad->currentData());
    });
    connect(btnCuentaBancaria, &QPushButton::clicked, this, &TfrmEntregas::ElegirCuentaBancaria);
    connect(bBuscar, &QAction::triggered, this, &TfrmEntregas::Buscar);
    connect(bCambiarComunidad, &QAction::triggered, this, &TfrmEntregas::CambiarComunidad);
    connect(bImprimirEntrega, &QAction::triggered, this, &TfrmEntregas::Imprimir);
    connect(bExportarExcel, &QAction::triggered, this, [this] { ExportarExcel(); });
    connect(gridLista, &RejillaDataset::dobleClic, this, [this] { PageControl1->setCurrentWidget(tsDatos); });
    connect(qryDatos, &DatasetEditable::filaCambiada, this, &TfrmEntregas::FilaMovida);
    connect(qryDatos, &DatasetEditable::estadoCambiado, this, &TfrmEntregas::Estado);
    connect(qryDatos, &DatasetEditable::datosCambiados, this, [this] {
        MostrarCombos();
        Estado();
    });
    // The pages are switched only while the list is not being edited.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int i) {
        // The reverting setCurrentWidget emits currentChanged again with the data page, which
        // passes this check.
        if (EnEdicion() && PageControl1->widget(i) != tsDatos) PageControl1->setCurrentWidget(tsDatos);
    });
}

void TfrmEntregas::AbrirComunidad(int comunidad) {
    comunidadseleccionada = comunidad;
    // The dataset is closed before rebinding, and owners and accounts are loaded before opening,
    // because opening moves to a row and MostrarCombos looks codes up in both.
    qryDatos->close();
    qryDatos->bind("COM", comunidad);
    CargarPropietarios();
    CargarCuentasBancarias();
    AbrirDatos();
    setWindowTitle("Entregas a cuenta " + DameNombreComunidad(comunidad));
    // With rows present, the amount is read-only and the date disabled; on an empty list both
    // start editable. bInsertClick unlocks them for a new row, and DespuesDeGrabar locks them
    // again.
    edtImporte->setReadOnly(!qryDatos->vacio());
    edtFecha->setEnabled(qryDatos->vacio());
    FilaMovida();
}

int TfrmEntregas::Actual() const {
    // Gives 0 when no dataset is open or no row is current.
    return qryDatos->activo() && qryDatos->fila() >= 0 ? qryDatos->valor("CODIGO").toInt() : 0;
}

void TfrmEntregas::CargarPropietarios() {
    mostrando_ = true;
    cmbPropietario->clear();
    // Item 0 is blank with code 0, so rows without an owner have an entry to show.
    cmbPropietario->addItem(QString(), 0);
    auto q = dm->NuevaConsulta("SELECT CODIGO, APEYNOM FROM CLIENTES WHERE CODCOMUNIDAD = :C ORDER BY APEYNOM");
    q->bind("C", comunidadseleccionada);
    q->open();
    while (q->next()) cmbPropietario->addItem(q->campo(1).asString().trimmed(), q->campo(0).asInt());
    mostrando_ = false;
}

void TfrmEntregas::CargarCuentasBancarias() {
    cuentas_.clear();
    auto k = dm->NuevaConsulta("SELECT CODIGO, IBAN, BANCO, SUCURSAL, CUENTA1, CUENTA2, CUENTA3 FROM "
                               "COMUN_CUENTASCLIENTE WHERE CODCOMUNIDAD = :C ORDER BY CODIGO");
    k->bind("C", comunidadseleccionada);
    k->open();
    while (k->next()) {
        QStringList p;
        for (int i = 1; i <= 6; ++i) p << k->campo(i).asString().trimmed();
        // Each account's text is its six parts joined by spaces, keyed by code for MostrarCombos.
        cuentas_.insert(k->campo(0).asInt(), p.join(' '));
    }
}

void TfrmEntregas::CargarPropiedades(int propietario) {
    // The previous flag is restored rather than cleared, since MostrarCombos calls this while the
    // flag is already set.
    const bool antes = mostrando_;
    mostrando_ = true;
    cmbPropiedad->clear();
    auto q = dm->NuevaConsulta("SELECT CODIGO, DEPARTAMENTO FROM INMUEBLES WHERE CODCLIENTE = :P ORDER BY DEPARTAMENTO");
    q->bind("P", propietario);
    q->open();
    while (q->next()) cmbPropiedad->addItem(q->campo(1).asString().trimmed(), q->campo(0).asInt());
    mostrando_ = antes;
}

void TfrmEntregas::MostrarCombos() {
    mostrando_ = true;
    const bool fila = qryDatos->activo() && qryDatos->fila() >= 0;
    const int p = fila ? qryDatos->valor("CODPROPIETARIO").toInt() : 0;
    // findData gives -1 for an owner not in the list, which std::max turns into the blank item 0.
    cmbPropietario->setCurrentIndex(std::max(0, cmbPropietario->findData(p)));
    // The properties are reloaded only when the list is empty or was loaded for another owner,
    // which the dynamic property "propietario" records.
    if (cmbPropiedad->count() == 0 || cmbPropiedad->property("propietario").toInt() != p) {
        CargarPropiedades(p);
        cmbPropiedad->setProperty("propietario", p);
    }
    // A property code not in the list, or no current row, selects nothing (-1).
    cmbPropiedad->setCurrentIndex(fila ? cmbPropiedad->findData(qryDatos->valor("CODINMUEBLE").toInt()) : -1);
    edtCuentaBancaria->setText(fila ? cuentas_.value(qryDatos->valor("CODCUENTACOBRO").toInt()) : QString());
    lblSaldo->setText("Saldo " + (fila ? FormatoRegion::importe(qryDatos->valor("SALDO").value<Money>()) : QString()) +
                      " " + RegionEmpresa.Moneda);
    mostrando_ = false;
}

void TfrmEntregas::FilaMovida() {
    MostrarCombos();
    // The detail is bound to the current code, which is 0 with no row; fetchAll loads every detail
    // row at once.
    qryDetalle->bind("E", Actual());
    qryDetalle->abrir();
    qryDetalle->fetchAll();
    for (auto [c, t] : std::initializer_list<std::pair<const char*, const char*>>{
             {"REFRECIBO", "Referencia"}, {"FECHAEMISION", "Fecha Emisión"}, {"DEPARTAMENTO", "Propiedad"},
             {"EUROIMPORTE", "Importe Recibo"}, {"IMPORTECOMPENSADO", "Compensado"}, {"AEUROIMPORTE", "Pagado"}})
        qryDetalle->setTitulo(c, T(t));
    Estado();
}

QVector<TfrmEntregas::SumaGrupo> TfrmEntregas::SumasPorPropietario() const {
    QVector<SumaGrupo> r;
    if (!qryDatos->activo()) return r;
    for (int f = 0; f < qryDatos->numFilas(); ++f) {
        const QString p = qryDatos->valor(f, "NOMBREPROPIETARIO").toString().trimmed();
        // Consecutive rows with the same trimmed name make one group: names A, A, B give two
        // groups. One owner's rows would split if they were not adjacent, so this relies on
        // kLista's ORDER BY.
        if (r.isEmpty() || r.last().propietario != p) r.push_back({p, Money(), Money()});
        r.last().importe += qryDatos->valor(f, "IMPORTEENTREGA").value<Money>();
        r.last().saldo += qryDatos->valor(f, "SALDO").value<Money>();
    }
    return r;
}

void TfrmEntregas::Estado() {
    const bool editando = EnEdicion();
    const bool insertando = qryDatos->estado() == DatasetEditable::Estado::Insertando;
    // An applied payment on account keeps its owner.
    cmbPropietario->setEnabled(insertando || (qryDetalle->rowCount() == 0 && qryDatos->fila() >= 0));
    // The list tab is disabled while editing, alongside the tab-switch guard in the constructor.
    PageControl1->setTabEnabled(PageControl1->indexOf(tsLista), !editando);
    bCambiarComunidad->setEnabled(bsalir->isEnabled());
    QStringList g;
    for (const auto& s : SumasPorPropietario())
        g << QString("%1: Importe Entrega %2  Saldo %3")
                 .arg(s.propietario, FormatoRegion::importe(s.importe), FormatoRegion::importe(s.saldo));
    lbGrupos->setText(g.join('\n'));
}

void TfrmEntregas::NuevaFila(DatasetEditable& ds) {
    ds.setValor("CODCOMUNIDAD", comunidadseleccionada);
    ds.setValor("FECHAENTREGA", QDate::currentDate());
    // The community's collecting account is the default when its code is above 0; otherwise the
    // field is null.
    const int cobro = DameCuentaCobroComunidad(comunidadseleccionada);
    ds.setValor("CODCUENTACOBRO", cobro > 0 ? QVariant(cobro) : QVariant());
    ds.setValor("CONTABILIZAR", "N");
    ds.setValor("DESACTIVADA", "N");
}

void TfrmEntregas::bInsertClick() {
    // The data page is shown, and the amount and date unlocked, before the base insert starts the
    // new row.
    PageControl1->setCurrentWidget(tsDatos);
    edtImporte->setReadOnly(false);
    edtFecha->setEnabled(true);
    TfrmHijoM::bInsertClick();
}

void TfrmEntregas::DespuesDeInsertar() {
    MostrarCombos();
    cmbPropietario->setEnabled(true);
    cmbPropietario->setFocus();
}

void TfrmEntregas::DespuesDeCancelar() {
    edtImporte->setReadOnly(!qryDatos->vacio());
    edtFecha->setEnabled(qryDatos->vacio());
    FilaMovida();
}

QVector<ErrorCampo> TfrmEntregas::Comprobar() { return ErroresEntrega(true); }

QVector<ErrorCampo> TfrmEntregas::ErroresEntrega(bool conCuentaBancaria) {
    // The data page is shown so the field named in an error is visible.
    PageControl1->setCurrentWidget(tsDatos);
    DatosEntrega d;
    const QDate fecha = qryDatos->valor("FECHAENTREGA").toDate();
    d.fechaTexto = fecha.isValid() ? FormatoRegion::fecha(fecha) : QString();
    d.propietario = qryDatos->valor("CODPROPIETARIO").toInt();
    d.propiedad = qryDatos->valor("CODINMUEBLE").toInt();
    d.comentario = qryDatos->valor("COMENTARIO").toString();
    const QVariant importe = qryDatos->valor("IMPORTEENTREGA");
    // A null amount is flagged apart from its value, so the rules can tell an empty amount from
    // zero.
    d.importeVacio = importe.isNull();
    d.importe = importe.value<Money>();
    d.cuentaContable = qryDatos->valor("CUENTACONTA").toString();
    d.nueva = qryDatos->estado() == DatasetEditable::Estado::Insertando;
    d.comunidad = comunidadseleccionada;
    // Tells the rules whether the bank account is on screen, which happens only in Spain.
    d.cuentaBancariaVisible = !edtCuentaBancaria->isHidden();
    d.cuentaBancaria = qryDatos->valor("CODCUENTACOBRO").toInt();
    try {
        ValidarEntrega(d);
        // The bank account is checked only on request: Comprobar asks for it, while
        // ElegirCuentaBancaria does not, since the account is about to be chosen.
        if (conCuentaBancaria) ValidarCuentaBancariaEntrega(d);
    } catch (const ErrorCobro& e) {
        // Each focus code maps to the field it blames; Ninguno maps to the bank account, and a
        // code missing from the map gives an empty field name.
        static const QMap<FocoCobro, QString> campos{
            {FocoCobro::Fecha, "FECHAENTREGA"},     {FocoCobro::Cliente, "CODPROPIETARIO"},
            {FocoCobro::Propiedad, "CODINMUEBLE"},  {FocoCobro::Comentario, "COMENTARIO"},
            {FocoCobro::Importe, "IMPORTEENTREGA"}, {FocoCobro::Cuenta, "CUENTACONTA"},
            {FocoCobro::Ninguno, "CODCUENTACOBRO"}};
        // At most one error is returned, the one the rules threw.
        return {ErrorCampo{campos.value(e.foco()), e.texto(), e.tipo()}};
    }
    return {};
}

void TfrmEntregas::AntesDeGrabar() {
    // A whole day, the texts as kept.
    const QDate fecha = qryDatos->valor("FECHAENTREGA").toDate();
    // Storing the value back as a QDate drops any time of day.
    qryDatos->setValor("FECHAENTREGA", fecha);
    qryDatos->setValor("CUENTACONTA", qryDatos->valor("CUENTACONTA").toString().trimmed());
    qryDatos->setValor("COMENTARIO", qryDatos->valor("COMENTARIO").toString().trimmed().left(40));
    if (qryDatos->estado() == DatasetEditable::Estado::Insertando) {
        // The new code comes from the GEN_COMPENSACIONES_ID sequence, read in its own query before
        // posting; a new payment's balance starts equal to its amount.
        auto q = dm->NuevaConsulta("SELECT NEXT VALUE FOR GEN_COMPENSACIONES_ID FROM RDB$DATABASE");
        q->abrirPrimera();
        qryDatos->setValor("CODIGO", q->campo(0).asInt());
        qryDatos->setValor("SALDO", qryDatos->valor("IMPORTEENTREGA"));
    }
    // The account is remembered here because DespuesDeGrabar needs it after the row is posted and
    // refreshed.
    cuentaAntesDeGrabar_ = qryDatos->valor("CODCUENTACOBRO").toInt();
}

void TfrmEntregas::DespuesDeGrabar() {
    const int codigo = Actual();
    try {
        // The bank account's balance counts the payment on account.
        if (cuentaAntesDeGrabar_ > 0) Recalcular(cuentaAntesDeGrabar_);
        // The refresh reloads values kept by the database, such as the balance, and localizar
        // returns to the saved row by code, since the refresh can change positions.
        qryDatos->refresh();
        qryDatos->localizar("CODIGO", codigo);
    } catch (const ErrorBD& e) {
        MostrarMensaje(e.mensaje(), tmError, bmOk);
    }
    // The amount and date of a saved payment are locked.
    edtImporte->setReadOnly(true);
    edtFecha->setEnabled(false);
    FilaMovida();
}

void TfrmEntregas::bDeleteClick() {
    const int codigo = Actual();
    // Nothing happens without a saved current row, while editing, or without the EliminarPagos
    // permission.
    if (codigo <= 0 || EnEdicion()) return;
    if (!ComprobarPermiso(Permiso::EliminarPagos)) return;
    try {
        // A refusal from the rules arrives as an ErrorCobro, and nothing is deleted then.
        ComprobarBorrarEntrega(codigo, comunidadseleccionada);
    } catch (const ErrorCobro& e) {
        MostrarMensaje(e.texto(), e.tipo(), bmOk);
        return;
    } catch (const ErrorBD& e) {
        MostrarMensaje(e.mensaje(), tmError, bmOk);
        return;
    }
    // The bank account is read before the base deletion removes the row.
    const int cuenta = qryDatos->valor("CODCUENTACOBRO").toInt();
    TfrmHijoM::bDeleteClick();
    // If the code can still be found, the deletion did not happen, so no recalculation runs.
    if (qryDatos->localizar("CODIGO", codigo)) return;   // not deleted
    try {
        if (cuenta > 0) Recalcular(cuenta);
    } catch (const ErrorBD& e) {
        MostrarMensaje(e.mensaje(), tmError, bmOk);
    }
    // When the list becomes empty, the amount becomes editable again.
    edtImporte->setReadOnly(!qryDatos->vacio());
    FilaMovida();
}

void TfrmEntregas::Buscar() {
    if (EnEdicion() || !qryDatos->activo()) return;
    QString campo = "CODIGO";
    // "CODIGO" names the field asked of the owner picker; the chosen owner's code comes back in
    // campo, and that owner's first row becomes current.
    if (!elegirPropietario || !elegirPropietario(campo, comunidadseleccionada)) return;
    qryDatos->localizar("CODPROPIETARIO", campo.toInt());
}

void TfrmEntregas::CambiarComunidad() {
    // Refused while the action is disabled, which Estado ties to the exit button, or while
    // editing; the chosen community's code comes back in campo.
    if (!bCambiarComunidad->isEnabled() || EnEdicion()) return;
    QString campo = "CODIGO";
    if (!elegirComunidad || !elegirComunidad(campo)) return;
    try {
        AbrirComunidad(campo.toInt());
    } catch (const ErrorBD& e) {
        MostrarMensaje(e.mensaje(), tmError, bmOk);
    }
}

void TfrmEntregas::ElegirCuentaBancaria() {
    if (EnEdicion()) {
        // The row is kept first, when it passes its checks.
        const auto errores = ErroresEntrega(false);
        if (!errores.isEmpty()) {
            MostrarMensaje(errores.first().texto, errores.first().tipo, bmOk);
            EnfocarCampo(errores.first().campo);
            return;
        }
        // A new row gets its code and starting balance here before GrabarFila posts it, and the
        // account recalculation then follows as after any save.
        if (qryDatos->estado() == DatasetEditable::Estado::Insertando) AntesDeGrabar();
        if (!GrabarFila()) return;
        DespuesDeGrabar();
    }
    if (!qryDatos->activo()) return;
    if (qryDatos->vacio()) return;
    if (!elegirCuentaBancaria) return;
    const Entradas::CuentaElegida c = elegirCuentaBancaria(comunidadseleccionada);
    // A cancelled choice or a code of 0 or less leaves the row unchanged.
    if (!c.aceptado || c.codigo.toInt() <= 0) return;
    // The account texts are reloaded in case the picker added or changed an account; the code is
    // then written into the row and shown.
    CargarCuentasBancarias();
    qryDatos->setValor("CODCUENTACOBRO", c.codigo.toInt());
    MostrarCombos();
}

bool TfrmEntregas::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // In Spain a point typed in the amount is its decimal comma.
        if (o == edtImporte && EnEspana() && k->text() == "." && !edtImporte->isReadOnly()) {
            edtImporte->insert(",");
            return true;
        }
        // The owner list opens with a digit or a letter.
        if (o == cmbPropietario && !k->text().isEmpty() && k->text().at(0).isLetterOrNumber()) {
            cmbPropietario->showPopup();
            // Returning false lets the key also reach the combo after its list opens.
            return false;
        }
    }
    return TfrmHijoM::eventFilter(o, e);
}

void TfrmEntregas::PrepararImpresion(TfrmImprimir& imp) {
    // Each dataset is copied into a report table from its own query, apart from the window's
    // datasets.
    auto leer = [](const QString& sql, const char* param, const QVariant& v) {
        auto q = dm->NuevaConsulta(sql);
        q->bind(param, v);
        FuenteConsulta f(*q);
        return TablaInforme::copiar(f);
    };
    const bool fila = qryDatos->activo() && qryDatos->fila() >= 0;
    // The report gets every listed payment of the community, the community row, the current
    // owner's properties and the current bank account; with no current row, the last two use code
    // 0.
    imp.Publicar("fsDatos", leer(kLista, "COM", comunidadseleccionada));
    imp.Publicar("fscomunidad", leer("SELECT * FROM COMUNIDAD WHERE CODIGO = :C", "C", comunidadseleccionada));
    imp.Publicar("fsinmuebleentrega",
                 leer("SELECT CODIGO, DEPARTAMENTO FROM INMUEBLES WHERE CODCLIENTE = :C ORDER BY DEPARTAMENTO", "C",
                      fila ? qryDatos->valor("CODPROPIETARIO").toInt() : 0));
    imp.Publicar("fscuentaentrega", leer("SELECT * FROM COMUN_CUENTASCLIENTE WHERE CODIGO = :C", "C",
                                         fila ? qryDatos->valor("CODCUENTACOBRO").toInt() : 0));
}

void TfrmEntregas::Imprimir() {
    // With no rows, nothing is printed.
    if (!qryDatos->activo() || qryDatos->vacio()) return;
    TfrmImprimir imp;
    try {
        PrepararImpresion(imp);
    } catch (const ErrorBD& e) {
        MostrarMensaje(e.mensaje(), tmError, bmOk);
        return;
    }
    imp.Mostrar("\\informes\\EntregaCuenta.fr3", this);
}

QString TfrmEntregas::ExportarExcel() {
    if (!qryDatos->activo()) return {};
    // A failure to get a temporary file name is reported like an export error, and an empty path
    // is returned.
    const QString fichero = DameFicheroTemporal("xlsx");
    try {
        if (fichero.isEmpty()) throw ErrorInforme("No se ha podido crear el fichero temporal");
        // Every column of the grid's model, the hidden comment too.
        FuenteModelo f(*gridLista->modelo);
        ExportarDatos(f, FormatoRejilla::Xlsx, fichero, kTituloExportacion);
    } catch (const ErrorInforme& e) {
        MostrarMensaje(e.texto(), tmError, bmOk);
        return {};
    }
    // The path is returned even when no desktop application opens the file; only a message is
    // shown then.
    if (!AbrirFicheroEscritorio(fichero)) MostrarMensaje(T(Presupuestos::Textos::kSinExcel), tmInformacion, bmOk);
    return fichero;
}

void AbrirEntregasComunidad(const QString& comunidad) {
    // The window is created and opened modally, and the community is opened from the callback
    // passed to AbrirModal.
    auto* w = new TfrmEntregas;
    // The detail's query goes with the window.
    TfrmEditorRegistros::AbrirModal(w, [&] { w->AbrirComunidad(comunidad.toInt()); });
}
