#pragma once
// Typing into a shown window as the user does: every key goes to the window's focus widget
// through the application (so Tab and Shift+Tab travel the real focus chain and each widget
// sees its own focus events), never to a field picked by the test.
#include <QApplication>
#include <QTest>
#include <QWidget>

// Waits until the window is the active one, so that a focus change comes with its events.
inline bool EsperarActiva(QWidget* ventana) { return QTest::qWaitForWindowActive(ventana, 2000); }

inline QWidget* FocoDe(QWidget* ventana) {
    QWidget* f = QApplication::focusWidget();
    return f && f->window() == ventana->window() ? f : ventana;
}

inline void Pulsar(QWidget* ventana, Qt::Key tecla, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(FocoDe(ventana), tecla, mods);
}

inline void Escribir(QWidget* ventana, const QString& texto) {
    for (QChar c : texto) QTest::keyClick(FocoDe(ventana), c.toLatin1());
}
