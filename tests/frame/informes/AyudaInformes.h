/*
 * Runs command-line PDF, image and archive tools and turns their output into values the report
 * tests can check. Each reader builds an argument list and calls ejecutarPrograma, which blocks
 * until the tool ends and returns its standard output as UTF-8 text. The reader then takes what it
 * needs from that text with a regular expression or by splitting lines. preparar builds a shared
 * template from XML text and hands it, with the dataset, to the engine. No helper keeps state
 * between calls except the two patterns compiled once in palabrasPdf.
 */
#pragma once
// Helpers of the report tests: render a template to PDF and read it back with the poppler
// tools (text, word boxes) and zbar (bar codes).
#include "ExportarInforme.h"
#include "FuenteInforme.h"
#include "MotorInforme.h"
#include "Plantilla.h"
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ayuda {

inline QString ejecutarPrograma(const QString& programa, const QStringList& args, int* codigo = nullptr) {
    QProcess p;
    p.start(programa, args);
    // The wait is capped at 60 seconds; a tool that takes longer or fails to start still returns
    // whatever output had been read.
    p.waitForFinished(60000);
    if (codigo) *codigo = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline InformePreparado preparar(const QString& xml, const ConjuntoDatos& d, const QString& carpeta = {}) {
    auto p = std::make_shared<const Plantilla>(Plantilla::desdeTexto(xml, "prueba", carpeta));
    return MotorInforme::preparar(p, d);
}

// Text of one page (1-based) or of every page (0), in reading order.
inline QString textoPdf(const QString& pdf, int pagina = 0) {
    QStringList a{"-layout"};
    if (pagina > 0) a << "-f" << QString::number(pagina) << "-l" << QString::number(pagina);
    // "-" sends the text to standard output instead of a file, so it can be returned.
    a << pdf << "-";
    return ejecutarPrograma("pdftotext", a);
}

inline int paginasPdf(const QString& pdf) {
    const QString info = ejecutarPrograma("pdfinfo", {pdf});
    auto m = QRegularExpression("Pages:\\s+(\\d+)").match(info);
    // A missing "Pages:" line, for instance when pdfinfo fails, gives 0 pages.
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

struct Palabra {
    int pagina;
    QString texto;
    double x0, y0, x1, y1;   // points from the page's top-left corner
};

inline QVector<Palabra> palabrasPdf(const QString& pdf) {
    const QString html = ejecutarPrograma("pdftotext", {"-bbox", pdf, "-"});
    QVector<Palabra> r;
    int pagina = 0;
    static const QRegularExpression rePag("<page ");
    static const QRegularExpression rePal(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>");
    for (const QString& linea : html.split('\n')) {
        // Pages are numbered by counting page tags, so words on the first page get 1 and a word
        // before any page tag would get 0.
        if (linea.contains(rePag)) ++pagina;
        auto m = rePal.match(linea);
        if (m.hasMatch())
            r.push_back({pagina, m.captured(5).replace("&amp;", "&").replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\""),
                         m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(), m.captured(4).toDouble()});
    }
    return r;
}

// Decoded symbols of one page, rendered at 300 dpi.
inline QStringList codigosPdf(const QString& pdf, int pagina = 1) {
    QTemporaryDir d;
    ejecutarPrograma("pdftoppm", {"-r", "300", "-png", "-f", QString::number(pagina), "-l", QString::number(pagina), pdf, d.filePath("p")});
    // pdftoppm builds the image name from the "p" prefix and a page number, so the folder is
    // listed instead of predicting the name; only the first PNG is read.
    QStringList pngs = QDir(d.path()).entryList({"*.png"});
    if (pngs.isEmpty()) return {};
    const QString out = ejecutarPrograma("zbarimg", {"-q", d.filePath(pngs[0])});
    // zbarimg prints one decoded symbol per line, in the form type:data.
    return out.split('\n', Qt::SkipEmptyParts);
}

inline QString descomprimir(const QString& zip, const QString& miembro) {
    // -p writes the member's contents to standard output, which comes back as UTF-8 text.
    return ejecutarPrograma("unzip", {"-p", zip, miembro});
}

}  // namespace ayuda
