/*
 * Installs, for the object's lifetime, a message responder that logs each message and answers it
 * from the queue; the destructor puts back the responder captured at construction, or removes it
 * if there was none.
 */
#include "Respondedor.h"
#include <gtest/gtest.h>

Respondedor::Respondedor() : anterior_(RespondedorMensajesActual()) {
    InstalarRespondedorMensajes([this](const QString& texto, int tipo, int botones) {
        vistos_.push_back({texto, tipo, botones});
        if (!respuestas_.empty()) {
            int r = respuestas_.front();
            respuestas_.pop_front();
            return r;
        }
        // With the queue empty, this fails the test unless aceptarTodo_ is set. The answer is then
        // OK if bmOk is among the buttons, and otherwise Yes or No depending on aceptarTodo_.
        if (!aceptarTodo_)
            ADD_FAILURE() << "Mensaje sin respuesta: \"" << texto.toStdString() << "\" (tipo "
                          << tipo << ", botones " << botones << ")";
        if (botones & bmOk) return int(mrOk);
        return aceptarTodo_ ? int(mrSi) : int(mrNo);
    });
}

Respondedor::~Respondedor() {
    if (anterior_) InstalarRespondedorMensajes(anterior_);
    else QuitarRespondedorMensajes();
}

bool Respondedor::vio(const QString& fragmento) const {
    for (const auto& m : vistos_)
        if (m.texto.contains(fragmento)) return true;
    return false;
}
