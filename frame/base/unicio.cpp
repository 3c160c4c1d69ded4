/*
 * Draws the start picture in code and shows it in a frameless, modal dialog of a fixed 800 by 600
 * that closes itself through a single-shot timer. The timer starts on show, not on construction,
 * so the full delay counts from when the window appears. MostrarPresentacion runs the dialog, lets
 * pending events run and frees it.
 */
#include "unicio.h"
#include "Pantalla.h"
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>

QImage ImagenInicio(const QSize& tamano) {
    // The gradient fills the whole image, so none of its uninitialised contents stays visible.
    QImage img(tamano, QImage::Format_ARGB32_Premultiplied);
    const qreal w = tamano.width(), h = tamano.height();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    // The stops at 0.62 and 0.63 make a sharp change from sky to sea at 62% of the height, the
    // same height as base, where the boat's hull sits.
    QLinearGradient cielo(0, 0, 0, h);
    cielo.setColorAt(0.0, QColor(0xE8, 0xF1, 0xFA));
    cielo.setColorAt(0.62, QColor(0xB9, 0xD3, 0xEC));
    cielo.setColorAt(0.63, QColor(0x2E, 0x6D, 0xA4));
    cielo.setColorAt(1.0, QColor(0x14, 0x3D, 0x62));
    p.fillRect(QRectF(0, 0, w, h), cielo);

    // A sail boat on the horizon: mast, main sail, jib, hull.
    const qreal base = h * 0.62, cx = w * 0.70;
    // The mast is at least 2 pixels wide; on wider images w/260 takes over, for example 800 wide
    // gives about 3.1.
    p.setPen(QPen(QColor(0x5A, 0x3A, 0x1E), qMax<qreal>(2, w / 260)));
    p.drawLine(QPointF(cx, base - h * 0.02), QPointF(cx, h * 0.12));
    QPainterPath mayor;
    mayor.moveTo(cx + w * 0.008, h * 0.14);
    mayor.quadTo(cx + w * 0.16, h * 0.34, cx + w * 0.17, base - h * 0.05);
    mayor.lineTo(cx + w * 0.008, base - h * 0.05);
    mayor.closeSubpath();
    QPainterPath foque;
    foque.moveTo(cx - w * 0.008, h * 0.18);
    foque.quadTo(cx - w * 0.09, h * 0.38, cx - w * 0.12, base - h * 0.05);
    foque.lineTo(cx - w * 0.008, base - h * 0.05);
    foque.closeSubpath();
    p.setPen(QPen(QColor(0xC8, 0xB8, 0x96), 1.5));
    p.setBrush(QColor(0xFF, 0xFB, 0xF0));
    p.drawPath(mayor);
    p.setBrush(QColor(0xF3, 0xEA, 0xD6));
    p.drawPath(foque);
    QPainterPath casco;
    casco.moveTo(cx - w * 0.15, base - h * 0.045);
    casco.lineTo(cx + w * 0.20, base - h * 0.045);
    casco.lineTo(cx + w * 0.16, base + h * 0.005);
    casco.lineTo(cx - w * 0.12, base + h * 0.005);
    casco.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x7A, 0x1F, 0x1F));
    p.drawPath(casco);

    // Name and phrase on the left.
    QFont nombre(QStringLiteral("URW Chancery L"));
    nombre.setStyleHint(QFont::Cursive);
    // Font sizes are fractions of the height, so the text scales with the picture: at 600 high the
    // name is 78 pixels and the phrase 21.
    nombre.setPixelSize(int(h * 0.13));
    nombre.setBold(true);
    nombre.setItalic(true);
    p.setFont(nombre);
    p.setPen(QColor(0x1F, 0x4E, 0x79));
    p.drawText(QRectF(w * 0.05, h * 0.16, w * 0.55, h * 0.2), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("TornaVela"));
    QFont frase;
    frase.setPixelSize(int(h * 0.035));
    p.setFont(frase);
    p.setPen(QColor(0x24, 0x3B, 0x53));
    p.drawText(QRectF(w * 0.05, h * 0.37, w * 0.5, h * 0.15), Qt::AlignLeft | Qt::TextWordWrap,
               QStringLiteral("Gestión y administración de comunidades de propietarios"));
    p.setPen(QColor(0xE8, 0xF1, 0xFA));
    p.drawText(QRectF(w * 0.05, h * 0.86, w * 0.9, h * 0.08), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Iniciando el programa..."));
    return img;
}

TfrmInicio::TfrmInicio(int milisegundos, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmInicio"));
    setFixedSize(800, 600);
    setModal(true);
    // The picture is drawn once at the fixed window size, so paintEvent only copies it.
    imagen_ = ImagenInicio(size());
    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(milisegundos);
    connect(Timer1, &QTimer::timeout, this, [this] { done(QDialog::Accepted); });
}

void TfrmInicio::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    CentrarEnPantalla(this);
    Timer1->start();
}

void TfrmInicio::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(rect(), imagen_);
    p.setPen(QPen(QColor(0x1F, 0x4E, 0x79), 1));
    // The rectangle is shrunk by one pixel on the right and bottom so the 1-pixel border falls
    // inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TfrmInicio::reject() {}

void MostrarPresentacion(int milisegundos) {
    auto* f = new TfrmInicio(milisegundos);
    f->exec();
    // Lets the events left by the closing dialog run before the dialog is deleted.
    QCoreApplication::processEvents();
    delete f;
}
