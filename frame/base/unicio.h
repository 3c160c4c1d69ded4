#pragma once
// The splash window shown at start, and the start picture it shows (drawn, not loaded, so the
// program carries no picture file for it).
#include <QDialog>
#include <QImage>

class QTimer;

class TfrmInicio : public QDialog {
    Q_OBJECT
public:
    // The window closes itself after `milisegundos` (5000 at start; tests pass less).
    explicit TfrmInicio(int milisegundos = 5000, QWidget* parent = nullptr);
    QTimer* Timer1 = nullptr;

protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void reject() override;  // Esc does not cut the presentation short

private:
    QImage imagen_;
};

// Shows TfrmInicio modally until its timer closes it, lets pending events run, frees it.
void MostrarPresentacion(int milisegundos = 5000);

// The start picture at the given size: the program's name over a sail, with the phrase of
// the application title.
QImage ImagenInicio(const QSize& tamano);
// Title phrase shown in the start picture (the main routine uses it as application title).
inline constexpr const char* kTituloAplicacion =
    "TornaVela - Gestión y administración de comunidades de propietarios";
