/*
 * Delegate that adds a lower line to each row of a table, showing the text of one hidden column as
 * a preview. rectangulo finds the band across all visible columns at the bottom of the row. paint
 * draws the cell's value above the band and the cell's share of the band below it, clipped to the
 * cell, so the pieces join into one line. MostrarLineaPrevia installs or replaces the delegate,
 * hides the column and fixes the row height to two lines.
 */
#include "LineaPrevia.h"
#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QTableView>

namespace {
constexpr int kMargen = 4;
}

DelegadoLineaPrevia::DelegadoLineaPrevia(QTableView* vista, int columna)
    : QStyledItemDelegate(vista), vista_(vista), columna_(columna) {}

int DelegadoLineaPrevia::alturaLinea() const { return vista_->fontMetrics().height() + 2; }

QString DelegadoLineaPrevia::texto(int fila) const {
    const QAbstractItemModel* m = vista_->model();
    // An unset model or an out-of-range row or column gives empty text, and then no preview is
    // drawn.
    if (!m || fila < 0 || fila >= m->rowCount() || columna_ < 0 || columna_ >= m->columnCount()) return {};
    return m->data(m->index(fila, columna_), Qt::DisplayRole).toString().trimmed();
}

QRect DelegadoLineaPrevia::rectangulo(int fila) const {
    const QAbstractItemModel* m = vista_->model();
    if (!m || fila < 0 || fila >= m->rowCount()) return {};
    int izquierda = -1, derecha = -1;
    // The band runs from the leftmost to the rightmost visible column in viewport coordinates, so
    // it follows horizontal scrolling.
    for (int c = 0; c < m->columnCount(); ++c) {
        if (vista_->isColumnHidden(c)) continue;
        const int x = vista_->columnViewportPosition(c);
        if (izquierda < 0 || x < izquierda) izquierda = x;
        derecha = std::max(derecha, x + vista_->columnWidth(c));
    }
    // With no visible column the rectangle is empty, and paint falls back to the plain cell.
    if (izquierda < 0) return {};
    const int y = vista_->rowViewportPosition(fila);
    const int alto = vista_->rowHeight(fila);
    // The band is capped at half the row. Example: a font height of 14 gives a 16-pixel line; a
    // 38-pixel row keeps 16, while a 20-pixel row gets 10.
    const int linea = std::min(alturaLinea(), alto / 2);
    return QRect(izquierda, y + alto - linea, derecha - izquierda, linea);
}

void DelegadoLineaPrevia::paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const {
    const QRect previa = rectangulo(i.row());
    if (previa.isEmpty()) {
        QStyledItemDelegate::paint(p, o, i);
        return;
    }
    // The cell's own value in the upper part; the lower part, under every cell of the row, is
    // the preview line, painted by each cell for the piece of it that lies within the cell.
    QStyleOptionViewItem arriba(o);
    arriba.rect.setBottom(previa.top() - 1);
    QStyleOptionViewItem abajo(o);
    abajo.rect.setTop(previa.top());
    // The lower part gets the cell's background, with its selection and state, but no text, icon
    // or check box, so only the preview text shows there.
    initStyleOption(&abajo, i);
    abajo.text.clear();
    abajo.icon = {};
    abajo.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    QStyle* estilo = o.widget ? o.widget->style() : QApplication::style();
    estilo->drawPrimitive(QStyle::PE_PanelItemViewItem, &abajo, p, o.widget);
    QStyledItemDelegate::paint(p, arriba, i);

    const QString t = texto(i.row());
    if (t.isEmpty()) return;
    p->save();
    p->setClipRect(abajo.rect);
    // Selected rows use the palette's highlighted text colour so the preview stays readable; other
    // rows use a fixed colour.
    const bool marcada = o.state & QStyle::State_Selected;
    p->setPen(marcada ? o.palette.color(QPalette::HighlightedText) : QColor(0x1F, 0x4E, 0x79));
    // The text is indented by three margins (12 pixels) on the left and one (4) on the right, then
    // elided to fit the width.
    const QRect r = previa.adjusted(kMargen * 3, 0, -kMargen, 0);
    p->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, o.fontMetrics.elidedText(t, Qt::ElideRight, r.width()));
    p->restore();
}

QSize DelegadoLineaPrevia::sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const {
    QSize s = QStyledItemDelegate::sizeHint(o, i);
    // Each row asks for one extra line to hold the preview.
    s.setHeight(s.height() + alturaLinea());
    return s;
}

DelegadoLineaPrevia* MostrarLineaPrevia(QTableView* vista, int columna) {
    DelegadoLineaPrevia* d = LineaPreviaDe(vista);
    // The delegate is reused when it already shows this column; otherwise the old one is freed
    // later, after the view has been given the new one.
    if (!d || d->columna() != columna) {
        if (d) d->deleteLater();
        d = new DelegadoLineaPrevia(vista, columna);
        vista->setItemDelegate(d);
    }
    vista->setColumnHidden(columna, true);
    // Two lines a row: the values and, under them, the preview, which no column line crosses.
    const int linea = vista->fontMetrics().height() + 2;
    vista->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows are fixed at two lines plus 6 pixels. Example: a font height of 14 gives a line of 16
    // and a row of 38.
    vista->verticalHeader()->setDefaultSectionSize(2 * linea + 6);
    vista->setWordWrap(false);
    vista->setShowGrid(false);
    return d;
}

DelegadoLineaPrevia* LineaPreviaDe(const QTableView* vista) {
    // Null when the view's delegate is of another kind.
    return qobject_cast<DelegadoLineaPrevia*>(vista->itemDelegate());
}
