#pragma once
// The progress window: a borderless, always-on-top box with a text, a detail line and a
// progress bar that a counted task shows. It has no behaviour of its own: the caller sets
// lbTexto, shows it, and for a counted task shows Progreso, sets its maximum and at each step
// its value and lbTexto2; the caller frees it at the end.
#include <QWidget>

class QLabel;
class QProgressBar;

class TfrmProgreso : public QWidget {
    Q_OBJECT
public:
    explicit TfrmProgreso(QWidget* parent = nullptr);

    QLabel* lbTexto = nullptr;
    QLabel* lbTexto2 = nullptr;
    QProgressBar* Progreso = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
};
