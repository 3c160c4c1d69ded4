/*
 * Paints laid-out report pages with a QPainter and finds the pages that hold a given text.
 * PintarPagina walks a page's elements in order, scales each rectangle from mm to device pixels by
 * `escala`, and switches on the element type to fill, draw lines, images, QR symbols or bar codes.
 * Texts go first to a CacheTextos when one is given, and to QPainter::drawText whenever the cache
 * declines. CacheTextos keeps one QTextLayout per style address, flags, box size and text, stores
 * it only the second time that key is met, and then redraws it line by line. Fonts come from
 * FuenteDeEstilo and are reused for each style within one page.
 */
#include "InformePreparado.h"
#include <algorithm>
#include <QFont>
#include <QPainter>
#include <QPen>
#include <QFontMetricsF>
#include <QHash>
#include <QSet>
#include <QTextLayout>
#include <QtMath>

// The font carries a point size, not pixels, so each device it is set on resolves it at that
// device's resolution.
QFont FuenteDeEstilo(const EstiloTexto& e) {
    QFont f(e.familia);
    f.setPointSizeF(e.tamano);
    f.setBold(e.negrita);
    f.setItalic(e.cursiva);
    f.setUnderline(e.subrayado);
    return f;
}

// Returns the index of the first page at or after `desde` (negative values start at 0) with a
// Texto element holding `texto` without regard to case, or -1. With matches on pages 1 and 3,
// buscar(t, 2) gives 3, and calling again from the result plus one walks every match in turn. An
// empty `texto` gives -1 at once.
int InformePreparado::buscar(const QString& texto, int desde) const {
    if (texto.isEmpty()) return -1;
    for (int i = std::max(0, desde); i < paginas.size(); ++i)
        for (const ElementoPagina& e : paginas[i].elementos)
            if (e.tipo == ObjetoPlantilla::Texto && e.texto.contains(texto, Qt::CaseInsensitive)) return i;
    return -1;
}

struct CacheTextos::Impl {
    // The style is compared by its address, so two equal styles held at different addresses are
    // cached apart. The width is 0 for texts that do not wrap, which lets one layout serve boxes
    // of any width.
    struct Clave {
        const void* estilo;
        int flags;
        double ancho, alto;
        QString texto;
        bool operator==(const Clave& o) const {
            return estilo == o.estilo && flags == o.flags && ancho == o.ancho && alto == o.alto && texto == o.texto;
        }
    };
    // Hashes the same five fields that operator== compares, so equal keys always land in the same
    // bucket.
    friend size_t qHash(const Clave& k, size_t seed = 0) { return qHashMulti(seed, k.estilo, k.flags, k.ancho, k.alto, k.texto); }
    struct Capa {
        std::shared_ptr<QTextLayout> capa;
        // ancho is the widest line's natural width and alto the stacked height of every line laid
        // out; they place the block inside its box and check that it fits.
        qreal ancho = 0, alto = 0;   // of the lines laid out, as the painter measures them
    };
    // A text is kept from its second time on: names and references, printed once each, are
    // left to the painter and cost no memory.
    static constexpr qsizetype kMaximo = 20000, kMaximoVistos = 500000;
    // Layouts cached by full key; once kMaximo is reached the whole table is emptied before the
    // next insert.
    QHash<Clave, Capa> capas;
    // Holds only hashes, so a second key with the same hash as one already met is laid out and
    // stored at its first sighting.
    QSet<size_t> vistos;   // keys met once
};

CacheTextos::CacheTextos() : d_(std::make_unique<Impl>()) {}
CacheTextos::~CacheTextos() = default;

// Every case that is declined is checked before the cache is touched, so a declined call changes
// nothing. The first sighting of an accepted key only records its hash and returns false. From the
// second sighting on, the text is laid out once and drawn from the layout.
bool CacheTextos::pintar(QPainter& p, const QRectF& r, int tf, const QString& texto, const void* estilo) {
    const QFont& fuente = p.font();
    constexpr int kDelPintor = Qt::TextDontClip | Qt::TextExpandTabs | Qt::TextShowMnemonic | Qt::TextHideMnemonic |
                               Qt::TextWrapAnywhere | Qt::TextJustificationForced | Qt::TextForceLeftToRight |
                               Qt::TextForceRightToLeft | Qt::TextLongestVariant | Qt::AlignJustify | Qt::TextDontPrint;
    // What the painter does in ways of its own (clipping, mnemonics, decorations, length
    // variants, right to left) stays with it.
    const bool enBlanco = std::all_of(texto.begin(), texto.end(), [](QChar c) { return c.isSpace(); });
    // Blank texts, an empty box, underlined, struck-out or overlined fonts, right-to-left text or
    // painter, and a pen that draws nothing all go back to drawText.
    if ((tf & kDelPintor) || r.isEmpty() || enBlanco || texto.contains(QChar(0x9c)) ||
        fuente.underline() || fuente.strikeOut() || fuente.overline() ||
        p.layoutDirection() == Qt::RightToLeft || texto.isRightToLeft() || p.pen().style() == Qt::NoPen)
        return false;
    const bool ajustar = tf & Qt::TextWordWrap;
    const bool unaLinea = tf & Qt::TextSingleLine;
    // Without word wrap the line width does not depend on the box, so the width is left out of the
    // key.
    Impl::Clave k{estilo, tf, ajustar ? r.width() : 0.0, r.height(), texto};
    auto it = d_->capas.find(k);
    if (it == d_->capas.end()) {
        const size_t h = qHash(k);
        if (!d_->vistos.contains(h)) {
            // When the set of texts seen once is full it is emptied whole, and each of those texts
            // then needs two more sightings before it is cached.
            if (d_->vistos.size() >= Impl::kMaximoVistos) d_->vistos.clear();
            d_->vistos.insert(h);
            return false;
        }
        if (d_->capas.size() >= Impl::kMaximo) d_->capas.clear();
        QString t = texto;
        // Carriage returns and tabs become spaces. A newline becomes a line separator, which
        // breaks the line inside one QTextLayout paragraph, or a space when the text must stay on
        // one line.
        for (QChar& c : t) {
            if (c == u'\r' || c == u'\t' || (unaLinea && c == u'\n')) c = u' ';
            else if (c == u'\n') c = QChar::LineSeparator;
        }
        Impl::Capa c;
        c.capa = std::make_shared<QTextLayout>(t, fuente);
        QTextOption op;
        op.setTextDirection(p.layoutDirection());
        op.setAlignment(Qt::AlignLeft);
        c.capa->setTextOption(op);
        c.capa->setCacheEnabled(true);
        const QFontMetricsF fm(fuente);
        const qreal anchoLinea = ajustar ? qMax<qreal>(0, r.width()) : 0x01000000;
        const qreal interlineado = fm.leading();
        qreal alto = -interlineado, ancho = 0;
        c.capa->beginLayout();
        for (;;) {
            QTextLine l = c.capa->createLine();
            if (!l.isValid()) break;
            l.setLineWidth(anchoLinea);
            alto = qCeil(alto + interlineado);   // lines on whole pixels
            l.setPosition(QPointF(0., alto));
            alto += l.ascent() + l.descent();
            ancho = qMax(ancho, l.naturalTextWidth());
            // The line that reaches the box's height is kept, and no further lines are made. A
            // text taller than the box therefore fails the fit check below, and the painter draws
            // it.
            if (alto >= r.height()) break;
        }
        c.capa->endLayout();
        c.ancho = ancho;
        c.alto = alto;
        it = d_->capas.insert(k, std::move(c));
    }
    const Impl::Capa& c = *it;
    qreal dy = 0, dx = 0;
    // The block's offsets are used only for the fit check and the vertical position. Each line is
    // placed horizontally by its own advance further down.
    if (tf & Qt::AlignBottom) dy = r.height() - c.alto;
    else if (tf & Qt::AlignVCenter) dy = (r.height() - c.alto) / 2;
    if (tf & Qt::AlignRight) dx = r.width() - c.ancho;
    else if (tf & Qt::AlignHCenter) dx = (r.width() - c.ancho) / 2;
    // A text larger than its box is clipped by the painter.
    if (!r.contains(QRectF(r.x() + dx, r.y() + dy, c.ancho, c.alto))) return false;
    // Each line already carries its y inside the layout, so only the block's origin and the line's
    // own x are passed to draw.
    for (int i = 0; i < c.capa->lineCount(); ++i) {
        const QTextLine l = c.capa->lineAt(i);
        const qreal avance = l.horizontalAdvance();
        qreal x = 0;
        if (tf & Qt::AlignRight) x = r.width() - avance;
        else if (tf & Qt::AlignHCenter) x = (r.width() - avance) / 2;
        l.draw(&p, QPointF(r.x() + x, r.y() + dy));
    }
    return true;
}

namespace {

constexpr double kMargenTexto = 0.4;   // mm between a text and its box

// The symbol is drawn in a centred square whose side is the box's shorter side, split into the
// matrix width plus eight modules. A 21-module symbol in a 58 × 70 mm box gives 29 modules of 2
// mm, with the first module 8 mm inside the square. The square, quiet zone included, is filled
// white first; then each row's runs of dark modules are drawn as one rectangle each.
void pintarQR(QPainter& p, const MatrizQR& m, const QRectF& r) {
    // Four modules of quiet zone around the symbol, as the readers need.
    const int total = m.ancho + 8;
    const double lado = std::min(r.width(), r.height());
    const double mod = lado / total;
    const QPointF o(r.x() + (r.width() - lado) / 2 + 4 * mod, r.y() + (r.height() - lado) / 2 + 4 * mod);
    p.fillRect(QRectF(o.x() - 4 * mod, o.y() - 4 * mod, lado, lado), Qt::white);
    for (int y = 0; y < m.ancho; ++y) {
        int x = 0;
        while (x < m.ancho) {
            if (!m.oscuro(x, y)) { ++x; continue; }
            int x2 = x;
            while (x2 < m.ancho && m.oscuro(x2, y)) ++x2;
            // A hair of overlap so that no seam shows between neighbouring modules.
            p.fillRect(QRectF(o.x() + x * mod, o.y() + y * mod, (x2 - x) * mod + mod * 0.02, mod * 1.02), Qt::black);
            x = x2;
        }
    }
}

// The widths alternate bar, space, bar, starting with a bar, across the box width split into the
// modules plus 20. For widths summing to 90 in a 55 mm box, each module is 55 / 110 = 0.5 mm and
// the first bar starts 5 mm in. With readable text, the font is capped at 8 pt, and the bars lose
// one line of that font's height, though they never drop below half the box.
void pintarBarras(QPainter& p, const ElementoPagina& e, const QRectF& r, double escala) {
    const ObjetoPlantilla& o = *e.objeto;
    int modulos = 0;
    for (int w : e.barras) modulos += w;
    const int total = modulos + 20;   // ten modules of quiet zone each side
    const double mod = r.width() / total;
    double altoBarras = r.height();
    QFont f = FuenteDeEstilo(*o.estilo);
    if (o.legible) {
        f.setPointSizeF(std::min(o.estilo->tamano, 8.0));
        QFontMetricsF fm(f, p.device());
        altoBarras = std::max(r.height() * 0.5, r.height() - fm.height());
    }
    p.fillRect(r, Qt::white);
    double x = r.x() + 10 * mod;
    bool barra = true;
    for (int w : e.barras) {
        if (barra) p.fillRect(QRectF(x, r.y(), w * mod, altoBarras), Qt::black);
        x += w * mod;
        barra = !barra;
    }
    // This changes the painter's font and pen, which is why the caller forgets its current style
    // after a bar code.
    if (o.legible) {
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(QRectF(r.x(), r.y() + altoBarras, r.width(), r.height() - altoBarras), Qt::AlignHCenter | Qt::AlignTop,
                   e.texto);
    }
}

}  // namespace

// The painter's state is saved and restored, so the caller's font, pen and hints survive.
// estiloActual skips setFont while consecutive texts share a style, and `fuentes` builds each
// style's QFont once per call.
void PintarPagina(QPainter& p, const PaginaInforme& pagina, double escala, const QString& resaltar, CacheTextos* cache) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    const EstiloTexto* estiloActual = nullptr;
    QHash<const EstiloTexto*, QFont> fuentes;
    auto px = [escala](const QRectF& r) {
        return QRectF(r.x() * escala, r.y() * escala, r.width() * escala, r.height() * escala);
    };
    for (const ElementoPagina& e : pagina.elementos) {
        const ObjetoPlantilla& o = *e.objeto;
        const QRectF r = px(e.r);
        // Lines and boxes use the style's colour, or black without a style, at no less than half a
        // device pixel wide.
        QPen pluma(o.estilo ? o.estilo->color : QColor(Qt::black));
        pluma.setWidthF(std::max(0.5, o.grosor * escala));
        switch (e.tipo) {
        case ObjetoPlantilla::Texto: {
            if (o.fondo.isValid()) p.fillRect(r, o.fondo);
            // The find highlight is a translucent yellow laid over the background and under the
            // border and the text.
            if (!resaltar.isEmpty() && e.texto.contains(resaltar, Qt::CaseInsensitive)) p.fillRect(r, QColor(255, 230, 0, 140));
            if (o.borde) {
                QPen b(Qt::black);
                b.setWidthF(std::max(0.5, o.grosor * escala));
                p.setPen(b);
                p.setBrush(Qt::NoBrush);
                p.drawRect(r);
            }
            // An empty text still gets its background, highlight and border.
            if (e.texto.isEmpty()) break;
            if (estiloActual != o.estilo.get()) {
                auto it = fuentes.find(o.estilo.get());
                if (it == fuentes.end()) it = fuentes.insert(o.estilo.get(), FuenteDeEstilo(*o.estilo));
                p.setFont(*it);
                estiloActual = o.estilo.get();
            }
            p.setPen(o.estilo->color);
            // The 0.4 mm margin is taken only from the left and right sides; the full height stays
            // available.
            const double m = kMargenTexto * escala;
            const QRectF dentro = r.adjusted(m, 0, -m, 0);
            int flags = o.alineacion;
            if (o.ajustar) flags |= Qt::TextWordWrap;
            else flags |= Qt::TextSingleLine;
            // The cache is tried first, and drawText draws the text when there is no cache or when
            // the cache returns false.
            if (!cache || !cache->pintar(p, dentro, flags, e.texto, o.estilo.get())) p.drawText(dentro, flags, e.texto);
            break;
        }
        case ObjetoPlantilla::Linea:
            p.setPen(pluma);
            // A line runs from its rectangle's top-left corner to its bottom-right corner, so a
            // horizontal line is a rectangle of zero height.
            p.drawLine(QPointF(r.x(), r.y()), QPointF(r.right(), r.bottom()));
            break;
        case ObjetoPlantilla::Caja:
            if (o.fondo.isValid()) p.fillRect(r, o.fondo);
            p.setPen(pluma);
            p.setBrush(Qt::NoBrush);
            p.drawRect(r);
            break;
        case ObjetoPlantilla::Imagen: {
            QRectF dest = r;
            // Keeping the aspect ratio fits the picture inside the box and centres it: a 200 × 100
            // image in a 50 × 50 box is drawn 50 × 25, 12.5 down from the top.
            if (o.aspecto && !e.imagen.isNull()) {
                QSizeF s = QSizeF(e.imagen.size()).scaled(r.size(), Qt::KeepAspectRatio);
                dest = QRectF(r.x() + (r.width() - s.width()) / 2, r.y() + (r.height() - s.height()) / 2, s.width(), s.height());
            }
            // The smooth-scaling hint stays on for the rest of the page, until restore() undoes
            // it.
            p.setRenderHint(QPainter::SmoothPixmapTransform, true);
            p.drawImage(dest, e.imagen);
            break;
        }
        case ObjetoPlantilla::QR:
            if (e.qr) pintarQR(p, *e.qr, r);
            break;
        case ObjetoPlantilla::Barras:
            pintarBarras(p, e, r, escala);
            // pintarBarras has changed the font, so the next text sets its own font again.
            estiloActual = nullptr;
            break;
        }
    }
    p.restore();
}
