#pragma once
// A grid's preview line: one column of the model is not shown as a column but as a second line
// drawn under each row, across the width of all the columns shown (a long title, a place, a
// note). The model keeps the column, so exports and the row's values still have it.
#include <QStyledItemDelegate>

class QTableView;

class DelegadoLineaPrevia : public QStyledItemDelegate {
    Q_OBJECT
public:
    DelegadoLineaPrevia(QTableView* vista, int columna);

    // The model column drawn as the preview line.
    int columna() const { return columna_; }
    // The preview text of a row (its column's display text, trimmed).
    QString texto(int fila) const;
    // Where the preview line of a row is drawn in the view's viewport (empty for no row).
    QRect rectangulo(int fila) const;

    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override;
    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override;

private:
    int alturaLinea() const;
    QTableView* vista_;
    int columna_;
};

// Shows `columna` of the view's model as the preview line under each row: the column is
// hidden, the rows are made two lines high and the delegate draws it. Call again after the
// model's columns change (a reopened query). Returns the delegate (owned by the view).
DelegadoLineaPrevia* MostrarLineaPrevia(QTableView* vista, int columna);
// The view's preview delegate, if it has one.
DelegadoLineaPrevia* LineaPreviaDe(const QTableView* vista);
