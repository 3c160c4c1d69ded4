/*
 * A widget pairing an editable grid with an optional footer of column sums. The grid's model is
 * ModeloEditado, which calls the owner's alEditar after each accepted edit. The grid's current row
 * moves the dataset while it is browsing, and the dataset's row moves the grid back. The footer is
 * recomputed whenever the data or state of the dataset changes, and after each model reset.
 */
#include "RejillaDataset.h"
#include "DatasetEditable.h"
#include "FormatoRegion.h"
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// The model of the grid: after an accepted edit the owner's follow-up runs (outside the
// model's own call, so a follow-up that reopens the dataset is safe).
class ModeloEditado : public ModeloDataset {
public:
    ModeloEditado(DatasetEditable& ds, RejillaDataset* r) : ModeloDataset(ds, r), r_(r) {}
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (!ModeloDataset::setData(index, value, role)) return false;
        // Runs only after the base model accepted and wrote the value.
        if (r_->alEditar) r_->alEditar();
        return true;
    }

private:
    RejillaDataset* r_;
};
}  // namespace

RejillaDataset::RejillaDataset(DatasetEditable& ds, QWidget* parent) : QWidget(parent), ds_(ds) {
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    vista = new QTableView(this);
    modelo = new ModeloEditado(ds, this);
    vista->setModel(modelo);
    vista->setSelectionBehavior(QAbstractItemView::SelectRows);
    vista->setSelectionMode(QAbstractItemView::SingleSelection);
    vista->horizontalHeader()->setStretchLastSection(true);
    vista->verticalHeader()->setVisible(false);
    l->addWidget(vista, 1);
    pie = new QLabel(this);
    pie->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    pie->setVisible(false);
    l->addWidget(pie);

    connect(vista->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
        // The dataset follows the grid only while browsing; during an edit the grid moves freely
        // without moving the row.
        if (i.isValid() && i.row() != ds_.fila() && ds_.estado() == DatasetEditable::Estado::Navegando) ds_.irA(i.row());
    });
    connect(vista, &QTableView::doubleClicked, this, &RejillaDataset::dobleClic);
    connect(&ds_, &DatasetEditable::filaCambiada, this, &RejillaDataset::seguirDataset);
    connect(&ds_, &DatasetEditable::datosCambiados, this, &RejillaDataset::redibujarPie);
    connect(&ds_, &DatasetEditable::estadoCambiado, this, &RejillaDataset::redibujarPie);
    connect(modelo, &QAbstractItemModel::modelReset, this, [this] {
        seguirDataset();
        redibujarPie();
    });
}

void RejillaDataset::agregarColumna(const QString& campo, const QString& titulo, ModeloDataset::Tipo tipo,
                                    bool soloLectura) {
    modelo->agregarColumna(campo, titulo, tipo, soloLectura);
    // Edit triggers turn on as soon as any editable column is added. Read-only columns stay
    // protected by the model's flags.
    if (soloLectura) return;
    vista->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
}

void RejillaDataset::sumar(const QString& campo, const QString& titulo, int decimales) {
    // The field is upper-cased like the model's columns, and adding a sum makes the footer
    // visible.
    sumas_.push_back({campo.toUpper(), titulo, decimales});
    pie->setVisible(true);
    redibujarPie();
}

Money RejillaDataset::total(const QString& campo) const {
    Money s;
    if (!ds_.activo()) return s;
    for (int f = 0; f < ds_.numFilas(); ++f) {
        const QVariant v = ds_.valor(f, campo);
        // Nulls are skipped and non-Money values go through double. Example: 10.50, null and 2 sum
        // to 12.50.
        if (v.isNull()) continue;
        s += v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>() : Money::fromDouble(v.toDouble());
    }
    return s;
}

QString RejillaDataset::textoPie() const { return pie->text(); }

void RejillaDataset::seguirDataset() {
    const int f = ds_.activo() ? ds_.fila() : -1;
    // Rows beyond the model's current count are ignored, for instance when the dataset signals
    // before the model has reset.
    if (f >= 0 && f < modelo->rowCount() && vista->currentIndex().row() != f)
        vista->setCurrentIndex(modelo->index(f, qMax(0, vista->currentIndex().column())));
}

void RejillaDataset::redibujarPie() {
    if (sumas_.isEmpty()) return;
    QStringList partes;
    // Each sum shows as its title and amount; two sums give "A: x    B: y", joined by four spaces.
    for (const Suma& s : sumas_) partes << s.titulo + ": " + FormatoRegion::importe(total(s.campo), s.decimales);
    pie->setText(partes.join("    "));
}
