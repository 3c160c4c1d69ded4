#pragma once
// What every window and grid of the program gets without asking: grids size their columns to
// their titles and values within the grid (the last column stretches; a width the user drags
// stays), and windows and dialogs fit the screen's free area (scrolling inside when their
// content is taller or wider), open centred in it and carry the program's icon.
#include <QObject>
#include <QRect>
#include <QSet>
#include <QPointer>

class QAction;
class QIcon;
class QToolBar;
class QTableView;
class QWidget;

class AjusteColumnas : public QObject {
    Q_OBJECT
public:
    // The sizing of `v`, made once and kept as its child.
    static AjusteColumnas* De(QTableView* v);
    // Sizes the columns now (otherwise done after every change of the model or the grid's size).
    void ajustar();
    bool fijada(int columna) const { return fijadas_.contains(columna); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    explicit AjusteColumnas(QTableView* v);
    void programar();
    void seguirModelo();

    QTableView* v_;
    QPointer<QObject> modelo_;
    QSet<int> fijadas_;   // columns whose width the user set
    bool ajustando_ = false;
    bool programado_ = false;
    bool aMano_ = false;   // a mouse button held on the titles
};

namespace AjusteVentanas {

// The free area the window opens in: its screen's, less the task bars.
QRect AreaLibre(const QWidget* w);
// Fits the top-level window `w` into `libre`: when its content cannot shrink to it, the
// content goes into a scroll area of the window; then the window is made no larger than the
// area and centred in it.
void Encajar(QWidget* w, const QRect& libre);
// Once the window manager has put its frame on a shown top-level window: the window, title bar
// included, made no larger than `libre` and moved inside it (a maximised or full-screen window is
// left as it is). Before the frame is known this only keeps the window itself inside.
void MantenerEntera(QWidget* w, const QRect& libre);
// The items of a tool bar that do not fit on it (what its "»" button lists), in the bar's order.
QList<QAction*> AccionesDesbordadas(QToolBar* barra);
// Makes the "»" button of a tool bar outside a main window open a menu of those items (Qt's
// own button only works inside a main window).
void MenuDesbordado(QToolBar* barra);
// The program's icon (drawn, no picture file needed).
QIcon IconoPrograma();
// Applies the above to every grid and window shown from now on (once per application).
void Instalar();

}  // namespace AjusteVentanas
