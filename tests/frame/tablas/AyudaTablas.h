#pragma once
// Helpers of the tests of the small master tables: statements, and acting on a modal window
// once it is shown (the call that opens it blocks in its own event loop).
#include "BdPrueba.h"
#include "CuandoAbra.h"
inline void Ejecutar(const QString& sql) {
    auto q = dm->NuevaConsulta(sql);
    q->execute();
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
