#include "VentanasHonorarios.h"
#include <QHeaderView>
#include <QTableWidget>

QTableWidget* RejillaHonorarios(QWidget* padre, const QStringList& titulos, int estirada) {
    auto* g = new QTableWidget(0, int(titulos.size()), padre);
    g->setHorizontalHeaderLabels(titulos);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->horizontalHeader()->setSectionResizeMode(estirada, QHeaderView::Stretch);
    g->verticalHeader()->hide();
    return g;
}

void CeldaHonorarios(QTableWidget* g, int fila, int columna, const QString& texto, bool derecha) {
    auto* it = new QTableWidgetItem(texto);
    if (derecha) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    g->setItem(fila, columna, it);
}
