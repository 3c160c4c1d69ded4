#pragma once
// Placing top-level windows on the screen.
class QWidget;

// Centres the window on its screen (or the primary one), frame included.
void CentrarEnPantalla(QWidget* w);
