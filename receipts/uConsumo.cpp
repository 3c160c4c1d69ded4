/*
 * Edits a community's consumptions, meaning meter readings. The master dataset qryDatos holds one
 * consumption per row. Two detail datasets are reopened for the current consumption whenever the
 * master row changes outside editing: qryLecturas holds the readings per property and qryTramos
 * holds the tariff tranches. Saving a reading or tranche posts it, applies it and then runs
 * CalcularLectura or CalcularConsumo. The last opened consumption (recalcular_) is recalculated
 * again when another consumption is selected, when the community changes and when the window
 * closes. Search, file-choice and listing steps go through std::function members set in the
 * constructor.
 */
#include "uConsumo.h"
#include "CampoFecha.h"
#include "ComunVentanas.h"
#include "DatasetEditable.h"
#include "ErrorBD.h"
#include "ModeloDataset.h"
#include "Permisos.h"
#include "defines.h"
#include "moduloDatos.h"
#include "uBuscaComu.h"
#include "uBuscaConsumo.h"
#include "uCuentaContable.h"
#include "ubuscainmueble.h"
#include "uimprimir.h"
#include "umensajes.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QDateEdit>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Consumos;

namespace {
// Converts the UTF-8 text constants to QString.
QString T(const char* s) { return QString::fromUtf8(s); }

// The readings grid: "Importe Tarifa" is typed only while the consumption has no tranches.
class ModeloLecturas : public ModeloDataset {
public:
    // `tramos_` refers to the form's tieneTramos_ flag, so flags() follows its current value
    // without a model reset.
    ModeloLecturas(DatasetEditable& ds, const bool& tramos, QObject* p) : ModeloDataset(ds, p), tramos_(tramos) {}
    Qt::ItemFlags flags(const QModelIndex& i) const override {
        Qt::ItemFlags f = ModeloDataset::flags(i);
        // While the flag is true, IMPORTE_TARIFA loses only its editable flag. Every other column
        // keeps the base flags.
        if (tramos_ && campoDe(i.column()) == "IMPORTE_TARIFA") f &= ~Qt::ItemIsEditable;
        return f;
    }

private:
    const bool& tramos_;
};

// A grid over a dataset that follows its current row both ways; `libre` says whether the
// grid's row may move (a row in edit is posted by `alSalir` first, which may refuse).
void SeguirFila(QTableView* g, ModeloDataset* m, DatasetEditable& ds, std::function<bool()> alSalir) {
    g->setModel(m);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->horizontalHeader()->setStretchLastSection(true);
    // `volver` puts the grid's current row back on the dataset's row and keeps the current column,
    // or column 0 when there is none. The selection model's signals are blocked so that this move
    // does not fire currentRowChanged and loop back into ds.irA.
    auto volver = [g, m, &ds] {
        // An inactive dataset gives -1, so the grid is left alone.
        const int f = ds.activo() ? ds.fila() : -1;
        if (f >= 0 && g->currentIndex().row() != f) {
            const QSignalBlocker b(g->selectionModel());
            g->setCurrentIndex(m->index(f, std::max(0, g->currentIndex().column())));
        }
    };
    // Both dataset navigation and a model reset after reopening resynchronise the grid.
    QObject::connect(&ds, &DatasetEditable::filaCambiada, g, volver);
    QObject::connect(m, &QAbstractItemModel::modelReset, g, volver);
    // Invalid indexes, an inactive dataset and the row already current are ignored. If `alSalir`
    // refuses, for example because a save fails, the grid snaps back to the dataset's row.
    // Otherwise the dataset moves, and the resulting filaCambiada finds the rows already equal.
    QObject::connect(g->selectionModel(), &QItemSelectionModel::currentRowChanged, g,
                     [&ds, alSalir, volver](const QModelIndex& i) {
                         if (!i.isValid() || !ds.activo() || i.row() == ds.fila()) return;
                         if (alSalir && !alSalir()) return volver();
                         ds.irA(i.row());
                     });
}

// Returns the action so a caller can keep it, as done for bAnadirLectura.
QAction* Boton(QToolBar* t, const QString& nombre, const QString& texto, std::function<void()> f) {
    QAction* a = t->addAction(texto);
    a->setObjectName(nombre);
    QObject::connect(a, &QAction::triggered, t, std::move(f));
    return a;
}
}  // namespace

TfrmConsumo::TfrmConsumo(QWidget* parent) : TfrmHijoMConsumos(parent) {
    setObjectName("frmConsumo");
    setWindowTitle(T(TextosConsumo::kTitulo));
    bBuscar->setText("Cambiar comunidad");
    bBuscar->setToolTip("Cambiar comunidad");
    resize(900, 640);

    qryDatos->setSelectSql(SqlConsumo::kSelect);
    qryDatos->setInsertSql(SqlConsumo::kInsert);
    qryDatos->setModifySql(SqlConsumo::kModify);
    qryDatos->setDeleteSql(SqlConsumo::kDelete);
    qryDatos->setCampoClave("CODIGO");

    // Both detail datasets use the same connection and transaction as the master, so
    // CommitRetaining on dm covers their changes too.
    qryLecturas = new DatasetEditable(dm->datos, dm->transacion, this);
    qryLecturas->setObjectName("qryLecturas");
    qryLecturas->setSelectSql(SqlConsumo::kLecturas);
    qryLecturas->setInsertSql(SqlConsumo::kLecturasInsert);
    qryLecturas->setModifySql(SqlConsumo::kLecturasModify);
    qryLecturas->setDeleteSql(SqlConsumo::kLecturasDelete);
    qryLecturas->setCampoClave("CODIGO");
    qryTramos = new DatasetEditable(dm->datos, dm->transacion, this);
    qryTramos->setObjectName("qryTramos");
    qryTramos->setSelectSql(SqlConsumo::kTramos);
    qryTramos->setInsertSql(SqlConsumo::kTramosInsert);
    qryTramos->setModifySql(SqlConsumo::kTramosModify);
    qryTramos->setDeleteSql(SqlConsumo::kTramosDelete);
    qryTramos->setCampoClave("CODIGO");
    // A new tranche takes its key from the first field of kTramoClave's first row and is linked to
    // the current consumption with ACUMULA "S". NuevoTramo only inserts when a saved consumption
    // exists, so CODCONSUMO is never 0 from there.
    qryTramos->alNuevaFila = [this](DatasetEditable& ds) {
        auto q = dm->NuevaConsulta(SqlConsumo::kTramoClave);
        q->abrirPrimera();
        ds.setValor("CODIGO", q->campo(0).asInt());
        ds.setValor("CODCONSUMO", consumoActual());
        ds.setValor("ACUMULA", "S");
    };

    PageControl1 = PaginasDatosYLista(Panel3, "Datos", tsDatos, "tsLista", "Listado de consumos", tsLista);

    auto* ld = new QVBoxLayout(tsDatos);
    auto* caja = new QGroupBox("Datos generales", tsDatos);
    auto* f = new QFormLayout(caja);
    edFecha = new CampoFecha(caja);
    edFecha->setObjectName("edFecha");
    edFecha->setCalendarPopup(true);
    dsDatos->fecha(edFecha, "FECHALECTURA");
    edCuenta = new QLineEdit(caja);
    edCuenta->setObjectName("edCuenta");
    // The field takes at most 7 characters. The event filter adds F2 search and character
    // filtering.
    edCuenta->setMaxLength(7);
    dsDatos->texto(edCuenta, "CUENTACONTABLE");
    edCuenta->installEventFilter(this);
    btnCuenta = new QPushButton("...", caja);
    btnCuenta->setObjectName("btnCuenta");
    auto* filaCuenta = new QHBoxLayout;
    filaCuenta->addWidget(edCuenta, 1);
    filaCuenta->addWidget(btnCuenta);
    edDescripcion = new QLineEdit(caja);
    edDescripcion->setObjectName("edDescripcion");
    edDescripcion->setMaxLength(45);
    dsDatos->texto(edDescripcion, "DESCRIPCION", EnlaceCampos::Caso::Mayusculas);
    edOperador = new QLineEdit(caja);
    edOperador->setObjectName("edOperador");
    edOperador->setMaxLength(45);
    dsDatos->texto(edOperador, "OPERADOR", EnlaceCampos::Caso::Mayusculas);
    cbActiva = new QCheckBox("Lectura Activa", caja);
    cbActiva->setObjectName("cbActiva");
    cbActiva->setToolTip(T(TextosConsumo::kPistaActiva));
    dsDatos->casilla(cbActiva, "ACTIVA");
    f->addRow("Fecha Lectura", edFecha);
    f->addRow("Cuenta Contable", filaCuenta);
    f->addRow(T("Descripción"), edDescripcion);
    f->addRow("Operador", edOperador);
    f->addRow(cbActiva);
    ld->addWidget(caja);

    PageControl2 = new QTabWidget(tsDatos);
    PageControl2->setObjectName("PageControl2");
    ld->addWidget(PageControl2, 1);
    tsLecturas = new QWidget;
    tsLecturas->setObjectName("tsLecturas");
    tsTarifas = new QWidget;
    tsTarifas->setObjectName("tsTarifas");
    PageControl2->addTab(tsLecturas, "Lecturas");
    PageControl2->addTab(tsTarifas, "Tarifas");

    // Readings.
    auto* ll = new QVBoxLayout(tsLecturas);
    ll->addWidget(new QLabel("Datos de la lectura", tsLecturas));
    navLecturas = new QToolBar(tsLecturas);
    navLecturas->setObjectName("navLecturas");
    // Each move first saves a pending reading. If the save fails, the dataset stays on the row
    // being edited.
    Boton(navLecturas, "bLecturaPrimera", "|<", [this] { if (!qryLecturas->cambiosPendientes() || GrabarLectura()) qryLecturas->primero(); });
    Boton(navLecturas, "bLecturaAnterior", "<", [this] { if (!qryLecturas->cambiosPendientes() || GrabarLectura()) qryLecturas->anterior(); });
    Boton(navLecturas, "bLecturaSiguiente", ">", [this] { if (!qryLecturas->cambiosPendientes() || GrabarLectura()) qryLecturas->siguiente(); });
    Boton(navLecturas, "bLecturaUltima", ">|", [this] { if (!qryLecturas->cambiosPendientes() || GrabarLectura()) qryLecturas->ultimo(); });
    Boton(navLecturas, "bLecturaBorrar", "-", [this] { BorrarLectura(); });
    Boton(navLecturas, "bLecturaGrabar", "Grabar", [this] { GrabarLectura(); });
    // Cancelar discards pending reading changes without saving.
    Boton(navLecturas, "bLecturaCancelar", "Cancelar", [this] { qryLecturas->cancelarCambios(); });
    bAnadirLectura = Boton(navLecturas, "bAnadirLectura", "+", [this] { AnadirLectura(); });
    ll->addWidget(navLecturas);
    gridLecturas = new QTableView(tsLecturas);
    gridLecturas->setObjectName("gridLecturas");
    // The readings model reads tieneTramos_ by reference, so ActualizarDetalles and the tranche
    // saves control whether IMPORTE_TARIFA can be edited.
    modeloLecturas_ = new ModeloLecturas(*qryLecturas, tieneTramos_, gridLecturas);
    modeloLecturas_->agregarColumna("DEPARTAMENTO", "Propiedad", ModeloDataset::Tipo::Texto, true);
    modeloLecturas_->agregarColumna("LECTURAANT", "Lectura Anterior", ModeloDataset::Tipo::Decimal);
    modeloLecturas_->agregarColumna("LECTURAACT", "Lectura Actual", ModeloDataset::Tipo::Decimal);
    modeloLecturas_->agregarColumna("CONSUMO", "Consumo", ModeloDataset::Tipo::Decimal, true);
    modeloLecturas_->agregarColumna("IMPORTE_TARIFA", "Importe Tarifa", ModeloDataset::Tipo::Dinero);
    modeloLecturas_->agregarColumna("IMPORTE", "Importe Manual", ModeloDataset::Tipo::Dinero);
    // Clicking another reading saves the current one first. A failed save keeps the grid on the
    // unsaved row.
    SeguirFila(gridLecturas, modeloLecturas_, *qryLecturas,
               [this] { return !qryLecturas->cambiosPendientes() || GrabarLectura(); });
    ll->addWidget(gridLecturas, 1);
    lbSumas = new QLabel(tsLecturas);
    lbSumas->setObjectName("lbSumas");
    ll->addWidget(lbSumas);
    ll->addWidget(new QLabel(T(TextosConsumo::kNotaActiva), tsLecturas));

    // Tariff.
    auto* lt = new QVBoxLayout(tsTarifas);
    auto* ft = new QFormLayout;
    edFijo = new QLineEdit(tsTarifas);
    edFijo->setObjectName("edFijo");
    dsDatos->dinero(edFijo, "IMPORTEFIJO");
    edMinimo = new QLineEdit(tsTarifas);
    edMinimo->setObjectName("edMinimo");
    dsDatos->dinero(edMinimo, "IMPORTEMINIMO");
    ft->addRow("Importe Fijo", edFijo);
    ft->addRow(T("Importe Mínimo"), edMinimo);
    lt->addLayout(ft);
    navTramos = new QToolBar(tsTarifas);
    navTramos->setObjectName("navTramos");
    Boton(navTramos, "bTramoNuevo", "+", [this] { NuevoTramo(); });
    Boton(navTramos, "bTramoBorrar", "-", [this] { BorrarTramo(); });
    // Editar does nothing without a current tranche row.
    Boton(navTramos, "bTramoEditar", "Editar", [this] { if (qryTramos->fila() >= 0) qryTramos->editar(); });
    Boton(navTramos, "bTramoGrabar", "Grabar", [this] { GrabarTramo(); });
    Boton(navTramos, "bTramoCancelar", "Cancelar", [this] { qryTramos->cancelarCambios(); });
    lt->addWidget(navTramos);
    gridTramos = new QTableView(tsTarifas);
    gridTramos->setObjectName("gridTramos");
    auto* mt = new ModeloDataset(*qryTramos, gridTramos);
    mt->agregarColumna("DESDE", "Desde", ModeloDataset::Tipo::Decimal);
    mt->agregarColumna("HASTA", "Hasta", ModeloDataset::Tipo::Decimal);
    mt->agregarColumna("EUROSUNIDAD", "Importe x Unidad", ModeloDataset::Tipo::Decimal);
    mt->agregarColumna("EUROSTRAMO", "Importe Tramo", ModeloDataset::Tipo::Dinero);
    mt->agregarColumna("ACUMULA", "Acumula", ModeloDataset::Tipo::SiNo);
    // Moving to another tranche saves the pending one first, with the same refusal rule as the
    // readings.
    SeguirFila(gridTramos, mt, *qryTramos, [this] { return !qryTramos->cambiosPendientes() || GrabarTramo(); });
    lt->addWidget(gridTramos, 1);

    // The list of consumptions.
    auto* lg = new QVBoxLayout(tsLista);
    gridLista = new QTableView(tsLista);
    gridLista->setObjectName("gridLista");
    gridLista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* ml = new ModeloDataset(*qryDatos, gridLista);
    ml->agregarColumna("FECHALECTURA", "Fecha Lectura", ModeloDataset::Tipo::Fecha, true);
    ml->agregarColumna("CUENTACONTABLE", "Cuenta Contable", ModeloDataset::Tipo::Texto, true);
    ml->agregarColumna("DESCRIPCION", T("Descripción"), ModeloDataset::Tipo::Texto, true);
    ml->agregarColumna("OPERADOR", "Operador", ModeloDataset::Tipo::Texto, true);
    ml->agregarColumna("ACTIVA", "Lectura activa", ModeloDataset::Tipo::SiNo, true);
    // The list's row may move only while the master is not being edited.
    SeguirFila(gridLista, ml, *qryDatos, [this] { return Libre(); });
    connect(gridLista, &QTableView::doubleClicked, this, [this] { PageControl1->setCurrentWidget(tsDatos); });
    lg->addWidget(gridLista);

    // Pages change only while the consumption is browsed.
    auto pagina = std::make_shared<int>(0);
    // During an edit the switch is undone with the tab widget's signals blocked, so restoring the
    // index does not re-enter this handler. Only an accepted switch updates `pagina`.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this, pagina](int i) {
        if (i == *pagina) return;
        if (!Libre()) {
            const QSignalBlocker b(PageControl1);
            PageControl1->setCurrentIndex(*pagina);
            return;
        }
        *pagina = i;
    });
    // Between readings and tariff: pending tranches are written and the readings re-read.
    connect(PageControl2, &QTabWidget::currentChanged, this, [this] {
        if (qryTramos->activo() && qryTramos->cambiosPendientes() && !GrabarTramo()) return;
        Proteger([this] {
            qryLecturas->close();
            if (consumoActual() > 0) {
                qryLecturas->bind("CODIGO", consumoActual());
                qryLecturas->open();
            }
        });
        ActualizarSumas();
    });

    // This runs only outside editing. The consumption opened before (recalcular_) is recalculated
    // when it differs from the new row. AbrirDetalles then moves recalcular_ to the new
    // consumption.
    connect(qryDatos, &DatasetEditable::filaCambiada, this, [this] {
        if (!EnEdicion()) {
            if (recalcular_ > 0 && recalcular_ != consumoActual()) RecalcularActual();
            AbrirDetalles();
        }
    });
    // Entering or leaving edit or insert re-enables or disables the detail grids and toolbars.
    connect(qryDatos, &DatasetEditable::estadoCambiado, this, &TfrmConsumo::ActualizarDetalles);
    // Any change to the readings refreshes the sums label.
    connect(qryLecturas, &DatasetEditable::datosCambiados, this, &TfrmConsumo::ActualizarSumas);
    connect(btnCuenta, &QPushButton::clicked, this, &TfrmConsumo::ElegirCuenta);
    connect(edCuenta, &QLineEdit::editingFinished, this, &TfrmConsumo::SalirCuenta);
    connect(bBuscar, &QAction::triggered, this, &TfrmConsumo::CambiarComunidad);
    // The detailed and single-property listings need a current reading. The undetailed one is
    // always offered, although Imprimir still returns when no consumption is saved.
    connect(bimprimir, &QAction::triggered, this, [this] {
        QMenu m(this);
        const bool lectura = qryLecturas->activo() && qryLecturas->fila() >= 0;
        m.addAction("Detallar las tarifas en el listado", this, [this] { Imprimir(Listado::Detallado); })
            ->setEnabled(lectura);
        m.addAction("Imprimir listado solo la propiedad seleccionada", this,
                    [this] { Imprimir(Listado::SoloPropiedad); })
            ->setEnabled(lectura);
        m.addAction("Sin detallar las tarifas en el listado", this, [this] { Imprimir(Listado::SinDetalle); });
        m.exec(QCursor::pos());
    });

    // Each chooser receives a field name in `c` and, when the user picks something, leaves the
    // chosen code there and returns true. For example, `campo` goes in as "CODIGO" and comes back
    // as the code text that callers convert with toInt.
    elegirConsumo = [this](QString& c) {
        bool si = false;
        BuscarConsumo(c, comunidad_, si);
        return si;
    };
    elegirInmueble = [this](QString& c) {
        bool si = false;
        BuscarInmueble(c, si, T(TextosConsumo::kLocalizaPropiedad), comunidad_);
        return si;
    };
    elegirComunidad = [](QString& c) {
        bool si = false;
        BuscarComunidad(c, si);
        return si;
    };
    // A cancelled dialog returns an empty name, which the callers treat as doing nothing.
    ficheroGuardar = [this] { return QFileDialog::getSaveFileName(this, QString(), QString(), "Fichero XML (*.xml)"); };
    ficheroAbrir = [this] { return QFileDialog::getOpenFileName(this, QString(), QString(), "xml (*.xml)"); };
}

// Returns 0 when there is no active dataset, no row, or a row being inserted whose CODIGO is not
// saved yet. Callers test for > 0 to mean a saved consumption.
int TfrmConsumo::consumoActual() const {
    if (!qryDatos->activo() || qryDatos->fila() < 0 || qryDatos->estado() == DatasetEditable::Estado::Insertando)
        return 0;
    return qryDatos->valor("CODIGO").toInt();
}

bool TfrmConsumo::Libre() const { return !EnEdicion(); }

// Rebinds the master to the community and reopens it. It then records the opened consumption's
// ACTIVA value, or empty when there is none, together with the code to recalculate later.
void TfrmConsumo::AbrirComunidad(int comunidad) {
    comunidad_ = comunidad;
    setWindowTitle(T(TextosConsumo::kTitulo) + NombreComunidadActual);
    qryDatos->close();
    qryDatos->bind("CODCOMUNIDAD", comunidad);
    AbrirDatos();
    AbrirDetalles();
    activaAntes_ = consumoActual() > 0 ? qryDatos->valor("ACTIVA").toString() : QString();
    recalcular_ = consumoActual();
}

// Both details are closed first, so they stay closed when no consumption is saved. recalcular_ and
// activaAntes_ change only for an existing consumption.
void TfrmConsumo::AbrirDetalles() {
    const int c = consumoActual();
    qryLecturas->close();
    qryTramos->close();
    if (c > 0) {
        qryLecturas->bind("CODIGO", c);
        qryLecturas->open();
        qryTramos->bind("CODIGO", c);
        qryTramos->open();
        recalcular_ = c;
        activaAntes_ = qryDatos->valor("ACTIVA").toString();
    }
    ActualizarDetalles();
    ActualizarSumas();
}

// tieneTramos_ is refreshed here for the readings model. The detail grids and toolbars are usable
// only while browsing a saved consumption.
void TfrmConsumo::ActualizarDetalles() {
    const bool existente = Libre() && consumoActual() > 0;
    tieneTramos_ = qryTramos->activo() && !qryTramos->vacio();
    gridTramos->setEnabled(existente);
    navTramos->setEnabled(existente);
    gridLecturas->setEnabled(existente);
    navLecturas->setEnabled(existente);
}

// Values that are not Money, such as nulls, count as zero. For example, two readings with CONSUMO
// 12.5 and null give a consumption sum of 12.5. The consumption sum is shown with 4 decimals and
// the amounts with the default.
void TfrmConsumo::ActualizarSumas() {
    Money consumo, tarifa, manual;
    if (qryLecturas->activo())
        for (int i = 0; i < qryLecturas->numFilas(); ++i) {
            auto m = [&](const char* c) {
                const QVariant v = qryLecturas->valor(i, c);
                return v.userType() == qMetaTypeId<Money>() ? v.value<Money>() : Money();
            };
            consumo += m("CONSUMO");
            tarifa += m("IMPORTE_TARIFA");
            manual += m("IMPORTE");
        }
    lbSumas->setText(QString("Consumo: %1   Importe Tarifa: %2   Importe Manual: %3")
                         .arg(FormatoRegion::importe(consumo, 4), FormatoRegion::importe(tarifa),
                              FormatoRegion::importe(manual)));
}

// The list tab is disabled rather than removed, so its index stays valid.
void TfrmConsumo::ListaDisponible(bool si) { PageControl1->setTabEnabled(PageControl1->indexOf(tsLista), si); }

// Recalculates the consumption in recalcular_ and commits with CommitRetaining. A value of 0 or
// less means there is nothing to recalculate.
void TfrmConsumo::RecalcularActual() {
    const int c = recalcular_;
    if (c <= 0) return;
    Proteger([c] {
        CalcularConsumo(c);
        dm->CommitRetaining();
    });
}

// The data page is shown and the list disabled before the base insert. If the base insert does not
// leave the form in edit, the list is enabled again.
void TfrmConsumo::bInsertClick() {
    PageControl1->setCurrentWidget(tsDatos);
    ListaDisponible(false);
    TfrmHijoMConsumos::bInsertClick();
    if (!EnEdicion()) ListaDisponible(true);
    ActualizarDetalles();
}

// A new consumption gets its key from the first field of kNuevaClave, today at midnight as its
// date, the open community, and ACTIVA "S".
void TfrmConsumo::NuevaFila(DatasetEditable& ds) {
    auto q = dm->NuevaConsulta(SqlConsumo::kNuevaClave);
    q->abrirPrimera();
    ds.setValor("CODIGO", q->campo(0).asInt());
    ds.setValor("FECHALECTURA", QDateTime(QDate::currentDate(), QTime(0, 0)));
    ds.setValor("CODCOMUNIDAD", comunidad_);
    ds.setValor("ACTIVA", "S");
}

// While inserting, consumoActual is 0, so both details are closed and the sums drop to zero.
void TfrmConsumo::DespuesDeInsertar() {
    qryLecturas->close();
    qryTramos->close();
    ActualizarSumas();
    edDescripcion->setFocus(Qt::OtherFocusReason);
}

// FECHALECTURA may arrive as a QDateTime or a QDate, and only its date is checked. At most one
// problem is returned, at tmAtencion level.
QVector<ErrorCampo> TfrmConsumo::Comprobar() {
    const QVariant f = qryDatos->valor("FECHALECTURA");
    const QDate fecha = f.userType() == QMetaType::QDateTime ? f.toDateTime().date() : f.toDate();
    if (auto a = ComprobarConsumo(fecha, qryDatos->valor("DESCRIPCION").toString(),
                                  qryDatos->valor("CUENTACONTABLE").toString()))
        return {ErrorCampo{a->campo, a->texto, tmAtencion}};
    return {};
}

// The edit in progress is confirmed before the checks read the dataset. Only when the checks pass
// are the extra steps taken: for a new consumption that has earlier ones, the user may pick a
// consumption to carry from, and CODIGOARRASTRA is stored unless the pick is the same code. Null
// fixed and minimum amounts become a zero Money. The base post runs in every case.
void TfrmConsumo::bPostClick() {
    if (!qryDatos->activo()) return;
    ConfirmarEdicionEnCurso();
    if (Comprobar().isEmpty()) {
        const bool nuevo = qryDatos->estado() == DatasetEditable::Estado::Insertando;
        const int codigo = qryDatos->valor("CODIGO").toInt();
        if (nuevo && HayConsumosAnteriores(comunidad_, codigo) &&
            MostrarMensaje(T(TextosConsumo::kArrastrar), tmConfirmacion, bmSi | bmNo) == mrSi) {
            QString campo = "CODIGO";
            if (elegirConsumo && elegirConsumo(campo) && campo.toInt() != codigo)
                qryDatos->setValor("CODIGOARRASTRA", campo.toInt());
        }
        for (const char* c : {"IMPORTEFIJO", "IMPORTEMINIMO"})
            if (qryDatos->valor(c).isNull()) qryDatos->setValor(c, QVariant::fromValue(Money()));
    }
    TfrmHijoMConsumos::bPostClick();
}

// The calculation and the activation follow-up, compared against the ACTIVA value held before the
// edit, share one commit. activaAntes_ is then refreshed from the database. When the details are
// reopened, the reading row is restored only if it was past the first.
void TfrmConsumo::DespuesDeGrabar() {
    const int c = qryDatos->valor("CODIGO").toInt();
    Proteger([&] {
        CalcularConsumo(c);
        SeguirActivacion(c, comunidad_, activaAntes_);
        dm->CommitRetaining();
    });
    activaAntes_ = ActivaDe(c);
    ListaDisponible(true);
    Proteger([&] {
        const int fl = qryLecturas->activo() ? qryLecturas->fila() : -1;
        qryLecturas->close();
        qryLecturas->bind("CODIGO", c);
        qryLecturas->open();
        if (fl > 0) qryLecturas->irA(fl);
        qryTramos->close();
        qryTramos->bind("CODIGO", c);
        qryTramos->open();
    });
    recalcular_ = c;
    ActualizarDetalles();
    ActualizarSumas();
}

void TfrmConsumo::DespuesDeCancelar() {
    ListaDisponible(true);
    AbrirDetalles();
}

// An unchanged row count means the base delete did not remove the row, so nothing more happens.
// recalcular_ is cleared so the deleted consumption is not recalculated, then the master is
// reopened and the bound widgets refreshed.
void TfrmConsumo::bDeleteClick() {
    if (!ComprobarPermiso(Permiso::EliminarConsumos)) return;
    const int antes = qryDatos->numFilas();
    TfrmHijoMConsumos::bDeleteClick();
    if (qryDatos->numFilas() == antes) return;   // not deleted
    recalcular_ = 0;
    Proteger([this] {
        qryDatos->close();
        qryDatos->open();
        dsDatos->refrescar();
    });
    AbrirDetalles();
}

// The consumption being left is recalculated before the other community is opened.
void TfrmConsumo::CambiarComunidad() {
    QString campo = "CODIGO";
    if (!elegirComunidad || !elegirComunidad(campo)) return;
    RecalcularActual();
    AbrirComunidad(campo.toInt());
}

// The recalculation runs only when the base class accepts the close.
void TfrmConsumo::closeEvent(QCloseEvent* e) {
    TfrmHijoMConsumos::closeEvent(e);
    if (e->isAccepted()) RecalcularActual();
}

// F2 opens the account search. A printable key without Ctrl or Alt that CaracterCuenta rejects is
// swallowed and deletes the previous character instead. For example, with "430" typed, a rejected
// key leaves "43".
bool TfrmConsumo::eventFilter(QObject* o, QEvent* e) {
    if (o == edCuenta && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_F2) {
            ElegirCuenta();
            return true;
        }
        const QString t = k->text();
        if (t.size() == 1 && t[0].isPrint() && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
            !CaracterCuenta(t[0])) {
            edCuenta->backspace();   // any other character acts as a backspace
            return true;
        }
    }
    return TfrmHijoMConsumos::eventFilter(o, e);
}

// The search starts from the typed text. An empty result leaves the stored account unchanged, and
// the bound widgets are refreshed in both cases.
void TfrmConsumo::ElegirCuenta() {
    if (!qryDatos->activo() || qryDatos->fila() < 0) return;
    QString cuenta = edCuenta->text();
    BuscarCuentaContable(cuenta);
    if (!cuenta.isEmpty()) qryDatos->setValor("CUENTACONTABLE", cuenta);
    dsDatos->refrescar();
}

// An empty account is accepted. An account not found shows an error and clears both the field and,
// when a row exists, the stored value.
void TfrmConsumo::SalirCuenta() {
    const QString t = edCuenta->text().trimmed();
    if (t.isEmpty() || CuentaDeAlta(t)) return;
    MostrarMensaje(T(TextosConsumo::kCuentaNoExiste), tmError, bmOk);
    if (qryDatos->activo() && qryDatos->fila() >= 0) qryDatos->setValor("CUENTACONTABLE", QVariant());
    edCuenta->clear();
}

// Returns true when there is nothing to save. The property and row are read before the dataset is
// closed and reopened. Null readings become zero. CONSUMO is recomputed from the two readings and
// written only when it differs. After applying, CalcularLectura recalculates that property and the
// dataset returns to the saved row. Any error shows a message, using the database text for
// ErrorBD, and returns false so callers stay put.
bool TfrmConsumo::GrabarLectura() {
    if (!qryLecturas->activo() || !qryLecturas->cambiosPendientes()) return true;
    const int inmueble = qryLecturas->valor("CODINMUEBLE").toInt();
    const int fila = qryLecturas->fila();
    try {
        if (qryLecturas->estado() != DatasetEditable::Estado::Navegando) {
            for (const char* c : {"LECTURAANT", "LECTURAACT"})
                if (qryLecturas->valor(c).isNull()) qryLecturas->setValor(c, QVariant::fromValue(Money()));
            const Money consumo = ConsumoDeLectura(qryLecturas->valor("LECTURAANT"), qryLecturas->valor("LECTURAACT"));
            if (qryLecturas->valor("CONSUMO") != QVariant::fromValue(consumo))
                qryLecturas->setValor("CONSUMO", QVariant::fromValue(consumo));
            qryLecturas->post();
        }
        qryLecturas->aplicarCambios();
        CalcularLectura(consumoActual(), inmueble);
        qryLecturas->close();
        qryLecturas->open();
        qryLecturas->irA(fila);
    } catch (const std::exception& e) {
        const auto* bd = dynamic_cast<const ErrorBD*>(&e);
        MostrarMensaje(T(TextosEditor::kErrorGrabar) + (bd ? bd->mensaje() : QString::fromUtf8(e.what())), tmError, bmOk);
        return false;
    }
    ActualizarSumas();
    return true;
}

// Asks for confirmation. If applying the deletion fails, the local deletion is undone.
void TfrmConsumo::BorrarLectura() {
    if (!qryLecturas->activo() || qryLecturas->fila() < 0) return;
    if (MostrarMensaje(T(TextosEditor::kEliminar), tmConfirmacion, bmSi | bmNo) != mrSi) return;
    qryLecturas->borrar();
    if (!Proteger([this] { qryLecturas->aplicarCambios(); })) qryLecturas->cancelarCambios();
    ActualizarSumas();
}

// Requires a saved consumption that already has readings, and saves any pending reading first.
// Only YaIncluida and Anadida are reported. Any other result, including the initial SinLecturas
// when Proteger fails, ends silently.
void TfrmConsumo::AnadirLectura() {
    const int c = consumoActual();
    if (c <= 0 || !qryLecturas->activo() || qryLecturas->vacio()) return;
    if (!GrabarLectura()) return;
    QString campo = "codigo";
    if (!elegirInmueble || !elegirInmueble(campo)) return;
    Anadido r = Anadido::SinLecturas;
    if (!Proteger([&] { r = Consumos::AnadirLectura(c, comunidad_, campo.toInt()); })) return;
    if (r == Anadido::YaIncluida) {
        MostrarMensaje(T(TextosConsumo::kYaIncluida), tmError, bmOk);
        return;
    }
    if (r != Anadido::Anadida) return;
    MostrarMensaje(T(TextosConsumo::kAnadida), tmInformacion, bmOk);
    Proteger([this] {
        qryLecturas->close();
        qryLecturas->open();
    });
    ActualizarSumas();
}

// A pending tranche is saved first. The insert runs alNuevaFila, and the grid then focuses the new
// row's first column.
void TfrmConsumo::NuevoTramo() {
    if (consumoActual() <= 0 || !qryTramos->activo()) return;
    if (qryTramos->cambiosPendientes() && !GrabarTramo()) return;
    Proteger([this] { qryTramos->insertar(); });
    gridTramos->setFocus();
    gridTramos->setCurrentIndex(gridTramos->model()->index(qryTramos->fila(), 0));
}

// Pending changes are posted if still in edit, applied, and the consumption recalculated.
// tieneTramos_ follows the remaining rows even when the save fails.
bool TfrmConsumo::GrabarTramo() {
    if (!qryTramos->activo() || !qryTramos->cambiosPendientes()) return true;
    const bool ok = Proteger([this] {
        if (qryTramos->estado() != DatasetEditable::Estado::Navegando) qryTramos->post();
        qryTramos->aplicarCambios();
        CalcularConsumo(consumoActual());
    });
    tieneTramos_ = !qryTramos->vacio();
    return ok;
}

// Deletes without asking. If applying or recalculating fails, the local deletion is undone.
void TfrmConsumo::BorrarTramo() {
    if (!qryTramos->activo() || qryTramos->fila() < 0) return;
    qryTramos->borrar();
    if (!Proteger([this] {
            qryTramos->aplicarCambios();
            CalcularConsumo(consumoActual());
        }))
        qryTramos->cancelarCambios();
    tieneTramos_ = !qryTramos->vacio();
}

// SinDetalle needs only a saved consumption, while the other two also need a current reading.
// SoloPropiedad limits the listing to that reading's property, and the others pass 0. A pending
// reading is saved before building. When alMostrarListado is set, it receives the report instead
// of the report being shown here.
void TfrmConsumo::Imprimir(Listado l) {
    const int c = consumoActual();
    if (c <= 0) return;
    if (l != Listado::SinDetalle && (!qryLecturas->activo() || qryLecturas->fila() < 0)) return;
    const int inmueble = l == Listado::SoloPropiedad ? qryLecturas->valor("CODINMUEBLE").toInt() : 0;
    if (!GrabarLectura()) return;
    Proteger([&] {
        QString plantilla;
        auto carrier = PrepararListado(l, c, comunidad_, inmueble, plantilla);
        if (alMostrarListado) alMostrarListado(*carrier, plantilla);
        else carrier->Mostrar(plantilla, this);
    });
}

// The chosen name is passed through NombreFicheroLecturas before the community's readings are
// written. Errors show a message and skip the success notice.
void TfrmConsumo::EnviarFicheroClick() {
    const QString elegido = ficheroGuardar ? ficheroGuardar() : QString();
    if (elegido.isEmpty()) return;
    const QString fichero = NombreFicheroLecturas(elegido);
    try {
        ExportarLecturasXML(fichero, comunidad_, NombreComunidadActual);
    } catch (const std::exception& e) {
        const auto* bd = dynamic_cast<const ErrorBD*>(&e);
        MostrarMensaje(bd ? bd->mensaje() : QString::fromUtf8(e.what()), tmError, bmOk);
        return;
    }
    MostrarMensaje(T(TextosConsumo::kFicheroGenerado), tmInformacion, bmOk);
}

// Requires a saved consumption with a description, and saves any pending reading before loading.
// Grid painting is paused during the load, and the callback keeps the interface processing events.
// The commit happens only when the load succeeds. The readings are reopened and painting restored
// in both cases, before the error or success message.
void TfrmConsumo::CargarFicheroClick() {
    const int c = consumoActual();
    if (c <= 0 || qryDatos->valor("DESCRIPCION").toString().trimmed().isEmpty()) {
        MostrarMensaje(T(TextosConsumo::kAntesDeCargar), tmInformacion, bmOk);
        return;
    }
    const QString fichero = ficheroAbrir ? ficheroAbrir() : QString();
    if (fichero.isEmpty()) return;
    if (!GrabarLectura()) return;
    gridLecturas->setUpdatesEnabled(false);
    QString error;
    try {
        CargarLecturasXML(fichero, c, FormatoRegion::actual(), [] { QApplication::processEvents(); });
        dm->CommitRetaining();
    } catch (const ErrorCargaLecturas& e) {
        error = e.texto;
    } catch (const ErrorBD& e) {
        error = e.mensaje();
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    Proteger([this] {
        qryLecturas->close();
        qryLecturas->open();
    });
    gridLecturas->setUpdatesEnabled(true);
    ActualizarSumas();
    if (!error.isEmpty()) {
        MostrarMensaje(T(TextosConsumo::kErrorCarga) + error, tmError, bmOk);
        return;
    }
    MostrarMensaje(T(TextosConsumo::kCargaTerminada), tmInformacion, bmOk);
}

// If opening the community fails, the window is deleted without being run. After Ejecutar returns,
// the master is closed and the window deleted.
void AbrirConsumosComunidad(int comunidad) {
    auto* w = new TfrmConsumo;
    if (!Proteger([&] { w->AbrirComunidad(comunidad); })) {
        delete w;
        return;
    }
    w->Ejecutar();
    w->qryDatos->close();
    delete w;
}
