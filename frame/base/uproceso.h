#pragma once
#include "Pantalla.h"
// The wait window: a borderless, always-on-top box with one text, shown while a long task
// runs. The caller creates it, sets Label1, shows it, lets pending events run, works, and
// frees it.
#include <QWidget>

class QLabel;
class QTimer;

class TfrmProceso : public QWidget {
    Q_OBJECT
public:
    explicit TfrmProceso(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    // Every 1500 ms pending events are processed, so the window repaints during a long loop.
    QTimer* Timer1 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
};

// The small always-on-top windows of long tasks are centred on their screen when shown
// (CentrarEnPantalla) and framed by a 3-pixel line.
void PintarMarcoEspera(QWidget* w);
