#pragma once
// Outputs of a prepared report, and the one grid export of the program. Every file is
// written beside its destination and renamed into place at the end, so a failure leaves
// neither a half-written file nor a destroyed older one. Failures throw ErrorInforme.
#include "FuenteInforme.h"
#include "InformePreparado.h"
#include <QString>

class QPrinter;
class QAbstractItemModel;

namespace ExportarInforme {

void pdf(const InformePreparado& inf, const QString& fichero, int resolucion = 600);
// Pages `desde`..`hasta` (1-based, 0 = to the end) on a printer already set up.
void imprimir(const InformePreparado& inf, QPrinter& impresora, int desde = 1, int hasta = 0);

// The report's bands as rows and its texts as cells (the columns are the distinct left
// edges of the texts); of the page headers only the first page's (the column titles), no
// page footer.
struct Tabla {
    QVector<QVector<QVariant>> filas;
    int columnas = 0;
};
Tabla tabla(const InformePreparado& inf);

void xlsx(const InformePreparado& inf, const QString& fichero);
void csv(const InformePreparado& inf, const QString& fichero);    // ";" between fields, UTF-8
// A one-sheet workbook of single cells (row and column from 0; amounts as Money), with the
// sheet's name, landscape pages and a font size for every cell (0: the default) when given.
struct CeldaHoja {
    int fila = 0, columna = 0;
    QVariant valor;
};
void xlsxCeldas(const QString& fichero, const QVector<CeldaHoja>& celdas, const QString& hoja = {},
                bool apaisado = false, int letra = 0);
void html(const InformePreparado& inf, const QString& fichero);

}  // namespace ExportarInforme

// Grid export: any dataset (a query, a grid's model) to a spreadsheet or an HTML page,
// header row from the field titles, amounts as numbers with two decimals, dates as dates.
enum class FormatoRejilla { Xlsx, Html, Csv };
void ExportarDatos(FuenteInforme& fuente, FormatoRejilla formato, const QString& fichero, const QString& titulo = {});
// Writes the grid to a file in the temporary folder and opens it with the desktop's
// application. Returns the file written. Errors go to the user as a message.
QString ExportarRejilla(QAbstractItemModel& modelo, FormatoRejilla formato, const QString& titulo = {});
QString ExportarRejilla(FuenteInforme& fuente, FormatoRejilla formato, const QString& titulo = {});
// The desktop's opening of a written file (tests put their own; none: the desktop again). The
// second form answers whether an application was started.
#include <functional>
void InstalarAbridorFicheros(std::function<void(const QString&)> f);
void InstalarAbridorFicherosConResultado(std::function<bool(const QString&)> f);
// Opens a written file with the desktop's application (an argument list, never a shell line),
// or with the opener installed above; false when the desktop could not start one.
bool AbrirFicheroEscritorio(const QString& fichero);
// Opens an address (a "mailto:" URL) with the desktop's program for it, or hands its encoded
// text to the opener installed above; false when nothing could be started.
class QUrl;
bool AbrirUrlEscritorio(const QUrl& url);
