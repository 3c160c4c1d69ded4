#pragma once
// Acting on a window once it is shown: the call that opens a modal window blocks in its own
// event loop, so the test acts from a timer on the first visible top-level window of class T.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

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
