/*
 * Picks the receipts to mail and renders each one as a PDF. RecibosAEnviar turns the selection's
 * codes into distinct integers and queries VOLUNTA joined to CLIENTES in groups of bound
 * parameters. It then sorts the gathered rows. PdfReciboMail takes one such row and a position in
 * the FormatosReciboMail table, and hands the receipt to the Entradas exporter that the entry's
 * template names.
 */
#include "ReglasEnvioRecibos.h"
#include "entradas_recibos.h"
#include "moduloDatos.h"
#include <QDir>
#include <algorithm>

namespace {
// Codes go in groups as bound parameters (a text never becomes SQL).
constexpr int kGrupo = 200;
}

QVector<ReciboMail> RecibosAEnviar(const SeleccionRecibosMail& s) {
    // One receipt goes by its own code: the batch its window gives is its own, and a receipt
    // issued alone has none (CODREMESAS null), which no batch list would match.
    if (s.reciboUnico > 0) return RecibosAEnviar({{QString::number(s.reciboUnico)}, true, 0, s.soloNoDomiciliados});
    // Text that does not parse as an integer is dropped, and a code seen again is kept once: " 12"
    // and "12" give one code 12. Each code's first position is the batch order used by the sort
    // below.
    QVector<int> codigos;
    for (const QString& c : s.codigos) {
        bool ok = false;
        const int n = c.trimmed().toInt(&ok);
        if (ok && !codigos.contains(n)) codigos << n;
    }
    QVector<ReciboMail> r;
    const QString columna = s.muchos ? "V.CODRECAUDACION" : "V.CODREMESAS";
    // Each pass binds at most kGrupo codes, with placeholders restarting at :C0. For 450 codes the
    // passes cover 0-199, 200-399 and 400-449, and the last query has :C0..:C49.
    for (int desde = 0; desde < codigos.size(); desde += kGrupo) {
        const int hasta = std::min<int>(codigos.size(), desde + kGrupo);
        QStringList marcas;
        for (int i = desde; i < hasta; ++i) marcas << QString(":C%1").arg(i - desde);
        QString sql = "SELECT V.CODRECAUDACION, V.CODREMESAS, V.APEYNOM, C.MAIL FROM VOLUNTA V "
                      "JOIN CLIENTES C ON C.CODIGO = V.CODCLIENTE WHERE C.MAIL CONTAINING '@' AND " +
                      columna + " IN (" + marcas.join(", ") + ")";
        if (s.soloNoDomiciliados) sql += " AND (V.BANCO IS NULL OR TRIM(V.BANCO) = '')";
        auto q = dm->NuevaConsulta(sql);
        for (int i = desde; i < hasta; ++i) q->bind(QString("C%1").arg(i - desde), codigos[i]);
        q->open();
        while (q->next())
            r << ReciboMail{q->campo("CODRECAUDACION").asInt(), q->campo("CODREMESAS").asInt(),
                            q->campo("APEYNOM").asString().trimmed(), q->campo("MAIL").asString().trimmed()};
    }
    // Batches in the order given (many receipts: by batch code), then owner name, then code.
    auto orden = [&](const ReciboMail& x) { return s.muchos ? x.remesa : int(codigos.indexOf(x.remesa)); };
    // The sort key is the batch code with muchos, otherwise the batch's position in codigos, so
    // batches given as 30, 10 list 30 first. Ties go by locale-aware name, then by receipt code.
    // stable_sort keeps the query order for rows equal on all three.
    std::stable_sort(r.begin(), r.end(), [&](const ReciboMail& a, const ReciboMail& b) {
        if (orden(a) != orden(b)) return orden(a) < orden(b);
        const int n = QString::localeAwareCompare(a.apeynom, b.apeynom);
        if (n != 0) return n < 0;
        return a.recibo < b.recibo;
    });
    return r;
}

// The table is built once, on first call. Callers pass positions in it as formato, so
// kFormatoReciboPorDefecto (4) and kFormatoLiquidacion (9) depend on this order.
const QVector<FormatoReciboMail>& FormatosReciboMail() {
    static const QVector<FormatoReciboMail> f = {
        {"Recibo formato CSB.57", "recibo57", 0},
        {"Recibo formato Detalle", "copiarecibo", 0},
        {"Recibo en formato Simple", "recibo", 0},
        {"Recibo con bordes", "recibobordes", 0},
        {"Recibo con bordes m2", "recibobordes2", 0},
        {"Recibo Simple", "ReciboSimple", 0},
        {"Recibo formato A4", "reciboA4", 0},
        {"Recibo Formato A4Tornavela", "reciboA4Tornavela", 0},
        {"Recibo Matricial", "reciboMatricial", 0},
        {"Liquidación modalidad 1", "liquidacion_1", 1},
    };
    return f;
}

QString PdfReciboMail(const ReciboMail& r, int formato, const QString& carpeta) {
    const auto& fs = FormatosReciboMail();
    // An out-of-range position is clamped to the table's ends: -1 gives the first entry and 20
    // gives the last, the settlement.
    const FormatoReciboMail& f = fs.at(std::clamp<int>(formato, 0, int(fs.size()) - 1));
    // The name depends only on the receipt code: code 1234 gives documento_1234.pdf in carpeta.
    const QString fichero = QDir(carpeta).filePath(QString("documento_%1.pdf").arg(r.recibo));
    const QString plantilla = QString::fromLatin1(f.plantilla);
    // The template text, not the position, picks the exporter. Only the settlement gets the batch
    // and the entry's modelo.
    if (plantilla == "liquidacion_1")
        Entradas::ExportarLiquidacionPDF(r.remesa, r.recibo, fichero, f.modelo);
    else if (plantilla == "copiarecibo")
        Entradas::ExportarListadoDetalladoPDF(r.recibo, fichero);
    else
        Entradas::ExportarReciboPDF(r.recibo, plantilla, fichero);
    return fichero;
}
