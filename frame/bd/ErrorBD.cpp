#include "ErrorBD.h"
#include <ibase.h>
#include <algorithm>

ErrorBD::ErrorBD(const QString& mensaje, std::vector<intptr_t> codigos, int sqlcode)
    : std::runtime_error(mensaje.toStdString()), mensaje_(mensaje), codigos_(std::move(codigos)),
      sqlcode_(sqlcode) {}

bool ErrorBD::tieneCodigo(intptr_t gdscode) const {
    return std::find(codigos_.begin(), codigos_.end(), gdscode) != codigos_.end();
}

bool ErrorBD::esConflictoBloqueo() const {
    return tieneCodigo(isc_lock_conflict) || tieneCodigo(isc_update_conflict) ||
           tieneCodigo(isc_deadlock);
}

bool ErrorBD::esClaveAjena() const { return tieneCodigo(isc_foreign_key); }

bool ErrorBD::esClaveUnica() const {
    return tieneCodigo(isc_unique_key_violation) || tieneCodigo(isc_no_dup);
}

bool ErrorBD::esExcepcionUsuario() const { return tieneCodigo(isc_except); }
