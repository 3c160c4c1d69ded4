#pragma once
// What the windows of the expenses, suppliers and contracts share.
#include <QString>

class QAbstractItemModel;

// "Excel": the grid as shown, written to a new temporary spreadsheet and opened by the
// desktop; when nothing can open it the user is told ("No se ha podido iniciar, debe tener
// instalado Microsoft Excel."). Returns the file written (empty on failure).
QString ExportarAExcel(QAbstractItemModel& modelo, const QString& titulo);

#include <functional>
// Runs a user's action: a refusal of the rules (ErrorContabilidad) is shown with its text and
// kind, a database error with the database's message. True when the action went through.
bool ProtegerAccion(const std::function<void()>& accion);

#include <QPair>
#include <QVector>
class QChartView;
// Replaces the chart of the view with a pie of the slices (label, value), each slice labelled
// with its label and its percentage.
void PonerTarta(QChartView* vista, const QString& titulo, const QVector<QPair<QString, double>>& porciones);
class QAbstractSeries;
// Replaces the chart of the view with a new one holding the series under the title.
void PonerGrafico(QChartView* vista, const QString& titulo, QAbstractSeries* serie);
