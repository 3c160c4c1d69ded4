#pragma once
// Helpers of the tests of the small master tables: statements, and acting on a modal window
// once it is shown (the call that opens it blocks in its own event loop).
#include "BdPrueba.h"
#include <QApplication>
#include <QTimer>
#include <functional>

inline void Ejecutar(const QString& sql) {
    auto q = dm->NuevaConsulta(sql);
    q->execute();
}

template <class T>
void CuandoAbra(std::function<void(T*)> f) {
    auto* t = new QTimer;
    t->setInterval(5);
    QObject::connect(t, &QTimer::timeout, [t, f] {
        T* w = nullptr;
        for (QWidget* v : QApplication::topLevelWidgets())
            if (auto* x = dynamic_cast<T*>(v); x && x->isVisible()) w = x;
        if (!w) return;
        t->stop();
        t->deleteLater();
        f(w);
    });
    t->start();
}

#include <QKeyEvent>
#include <QLineEdit>

// Types a text key by key, letters outside ASCII included (QTest's key clicks take ASCII).
inline void Teclear(QWidget* w, const QString& texto) {
    for (const QChar c : texto) {
        QKeyEvent pulsar(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &pulsar);
        QKeyEvent soltar(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &soltar);
    }
}
