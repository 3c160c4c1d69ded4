/*
 * One dialog serves both as the municipality maintenance window and as the picker. A
 * DatasetEditable with its four statements feeds a ModeloDataset, which is shown in a read-only
 * grid. Each change in the search box reopens the list through a search statement. The two tool
 * buttons open TfrmAltaMunicipio on an inserted or edited row, then write and commit. The grid
 * selection and the dataset row follow each other in both directions. AbrirMunicipios and
 * BuscarMunicipio open the data first and stop if that fails.
 */
#include "uMunicipios.h"
#include "ComunVentanas.h"
#include "DatasetEditable.h"
#include "EditorRegistros.h"
#include "ErrorBD.h"
#include "ModeloDataset.h"
#include "Procedimiento.h"
#include "ReglasMunicipios.h"
#include "moduloDatos.h"
#include "uAltaMunicipio.h"
#include "umensajes.h"
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

TfrmMunicipio::TfrmMunicipio(QWidget* parent) : QDialog(parent) {
    setObjectName("frmMunicipio");
    setWindowTitle("Fichero de municipios");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    qryDatos = new DatasetEditable(dm->datos, dm->transacion, this);
    qryDatos->setObjectName("qryDatos");
    qryDatos->setSelectSql(SqlMunicipios::kSelect);
    qryDatos->setInsertSql(SqlMunicipios::kInsert);
    qryDatos->setModifySql(SqlMunicipios::kModify);
    qryDatos->setDeleteSql(SqlMunicipios::kDelete);
    qryDatos->setCampoClave("ID");
    // The key is asked of the database, through the procedure in
    // SqlMunicipios::kProcedimientoClave, as each row is inserted. The add dialog therefore
    // already sees the new ID.
    qryDatos->alNuevaFila = [](DatasetEditable& ds) {
        ds.setValor("ID", QVariant(qlonglong(NuevaClave(dm->datos, dm->transacion, SqlMunicipios::kProcedimientoClave))));
    };

    auto* l = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    edBuscar = new QLineEdit(this);
    edBuscar->setObjectName("edBuscar");
    edBuscar->setValidator(new ValidadorMayusculas(edBuscar));
    edBuscar->setMaxLength(70);
    btnNuevo = new QToolButton(this);
    btnNuevo->setObjectName("btnNuevo");
    btnNuevo->setText("+");
    btnNuevo->setToolTip("Nuevo municipio");
    btnModificar = new QToolButton(this);
    btnModificar->setObjectName("btnModificar");
    btnModificar->setText("...");
    btnModificar->setToolTip("Modificar el municipio");
    barra->addWidget(edBuscar, 1);
    barra->addWidget(btnNuevo);
    barra->addWidget(btnModificar);
    l->addLayout(barra);

    grid = new QTableView(this);
    grid->setObjectName("grid");
    modelo = new ModeloDataset(*qryDatos, this);
    modelo->agregarColumna("DESPROVINCIA", "Provincia", ModeloDataset::Tipo::Texto, true);
    modelo->agregarColumna("DESMUNIINE", "Municipio", ModeloDataset::Tipo::Texto, true);
    grid->setModel(modelo);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    l->addWidget(grid, 1);

    auto* pie = new QHBoxLayout;
    pie->addStretch();
    btnAceptar = new QPushButton("Aceptar", this);
    btnAceptar->setObjectName("btnAceptar");
    // Not auto-default, so Enter in the search box reaches this button only through the
    // returnPressed connection.
    btnAceptar->setAutoDefault(false);
    pie->addWidget(btnAceptar);
    l->addLayout(pie);
    resize(520, 480);

    // Each keystroke reopens the query inside Proteger. A failing search ends there, and its
    // result is ignored.
    connect(edBuscar, &QLineEdit::textChanged, this, [this](const QString& t) { Proteger([&] { Buscar(t); }); });
    connect(edBuscar, &QLineEdit::returnPressed, btnAceptar, &QPushButton::click);
    connect(btnAceptar, &QPushButton::clicked, this, &QDialog::accept);
    connect(grid, &QTableView::doubleClicked, this, &QDialog::accept);
    connect(btnNuevo, &QToolButton::clicked, this, &TfrmMunicipio::AltaMunicipio);
    connect(btnModificar, &QToolButton::clicked, this, &TfrmMunicipio::ModificarMunicipio);
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& i) {
                // The row test here and the one in seguirDataset stop either connection from
                // moving to a row that is already current.
                if (i.isValid() && i.row() != qryDatos->fila()) qryDatos->irA(i.row());
            });
    connect(qryDatos, &DatasetEditable::filaCambiada, this, &TfrmMunicipio::seguirDataset);
    connect(modelo, &QAbstractItemModel::modelReset, this, &TfrmMunicipio::seguirDataset);
}

void TfrmMunicipio::seguirDataset() {
    // A closed dataset gives -1, and the grid's current index is then left as it is.
    const int f = qryDatos->activo() ? qryDatos->fila() : -1;
    if (f >= 0 && grid->currentIndex().row() != f) grid->setCurrentIndex(modelo->index(f, 0));
}

void TfrmMunicipio::AbrirDatos() {
    qryDatos->setSelectSql(SqlMunicipios::kSelect);
    qryDatos->open();
}

// The statement depends on the text and its parameter comes from TextoBusquedaMunicipio.
// AbrirDatos restores the full kSelect afterwards.
void TfrmMunicipio::Buscar(const QString& texto) {
    qryDatos->setSelectSql(SqlBuscarMunicipios(texto));
    qryDatos->bind(SqlMunicipios::kParametro, TextoBusquedaMunicipio(texto));
    qryDatos->open();
}

void TfrmMunicipio::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    edBuscar->setFocus(Qt::OtherFocusReason);
}

void TfrmMunicipio::AltaMunicipio() { abrirDialogo(true); }

void TfrmMunicipio::ModificarMunicipio() {
    // With no current row, modify does nothing. Add still works.
    if (qryDatos->fila() < 0) return;
    abrirDialogo(false);
}

void TfrmMunicipio::abrirDialogo(bool alta) {
    // While the dataset is closed, neither button acts.
    if (!qryDatos->activo()) return;
    try {
        if (alta) qryDatos->insertar();
        else qryDatos->editar();
    } catch (const ErrorBD& e) {
        // If entering insert or edit state fails, the half-started change is dropped and the
        // dialog is not shown.
        qryDatos->cancelarCambios();
        MostrarMensaje(e.mensaje(), tmError, bmOk);
        return;
    }
    {
        // The inner block destroys the dialog before the dataset state is checked.
        TfrmAltaMunicipio dlg(*qryDatos, this);
        dlg.EsAlta = alta;
        dlg.exec();
    }
    // Whatever way the dialog ended, nothing stays half-written.
    if (qryDatos->estado() == DatasetEditable::Estado::Editando ||
        qryDatos->estado() == DatasetEditable::Estado::Insertando)
        qryDatos->cancelarCambios();
    try {
        // Only posted changes are applied. CommitRetaining is called even when nothing was
        // pending.
        if (qryDatos->cambiosPendientes()) qryDatos->aplicarCambios();
        dm->CommitRetaining();
    } catch (const std::exception& e) {
        qryDatos->cancelarCambios();
        // A database error supplies its own message; any other exception falls back to what().
        const auto* bd = dynamic_cast<const ErrorBD*>(&e);
        MostrarMensaje(QString::fromUtf8(TextosEditor::kErrorGrabar) + (bd ? bd->mensaje() : QString::fromUtf8(e.what())),
                       tmError, bmOk);
    }
}

namespace {
// Because reject is redirected to accept, every way of closing reaches this point. The result is
// empty when the dataset is closed or has no current row.
TMunicipioElegido Ejecutar(TfrmMunicipio& w) {
    w.exec();
    if (!w.qryDatos->activo() || w.qryDatos->fila() < 0) return {};
    return MunicipioElegido(w.qryDatos->valor("DESPROVINCIA").toString(), w.qryDatos->valor("DESMUNIINE").toString(),
                            w.qryDatos->valor("DESPAIS").toString());
}
}

void AbrirMunicipios() {
    TfrmMunicipio w;
    if (!Proteger([&] { w.AbrirDatos(); })) return;
    // The choice is discarded; only the window's editing counts here.
    Ejecutar(w);
}

void BuscarMunicipio(QString& provincia, QString& municipio, QString& pais) {
    // The outputs are cleared first, so a failed open or an empty list leaves them empty.
    provincia.clear();
    municipio.clear();
    pais.clear();
    TfrmMunicipio w;
    if (!Proteger([&] { w.AbrirDatos(); })) return;
    const TMunicipioElegido r = Ejecutar(w);
    provincia = r.provincia;
    municipio = r.municipio;
    pais = r.pais;
}
