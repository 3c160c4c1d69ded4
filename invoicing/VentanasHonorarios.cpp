/*
 * Shared helpers of the fee windows: uniform read-only grids filled cell by cell, and a runner
 * that puts a long routine behind the wait window and turns its refusals and database errors into
 * messages.
 */
#include "VentanasHonorarios.h"
#include "ErrorBD.h"
#include "umensajes.h"
#include "uproceso.h"
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }
}

QTableWidget* RejillaHonorarios(QWidget* padre, const QStringList& titulos, int estirada) {
    // Starts with zero rows; the caller sets the row count before filling cells.
    auto* g = new QTableWidget(0, int(titulos.size()), padre);
    g->setHorizontalHeaderLabels(titulos);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    // `estirada` must be a valid column index of `titulos`.
    g->horizontalHeader()->setSectionResizeMode(estirada, QHeaderView::Stretch);
    g->verticalHeader()->hide();
    return g;
}

void CeldaHonorarios(QTableWidget* g, int fila, int columna, const QString& texto, bool derecha) {
    // `setItem` hands the item to the grid, which deletes it.
    auto* it = new QTableWidgetItem(texto);
    if (derecha) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    g->setItem(fila, columna, it);
}

bool EjecutarConEsperaHonorarios(const std::function<bool()>& antes,
                                 const std::function<void(const AvanceHonorarios&)>& proceso) {
    using namespace TextosHonorarios;
    try {
        // The check runs before any window appears, so a refusal there shows no wait window.
        if (antes && !antes()) return false;
        TfrmProceso espera;
        espera.show();
        // Lets the wait window paint before `proceso` takes over the thread.
        QApplication::processEvents();
        proceso([&](int n) {
            espera.Label1->setText(T(kGenerando) + QString::number(n));
            QApplication::processEvents();
            // The progress never asks to stop.
            return true;
        });
    } catch (const ErrorHonorarios& e) {
        MostrarMensaje(e.texto(), e.tipo(), bmOk);
        return false;
    } catch (const ErrorBD& e) {
        MostrarMensaje(T(kError) + e.mensaje(), tmError, bmOk);
        return false;
    }
    return true;
}
