#pragma once
// A grid over a DatasetEditable with a footer of column sums: the grid's current row and the
// dataset's current row follow each other, a cell typed into goes into the row, and
// `alEditar` runs after each accepted cell edit (a window that writes grid edits at once posts
// and applies there). The footer shows "Title: sum" for every summed column and is redrawn
// whenever the rows change.
#include "ModeloDataset.h"
#include "Money.h"
#include <QWidget>
#include <functional>

class DatasetEditable;
class QLabel;
class QTableView;

class RejillaDataset : public QWidget {
    Q_OBJECT
public:
    explicit RejillaDataset(DatasetEditable& ds, QWidget* parent = nullptr);

    void agregarColumna(const QString& campo, const QString& titulo,
                        ModeloDataset::Tipo tipo = ModeloDataset::Tipo::Auto, bool soloLectura = true);
    // The column's sum is shown in the footer (money or fixed-point columns).
    void sumar(const QString& campo, const QString& titulo, int decimales = 2);
    Money total(const QString& campo) const;
    QString textoPie() const;

    QTableView* vista = nullptr;
    ModeloDataset* modelo = nullptr;
    QLabel* pie = nullptr;
    std::function<void()> alEditar;

signals:
    void dobleClic();

private:
    void seguirDataset();
    void redibujarPie();
    DatasetEditable& ds_;
    struct Suma {
        QString campo, titulo;
        int decimales;
    };
    QVector<Suma> sumas_;
};
