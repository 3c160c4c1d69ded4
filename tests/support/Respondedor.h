#pragma once
// Answers the message dialog in tests: each message is recorded (text, kind, buttons) and
// answered from a queue of answers; a message with no answer left fails the test (and is
// answered with OK/No so that nothing blocks). When it goes, the responder that was there before
// comes back.
#include "umensajes.h"
#include <QString>
#include <deque>
#include <vector>

struct MensajeVisto {
    QString texto;
    int tipo;
    int botones;
};

class Respondedor {
public:
    Respondedor();
    ~Respondedor();
    // Queue an answer (mrSi, mrNo, mrOk) for the next message.
    Respondedor& responder(int resultado) { respuestas_.push_back(resultado); return *this; }
    // Answer every message that has no queued answer with its natural default (OK when an
    // "&Ok" button is shown, else Yes) instead of failing.
    void aceptarTodo(bool si = true) { aceptarTodo_ = si; }

    const std::vector<MensajeVisto>& vistos() const { return vistos_; }
    int numVistos() const { return int(vistos_.size()); }
    const MensajeVisto& ultimo() const { return vistos_.back(); }
    bool vio(const QString& fragmento) const;
    void limpiar() { vistos_.clear(); respuestas_.clear(); }
    int pendientes() const { return int(respuestas_.size()); }

private:
    std::deque<int> respuestas_;
    std::vector<MensajeVisto> vistos_;
    bool aceptarTodo_ = false;
    RespondedorMensajes anterior_;
};
