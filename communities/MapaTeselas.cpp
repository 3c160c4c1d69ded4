/*
 * Draws the map and its pins. Markers are scene items placed at the world point of their
 * coordinate and drawn at a fixed pixel size, while the view's transform (2^zoom) does all the
 * zooming. Every move of the view (scroll, resize, wheel, setZoom, centrarEn) ends in
 * actualizarTeselas. It drops tile items of another zoom or out of view, shows images already in
 * the cache and asks the downloader for the rest. recibida matches each answer to its tile by
 * request number, caches the image and places it. Nothing is asked for until setServicio has given
 * a template and a downloader.
 */
#include "MapaTeselas.h"
#include "DescargadorHttp.h"
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {
// A tile not served is asked for again only after this pause, so that a failing service
// is not called at every move of the map.
constexpr int kReintentoSegundos = 30;
// Memory of the tile cache, in kilobytes of pixels.
constexpr int kCacheKb = 64 * 1024;
}

// ItemIgnoresTransformations keeps the pin the same size in pixels at every zoom while its
// position still follows the scene; z-value 10 keeps it above the tiles, which sit at 0.
MarcadorMapa::MarcadorMapa(const QString& titulo, const Coordenada& c) : titulo_(titulo) {
    setFlag(ItemIgnoresTransformations);
    setZValue(10);
    setToolTip(titulo);
    setCursor(Qt::PointingHandCursor);
    setAcceptedMouseButtons(Qt::LeftButton);
    setCoordenada(c);
}

void MarcadorMapa::setCoordenada(const Coordenada& c) {
    coordenada_ = c;
    setPos(PuntoMundo(c));
}

// Must enclose shape(): the head circle centred at (0,-14) with radius 9 spans x -9..9 and y
// -23..-5, and the tip is at (0,0); the rectangle adds about a pixel all round for the pen.
QRectF MarcadorMapa::boundingRect() const {
    return {-10, -25, 20, 26};
}

// A circle and a triangle pointing down to the tip; simplified() merges their overlap into one
// outline, so fill, border and hit test all use the same path.
QPainterPath MarcadorMapa::shape() const {
    QPainterPath p;
    p.addEllipse(cabeza(), 9, 9);
    p.moveTo(-6, -9);
    p.lineTo(0, 0);
    p.lineTo(6, -9);
    p.closeSubpath();
    return p.simplified();
}

void MarcadorMapa::paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) {
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(QPen(QColor(120, 0, 0), 1));
    p->setBrush(QColor(210, 30, 30));
    p->drawPath(shape());
    p->setPen(Qt::NoPen);
    p->setBrush(Qt::white);
    p->drawEllipse(cabeza(), 3.5, 3.5);
}

void MarcadorMapa::mousePressEvent(QGraphicsSceneMouseEvent* e) {
    // Taken, so that the press on a marker does not start dragging the map.
    e->accept();
}

// Emitted only when the release is still inside the pin, so a press that is dragged off the marker
// does not count as a click.
void MarcadorMapa::mouseReleaseEvent(QGraphicsSceneMouseEvent* e) {
    if (e->button() == Qt::LeftButton && shape().contains(e->pos())) emit pulsado(titulo_);
}

// The scene is one zoom-0 tile. NoIndex suits items that are added and removed at every move.
// NoAnchor means scaling leaves the view's centre to the callers (setZoom, wheelEvent). Without
// scroll bars the map moves only by dragging or by code. The cache cost is counted in kilobytes.
MapaTeselas::MapaTeselas(QWidget* parent) : QGraphicsView(parent) {
    auto* escena = new QGraphicsScene(this);
    escena->setSceneRect(0, 0, VistaMapa::kLadoTesela, VistaMapa::kLadoTesela);
    escena->setItemIndexMethod(QGraphicsScene::NoIndex);
    setScene(escena);
    setDragMode(ScrollHandDrag);
    setTransformationAnchor(NoAnchor);
    setResizeAnchor(AnchorViewCenter);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setBackgroundBrush(QColor(226, 226, 222));
    setFrameShape(QFrame::NoFrame);
    cache_.setMaxCost(kCacheKb);
    aplicarEscala();
    centrarEn({VistaMapa::kLatitud, VistaMapa::kLongitud});
}

// The old downloader is disconnected and the pending requests forgotten because their request
// numbers belong to it. The failure times and the cached images are kept.
void MapaTeselas::setServicio(const QString& plantilla, const QString& clave, DescargadorHttp* descargador) {
    if (descargador_) disconnect(descargador_, nullptr, this, nullptr);
    plantilla_ = plantilla;
    clave_ = clave;
    descargador_ = descargador;
    pedidas_.clear();
    enCurso_.clear();
    if (descargador_) connect(descargador_, &DescargadorHttp::terminado, this, &MapaTeselas::recibida);
    actualizarTeselas();
}

// Scale 2^zoom; for example zoom 3 gives a factor of 8, so one scene unit is 8 pixels.
void MapaTeselas::aplicarEscala() {
    // The view passes through other places while it scales; the tiles are asked for once it
    // has settled (by the caller).
    const bool antes = quieto_;
    quieto_ = true;
    const double s = std::ldexp(1.0, zoom_);
    setTransform(QTransform::fromScale(s, s));
    quieto_ = antes;
}

// The centre is read before scaling and restored after it, because with NoAnchor the scaling alone
// shifts what is in view.
void MapaTeselas::setZoom(int z) {
    z = std::clamp(z, VistaMapa::kZoomMinimo, VistaMapa::kZoomMaximo);
    if (z == zoom_) return;
    const Coordenada c = centro();
    zoom_ = z;
    aplicarEscala();
    centrarEn(c);
}

void MapaTeselas::centrarEn(const Coordenada& c) {
    moverA(PuntoMundo(c));
}

void MapaTeselas::moverA(const QPointF& centro) {
    // centerOn moves one axis and then the other: the tiles wait for the second.
    const bool antes = quieto_;
    quieto_ = true;
    centerOn(centro);
    quieto_ = antes;
    actualizarTeselas();
}

// The viewport's middle pixel mapped into the scene, then back to latitude and longitude.
Coordenada MapaTeselas::centro() const {
    return CoordenadaDePunto(mapToScene(viewport()->rect().center()));
}

// A new marker is owned by the scene; marcadores_ only looks it up by title.
MarcadorMapa* MapaTeselas::ponerMarcador(const QString& titulo, const Coordenada& c) {
    if (MarcadorMapa* m = marcadores_.value(titulo)) {
        m->setCoordenada(c);
        return m;
    }
    auto* m = new MarcadorMapa(titulo, c);
    scene()->addItem(m);
    connect(m, &MarcadorMapa::pulsado, this, &MapaTeselas::marcadorPulsado);
    marcadores_.insert(titulo, m);
    return m;
}

// Zoom in bits 48 and up, x in bits 24..47 and y in bits 0..23, so each index must stay below
// 2^24. For example z=2, x=1, y=3 gives (2<<48)|(1<<24)|3.
quint64 MapaTeselas::claveTesela(int z, int x, int y) {
    return (quint64(z) << 48) | (quint64(x) << 24) | quint64(y);
}

// lado is one tile's side in scene units at this zoom. indice clamps to 0..n-1, so a view reaching
// past the world's edge only asks for edge tiles.
void MapaTeselas::actualizarTeselas() {
    if (quieto_) return;
    const int n = TeselasPorLado(zoom_);
    const double lado = double(VistaMapa::kLadoTesela) / n;
    const QRectF vista = mapToScene(viewport()->rect()).boundingRect();
    auto indice = [&](double v) { return std::clamp(int(std::floor(v / lado)), 0, n - 1); };
    const int x0 = indice(vista.left()), x1 = indice(vista.right());
    const int y0 = indice(vista.top()), y1 = indice(vista.bottom());
    // Tiles of another zoom, or well out of view, leave the scene (their images stay cached).
    for (auto it = teselas_.begin(); it != teselas_.end();) {
        const quint64 k = it.key();
        const int z = int(k >> 48), x = int((k >> 24) & 0xFFFFFF), y = int(k & 0xFFFFFF);
        // A one-tile margin around the range in view is kept on the scene.
        if (z != zoom_ || x < x0 - 1 || x > x1 + 1 || y < y0 - 1 || y > y1 + 1) {
            delete it.value();
            it = teselas_.erase(it);
        } else
            ++it;
    }
    // Without a service the trimming above still happens, but nothing is asked for.
    if (plantilla_.isEmpty() || !descargador_) return;
    const QDateTime ahora = QDateTime::currentDateTimeUtc();
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const quint64 k = claveTesela(zoom_, x, y);
            if (teselas_.contains(k) || enCurso_.contains(k)) continue;
            if (const QPixmap* p = cache_.object(k)) {
                mostrarTesela(k, *p);
                continue;
            }
            auto fallo = fallidas_.constFind(k);
            // A tile that failed less than kReintentoSegundos ago is skipped; after that it is
            // asked for again.
            if (fallo != fallidas_.cend() && fallo.value().secsTo(ahora) < kReintentoSegundos) continue;
            pedidas_.insert(descargador_->pedir(UrlTesela(plantilla_, zoom_, x, y, clave_)), k);
            enCurso_.insert(k);
        }
}

// Numbers not in pedidas_ are ignored, such as requests made before setServicio changed the
// service.
void MapaTeselas::recibida(int id, int estado, const QByteArray& cuerpo, bool correcto) {
    auto it = pedidas_.find(id);
    if (it == pedidas_.end()) return;
    const quint64 k = it.value();
    pedidas_.erase(it);
    enCurso_.remove(k);
    QPixmap imagen;
    if (!correcto || estado != 200 || !imagen.loadFromData(cuerpo) || imagen.isNull()) {
        fallidas_.insert(k, QDateTime::currentDateTimeUtc());
        return;
    }
    fallidas_.remove(k);
    // Cost in kilobytes at 4 bytes per pixel, at least 1. For example a 256×256 image costs 256,
    // so the 65536 budget holds 256 such tiles.
    cache_.insert(k, new QPixmap(imagen), std::max(1, int(qint64(imagen.width()) * imagen.height() * 4 / 1024)));
    mostrarTesela(k, imagen);
}

// An image that arrives after the zoom has changed is not shown, though recibida has already
// cached it.
void MapaTeselas::mostrarTesela(quint64 k, const QPixmap& imagen) {
    if (int(k >> 48) != zoom_ || teselas_.contains(k)) return;
    const double lado = double(VistaMapa::kLadoTesela) / TeselasPorLado(zoom_);
    const int x = int((k >> 24) & 0xFFFFFF), y = int(k & 0xFFFFFF);
    auto* item = scene()->addPixmap(imagen);
    item->setZValue(0);
    item->setPos(x * lado, y * lado);
    // Scales the image so its width spans one tile side in scene units, whatever its pixel size.
    item->setScale(lado / std::max(1, imagen.width()));
    teselas_.insert(k, item);
}

void MapaTeselas::wheelEvent(QWheelEvent* e) {
    // Any wheel movement, however large, changes the zoom by one level.
    const int paso = e->angleDelta().y() > 0 ? 1 : e->angleDelta().y() < 0 ? -1 : 0;
    const int nuevo = std::clamp(zoom_ + paso, VistaMapa::kZoomMinimo, VistaMapa::kZoomMaximo);
    e->accept();
    if (nuevo == zoom_) return;
    // The point under the mouse stays under it.
    const QPoint raton = e->position().toPoint();
    const QPointF antes = mapToScene(raton);
    zoom_ = nuevo;
    aplicarEscala();
    const QPointF despues = mapToScene(raton);
    // The scene point under the mouse is read before and after scaling, and the centre moves by
    // their difference, so that point ends up under the mouse again.
    moverA(mapToScene(viewport()->rect().center()) + (antes - despues));
}

void MapaTeselas::scrollContentsBy(int dx, int dy) {
    QGraphicsView::scrollContentsBy(dx, dy);
    actualizarTeselas();
}

void MapaTeselas::resizeEvent(QResizeEvent* e) {
    QGraphicsView::resizeEvent(e);
    actualizarTeselas();
}
