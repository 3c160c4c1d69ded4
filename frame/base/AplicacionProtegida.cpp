/*
 * Shows exceptions that escape an event as the program's messages: notify wraps Qt's delivery of
 * every event and hands anything thrown to MostrarErrorEscapado.
 */
#include "AplicacionProtegida.h"
#include "ErrorBD.h"
#include "ErrorRegla.h"
#include "umensajes.h"
#include <exception>

void MostrarErrorEscapado() {
    try {
        throw;
    } catch (const ErrorBD& e) {
        MostrarMensaje(e.mensaje(), tmError, bmOk);
    } catch (const ErrorRegla& e) {
        MostrarMensaje(e.texto(), e.tipo(), bmOk);
    } catch (const std::exception& e) {
        MostrarMensaje(QString::fromUtf8(e.what()), tmError, bmOk);
    } catch (...) {
        MostrarMensaje(QString::fromUtf8("Se ha producido un error inesperado; la operación no se ha completado."),
                       tmError, bmOk);
    }
}

bool AplicacionProtegida::notify(QObject* receptor, QEvent* evento) {
    try {
        return QApplication::notify(receptor, evento);
    } catch (...) {
        MostrarErrorEscapado();
    }
    return false;
}
