#pragma once
// The program's application object: every event is delivered inside one guard, so that an
// error that escapes a window's action (a database error, a rule's refusal, any other) reaches
// the user as the program's message and the program goes on with the next event.
#include <QApplication>

class AplicacionProtegida : public QApplication {
public:
    AplicacionProtegida(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* receptor, QEvent* evento) override;
};

// Shows the error being handled (to be called inside a catch block) as the program's message:
// a database error as its Spanish explanation, a rule's refusal as its text and kind.
void MostrarErrorEscapado();
