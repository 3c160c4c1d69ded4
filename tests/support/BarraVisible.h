#pragma once
// A window's bar as the user meets it: the captions it shows, and whether the keys of the
// items it leaves out still press them.
#include <QAbstractItemView>
#include <QAction>
#include <QStringList>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <memory>

// The captions of the bar's items shown, in order.
inline QStringList TextosDeBarra(const QToolBar* barra) {
    QStringList r;
    for (QAction* a : barra->actions()) {
        if (!a->isVisible() || a->isSeparator()) continue;
        auto* b = qobject_cast<QToolButton*>(barra->widgetForAction(a));
        r << (b ? b->text() : a->text());
    }
    return r;
}

// Sends the keys to `foco` (then, with dobleClic, a double click on its current row when it is a
// grid) and returns how many times the bar's items left out were pressed.
inline int PulsadosOcultos(QToolBar* barra, QWidget* foco, const QList<Qt::Key>& teclas, bool dobleClic) {
    auto pulsados = std::make_shared<int>(0);
    QList<QMetaObject::Connection> enlaces;
    for (QAction* a : barra->actions())
        if (!a->isVisible())
            if (auto* b = qobject_cast<QToolButton*>(barra->widgetForAction(a)))
                enlaces << QObject::connect(b, &QToolButton::clicked, [pulsados] { ++*pulsados; });
    foco->setFocus();
    for (Qt::Key k : teclas) QTest::keyClick(foco, k);
    if (auto* rejilla = qobject_cast<QAbstractItemView*>(foco); dobleClic && rejilla && rejilla->model() &&
                                                              rejilla->model()->rowCount() > 0) {
        const QRect celda = rejilla->visualRect(rejilla->currentIndex().isValid() ? rejilla->currentIndex()
                                                                                  : rejilla->model()->index(0, 0));
        QTest::mouseDClick(rejilla->viewport(), Qt::LeftButton, {}, celda.center());
    }
    for (const auto& e : enlaces) QObject::disconnect(e);
    return *pulsados;
}
