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
        try {
            p.ejecutar();
        } catch (const ErrorBD& e) {
            // A closing of the community that does not end within the wait.
            if (e.esExcepcionUsuario() && e.mensaje().contains(QLatin1String("E_CIERRE_EN_CURSO")))
                throw ErrorBD(QString::fromUtf8(TextosPeriodoCerrado::kCierreEnCurso), e.codigos(), e.sqlcode());
            throw;
        }
    }
    Consulta q(modulo.datos, modulo.transacion,
               "SELECT COUNT(*) FROM LIQUIDACIONES WHERE CODCOMUNIDAD = :C AND CERRADA = 'S' AND FECHAFIN >= :F");
    q.bind("C", comunidad).bind("F", fecha);
    return q.abrirPrimera() && q.campo(0).asInt() > 0;
}
