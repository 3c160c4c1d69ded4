#pragma once
// The engine's failures to read or write the database file once it is open: a full disk, a
// disk gone read-only, a file past the size the system allows. ErrorBD::delServidor explains
// them with this text (the server's words stay as the detail): the unit that failed wrote
// nothing.
#include "ErrorBD.h"

namespace TextosErrorBD {
inline constexpr const char* kErrorDisco =
    "El disco de la base de datos está lleno o no se puede escribir en él, y no se ha grabado nada. "
    "Libere espacio en ese disco (o pida que revisen el disco del servidor) y vuelva a intentarlo.";
}

bool EsErrorDisco(const ErrorBD& e);
