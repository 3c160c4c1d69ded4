/*
 * Turns a prepared report into a PDF, printed pages or a flat table saved as XLSX, CSV or HTML,
 * and exports any FuenteInforme grid the same three ways. PDF and printing paint each page through
 * PintarPagina, with a scale of device dots per millimetre and one CacheTextos shared across the
 * pages. The tabular outputs all start from tabla, which turns text left edges into columns and
 * element rows into table rows. Text files go through QSaveFile, workbooks through a ".parcial"
 * file renamed at the end, and every failure throws ErrorInforme through fallo. A replaceable
 * opener held in a function-local static stands in for the desktop when set.
 */
#include "ExportarInforme.h"
#include "TextosSistema.h"
#include "ErrorInforme.h"
#include "FormatoInforme.h"
#include "Money.h"
#include "umensajes.h"
#include <QAbstractItemModel>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>
#include <QRegularExpression>
#include <functional>
#include <xlsxwriter.h>

namespace {

// Every write failure ends here, so callers get one ErrorInforme that names the file with the
// platform's separators.
[[noreturn]] void fallo(const QString& fichero, const QString& motivo) {
    throw ErrorInforme(QString("No se ha podido escribir el fichero \"%1\": %2").arg(QDir::toNativeSeparators(fichero), motivo));
}

// QSaveFile writes to a temporary file and replaces the destination only on commit, so a failed
// write leaves any older file in place.
void escribirTexto(const QString& fichero, const QByteArray& datos) {
    QSaveFile f(fichero);
    if (!f.open(QIODevice::WriteOnly)) fallo(fichero, TextoErrorFichero(f));
    f.write(datos);
    if (!f.commit()) fallo(fichero, TextoErrorFichero(f));
}

// Quotes a field only when it holds the ';' separator, a quote or a line break, and doubles inner
// quotes: a"b becomes "a""b", while plain text passes unchanged.
QString csvCampo(const QString& s) {
    if (!s.contains(';') && !s.contains('"') && !s.contains('\n') && !s.contains('\r')) return s;
    QString t = s;
    t.replace('"', "\"\"");
    return '"' + t + '"';
}

// Escaping runs first and the line breaks become <br> afterwards, so the inserted tags are not
// escaped themselves.
QString htmlTexto(const QString& s) { return s.toHtmlEscaped().replace('\n', "<br>"); }

// Money is its own metatype, so celda tests for it before the plain numeric types.
bool esMoney(const QVariant& v) { return v.typeId() == qMetaTypeId<Money>(); }

// One sheet writer for both the report table and the grids.
class Libro {
public:
    // A sheet name and a font size (0: the default) for every cell when given.
    explicit Libro(const QString& fichero, const QString& hoja = {}, int letra = 0) : destino_(fichero) {
        // The workbook is built under a ".parcial" name beside the destination, and any leftover
        // of that name is removed first; only cerrar renames it into place.
        parcial_ = fichero + ".parcial";
        QFile::remove(parcial_);
        wb_ = workbook_new(QFile::encodeName(parcial_).constData());
        if (!wb_) fallo(fichero, "no se puede crear");
        // A null name lets libxlsxwriter pick its default sheet name; a name it rejects gives no
        // worksheet.
        ws_ = workbook_add_worksheet(wb_, hoja.isEmpty() ? nullptr : hoja.toUtf8().constData());
        // A constructor that throws gets no destructor call, so the half-made workbook is closed
        // and its file removed here by hand.
        if (!ws_) {
            workbook_close(wb_);
            wb_ = nullptr;
            QFile::remove(parcial_);
            fallo(fichero, "nombre de hoja no válido");
        }
        // Formats belong to the workbook. texto_ stays null unless a font size is given, and
        // libxlsxwriter takes a null format as the default cell format.
        importe_ = workbook_add_format(wb_);
        format_set_num_format(importe_, "#,##0.00");
        fecha_ = workbook_add_format(wb_);
        format_set_num_format(fecha_, "dd/mm/yyyy");
        fechaHora_ = workbook_add_format(wb_);
        format_set_num_format(fechaHora_, "dd/mm/yyyy hh:mm:ss");
        negrita_ = workbook_add_format(wb_);
        format_set_bold(negrita_);
        if (letra > 0) {
            texto_ = workbook_add_format(wb_);
            // With a font size, every format gets it, the plain text one included, so numbers,
            // dates and bold headers all match.
            for (lxw_format* f : {importe_, fecha_, fechaHora_, negrita_, texto_}) format_set_font_size(f, letra);
        }
    }
    void apaisado() { worksheet_set_landscape(ws_); }
    // A Libro dropped without cerrar, as when an exception cuts an export short, still closes the
    // workbook but deletes the partial file, so the destination is untouched. After cerrar wb_ is
    // null and nothing happens here.
    ~Libro() {
        if (wb_) {
            workbook_close(wb_);
            QFile::remove(parcial_);
        }
    }
    // Null and invalid values leave the cell empty. Each branch also records a width estimate for
    // the column: 12 for amounts, 8 for integers, 10 for doubles, 11 for dates and 19 for
    // date-times. Text gets its length plus one, up to 60, so "Total" gives 6.
    void celda(int fila, int col, const QVariant& v, bool cabecera = false) {
        if (v.isNull() || !v.isValid()) return;
        // The width list grows to cover this column before ancho indexes it.
        if (col > ancho_.size() - 1) ancho_.resize(col + 1);
        const int t = v.typeId();
        if (esMoney(v)) {
            worksheet_write_number(ws_, fila, col, v.value<Money>().toDouble(), importe_);
            ancho(col, 12);
        } else if (t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::UInt || t == QMetaType::ULongLong) {
            worksheet_write_number(ws_, fila, col, double(v.toLongLong()), texto_);
            ancho(col, 8);
        } else if (t == QMetaType::Double) {
            worksheet_write_number(ws_, fila, col, v.toDouble(), texto_);
            ancho(col, 10);
        } else if (t == QMetaType::QDate || t == QMetaType::QDateTime) {
            // A date becomes midnight of its day. The milliseconds ride on the seconds as a
            // fraction, so 12:30:05.250 is written with 5.25 seconds.
            const QDateTime d = t == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
            lxw_datetime dt{d.date().year(), d.date().month(), d.date().day(), d.time().hour(), d.time().minute(),
                            d.time().second() + d.time().msec() / 1000.0};
            worksheet_write_datetime(ws_, fila, col, &dt, t == QMetaType::QDate ? fecha_ : fechaHora_);
            ancho(col, t == QMetaType::QDate ? 11 : 19);
        } else {
            // Booleans show as S or N, and any other value is written as its string. Header titles
            // take this branch and are the only cells set in bold.
            const QString s = v.typeId() == QMetaType::Bool ? (v.toBool() ? "S" : "N") : v.toString();
            worksheet_write_string(ws_, fila, col, s.toUtf8().constData(), cabecera ? negrita_ : texto_);
            ancho(col, std::min<int>(60, int(s.size()) + 1));
        }
    }
    // Column widths are set only now, once every cell has been seen, each one character wider than
    // its estimate: an amount column ends at 13.
    void cerrar() {
        for (int c = 0; c < ancho_.size(); ++c)
            if (ancho_[c] > 0) worksheet_set_column(ws_, c, c, ancho_[c] + 1, nullptr);
        // wb_ is cleared whether or not the close succeeded, so the destructor never closes the
        // workbook a second time.
        lxw_error e = workbook_close(wb_);
        wb_ = nullptr;
        if (e != LXW_NO_ERROR) {
            QFile::remove(parcial_);
            fallo(destino_, QString::fromUtf8(lxw_strerror(e)));
        }
        // QFile::rename does not overwrite an existing file, so the old destination is removed
        // just before the rename.
        QFile::remove(destino_);
        if (!QFile::rename(parcial_, destino_)) {
            QFile::remove(parcial_);
            fallo(destino_, "no se puede sustituir");
        }
    }

private:
    void ancho(int col, int w) { ancho_[col] = std::max(ancho_[col], w); }
    QString destino_, parcial_;
    lxw_workbook* wb_ = nullptr;
    lxw_worksheet* ws_ = nullptr;
    // Only texto_ has an initializer here; the constructor sets the other four formats before any
    // cell is written.
    lxw_format *importe_, *fecha_, *fechaHora_, *negrita_, *texto_ = nullptr;
    QVector<int> ancho_;
};

// The text a CSV or HTML cell shows: amounts and dates in the region formats.
QString textoCelda(const QVariant& v) { return FormatoInforme::texto(v); }

// The opener tests put in place of the desktop; none: the desktop's.
std::function<bool(const QString&)>& abridor() {
    // A function-local static, created on first use and shared by every opener call in this file.
    static std::function<bool(const QString&)> f;
    return f;
}

}  // namespace

// A plain opener is wrapped so that it always reports true, so AbrirFicheroEscritorio counts it as
// having started an application. An empty function puts the desktop back.
void InstalarAbridorFicheros(std::function<void(const QString&)> f) {
    if (f)
        abridor() = [f = std::move(f)](const QString& fichero) {
            f(fichero);
            return true;
        };
    else
        abridor() = nullptr;
}

void InstalarAbridorFicherosConResultado(std::function<bool(const QString&)> f) { abridor() = std::move(f); }

bool AbrirFicheroEscritorio(const QString& fichero) {
    // An installed opener replaces the desktop completely; QDesktopServices runs only when none is
    // set.
    if (abridor()) return abridor()(fichero);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(fichero));
}

bool AbrirUrlEscritorio(const QUrl& url) {
    // The opener gets the URL in its encoded form, so characters outside ASCII arrive
    // percent-encoded.
    if (abridor()) return abridor()(QString::fromLatin1(url.toEncoded()));
    return QDesktopServices::openUrl(url);
}

namespace ExportarInforme {

// Refuses a report with no pages before touching the file. Margins are zero, so page coordinates
// reach the paper's edge. Each page takes its own size in millimetres, and the size is reset only
// when it differs from the page before.
void pdf(const InformePreparado& inf, const QString& fichero, int resolucion) {
    if (inf.paginas.isEmpty()) fallo(fichero, "el informe no tiene páginas");
    QSaveFile f(fichero);
    if (!f.open(QIODevice::WriteOnly)) fallo(fichero, TextoErrorFichero(f));
    {
        // The writer and painter live in this block, so the PDF is finished and the writer gone
        // before commit moves the file into place.
        QPdfWriter w(&f);
        w.setResolution(resolucion);
        w.setTitle(inf.titulo.isEmpty() ? inf.nombre : inf.titulo);
        w.setCreator("TornaVela");
        w.setPageMargins(QMarginsF(0, 0, 0, 0));
        w.setPageSize(QPageSize(inf.paginas[0].tamano, QPageSize::Millimeter));
        QPainter p;
        if (!p.begin(&w)) fallo(fichero, "no se puede pintar");
        // Millimetres to device dots: at the default 600 dpi, 600 / 25.4 gives about 23.6 dots per
        // mm.
        const double escala = resolucion / 25.4;
        CacheTextos textos;
        for (int i = 0; i < inf.paginas.size(); ++i) {
            if (i > 0) {
                if (inf.paginas[i].tamano != inf.paginas[i - 1].tamano)
                    w.setPageSize(QPageSize(inf.paginas[i].tamano, QPageSize::Millimeter));
                w.newPage();
            }
            PintarPagina(p, inf.paginas[i], escala, {}, &textos);
        }
        p.end();
    }
    if (!f.commit()) fallo(fichero, TextoErrorFichero(f));
}

// An empty report prints nothing and never opens the painter. The range is clamped: desde below 1
// becomes 1, and a hasta of 0, negative or past the end becomes the page count. If desde ends up
// past hasta, no page is printed.
void imprimir(const InformePreparado& inf, QPrinter& impresora, int desde, int hasta) {
    if (inf.paginas.isEmpty()) return;
    desde = std::max(1, desde);
    if (hasta <= 0 || hasta > inf.numPaginas()) hasta = inf.numPaginas();
    impresora.setFullPage(true);
    impresora.setDocName(inf.titulo.isEmpty() ? inf.nombre : inf.titulo);
    QPainter p;
    // Unlike the file outputs, a failed start names the printer, not a file.
    if (!p.begin(&impresora)) throw ErrorInforme("No se ha podido empezar a imprimir en \"" + impresora.printerName() + "\"");
    const double escala = impresora.resolution() / 25.4;
    CacheTextos textos;
    for (int i = desde - 1; i < hasta; ++i) {
        // Each page after the first in the range needs a new sheet before it is painted.
        if (i > desde - 1) impresora.newPage();
        PintarPagina(p, inf.paginas[i], escala, {}, &textos);
    }
    p.end();
}

Tabla tabla(const InformePreparado& inf) {
    // The rows are the bands' texts; of the page headers only the first page's (the column
    // titles) goes in, once, and no page footer does.
    auto entra = [&](const ElementoPagina& e, qsizetype pagina) {
        // Elements without the cabecera flag always pass. Flagged ones pass only on page index 0,
        // and only when pie is unset.
        return e.tipo == ObjetoPlantilla::Texto && (!e.cabecera || (pagina == 0 && !e.pie));
    };
    // Columns: left edges to the nearest mm, so texts placed under one another line up.
    QMap<int, int> columnas;
    // First pass: gather every distinct rounded left edge. QMap keeps them sorted, so the
    // numbering below runs left to right. Edges at 10, 45 and 45.4 mm give two columns, and the
    // last two share column 1.
    for (qsizetype p = 0; p < inf.paginas.size(); ++p)
        for (const ElementoPagina& e : inf.paginas[p].elementos)
            if (entra(e, p)) columnas.insert(qRound(e.r.x()), 0);
    int n = 0;
    for (auto it = columnas.begin(); it != columnas.end(); ++it) it.value() = n++;
    Tabla t;
    t.columnas = n;
    for (qsizetype p = 0; p < inf.paginas.size(); ++p) {
        const PaginaInforme& pg = inf.paginas[p];
        // filaActual restarts on each page, so a page's first element opens a new row even when
        // its fila matches the last row of the page before.
        int filaActual = -1;
        for (const ElementoPagina& e : pg.elementos) {
            if (!entra(e, p)) continue;
            // Elements with neither text nor value are skipped, so they open no row.
            if (e.texto.isEmpty() && !e.valor.isValid()) continue;
            if (e.fila != filaActual) {
                t.filas.push_back(QVector<QVariant>(n));
                filaActual = e.fila;
            }
            QVariant& c = t.filas.back()[columnas.value(qRound(e.r.x()))];
            // Numbers and dates keep their value so that spreadsheets get real numbers; anything
            // else uses the printed text. Two texts that fall in one cell are joined with a space
            // into a single text, such as "Total" and an amount becoming "Total 1.250,00" in the
            // region format.
            const QVariant v = FormatoInforme::esNumero(e.valor) || e.valor.typeId() == QMetaType::QDate ? e.valor : QVariant(e.texto);
            c = c.isValid() && !c.isNull() ? QVariant(textoCelda(c) + ' ' + textoCelda(v)) : v;
        }
    }
    return t;
}

// Cells left empty in the table are invalid values, and celda skips them.
void xlsx(const InformePreparado& inf, const QString& fichero) {
    const Tabla t = tabla(inf);
    Libro l(fichero);
    for (int f = 0; f < t.filas.size(); ++f)
        for (int c = 0; c < t.filas[f].size(); ++c) l.celda(f, c, t.filas[f][c]);
    l.cerrar();
}

// With an empty hoja the sheet gets the library's default name; without a font size the cells use
// the default format.
void xlsxCeldas(const QString& fichero, const QVector<CeldaHoja>& celdas, const QString& hoja, bool apaisado,
                int letra) {
    Libro l(fichero, hoja, letra);
    if (apaisado) l.apaisado();
    for (const CeldaHoja& c : celdas) l.celda(c.fila, c.columna, c.valor);
    l.cerrar();
}

// tabla sizes every row to the column count, so each CSV line has the same number of fields, with
// empty ones for empty cells. Lines end in CR LF.
void csv(const InformePreparado& inf, const QString& fichero) {
    const Tabla t = tabla(inf);
    QString s;
    for (const auto& fila : t.filas) {
        QStringList campos;
        for (const QVariant& v : fila) campos << csvCampo(textoCelda(v));
        s += campos.join(';') + "\r\n";
    }
    escribirTexto(fichero, s.toUtf8());
}

// Numeric cells get class n for right alignment, and nowrap keeps each report line on one line.
void html(const InformePreparado& inf, const QString& fichero) {
    const Tabla t = tabla(inf);
    QString s = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + htmlTexto(inf.titulo.isEmpty() ? inf.nombre : inf.titulo) +
                "</title>\n<style>table{border-collapse:collapse;font-family:sans-serif;font-size:10pt}"
                "td{padding:1px 6px;white-space:nowrap}td.n{text-align:right}</style></head><body>\n<table>\n";
    for (const auto& fila : t.filas) {
        s += "<tr>";
        for (const QVariant& v : fila)
            s += FormatoInforme::esNumero(v) ? "<td class=\"n\">" + htmlTexto(textoCelda(v)) + "</td>" : "<td>" + htmlTexto(textoCelda(v)) + "</td>";
        s += "</tr>\n";
    }
    s += "</table>\n</body></html>\n";
    escribirTexto(fichero, s.toUtf8());
}

}  // namespace ExportarInforme

// Rewinds the source with primero and reads a record only after siguiente returns true. Titles
// come from fuente.titulo, one per field. In XLSX they fill row 0 in bold and the data starts at
// row 1. CSV puts them on the first line, and HTML puts them in th cells, after an h3 heading when
// a title is given.
void ExportarDatos(FuenteInforme& fuente, FormatoRejilla formato, const QString& fichero, const QString& titulo) {
    fuente.primero();
    const int n = int(fuente.campos().size());
    QStringList titulos;
    for (int i = 0; i < n; ++i) titulos << fuente.titulo(i);
    if (formato == FormatoRejilla::Xlsx) {
        Libro l(fichero);
        for (int c = 0; c < n; ++c) l.celda(0, c, titulos[c], true);
        int f = 1;
        while (fuente.siguiente()) {
            for (int c = 0; c < n; ++c) l.celda(f, c, fuente.valor(c));
            ++f;
        }
        l.cerrar();
        return;
    }
    QString s;
    if (formato == FormatoRejilla::Csv) {
        QStringList cab;
        for (const QString& t : titulos) cab << csvCampo(t);
        s += cab.join(';') + "\r\n";
        while (fuente.siguiente()) {
            QStringList campos;
            for (int c = 0; c < n; ++c) campos << csvCampo(textoCelda(fuente.valor(c)));
            s += campos.join(';') + "\r\n";
        }
    } else {
        s = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + htmlTexto(titulo) +
            "</title>\n<style>table{border-collapse:collapse;font-family:sans-serif;font-size:10pt}"
            "th,td{border:1px solid #bbb;padding:1px 6px}td.n{text-align:right}</style></head><body>\n";
        if (!titulo.isEmpty()) s += "<h3>" + htmlTexto(titulo) + "</h3>\n";
        s += "<table>\n<tr>";
        for (const QString& t : titulos) s += "<th>" + htmlTexto(t) + "</th>";
        s += "</tr>\n";
        while (fuente.siguiente()) {
            s += "<tr>";
            for (int c = 0; c < n; ++c) {
                const QVariant v = fuente.valor(c);
                s += (FormatoInforme::esNumero(v) ? "<td class=\"n\">" : "<td>") + htmlTexto(textoCelda(v)) + "</td>";
            }
            s += "</tr>\n";
        }
        s += "</table>\n</body></html>\n";
    }
    escribirTexto(fichero, s.toUtf8());
}

QString ExportarRejilla(FuenteInforme& fuente, FormatoRejilla formato, const QString& titulo) {
    // Any format other than Xlsx and Html falls back to csv.
    const QString ext = formato == FormatoRejilla::Xlsx ? "xlsx" : formato == FormatoRejilla::Html ? "html" : "csv";
    QString base = titulo.isEmpty() ? QStringLiteral("exportacion") : titulo;
    // Each run of characters other than word characters and '-' becomes one '_', so "Saldos por
    // mes" gives "Saldos_por_mes". The millisecond timestamp keeps repeated exports from
    // overwriting each other.
    base.replace(QRegularExpression("[^\\w\\-]+"), "_");
    const QString fichero = QDir(QDir::tempPath()).filePath(
        QString("%1_%2.%3").arg(base, QDateTime::currentDateTime().toString("yyyyMMdd_HHmmss_zzz"), ext));
    try {
        ExportarDatos(fuente, formato, fichero, titulo);
    } catch (const std::exception& e) {
        // ErrorInforme keeps its QString text; any other exception shows what(), read as UTF-8.
        // Either way the user sees the message and the call returns an empty string.
        const auto* ei = dynamic_cast<const ErrorInforme*>(&e);
        MostrarMensaje(ei ? ei->texto() : QString::fromUtf8(e.what()), tmError, bmOk);
        return {};
    }
    // The file is opened only after a successful write. Whether an application started does not
    // change the result.
    AbrirFicheroEscritorio(fichero);
    return fichero;
}

// Wraps the Qt model in a FuenteModelo, so grids share the dataset path above.
QString ExportarRejilla(QAbstractItemModel& modelo, FormatoRejilla formato, const QString& titulo) {
    FuenteModelo f(modelo);
    return ExportarRejilla(f, formato, titulo);
}
