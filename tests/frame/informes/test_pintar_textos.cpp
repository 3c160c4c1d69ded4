// Texts painted from the cache of a printout come out exactly as the painter draws them by
// itself: the same PDF, byte for byte, for every alignment, wrapped and overflowing texts,
// line breaks, tabs and underlined fonts, each repeated over several pages.
#include "AyudaInformes.h"
#include "InformePreparado.h"
#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

using namespace ayuda;

namespace {

// Paints every page into an in-memory A4 PDF at 600 dpi with no margins. With conCache, one
// CacheTextos is shared by all pages, so a text painted on an earlier page can be drawn from the
// cache later; otherwise nullptr is passed.
QByteArray pdfDe(const QVector<PaginaInforme>& paginas, bool conCache) {
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    {
        // The writer and painter live in this inner scope so that the PDF is finished and flushed
        // into b before b is returned.
        QPdfWriter w(&buf);
        w.setResolution(600);
        w.setPageMargins(QMarginsF(0, 0, 0, 0));
        w.setPageSize(QPageSize(QPageSize::A4));
        QPainter p(&w);
        CacheTextos cache;
        for (int i = 0; i < paginas.size(); ++i) {
            // A new page is started only between pages, so N pages give exactly N PDF pages.
            if (i > 0) w.newPage();
            // 600 / 25.4 is about 23.62 device pixels per millimetre, which turns the page's
            // millimetre layout into 600 dpi coordinates.
            PintarPagina(p, paginas[i], 600 / 25.4, {}, conCache ? &cache : nullptr);
        }
    }
    return b;
}

// The moment of writing is the one thing that may differ.
QByteArray sinFecha(QByteArray b) {
    const qsizetype i = b.indexOf("/CreationDate");
    // Cuts from "/CreationDate" through the first ')' after it, inclusive, so the date's value
    // goes with its key.
    if (i >= 0) b.remove(i, b.indexOf(')', i) - i + 1);
    return b;
}

TEST(PintarTextos, ConCacheSaleElMismoPdf) {
    auto estilo = std::make_shared<EstiloTexto>();
    estilo->familia = "DejaVu Sans";
    estilo->tamano = 9;
    auto subrayado = std::make_shared<EstiloTexto>(*estilo);
    subrayado->subrayado = true;
    auto negrita = std::make_shared<EstiloTexto>(*estilo);
    negrita->negrita = true;
    negrita->color = QColor(0, 0, 120);

    std::vector<std::unique_ptr<ObjetoPlantilla>> objetos;
    // Elements point at their template object, so objetos keeps each one alive until the PDFs are
    // written.
    auto objeto = [&](std::shared_ptr<EstiloTexto> e, int alineacion, bool ajustar, QRectF r) {
        auto o = std::make_unique<ObjetoPlantilla>();
        o->tipo = ObjetoPlantilla::Texto;
        o->estilo = std::move(e);
        o->alineacion = alineacion;
        o->ajustar = ajustar;
        o->r = r;
        objetos.push_back(std::move(o));
        return objetos.back().get();
    };
    const QStringList textos = {"85,40", "PROPIETARIO 100500", "Línea uno\nlínea dos", "con\ttabulador",
                                "   ", "Un texto bastante más largo que la caja en la que se escribe sin remedio",
                                "Ünïcödé ﬁ ligadura", "01/03/2025"};
    const int horizontales[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    const int verticales[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    // Three identical pages let the cache meet every text again on pages two and three.
    QVector<PaginaInforme> paginas(3);
    for (PaginaInforme& pg : paginas) {
        pg.tamano = QSizeF(210, 297);
        double y = 5;
        // Each page gets 8 texts × 3 × 3 alignments × 2 wrap modes × 3 styles = 432 elements.
        for (const QString& t : textos)
            for (int h : horizontales)
                for (int v : verticales)
                    for (bool ajustar : {false, true})
                        for (const auto& e : {estilo, subrayado, negrita}) {
                            ElementoPagina el;
                            // The column is chosen by horizontal alignment: x is 5, 75 or 145 mm,
                            // and each box is 60 mm wide. Wrapped boxes are 9 mm tall; the others
                            // are 5 mm.
                            el.r = QRectF(5 + (h == Qt::AlignLeft ? 0 : h == Qt::AlignHCenter ? 70 : 140), y, 60, ajustar ? 9 : 5);
                            el.objeto = objeto(e, h | v, ajustar, el.r);
                            el.texto = t;
                            pg.elementos.push_back(el);
                            y += 0.6;
                            if (y > 280) y = 5;
                        }
    }
    const QByteArray solo = sinFecha(pdfDe(paginas, false));
    const QByteArray cache = sinFecha(pdfDe(paginas, true));
    // Without this size check, two empty or near-empty PDFs would pass the comparison.
    ASSERT_GT(solo.size(), 10000);
    EXPECT_TRUE(solo == cache) << "the PDFs differ (" << solo.size() << " and " << cache.size() << " bytes)";
}

}  // namespace
