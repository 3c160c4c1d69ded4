/*
 * Builds the wait window, a fixed 427 by 59 box holding one bold centred label, and the frame
 * painter it shares with the progress window. The event-processing timer starts in the
 * constructor, so it runs from creation, even before the window is shown.
 */
#include "uproceso.h"
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

TfrmProceso::TfrmProceso(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmProceso"));
    setFixedSize(427, 59);
    setAutoFillBackground(true);

    Label1 = new QLabel(QStringLiteral("Espere un momento"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    QFont f = Label1->font();
    f.setPointSize(12);
    f.setBold(true);
    Label1->setFont(f);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(6, 6, 6, 6);
    l->addWidget(Label1);

    Timer1 = new QTimer(this);
    Timer1->setInterval(1500);
    connect(Timer1, &QTimer::timeout, this, [] { QCoreApplication::processEvents(); });
    Timer1->start();
}

void PintarMarcoEspera(QWidget* w) {
    QPainter p(w);
    QPen pen(QColor(0x1F, 0x4E, 0x79));
    pen.setWidth(3);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    // Inset by half the 3-pixel pen width so the whole line falls inside the widget; the miter
    // join keeps the corners square.
    p.drawRect(QRectF(w->rect()).adjusted(1.5, 1.5, -1.5, -1.5));
}

void TfrmProceso::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    CentrarEnPantalla(this);
}

void TfrmProceso::paintEvent(QPaintEvent* e) {
    QWidget::paintEvent(e);
    PintarMarcoEspera(this);
}
