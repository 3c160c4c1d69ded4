#pragma once
// What the fee-invoice windows share: their read-only grids of whole rows, and the run of a
// long routine behind the wait window.
#include "ReglasHonorarios.h"
#include <QStringList>
#include <functional>

class QTableWidget;
class QWidget;

// A grid of the titles, read only, one row selected at a time, the column `estirada` taking
// the room left.
QTableWidget* RejillaHonorarios(QWidget* padre, const QStringList& titulos, int estirada);
// Puts a text in a cell (amounts right-aligned).
void CeldaHonorarios(QTableWidget* g, int fila, int columna, const QString& texto, bool derecha = false);

// The long run of a fee window: `antes` first (the checks, a question; false stops quietly),
// then the wait window shows while `proceso` runs, with a progress that writes "Generando
// registro: <n>" on it. A refusal is shown as it is, a database error after kError. True when
// the run ended; false when it was refused, failed or stopped.
bool EjecutarConEsperaHonorarios(const std::function<bool()>& antes,
                                 const std::function<void(const AvanceHonorarios&)>& proceso);
