#include "PeriodoCerrado.h"
#include "moduloDatos.h"

bool FechaEnPeriodoCerrado(int comunidad, const QDate& fecha) { return FechaEnPeriodoCerrado(*dm, comunidad, fecha); }

bool FechaEnPeriodoCerrado(Tdm& modulo, int comunidad, const QDate& fecha) {
    // Inside a unit the writer's mark of the community is taken first (waited for while a
    // closing of the community runs; a closing waits for it): what the unit then writes is
    // either in a closing committed before it or refused.
    if (modulo.transacion.enUnidad()) {
        Procedimiento p(modulo.datos, modulo.transacion, "COMUNIDAD_ESCRIBE");
        p.bind("CODCOMUNIDAD", comunidad);
        p.ejecutar();
    }
    Consulta q(modulo.datos, modulo.transacion,
               "SELECT COUNT(*) FROM LIQUIDACIONES WHERE CODCOMUNIDAD = :C AND CERRADA = 'S' AND FECHAFIN >= :F");
    q.bind("C", comunidad).bind("F", fecha);
    return q.abrirPrimera() && q.campo(0).asInt() > 0;
}
