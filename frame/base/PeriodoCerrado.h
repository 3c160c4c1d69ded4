#pragma once
// The closed-period guard: a date on or before the end of a community's closed settlement
// (LIQUIDACIONES with CERRADA "S") may not be written into. A query of its own on dm->datos and
// the shared transaction; database errors (ErrorBD) go to the caller. Called inside a unit
// (a savepoint open) it first marks the community as written by this connection
// (COMUNIDAD_ESCRIBE: waited for while a closing of that community runs; a closing waits for
// the unit), so the unit's writes and a closing never cross; writers do not wait for each other.
// The first write of a connection to a community waits for a running closing as the others do;
// a closing that does not end within the wait refuses the write (ErrorBD, kCierreEnCurso).
#include <QDate>

namespace TextosPeriodoCerrado {
inline constexpr const char* kCierreEnCurso =
    "Otro puesto está realizando el cierre de ejercicio de esta comunidad y no se ha grabado nada. Espere a que "
    "termine y vuelva a intentarlo.";
}

class Tdm;

// True when the community has a closed settlement whose FECHAFIN is on or after the date.
bool FechaEnPeriodoCerrado(int comunidad, const QDate& fecha);
// The same on another data module (another workstation's connection and transaction).
bool FechaEnPeriodoCerrado(Tdm& modulo, int comunidad, const QDate& fecha);
