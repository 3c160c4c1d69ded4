/*
 * Database rules for a community's opening balances and distribution groups, run on the connection
 * and transaction held by a Tdm. Reads are one-row existence queries against RDB$DATABASE. Writes
 * go through unidad, which wraps the work in a savepoint and commits only after it completes.
 * GrabarSaldosIniciales takes the community's lock and checks for a closing before it updates
 * anything. PrimerRepartoSaldos and RepartirTrasSaldoInicial spread the opening balance over the
 * properties through REPARTE_SALDOINICIAL, and EliminarGrupoReparto refuses a group that an
 * account still uses before it deletes it.
 */
#include "ReglasSaldosGrupos.h"
#include "FormatoRegion.h"
#include "umensajes.h"

namespace {

// Every query here runs on the Tdm's database and transaction, so a read sees what the same
// transaction has already written.
Consulta consulta(Tdm& m, const QString& sql) { return Consulta(m.datos, m.transacion, sql); }
// Turns the UTF-8 message constants into QString without losing the accented letters.
QString T(const char* s) { return QString::fromUtf8(s); }

// Runs f as one unit. If f throws, neither confirmar nor commitRetainingFueraDeUnidad runs, and
// the exception reaches the caller.
template <class F>
void unidad(Tdm& m, F f) {
    GuardaSavepoint u(m.transacion);
    f();
    u.confirmar();
    m.transacion.commitRetainingFueraDeUnidad();
}

}  // namespace

bool TieneCierre(Tdm& m, int comunidad) {
    // The outer SELECT on the one-row RDB$DATABASE yields one row when a closed settlement exists
    // and none otherwise, so the result of abrirPrimera is the answer.
    Consulta q = consulta(m, "SELECT 1 FROM RDB$DATABASE WHERE EXISTS (SELECT 1 FROM LIQUIDACIONES "
                             "WHERE CODCOMUNIDAD = :C AND CERRADA = 'S')");
    q.bind("C", comunidad);
    return q.abrirPrimera();
}

bool PrimerRepartoSaldos(Tdm& m, int comunidad) {
    // COALESCE counts a NULL balance as 0, so a community whose properties all hold NULL or 0
    // still gets the first distribution.
    Consulta q = consulta(m, "SELECT 1 FROM RDB$DATABASE WHERE EXISTS (SELECT 1 FROM INMUEBLES "
                             "WHERE CODCOMUNIDAD = :C AND COALESCE(SALDO_INICIAL, 0) <> 0)");
    q.bind("C", comunidad);
    // Any non-zero balance skips the distribution and returns false, so it runs only while every
    // property's balance is still 0.
    if (q.abrirPrimera()) return false;
    unidad(m, [&] {
        Procedimiento p(m.datos, m.transacion, "REPARTE_SALDOINICIAL");
        p.bind("CODCOMUNIDAD", comunidad);
        p.ejecutar();
    });
    return true;
}

TotalesSaldos CalcularTotalesSaldos(Tdm& m, int comunidad, const QMap<int, Money>& pendientes) {
    TotalesSaldos t;
    // From the community's accounts to their movements ("+ 0": a movement never leads to its
    // account), whatever the index statistics say.
    Consulta a = consulta(m, "SELECT COALESCE(SUM(M.IMPORTE), 0) FROM COMUN_CUENTASCLIENTE C "
                             "JOIN COMUN_CUENTASCLIENTEMVTO M ON M.CODCUENTACLIENTE = C.CODIGO + 0 "
                             "WHERE C.CODCOMUNIDAD = :C AND M.TIPOMVTO = 'SALDO INICIAL' AND M.REFRECIBO = 'INICIO'");
    a.bind("C", comunidad);
    // With no matching movement, SUM under COALESCE gives 0, not NULL.
    if (a.abrirPrimera()) t.apertura = a.campo(0).asMoney();
    Consulta s = consulta(m, "SELECT CODIGO, COALESCE(SALDO_INICIAL, 0) FROM INMUEBLES WHERE CODCOMUNIDAD = :C");
    s.bind("C", comunidad);
    s.open();
    // Each property counts its pending balance when it has one and its stored balance otherwise.
    // Pending keys that are not this community's properties are never counted. Example: stored 100
    // and 50 for properties 1 and 2, with pending {2: 80, 9: 5}, gives suma 180.
    while (s.next()) {
        const int finca = s.campo(0).asInt();
        t.suma += pendientes.contains(finca) ? pendientes.value(finca) : s.campo(1).asMoney();
    }
    return t;
}

void GrabarSaldosIniciales(Tdm& m, int comunidad, const QMap<int, Money>& pendientes) {
    // Nothing pending means no lock, no check and no write.
    if (pendientes.isEmpty()) return;
    // Every amount is checked before the unit opens. The first one with a FalloDinero text throws
    // as an error, and nothing is written.
    for (const Money& saldo : pendientes)
        if (const QString f = FormatoRegion::FalloDinero(saldo); !f.isEmpty()) throw ErrorContabilidad(f, tmError);
    unidad(m, [&] {
        // Under the closings' lock of the community: a closing committed meanwhile refuses it.
        Procedimiento b(m.datos, m.transacion, "COMUNIDAD_BLOQUEA");
        b.bind("CODCOMUNIDAD", comunidad);
        b.ejecutar();
        // The check comes after the lock, so it sees a closing committed before the lock. The
        // throw leaves the unit unconfirmed before any balance is updated.
        if (TieneCierre(m, comunidad)) throw ErrorContabilidad(T(TextosSaldos::kConCierre), tmAtencion);
        for (auto it = pendientes.begin(); it != pendientes.end(); ++it) {
            // The community filter means a key that belongs to another community updates no row.
            Consulta u = consulta(m, "UPDATE INMUEBLES SET SALDO_INICIAL = :S WHERE CODIGO = :F AND CODCOMUNIDAD = :C");
            u.bind("S", QVariant::fromValue(it.value())).bind("F", it.key()).bind("C", comunidad);
            u.execute();
        }
    });
}

void RepartirTrasSaldoInicial(Tdm& m, int comunidad, int cuenta) {
    // The account's balance is recomputed first, so the spread that follows runs on the updated
    // account. Both procedures share one unit.
    unidad(m, [&] {
        Procedimiento a(m.datos, m.transacion, "ACTUALIZA_CUENTAS");
        a.bind("CODCUENTACLIENTE", cuenta);
        a.ejecutar();
        Procedimiento r(m.datos, m.transacion, "REPARTE_SALDOINICIAL");
        r.bind("CODCOMUNIDAD", comunidad);
        r.ejecutar();
    });
}

void BorrarLiquidacionesProvisionales(Tdm& m, int comunidad) {
    unidad(m, [&] {
        // One that another workstation holds locked (it is printing from it) stays.
        Procedimiento p(m.datos, m.transacion, "LIQUIDACION_BORRA_PROVISIONAL");
        p.bind("CODCOMUNIDAD", comunidad);
        p.ejecutar();
    });
}

void EliminarGrupoReparto(Tdm& m, const FilaLeida& leida) {
    unidad(m, [&] {
        // The group is in use when any row of COMUNIDAD_CUENTAS or COMUNIDAD_CUENTAS_INGRESOS of
        // the same community names its code. The check runs inside the unit before the delete, so
        // a refusal deletes nothing.
        Consulta u = consulta(m, "SELECT 1 FROM RDB$DATABASE WHERE EXISTS (SELECT 1 FROM COMUNIDAD_CUENTAS "
                                 "WHERE CODCOMUNIDAD = :C AND CODGRUPO = :G) OR EXISTS (SELECT 1 FROM "
                                 "COMUNIDAD_CUENTAS_INGRESOS WHERE CODCOMUNIDAD = :C AND CODGRUPO = :G)");
        u.bind("C", leida.valor("CODCOMUNIDAD")).bind("G", leida.valor("CODIGO"));
        if (u.abrirPrimera()) throw ErrorContabilidad(T(TextosSaldos::kGrupoEnUso), tmAtencion);
        u.close();
        BorrarFilaLeida(m.datos, m.transacion, leida);
    });
}
