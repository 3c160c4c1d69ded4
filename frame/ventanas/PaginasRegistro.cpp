/*
 * Helpers shared by record windows. ProtegerPaginas undoes a tab change that `libre` refuses,
 * remembering the last accepted tab. RejillaDeDataset installs a read-only ModeloDataset and keeps
 * the grid's current row and the dataset's row in step in both directions. EnlaceLista writes a
 * combo's chosen item data into a field and reselects the item from the field's value whenever the
 * dataset changes.
 */
#include "PaginasRegistro.h"
#include "DatasetEditable.h"
#include "ModeloDataset.h"
#include <QComboBox>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableView>

void ProtegerPaginas(QTabWidget* paginas, std::function<bool()> libre) {
    // Shared so that every copy of the lambda reads and updates the same remembered index.
    auto anterior = std::make_shared<int>(paginas->currentIndex());
    QObject::connect(paginas, &QTabWidget::currentChanged, paginas, [paginas, libre, anterior](int i) {
        if (i == *anterior) return;
        if (!libre()) {
            // The revert is made with signals blocked, so it does not re-enter this handler; the
            // remembered index stays as it was.
            const QSignalBlocker b(paginas);
            paginas->setCurrentIndex(*anterior);
            return;
        }
        *anterior = i;
    });
}

ModeloDataset* RejillaDeDataset(QTableView* rejilla, DatasetEditable& ds, std::function<bool()> libre,
                                QTabWidget* paginas, QWidget* datos) {
    auto* m = new ModeloDataset(ds, rejilla);
    rejilla->setModel(m);
    rejilla->setSelectionBehavior(QAbstractItemView::SelectRows);
    rejilla->setSelectionMode(QAbstractItemView::SingleSelection);
    rejilla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rejilla->horizontalHeader()->setStretchLastSection(true);
    // Captures ds by reference, so the dataset must outlive the grid.
    auto seguir = [rejilla, m, &ds] {
        const int f = ds.activo() ? ds.fila() : -1;
        if (f >= 0 && rejilla->currentIndex().row() != f) {
            // Signals are blocked so moving the grid does not emit currentRowChanged and move the
            // dataset back.
            const QSignalBlocker b(rejilla->selectionModel());
            rejilla->setCurrentIndex(m->index(f, std::max(0, rejilla->currentIndex().column())));
        }
    };
    QObject::connect(&ds, &DatasetEditable::filaCambiada, rejilla, seguir);
    QObject::connect(m, &QAbstractItemModel::modelReset, rejilla, seguir);
    QObject::connect(rejilla->selectionModel(), &QItemSelectionModel::currentRowChanged, rejilla,
                     [&ds, libre, seguir](const QModelIndex& i) {
                         if (!i.isValid() || !ds.activo() || i.row() == ds.fila()) return;
                         // A refused move snaps the grid back to the dataset's row.
                         if (!libre()) {
                             seguir();
                             return;
                         }
                         ds.irA(i.row());
                     });
    QObject::connect(rejilla, &QTableView::doubleClicked, rejilla, [paginas, datos] {
        if (paginas && datos) paginas->setCurrentWidget(datos);
    });
    return m;
}

EnlaceLista::EnlaceLista(QComboBox* cb, DatasetEditable& ds, const QString& campo)
    : QObject(cb), cb_(cb), ds_(ds), campo_(campo) {
    connect(cb, &QComboBox::activated, this, [this](int i) {
        // Ignores the selection that refrescar makes itself, and does nothing when there is no
        // open row.
        if (mostrando_ || !ds_.activo() || ds_.fila() < 0) return;
        ds_.setValor(campo_, i >= 0 ? cb_->itemData(i) : QVariant());
    });
    for (auto senal : {&DatasetEditable::estadoCambiado, &DatasetEditable::datosCambiados})
        connect(&ds, senal, this, &EnlaceLista::refrescar);
    connect(&ds, &DatasetEditable::filaCambiada, this, &EnlaceLista::refrescar);
}

void EnlaceLista::refrescar() {
    if (!cb_) return;
    const QVariant v = ds_.activo() && ds_.fila() >= 0 ? ds_.valor(campo_) : QVariant();
    int indice = -1;
    // Matches trimmed strings. With duplicate items the last match wins; no match, or a null
    // value, clears the selection with -1.
    if (!v.isNull())
        for (int i = 0; i < cb_->count(); ++i)
            if (cb_->itemData(i).toString().trimmed() == v.toString().trimmed()) indice = i;
    mostrando_ = true;
    cb_->setCurrentIndex(indice);
    mostrando_ = false;
}

