#include "Pantalla.h"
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
