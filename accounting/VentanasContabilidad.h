#pragma once
// What the windows of the expenses, suppliers and contracts share.
#include <QColor>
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

// The rows that need attention (unpaid invoices, expired contracts): red text on light blue.
inline QColor TextoPendiente() { return QColor(Qt::red); }
inline QColor FondoPendiente() { return QColor(217, 233, 247); }
class QAbstractSeries;
// Replaces the chart of the view with a new one holding the series under the title.
void PonerGrafico(QChartView* vista, const QString& titulo, QAbstractSeries* serie);

// The data page of an invoice, shared by the live and the closed-year invoices windows.
class DatosLista;
class QLineEdit;
class QTableView;
class QToolBar;
class QToolButton;
class QWidget;
#include <QStringList>
// A read-only field: its label and the columns of the list's row it joins with blanks.
struct CampoFactura {
    const char* etiqueta;
    QStringList columnas;
};
struct PaginaDatosFactura {
    QVector<QLineEdit*> detalles;
    DatosLista* qryPagos = nullptr;   // the invoice's payments (parameter CODIGO)
    QTableView* grPagos = nullptr;
};
// Lays out the fields beside the payments grid on the page.
PaginaDatosFactura CrearPaginaDatosFactura(QWidget* pagina, const QVector<CampoFactura>& campos);
// The fields from the list's current row (amounts in the region's format; empty without one).
void RellenarCamposFactura(const QVector<QLineEdit*>& detalles, const QVector<CampoFactura>& campos,
                           const DatosLista& lista, bool hay);
// Re-opens the payments of the invoice ("Fecha Movimiento", "Importe").
void AbrirPagosFactura(DatosLista* qryPagos, int gasto);
class ModeloConsulta;
// The invoice list's columns with their titles, shared by the live and the closed-year lists.
void ColumnasListaFacturas(ModeloConsulta& lista);
// A text button of a bar.
QToolButton* BotonBarra(QToolBar* barra, const QString& texto);
