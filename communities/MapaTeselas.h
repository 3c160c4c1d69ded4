#pragma once
// The map of the communities window: web-mercator raster tiles (z/x/y) drawn in a
// QGraphicsView, with markers that report their click. The scene is the world at zoom 0
// (a square of VistaMapa::kLadoTesela units); a zoom level z is the view scaled by 2^z, so a
// marker keeps its scene point at every zoom. Tiles are asked for through a DescargadorHttp
// as they come into view and kept in memory; the mouse drags the map and its wheel zooms
// about the point under it.
#include "ReglasGeolocaliza.h"
#include <QCache>
#include <QDateTime>
#include <QGraphicsObject>
#include <QGraphicsView>
#include <QHash>
#include <QPixmap>
#include <QSet>

class DescargadorHttp;
class QGraphicsPixmapItem;

class MarcadorMapa : public QGraphicsObject {
    Q_OBJECT
public:
    MarcadorMapa(const QString& titulo, const Coordenada& c);
    const QString& titulo() const { return titulo_; }
    const Coordenada& coordenada() const { return coordenada_; }
    void setCoordenada(const Coordenada& c);
    // Where the pin's head is drawn, from the marker's point (its tip), in pixels.
    static QPointF cabeza() { return {0, -14}; }

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override;

signals:
    void pulsado(const QString& titulo);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* e) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* e) override;

private:
    QString titulo_;
    Coordenada coordenada_;
};

class MapaTeselas : public QGraphicsView {
    Q_OBJECT
public:
    explicit MapaTeselas(QWidget* parent = nullptr);

    // The tile address template and the map key (AjustesMapa), and who fetches them.
    void setServicio(const QString& plantilla, const QString& clave, DescargadorHttp* descargador);

    int zoom() const { return zoom_; }
    // Held within VistaMapa::kZoomMinimo..kZoomMaximo; the centre stays.
    void setZoom(int z);
    void centrarEn(const Coordenada& c);
    Coordenada centro() const;

    // Puts the marker of that title at the coordinate; a marker of that title already on the
    // map moves there (one marker per title).
    MarcadorMapa* ponerMarcador(const QString& titulo, const Coordenada& c);
    MarcadorMapa* marcador(const QString& titulo) const { return marcadores_.value(titulo); }
    QList<MarcadorMapa*> marcadores() const { return marcadores_.values(); }

    // Tiles shown at the current zoom, and tiles asked for and not answered yet.
    int teselasVisibles() const { return int(teselas_.size()); }
    int teselasPedidas() const { return int(pedidas_.size()); }
    // Asks for the tiles in view that are neither shown nor asked for (also run by scrolling,
    // resizing and zooming).
    void actualizarTeselas();

signals:
    void marcadorPulsado(const QString& titulo);

protected:
    void wheelEvent(QWheelEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    static quint64 claveTesela(int z, int x, int y);
    void recibida(int id, int estado, const QByteArray& cuerpo, bool correcto);
    void mostrarTesela(quint64 clave, const QPixmap& imagen);
    void aplicarEscala();
    void moverA(const QPointF& centro);

    QString plantilla_, clave_;
    DescargadorHttp* descargador_ = nullptr;
    int zoom_ = VistaMapa::kZoom;
    QHash<QString, MarcadorMapa*> marcadores_;
    QHash<quint64, QGraphicsPixmapItem*> teselas_;   // at the current zoom
    QHash<int, quint64> pedidas_;                    // request number -> tile
    QSet<quint64> enCurso_;                          // tiles asked for
    QHash<quint64, QDateTime> fallidas_;             // not asked again for a while
    QCache<quint64, QPixmap> cache_;
    bool quieto_ = false;   // while the view is being moved: no tile asked for
};
