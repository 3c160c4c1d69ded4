/*
 * The rules of an owners' meeting, run against the database through dm: the header check, the vote
 * tally of an agenda item, and the actions that write attendance, votes, items and copies.
 * CalcularResultados works only on values it is given; ResultadosVotacion reads the counts and
 * sums and then passes them to it. Most writes run under a GuardaSavepoint that is confirmed only
 * after the statement returns, and are then followed by commitRetainingFueraDeUnidad.
 * RellenarPendientes and CopiarAsamblea commit without a savepoint.
 */
#include "ReglasAsambleas.h"
#include "Conexion.h"
#include "Consulta.h"
#include "Procedimiento.h"
#include "moduloDatos.h"
#include "utiles.h"
#include <QCoreApplication>
#include <QVector>

namespace ReglasAsambleas {

namespace {
// Turns the UTF-8 message constants of TextosAsambleas into QString.
QString T(const char* s) { return QString::fromUtf8(s); }

// The vote rows of an item joined with their attendance rows (same meeting, same owner).
constexpr const char* kVotosAsistentes =
    "from ASAMBLEA_VOTOS V join ASAMBLEA_ASISTENCIAS A "
    "on A.CODASAMBLEA = V.CODASAMBLEA and A.CODCLIENTE = V.CODCLIENTE "
    "where V.CODCOMUNIDAD = :CODCOMUNIDAD and V.CODASAMBLEA = :CODASAMBLEA "
    "and V.CODVOTACION = :CODVOTACION ";
}  // namespace

// Checks run in a fixed order and the first failure is returned: with an empty place and an
// invalid debtors' date, only Lugar is reported.
std::optional<FalloCabecera> Validar(const Cabecera& c) {
    if (!c.fecha.isValid()) return FalloCabecera{CampoCabecera::Fecha, T(TextosAsambleas::kFecha)};
    if (c.lugar.trimmed().isEmpty()) return FalloCabecera{CampoCabecera::Lugar, T(TextosAsambleas::kLugar)};
    if (c.hora1.trimmed().isEmpty()) return FalloCabecera{CampoCabecera::Hora1, T(TextosAsambleas::kHora)};
    if (!c.fechaDeudores.isValid())
        return FalloCabecera{CampoCabecera::FechaDeudores, T(TextosAsambleas::kFechaDeudores)};
    // The close date is checked only with online voting. Only a close date strictly after the
    // meeting is refused, so closing on the meeting day passes.
    if (c.votoOnline) {
        if (!c.fechaCierre.isValid())
            return FalloCabecera{CampoCabecera::FechaCierre, T(TextosAsambleas::kFechaCierre)};
        if (c.fechaCierre > c.fecha)
            return FalloCabecera{CampoCabecera::FechaCierre, T(TextosAsambleas::kCierrePosterior)};
    }
    return std::nullopt;
}

// The sums are rounded to the cent before the percentages are taken. Example: s=3, n=1, a=0 gives
// 3·100/4 = 75.00; cs=30, cn=10, ca=10 gives 60.00.
Resultados CalcularResultados(int s, int n, int a, Money cs, Money cn, Money ca) {
    Resultados r;
    r.s = s;
    r.n = n;
    r.a = a;
    r.cs = cs.rounded(2);
    r.cn = cn.rounded(2);
    r.ca = ca.rounded(2);
    const int votos = s + n + a;
    // With no votes, porcentajeVotos keeps its default and nothing is divided.
    if (votos > 0) r.porcentajeVotos = Redondear(2, double(s) * 100.0 / double(votos));
    const Money suma = r.cs + r.cn + r.ca;
    // A zero total of coefficients leaves porcentajeCoef at its default, which avoids dividing by
    // zero.
    if (suma != Money()) r.porcentajeCoef = Redondear(2, r.cs.toDouble() * 100.0 / suma.toDouble());
    return r;
}

Resultados ResultadosVotacion(int codComunidad, int codAsamblea, int codVotacion) {
    // count(distinct CODCLIENTE) counts an owner with several vote rows once, while sum adds every
    // row's coefficient. Grouping by VOTO gives at most three rows, one for each of S, N and A.
    auto q = dm->NuevaConsulta(QString("select V.VOTO, count(distinct V.CODCLIENTE), sum(V.COEFICIENTE) ") +
                               kVotosAsistentes +
                               "and A.ASISTE = 'S' and V.VOTO in ('S', 'N', 'A') group by V.VOTO");
    q->bind("CODCOMUNIDAD", codComunidad).bind("CODASAMBLEA", codAsamblea).bind("CODVOTACION", codVotacion);
    q->open();
    int cuenta[3] = {0, 0, 0};
    Money suma[3];
    while (q->next()) {
        const QString voto = q->campo(0).asString();
        // Anything other than "S" or "N" goes to slot 2; the query lets only "A" reach it.
        const int i = voto == "S" ? 0 : voto == "N" ? 1 : 2;
        cuenta[i] = q->campo(1).asInt();
        // A NULL sum counts as zero; otherwise the sum is rounded to the cent.
        suma[i] = q->campo(2).isNull() ? Money() : Redondear(2, q->campo(2).asDouble());
    }
    return CalcularResultados(cuenta[0], cuenta[1], cuenta[2], suma[0], suma[1], suma[2]);
}

void RefrescarAsistentes(int codComunidad, int codAsamblea, bool marcarDeudores) {
    (void)codComunidad;  // the meeting's own community is the one read
    GuardaSavepoint sp(dm->transacion);
    auto p = dm->NuevoProcedimiento("ASAMBLEA_PROPIEDADES");
    // The flag goes to the procedure as the text "S" or "N".
    p->bind("CODASAMBLEA", codAsamblea).bind("MARCAR_DEUDORES", QString(marcarDeudores ? "S" : "N"));
    p->ejecutar();
    sp.confirmar();
    dm->transacion.commitRetainingFueraDeUnidad();
}

void RellenarPendientes(int codComunidad, int codAsamblea, const QDate& fecha) {
    // No savepoint here: the procedure runs and is committed directly.
    auto p = dm->NuevoProcedimiento("RELLENA_ASAMPEND");
    p->bind("CODASAMBLEA", codAsamblea).bind("CODCOMUNIDAD", codComunidad).bind("FECHA", fecha);
    p->ejecutar();
    dm->transacion.commitRetainingFueraDeUnidad();
}

void PonerTodosAsistencia(int codAsamblea, bool asiste) {
    GuardaSavepoint sp(dm->transacion);
    // Every attendance row of the meeting code is updated, whatever its community.
    auto u = dm->NuevaConsulta("update ASAMBLEA_ASISTENCIAS set ASISTE = :ASISTE where CODASAMBLEA = :CODASAMBLEA");
    u->bind("ASISTE", QString(asiste ? "S" : "N")).bind("CODASAMBLEA", codAsamblea);
    u->execute();
    sp.confirmar();
    dm->transacion.commitRetainingFueraDeUnidad();
}

void PonerTodosVotos(int codComunidad, int codAsamblea, int codVotacion, const QString& voto) {
    GuardaSavepoint sp(dm->transacion);
    // Only vote rows of owners who attend in person, or whose ASISTE_ONLINE equals kAsisteOnline,
    // are set; the other rows keep their vote.
    auto u = dm->NuevaConsulta(
        "update ASAMBLEA_VOTOS V set V.VOTO = :VOTO "
        "where V.CODCOMUNIDAD = :CODCOMUNIDAD and V.CODASAMBLEA = :CODASAMBLEA and V.CODVOTACION = :CODVOTACION "
        "and exists (select 1 from ASAMBLEA_ASISTENCIAS A where A.CODASAMBLEA = V.CODASAMBLEA "
        "and A.CODCLIENTE = V.CODCLIENTE and (A.ASISTE = 'S' or A.ASISTE_ONLINE = :ONLINE))");
    u->bind("VOTO", voto).bind("CODCOMUNIDAD", codComunidad).bind("CODASAMBLEA", codAsamblea);
    u->bind("CODVOTACION", codVotacion).bind("ONLINE", T(TextosAsambleas::kAsisteOnline));
    u->execute();
    sp.confirmar();
    dm->transacion.commitRetainingFueraDeUnidad();
}

int NuevoPunto(int codComunidad, int codAsamblea, const QString& nombre, const QString& texto) {
    GuardaSavepoint sp(dm->transacion);
    auto p = dm->NuevoProcedimiento("COD_VOTACION");
    p->bind("CODCOMUNIDAD", codComunidad).bind("CODASAMBLEA", codAsamblea);
    p->ejecutar();
    // A NULL code from COD_VOTACION throws kNoGrabada before anything is inserted, so no item is
    // written without a number.
    if (p->salida(0).isNull()) throw std::runtime_error(TextosAsambleas::kNoGrabada);
    const int codigo = p->salida(0).asInt();
    auto q = dm->NuevaConsulta("insert into ASAMBLEA_VOTACIONES (CODCOMUNIDAD, CODASAMBLEA, CODVOTACION, NOMBRE, TEXTO) "
                               "values (:CODCOMUNIDAD, :CODASAMBLEA, :CODVOTACION, :NOMBRE, :TEXTO)");
    q->bind("CODCOMUNIDAD", codComunidad).bind("CODASAMBLEA", codAsamblea).bind("CODVOTACION", codigo);
    // The name is cut to 995 characters; the text is stored whole.
    q->bind("NOMBRE", nombre.left(995)).bind("TEXTO", texto);
    q->execute();
    sp.confirmar();
    dm->transacion.commitRetainingFueraDeUnidad();
    return codigo;
}

int CopiarAsamblea(int codComunidad, int codAsamblea) {
    auto p = dm->NuevoProcedimiento("COPIAR_ASAMBLEA");
    p->bind("CODASAMBLEA_ORIGEN", codAsamblea).bind("CODCOMUNIDAD_ORIGEN", codComunidad);
    p->ejecutar();
    // When the procedure returns no CODIGO, 0 is returned, and it still commits.
    const int codigo = p->salida("CODIGO").isNull() ? 0 : p->salida("CODIGO").asInt();
    dm->transacion.commitRetainingFueraDeUnidad();
    return codigo;
}

int NuevoCodigoAsamblea() {
    // Each call advances the GEN_ASAMBLEA generator; the value comes from the single row of
    // RDB$DATABASE, and nothing is committed.
    auto q = dm->NuevaConsulta("select next value for GEN_ASAMBLEA from RDB$DATABASE");
    q->open();
    q->next();
    return q->campo(0).asInt();
}

}  // namespace ReglasAsambleas
