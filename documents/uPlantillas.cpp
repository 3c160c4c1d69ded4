/*
 * Builds the template window of one kind over the report database: a data page with short name,
 * title and a design button, and a list page whose grid reads the same dataset. The SQL, new-row
 * values, checks, protected row and error texts all come from the TipoPlantilla kept by reference,
 * so that object must outlive the window. The grid and the dataset follow each other's current
 * row. The list page is disabled while a row is inserted or edited, and enabled again from the
 * state signal and after saving or cancelling.
 */
#include "uPlantillas.h"
#include "ComunVentanas.h"
#include "DatasetEditable.h"
#include "InformePersonalizado.h"
#include "ModeloDataset.h"
#include "moduloDatos.h"
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Builds a QString from a UTF-8 literal, for the texts with accented letters such as "Diseñar
// Plantilla" and "Código".
QString T(const char* s) { return QString::fromUtf8(s); }
}

// Search and print are hidden. The select and insert statements depend on the kind, while the
// modify and delete statements are the same for every kind. CODLISTADO is set as the key field.
TfrmPlantillas::TfrmPlantillas(const TipoPlantilla& tipo, QWidget* parent) : TfrmHijoM(parent), tipo_(tipo) {
    setObjectName(tipo.objeto);
    setWindowTitle(tipo.titulo);
    bBuscar->setVisible(false);
    bimprimir->setVisible(false);
    UsarBase(dm->dbinformes);
    qryDatos->setSelectSql(SqlPlantillas::Select(tipo));
    qryDatos->setInsertSql(SqlPlantillas::Insert(tipo));
    qryDatos->setModifySql(SqlPlantillas::kModify);
    qryDatos->setDeleteSql(SqlPlantillas::kDelete);
    qryDatos->setCampoClave("CODLISTADO");

    PageControl1 = PaginasDatosYLista(Panel3, "Datos", tsDatos, "tsLista", tipo.paginaLista, tsLista);
    auto* f = new QFormLayout(tsDatos);
    edNombreCorto = new QLineEdit(tsDatos);
    edNombreCorto->setObjectName("edNombreCorto");
    // Short names hold at most 10 characters and are bound to NOMBRECORTO in upper case.
    edNombreCorto->setMaxLength(10);
    dsDatos->texto(edNombreCorto, "NOMBRECORTO", EnlaceCampos::Caso::Mayusculas);
    edDescripcion = new QPlainTextEdit(tsDatos);
    edDescripcion->setObjectName("edDescripcion");
    dsDatos->memo(edDescripcion, "DESCRIP");
    btnDisenar = new QPushButton(T("Diseñar Plantilla"), tsDatos);
    btnDisenar->setObjectName("btnDisenar");
    lbCodigo = new QLabel(tipo.etiquetaCodigo, tsDatos);
    lbTitulo = new QLabel(tipo.etiquetaTitulo, tsDatos);
    f->addRow(lbCodigo, edNombreCorto);
    f->addRow(lbTitulo, edDescripcion);
    f->addRow(QString(), btnDisenar);
    connect(btnDisenar, &QPushButton::clicked, this, &TfrmPlantillas::Disenar);
    // The title holds at most 100 characters, as its column.
    connect(edDescripcion, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = edDescripcion->toPlainText();
        // Setting the text raises textChanged again, but the second time the text is exactly 100
        // long and the branch is skipped. Pasting 120 characters leaves the first 100.
        if (t.size() > 100) edDescripcion->setPlainText(t.left(100));
    });

    auto* lg = new QVBoxLayout(tsLista);
    cxGrid1 = new QTableView(tsLista);
    cxGrid1->setObjectName("cxGrid1");
    lg->addWidget(cxGrid1);
    auto* modelo = new ModeloDataset(*qryDatos, cxGrid1);
    modelo->agregarColumna("NOMBRECORTO", T("Código"), ModeloDataset::Tipo::Texto, true);
    modelo->agregarColumna("DESCRIP", "Descripcion de la plantilla", ModeloDataset::Tipo::Texto, true);
    cxGrid1->setModel(modelo);
    cxGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1->horizontalHeader()->setStretchLastSection(true);
    // Moving in the grid moves the dataset to that row, except while a row is being edited or
    // inserted. The row check avoids a move to the row that is already current.
    connect(cxGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
        if (i.isValid() && !EnEdicion() && i.row() != qryDatos->fila()) qryDatos->irA(i.row());
    });
    // A double click on a row opens it on the data page.
    connect(cxGrid1, &QTableView::doubleClicked, this, [this] { PageControl1->setCurrentWidget(tsDatos); });
    // No page change while a row is inserted or edited.
    connect(qryDatos, &DatasetEditable::estadoCambiado, this, &TfrmPlantillas::ListaDisponible);
}

// The list page is enabled exactly when the dataset is neither inserting nor editing.
void TfrmPlantillas::ListaDisponible() { PageControl1->setTabEnabled(PageControl1->indexOf(tsLista), !EnEdicion()); }
void TfrmPlantillas::DespuesDeGrabar() { ListaDisponible(); }
void TfrmPlantillas::DespuesDeCancelar() { ListaDisponible(); }

// The data page comes first, so the new row's fields are on screen when the base class inserts.
void TfrmPlantillas::bInsertClick() {
    PageControl1->setCurrentWidget(tsDatos);
    TfrmHijoM::bInsertClick();
}

// A new row takes its starting values from the kind.
void TfrmPlantillas::NuevaFila(DatasetEditable& ds) { ValoresNuevaPlantilla(ds, tipo_); }

void TfrmPlantillas::DespuesDeInsertar() { edNombreCorto->setFocus(Qt::OtherFocusReason); }

// The short name, title and row code are checked against the rules of the kind.
QVector<ErrorCampo> TfrmPlantillas::Comprobar() {
    return ComprobarPlantilla(qryDatos->valor("NOMBRECORTO").toString(), qryDatos->valor("DESCRIP").toString(),
                              qryDatos->valor("CODLISTADO").toInt(), tipo_);
}

// A kind with its own save-error text shows that text instead of the exception's. An empty text
// keeps the base class's handling.
void TfrmPlantillas::MostrarErrorGrabar(const std::exception& e) {
    if (tipo_.errorGrabar.isEmpty()) TfrmHijoM::MostrarErrorGrabar(e);
    else MostrarMensaje(tipo_.errorGrabar, tmInformacion, bmOk);
}

// The kind's protected row cannot be deleted. With no rows the check is skipped and the base class
// decides.
void TfrmPlantillas::bDeleteClick() {
    if (!qryDatos->vacio() && PlantillaProtegida(qryDatos->valor("CODLISTADO").toInt(), tipo_)) {
        MostrarMensaje(T(TextosPlantillas::kNoEliminar), tmInformacion, bmOk);
        return;
    }
    TfrmHijoM::bDeleteClick();
}

// Only a saved, current row can be designed; while editing or with no rows, the kind's notice is
// shown. The editor opens by the trimmed short name, and an ErrorPlantilla it throws becomes an
// error message instead of leaving the method.
void TfrmPlantillas::Disenar() {
    if (EnEdicion() || qryDatos->vacio()) {
        MostrarMensaje(tipo_.avisoDisenar, tmAtencion, bmOk);
        return;
    }
    try {
        ::editarPlantillaInforme(edNombreCorto->text().trimmed());
    } catch (const ErrorPlantilla& e) {
        MostrarMensaje(e.mensaje(), tmError, bmOk);
    }
}

// The window is created without a parent and handed to AbrirModal.
void AbrirPlantillas(const TipoPlantilla& tipo) { TfrmEditorRegistros::AbrirModal(new TfrmPlantillas(tipo)); }
