/*
 * Lays out the progress window: a bold centred text, a detail line and a hidden bar in a fixed
 * box. Showing it centres it, and each paint draws the frame it shares with the wait window.
 */
#include "uProgreso.h"
#include "uproceso.h"
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

TfrmProgreso::TfrmProgreso(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmProgreso"));
    setFixedSize(460, 110);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xF4, 0xF8, 0xFC));
    setPalette(pal);
    setAutoFillBackground(true);

    lbTexto = new QLabel(QStringLiteral("Generando documento, espere un momento ..."), this);
    lbTexto->setObjectName(QStringLiteral("lbTexto"));
    lbTexto->setAlignment(Qt::AlignCenter);
    QFont f = lbTexto->font();
    f.setPointSize(11);
    f.setBold(true);
    lbTexto->setFont(f);
    lbTexto2 = new QLabel(this);
    lbTexto2->setObjectName(QStringLiteral("lbTexto2"));
    lbTexto2->setAlignment(Qt::AlignCenter);
    Progreso = new QProgressBar(this);
    Progreso->setObjectName(QStringLiteral("Progreso"));
    Progreso->setTextVisible(false);
    // A hidden widget takes no room in the layout, so a task without a count shows only the two
    // texts.
    Progreso->hide();

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(10, 8, 10, 8);
    l->addWidget(lbTexto);
    l->addWidget(lbTexto2);
    l->addWidget(Progreso);
}

void TfrmProgreso::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    CentrarEnPantalla(this);
}

void TfrmProgreso::paintEvent(QPaintEvent* e) {
    QWidget::paintEvent(e);
    // The frame is drawn after the base paint, so the background fill cannot cover it.
    PintarMarcoEspera(this);
}
