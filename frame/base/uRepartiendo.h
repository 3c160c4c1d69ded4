#pragma once
// "Espere un momento": a small wait window whose one label (lbEstado) says what a long task is
// doing; the caller shows it, sets the text at each step, lets pending events run, and frees it.
#include <QDialog>

class QLabel;

class TfrmRepartiendo : public QDialog {
    Q_OBJECT
public:
    explicit TfrmRepartiendo(QWidget* parent = nullptr);
    QLabel* lbEstado = nullptr;
};
