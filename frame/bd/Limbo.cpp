#include "Limbo.h"
#include "Consulta.h"
#include "EstadoFb.h"
#include <firebird/Interface.h>
#include <ibase.h>
#include <QRegularExpression>
#include <QtGlobal>
#include <algorithm>
#include <map>
#include <set>

using namespace Firebird;

namespace {

using fb::Estado;

// The file name of a database as a connection string or a description names it: what follows
// the last separator, whatever the system of the server.
QString nombreFichero(const QString& cadena) {
    const int i = int(std::max(cadena.lastIndexOf('/'), cadena.lastIndexOf('\\')));
    const int j = int(cadena.lastIndexOf(':'));
    return cadena.mid(std::max(i, j) + 1).trimmed().toLower();
}

QByteArray numero(qint64 id) {
    // Transaction numbers of this engine go as four bytes, least significant first.
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i) b[i] = char((quint64(id) >> (8 * i)) & 0xff);
    return b;
}

enum class EstadoParte { Pendiente, Confirmada, Activa, Deshecha };

// The state of a transaction that is not among the prepared ones, as the engine tells it when
// asked to take it over: committed, still active, or anything else (rolled back, never started).
EstadoParte estado(BaseDatos& base, qint64 id, const std::set<qint64>& pendientes) {
    if (pendientes.count(id)) return EstadoParte::Pendiente;
    Estado st;
    const QByteArray n = numero(id);
    ITransaction* t = base.handle()->reconnectTransaction(&st.w, unsigned(n.size()),
                                                          reinterpret_cast<const unsigned char*>(n.constData()));
    if (!st.error()) {
        // Prepared after all (it was listed a moment ago as something else): leave it alone.
        if (t) t->release();
        return EstadoParte::Activa;
    }
    // isc_no_recon, isc_tra_state with the number and the state as texts.
    bool estadoDado = false;
    EstadoParte r = EstadoParte::Deshecha;
    for (const intptr_t* v = st.w.getErrors(); v && *v != isc_arg_end;) {
        const intptr_t tipo = *v++;
        if (tipo == isc_arg_gds) {
            estadoDado = estadoDado || *v == isc_tra_state;
            ++v;
        } else if (tipo == isc_arg_string) {
            const QByteArray texto(reinterpret_cast<const char*>(*v++));
            if (estadoDado && texto == "committed") r = EstadoParte::Confirmada;
            if (estadoDado && texto == "active") r = EstadoParte::Activa;
        } else if (tipo == isc_arg_cstring) {
            v += 2;
        } else {
            ++v;
        }
    }
    return estadoDado ? r : EstadoParte::Activa;
}

// The transaction number that an error of the engine names ("concurrent transaction number is
// N", "record from transaction N is stuck in limbo"), or 0.
qint64 numeroEn(const ErrorBD& e) {
    static const QRegularExpression re("transaction (?:number is )?(\\d+)");
    const QRegularExpressionMatch m = re.match(e.mensaje());
    return m.hasMatch() ? m.captured(1).toLongLong() : 0;
}

// The connections' rows, read whole; a row whose connection is gone with its transaction
// prepared answers "stuck in limbo" and names it (`muerta`), and the rows are not read.
std::vector<qint64> conexiones(BaseDatos& principal, qint64& muerta) {
    std::vector<qint64> r;
    muerta = 0;
    Transaccion t({&principal});
    try {
        {
            Consulta q(principal, t, "SELECT CONEXION FROM CONFIRMACION_PUESTO");
            q.open();
            while (q.next()) r.push_back(q.campo(0).asInt64());
        }
        t.rollback();
    } catch (const ErrorBD& e) {
        t.rollback();
        if (e.tieneCodigo(isc_dsql_relation_err)) return {};
        if (!e.tieneCodigo(isc_rec_in_limbo) || numeroEn(e) <= 0) throw;
        muerta = numeroEn(e);
    }
    return r;
}

// The transactions that connections still there are committing: taking each connection's row
// meets the conflict of the one that holds it.
std::set<qint64> enMarcha(BaseDatos& principal, const std::vector<qint64>& filas) {
    std::set<qint64> r;
    for (qint64 c : filas) {
        Transaccion t({&principal});
        try {
            Consulta q(principal, t, "UPDATE CONFIRMACION_PUESTO SET TRANSACCION = TRANSACCION WHERE CONEXION = :C");
            q.bind("C", QVariant::fromValue(c));
            q.execute();
            t.rollback();
        } catch (const ErrorBD& e) {
            t.rollback();
            if (e.esConflictoBloqueo() && numeroEn(e) > 0) r.insert(numeroEn(e));
        }
    }
    return r;
}

void terminar(BaseDatos& base, qint64 id, bool confirmar) {
    Estado st;
    const QByteArray n = numero(id);
    ITransaction* t = base.handle()->reconnectTransaction(&st.w, unsigned(n.size()),
                                                          reinterpret_cast<const unsigned char*>(n.constData()));
    fb::comprobar(&st.w);
    if (confirmar)
        t->commit(&st.w);
    else
        t->rollback(&st.w);
    if (st.error()) t->release();
    fb::comprobar(&st.w);
}

// The descriptions of the prepared transactions of the database, by number.
std::map<qint64, QByteArray> descripciones(BaseDatos& base) {
    std::map<qint64, QByteArray> r;
    Transaccion t({&base});
    {
        Consulta q(base, t, "SELECT RDB$TRANSACTION_ID, RDB$TRANSACTION_DESCRIPTION FROM RDB$TRANSACTIONS "
                            "WHERE RDB$TRANSACTION_STATE = 1");
        q.open();
        while (q.next()) r[q.campo(0).asInt64()] = q.campo(1).asBlob();
    }
    t.commit();
    return r;
}

}  // namespace

namespace Limbo {

std::vector<qint64> Pendientes(BaseDatos& base) {
    // The engine's own list (the database's limbo information) waits for the transactions of
    // connections that are still there; the rows that the prepare writes do not.
    std::vector<qint64> r;
    for (const auto& [id, d] : descripciones(base)) r.push_back(id);
    return r;
}

std::vector<Parte> Partes(const QByteArray& d) {
    // A version byte, then items: a type, a length byte and the data. 1 the host, 2 a
    // database (opens a part), 3 the part's transaction number, 4 the remote site.
    std::vector<Parte> r;
    if (d.isEmpty() || d[0] != 1) return {};
    for (int p = 1; p < d.size();) {
        if (p + 2 > d.size()) return {};
        const int tipo = quint8(d[p]);
        const int len = quint8(d[p + 1]);
        if (p + 2 + len > d.size()) return {};
        const QByteArray dato = d.mid(p + 2, len);
        if (tipo == 2) {
            r.push_back({QString::fromUtf8(dato), 0});
        } else if (tipo == 3) {
            if (r.empty()) return {};
            r.back().transaccion =
                qint64(isc_portable_integer(reinterpret_cast<const unsigned char*>(dato.constData()), short(len)));
        } else if (tipo != 1 && tipo != 4) {
            return {};
        }
        p += 2 + len;
    }
    return r;
}

void AnotarConexion(BaseDatos& principal) {
    Transaccion t({&principal});
    try {
        Consulta q(principal, t, "UPDATE OR INSERT INTO CONFIRMACION_PUESTO (CONEXION, TRANSACCION) "
                                 "VALUES (CURRENT_CONNECTION, 0) MATCHING (CONEXION)");
        q.execute();
    } catch (const ErrorBD& e) {
        t.rollback();
        if (e.tieneCodigo(isc_dsql_relation_err)) return;
        throw;
    }
    t.commit();
}

std::vector<Resolucion> Resolver(BaseDatos& principal, BaseDatos& informes) {
    std::vector<Resolucion> hechas;
    std::map<qint64, QByteArray> dp = descripciones(principal), di = descripciones(informes);
    if (dp.empty() && di.empty()) return hechas;
    const QString fp = nombreFichero(principal.cadena()), fi = nombreFichero(informes.cadena());
    // The two parts of one of this program's transactions, from either part's description.
    auto partes = [&](const QByteArray& d, Parte& p, Parte& i) {
        const std::vector<Parte> v = Partes(d);
        if (v.size() != 2 || nombreFichero(v[0].base) != fp || nombreFichero(v[1].base) != fi) return false;
        p = v[0];
        i = v[1];
        return true;
    };
    std::set<qint64> vistasInformes, hechasPrincipal;
    // One whose workstation is gone: both parts as one of them ended, or both undone.
    auto resolver = [&](qint64 id) {
        Parte p, i;
        const auto it = dp.find(id);
        if (it == dp.end() || !partes(it->second, p, i) || p.transaccion != id) return false;
        std::set<qint64> enInformes;
        for (const auto& x : di) enInformes.insert(x.first);
        const EstadoParte otra = estado(informes, i.transaccion, enInformes);
        if (otra == EstadoParte::Activa) return false;
        const bool confirmar = otra == EstadoParte::Confirmada;
        if (otra == EstadoParte::Pendiente) {
            terminar(informes, i.transaccion, false);
            hechas.push_back({false, i.transaccion, false});
            di.erase(i.transaccion);
        }
        terminar(principal, id, confirmar);
        hechas.push_back({true, id, confirmar});
        hechasPrincipal.insert(id);
        return true;
    };
    // The rows of connections that are gone with their commit prepared name their transactions.
    std::vector<qint64> filas;
    for (;;) {
        qint64 muerta = 0;
        filas = conexiones(principal, muerta);
        if (!muerta) break;
        if (hechasPrincipal.count(muerta) || !resolver(muerta)) return hechas;   // not this program's
    }
    const std::set<qint64> vivas = enMarcha(principal, filas);
    for (const auto& [id, d] : dp) {
        Parte p, i;
        if (!partes(d, p, i) || p.transaccion != id) continue;
        vistasInformes.insert(i.transaccion);
        // Without a row of its own: an earlier version's commit, whose workstation is gone.
        if (hechasPrincipal.count(id) || vivas.count(id)) continue;
        resolver(id);
    }
    // The reports' part alone: the main database's part committed first, or was undone.
    for (const auto& [id, d] : std::map<qint64, QByteArray>(di)) {
        Parte p, i;
        if (vistasInformes.count(id) || !partes(d, p, i) || i.transaccion != id) continue;
        std::set<qint64> enPrincipal;
        for (const auto& x : dp) enPrincipal.insert(x.first);
        const EstadoParte otra = estado(principal, p.transaccion, enPrincipal);
        if (otra == EstadoParte::Activa || otra == EstadoParte::Pendiente) continue;
        const bool confirmar = otra == EstadoParte::Confirmada;
        terminar(informes, id, confirmar);
        hechas.push_back({false, id, confirmar});
    }
    return hechas;
}

}  // namespace Limbo
