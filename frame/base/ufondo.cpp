#include "ufondo.h"
#include <QCoreApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTimer>

QImage ImagenFondo(const QSize& tamano) {
    QImage img(tamano, QImage::Format_RGB32);
    const qreal w = tamano.width(), h = tamano.height();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient luz(QPointF(w * 0.5, h * 0.45), w * 0.7);
    luz.setColorAt(0, QColor(0xF5, 0xF8, 0xFB));
    luz.setColorAt(1, QColor(0xC9, 0xD8, 0xE6));
    p.fillRect(QRectF(0, 0, w, h), luz);
    // A faint sail in the middle, as a watermark.
    QPainterPath vela;
    vela.moveTo(w * 0.5, h * 0.25);
    vela.quadTo(w * 0.62, h * 0.45, w * 0.63, h * 0.68);
    vela.lineTo(w * 0.5, h * 0.68);
    vela.closeSubpath();
    vela.moveTo(w * 0.49, h * 0.30);
    vela.quadTo(w * 0.42, h * 0.50, w * 0.40, h * 0.68);
    vela.lineTo(w * 0.49, h * 0.68);
    vela.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1F, 0x4E, 0x79, 28));
    p.drawPath(vela);
    QFont f(QStringLiteral("URW Chancery L"));
    f.setStyleHint(QFont::Cursive);
    f.setPixelSize(int(h * 0.07));
    f.setItalic(true);
    p.setFont(f);
    p.setPen(QColor(0x1F, 0x4E, 0x79, 60));
    p.drawText(QRectF(0, h * 0.72, w, h * 0.1), Qt::AlignCenter, QStringLiteral("TornaVela"));
    return img;
}

Tfrmfondo::Tfrmfondo(QWidget* parent) : QWidget(parent), imagen_(ImagenFondo()) {
    setObjectName(QStringLiteral("frmfondo"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Tfrmfondo::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(rect(), imagen_);
}

bool Tfrmfondo::event(QEvent* e) {
    // Being activated only lets pending events run.
    // Run after the activation has been delivered: events processed in the middle of its
    // delivery to the widget tree could remove widgets the delivery still has to reach.
    if (e->type() == QEvent::WindowActivate)
        QTimer::singleShot(0, this, [] { QCoreApplication::processEvents(); });
    return QWidget::event(e);
}

QMdiSubWindow* MostrarFondo(QMdiArea* area) {
    auto* fondo = new Tfrmfondo;
    QMdiSubWindow* sub = area->addSubWindow(fondo, Qt::SubWindow | Qt::FramelessWindowHint);
    sub->setObjectName(QStringLiteral("frmfondo_sub"));
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->showMaximized();
    return sub;
}
