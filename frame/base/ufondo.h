#pragma once
// The background window: a borderless MDI child of the main window, maximised behind the
// module windows, filled by a stretched picture drawn in code.
#include <QImage>
#include <QWidget>

class QMdiArea;
class QMdiSubWindow;

class Tfrmfondo : public QWidget {
    Q_OBJECT
public:
    explicit Tfrmfondo(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;
    bool event(QEvent* e) override;

private:
    QImage imagen_;
};

// Creates the background window in the MDI area, maximised and without border, and shows it
// (not modal). Returns its sub-window, which the area owns.
QMdiSubWindow* MostrarFondo(QMdiArea* area);

// The background picture (drawn once at a fixed size, then stretched).
QImage ImagenFondo(const QSize& tamano = QSize(1600, 1000));
