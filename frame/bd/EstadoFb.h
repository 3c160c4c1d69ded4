#pragma once
// A status vector of the engine's client interface for one call, given back when it goes out of
// scope; comprobar() throws ErrorBD with the server's message when the call failed.
#include "Conexion.h"
#include <firebird/Interface.h>

namespace fb {
struct Estado {
    Firebird::IStatus* st = master()->getStatus();
    Firebird::CheckStatusWrapper w{st};
    ~Estado() { st->dispose(); }
    Firebird::CheckStatusWrapper* operator&() { return &w; }
    void comprobar() { fb::comprobar(&w); }
    bool error() const { return w.getState() & Firebird::IStatus::STATE_ERRORS; }
};
}  // namespace fb
