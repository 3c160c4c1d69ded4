/*
 * The in-place editing grid of the small-table editor. DelegadoRejilla records the open cell
 * editor in RejillaEditable so that ConfirmarEdicionEnCurso can commit a value that is still being
 * typed, and it prepares each editor for its column's type. TfrmHijo3 keeps the grid's current row
 * and qryDatos's current row in step in both directions, using moviendo_ to stop each move from
 * echoing back. Leaving an edited row writes it, and a new row gets its key from spCodigo.
 */
#include "uHijo3.h"
#include "DatasetEditable.h"
#include "moduloDatos.h"
#include "ComunVentanas.h"
#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

void PrepararEditorCelda(QWidget* editor, const QModelIndex& i) {
    auto* ed = qobject_cast<QLineEdit*>(editor);
    const auto* m = qobject_cast<const ModeloDataset*>(i.model());
    if (!ed || !m) return;
    // Money and decimal columns get numeric input, text columns are capped at a positive column
    // length, and other types, or editors that are not a QLineEdit, are left as they are.
    switch (m->tipoColumna(i.column())) {
    case ModeloDataset::Tipo::Dinero:
    case ModeloDataset::Tipo::Decimal: EntradaNumerica(ed); break;
    case ModeloDataset::Tipo::Texto: {
        const int n = m->longitudColumna(i.column());
        if (n > 0) ed->setMaxLength(n);
        break;
    }
    default: break;
    }
}

// Tells the grid which cell editor is open.
class DelegadoRejilla : public QStyledItemDelegate {
public:
    explicit DelegadoRejilla(RejillaEditable* r) : QStyledItemDelegate(r), rejilla_(r) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        QWidget* ed = QStyledItemDelegate::createEditor(parent, o, i);
        // editor_ is a QPointer, so it becomes null by itself if the editor is deleted elsewhere.
        rejilla_->editor_ = ed;
        PrepararEditorCelda(ed, i);
        return ed;
    }
    void destroyEditor(QWidget* ed, const QModelIndex& i) const override {
        // The record is cleared only if it still points to this editor, so a newer editor stays
        // recorded.
        if (rejilla_->editor_ == ed) rejilla_->editor_ = nullptr;
        QStyledItemDelegate::destroyEditor(ed, i);
    }

private:
    RejillaEditable* rejilla_;
};

RejillaEditable::RejillaEditable(QWidget* parent) : QTableView(parent) {
    setItemDelegate(new DelegadoRejilla(this));
    // Whole rows, several at once; vertical scrolling only, columns fitted to the width; no
    // sorting or grouping, and no deleting from the grid (the editor's "Borrar" does that).
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    setSortingEnabled(false);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::AnyKeyPressed);
}

void RejillaEditable::confirmarEdicion() {
    if (!editor_) return;
    QWidget* ed = editor_;
    // The value must be committed before closing, because closing with NoHint does not write it to
    // the model.
    commitData(ed);
    closeEditor(ed, QAbstractItemDelegate::NoHint);
}

void RejillaEditable::editarCelda(int columna) {
    const QModelIndex i = model()->index(currentIndex().row(), columna);
    // With no current row, row is -1 and the index is invalid, so nothing is edited.
    if (!i.isValid()) return;
    setCurrentIndex(i);
    setFocus(Qt::OtherFocusReason);
    edit(i);
}

TfrmHijo3::TfrmHijo3(QWidget* parent) : TfrmEditorRegistros(Variante::Tres, parent) {
    setObjectName("frmHijo3");
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName("TabSheet1");
    PageControl1->addTab(TabSheet1, "Datos");
    auto* l = new QVBoxLayout(TabSheet1);
    l->setContentsMargins(0, 0, 0, 0);
    cxGrid1 = new RejillaEditable(TabSheet1);
    cxGrid1->setObjectName("cxGrid1");
    l->addWidget(cxGrid1);
    cxGrid1DBTableView1 = new ModeloDataset(*qryDatos, this);
    cxGrid1DBTableView1->setObjectName("cxGrid1DBTableView1");
    cxGrid1->setModel(cxGrid1DBTableView1);
    layoutPrincipal()->addWidget(PageControl1, 1);

    // The grid drives the dataset through filaDeRejilla, and the dataset drives the grid through
    // seguirDataset, both on row moves and on model resets.
    connect(cxGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TfrmHijo3::filaDeRejilla);
    connect(qryDatos, &DatasetEditable::filaCambiada, this, &TfrmHijo3::seguirDataset);
    connect(cxGrid1DBTableView1, &QAbstractItemModel::modelReset, this, &TfrmHijo3::seguirDataset);
}

int64_t TfrmHijo3::NuevoCodigo() { return NuevaClave(dm->datos, dm->transacion, spCodigo); }

void TfrmHijo3::NuevaFila(DatasetEditable& ds) {
    // A key is taken only when both the key field and the procedure are set; NuevoCodigo may throw
    // ErrorBD to the caller.
    if (!campoCodigo_.isEmpty() && !spCodigo.isEmpty()) ds.setValor(campoCodigo_, QVariant(qlonglong(NuevoCodigo())));
}

void TfrmHijo3::AgregarColumna(const QString& campo, const QString& titulo, ModeloDataset::Tipo tipo, bool soloLectura) {
    cxGrid1DBTableView1->agregarColumna(campo, titulo, tipo, soloLectura);
}

void TfrmHijo3::ConfirmarEdicionEnCurso() {
    // The grid's editor is committed first, so that the base class sees the typed value.
    cxGrid1->confirmarEdicion();
    TfrmEditorRegistros::ConfirmarEdicionEnCurso();
}

void TfrmHijo3::seguirDataset() {
    // setCurrentIndex emits currentRowChanged; while moviendo_ is set, filaDeRejilla ignores that
    // signal instead of moving the dataset again.
    if (moviendo_) return;
    const int fila = qryDatos->activo() ? qryDatos->fila() : -1;
    if (fila < 0 || cxGrid1->currentIndex().row() == fila) return;
    moviendo_ = true;
    // The grid keeps its column, or uses column 0 when it has no current cell.
    const int col = std::max(0, cxGrid1->currentIndex().column());
    cxGrid1->setCurrentIndex(cxGrid1DBTableView1->index(fila, col));
    moviendo_ = false;
}

void TfrmHijo3::filaDeRejilla(const QModelIndex& actual, const QModelIndex&) {
    if (moviendo_ || !actual.isValid() || !qryDatos->activo() || actual.row() == qryDatos->fila()) return;
    // Leaving a row writes it, as moving off an edited row does in any grid of the program;
    // a row that the database refuses keeps the grid on it, still in edit.
    const bool editando = qryDatos->estado() == DatasetEditable::Estado::Editando ||
                          qryDatos->estado() == DatasetEditable::Estado::Insertando;
    // A row in edit that fails PasaComprobaciones is not written; otherwise GrabarFila is tried.
    // Either failure keeps the dataset on its row.
    if (EnEdicion() && ((editando && !PasaComprobaciones()) || !GrabarFila())) {
        seguirDataset();
        // The queued call repeats the move back after the selection change in progress has been
        // handled, so the grid ends up on the dataset's row.
        QMetaObject::invokeMethod(this, &TfrmHijo3::seguirDataset, Qt::QueuedConnection);
        return;
    }
    moviendo_ = true;
    // moviendo_ stops the filaCambiada signal from irA from running seguirDataset back into the
    // grid.
    qryDatos->irA(actual.row());
    moviendo_ = false;
}

void TfrmHijo3::EditarEnRejilla(const QString& campo) {
    const int col = cxGrid1DBTableView1->columnaDe(campo);
    if (col < 0 || qryDatos->fila() < 0) return;
    PageControl1->setCurrentWidget(TabSheet1);
    // The guard keeps this move from going through filaDeRejilla and writing the row.
    moviendo_ = true;
    cxGrid1->setCurrentIndex(cxGrid1DBTableView1->index(qryDatos->fila(), col));
    moviendo_ = false;
    cxGrid1->editarCelda(col);
}

void TfrmHijo3::EnfocarCampo(const QString& campo) {
    // A field with its own control on an edit page is focused there; any other field is edited in
    // the grid.
    if (controlCampo(campo)) TfrmEditorRegistros::EnfocarCampo(campo);
    else EditarEnRejilla(campo);
}
