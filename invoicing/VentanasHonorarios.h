#pragma once
// What the fee-invoice windows share: their read-only grids of whole rows.
#include <QStringList>

class QTableWidget;
class QWidget;

// A grid of the titles, read only, one row selected at a time, the column `estirada` taking
// the room left.
QTableWidget* RejillaHonorarios(QWidget* padre, const QStringList& titulos, int estirada);
// Puts a text in a cell (amounts right-aligned).
void CeldaHonorarios(QTableWidget* g, int fila, int columna, const QString& texto, bool derecha = false);
