/*
 * Moves and sizes top-level windows against the available area of their screen, and fall back to
 * the primary screen when the window has none yet.
 */
#include "Pantalla.h"
#include <QLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void CentrarEnPantalla(QWidget* w) {
    if (QScreen* s = w->screen() ? w->screen() : QGuiApplication::primaryScreen()) {
        QRect r = w->frameGeometry();
        r.moveCenter(s->availableGeometry().center());
        w->move(r.topLeft());
    }
}

void CentrarAntesDeMostrar(QWidget* w) {
    if (QLayout* l = w->layout()) l->activate();
    CentrarEnPantalla(w);
}

void AjustarAPantalla(QWidget* w, const QSize& deseado) {
    QScreen* s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!s) {
        w->resize(deseado);
        return;
    }
    // The frame is not known before the first show: leave room for a usual one.
    const QSize marco = w->isVisible() ? w->frameGeometry().size() - w->size() : QSize(16, 40);
    const QSize cabe = s->availableGeometry().size() - marco;
    // boundedTo takes the smaller of each side: wishing 1400x900 before the first show on an
    // available 1366x728 gives 1350x688.
    w->resize(deseado.boundedTo(cabe));
}
