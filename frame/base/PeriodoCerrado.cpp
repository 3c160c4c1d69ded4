#include "PeriodoCerrado.h"
#include "moduloDatos.h"

bool FechaEnPeriodoCerrado(int comunidad, const QDate& fecha) { return FechaEnPeriodoCerrado(*dm, comunidad, fecha); }

bool FechaEnPeriodoCerrado(Tdm& modulo, int comunidad, const QDate& fecha) {
    Consulta q(modulo.datos, modulo.transacion,
               "SELECT COUNT(*) FROM LIQUIDACIONES WHERE CODCOMUNIDAD = :C AND CERRADA = 'S' AND FECHAFIN >= :F");
    q.bind("C", comunidad).bind("F", fecha);
    return q.abrirPrimera() && q.campo(0).asInt() > 0;
}
