#pragma once
// The two pages of a record window (the record and the list of rows) that every module's
// record windows share: tabs that cannot be left while a row is edited, and a read-only grid
// that follows the editor's dataset, and a drop-down list bound to a field.
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class DatasetEditable;
class ModeloDataset;
class QComboBox;
class QTabWidget;
class QTableView;
class QWidget;

// The current page can be changed only while `libre` says so; otherwise the tab goes back.
void ProtegerPaginas(QTabWidget* paginas, std::function<bool()> libre);

// A read-only grid over the dataset's rows: its current row follows the dataset and moves
// it (while no row is edited); a double click shows `datos` in `paginas`.
ModeloDataset* RejillaDeDataset(QTableView* rejilla, DatasetEditable& ds, std::function<bool()> libre,
                                QTabWidget* paginas, QWidget* datos);


// A drop-down list whose items carry the field's value as their data: choosing one writes it
// into the row; the row's value chooses the item (none when absent).
class EnlaceLista : public QObject {
public:
    EnlaceLista(QComboBox* cb, DatasetEditable& ds, const QString& campo);
    void refrescar();

private:
    QPointer<QComboBox> cb_;
    DatasetEditable& ds_;
    QString campo_;
    bool mostrando_ = false;
};
