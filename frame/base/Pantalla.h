#pragma once
// Placing top-level windows on the screen.
class QWidget;

// Centres the window on its screen (or the primary one), frame included.
void CentrarEnPantalla(QWidget* w);
// The same for a window about to be shown for the first time, at the size its contents give
// it: so that the window system shows it there from the start, rather than where it likes (such
// as the screen's top-left corner) until the window moves itself.
void CentrarAntesDeMostrar(QWidget* w);

// Gives the window the wished size, or as much of it as the work area of its screen (the
// primary one when it has none yet) holds, frame included, so that a window never opens
// larger than a small screen.
class QSize;
void AjustarAPantalla(QWidget* w, const QSize& deseado);
