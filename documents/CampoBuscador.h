#pragma once
// A name field with a "..." button beside it that fills it from a picker, as the letter and
// label windows put their name bounds.
#include <QString>
#include <functional>

class QFormLayout;
class QLineEdit;
class QToolButton;
class QWidget;

// Adds the row `etiqueta` to the form: the field (named `nombre`) and its button, which runs
// `buscar` and writes what it returns into the field unless it is empty (cancelled).
QToolButton* FilaConBuscador(QWidget* padre, QFormLayout* form, QLineEdit*& ed, const char* nombre,
                             const QString& etiqueta, std::function<QString()> buscar);
// The owner picker over every active community: the chosen owner's name, empty when cancelled.
QString BuscarNombrePropietario();
// The supplier picker: the chosen supplier's name (EMPRESA), empty when cancelled.
QString BuscarNombreProveedor();
