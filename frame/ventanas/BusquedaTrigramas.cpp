#include "BusquedaTrigramas.h"
#include "Consulta.h"
#include <algorithm>
#include <memory>

QStringList Trigramas(const QString& texto) {
    const QList<uint> c = texto.toUcs4();
    QStringList r;
    for (qsizetype i = 0; i + 3 <= c.size(); ++i) {
        const QString t = QString::fromUcs4(reinterpret_cast<const char32_t*>(c.constData() + i), 3);
        if (!r.contains(t)) r << t;
    }
    return r;
}

namespace {
// Rows of a trigram counted at most: one this common leads no search.
constexpr int kComun = 4000;
// Trigrams besides the rarest that each row reached is checked for by key.
constexpr int kComprobados = 2;
// Counts kept (they only choose where a search starts, so one that is out of date costs time,
// never a row).
constexpr int kCuentasGuardadas = 4096;

class Atajo {
public:
    Atajo(BaseDatos& db, Transaccion& tr, IndiceTrigramas ix) : db_(db), tr_(tr), ix_(std::move(ix)) {}

    CondicionBusqueda operator()(const CondicionBusqueda& c) {
        if (c.vacia() || !c.enMemoria()) return c;
        CondicionBusqueda r = c;
        QStringList ramas;
        for (const QString& columna : c.columnas) {
            const QString campo = ix_.campos.value(columna);
            if (campo.isEmpty()) return c;
            for (const QString& texto : c.textos) {
                QStringList t = Trigramas(texto);
                if (t.isEmpty()) return c;
                std::stable_sort(t.begin(), t.end(),
                                 [&](const QString& a, const QString& b) { return cuenta(campo, a) < cuenta(campo, b); });
                if (cuenta(campo, t.first()) >= kComun) return c;
                const QString p = QString("%1_%2_").arg(QLatin1String(kParametroBusqueda)).arg(ramas.size());
                r.parametros.push_back({p + "C", campo});
                QString s = QString("SELECT T.%1 AS TV_CLAVE FROM %2 T WHERE T.CAMPO = :%3C AND T.TRIGRAMA = :%3T0")
                                .arg(ix_.clave, ix_.tabla, p);
                r.parametros.push_back({p + "T0", t.first()});
                for (qsizetype k = 1; k < t.size() && k <= kComprobados; ++k) {
                    s += QString(" AND EXISTS (SELECT 1 FROM %1 U WHERE U.CAMPO = :%2C AND U.TRIGRAMA = :%2T%3 "
                                 "AND U.%4 = T.%4)")
                             .arg(ix_.tabla, p)
                             .arg(k)
                             .arg(ix_.clave);
                    r.parametros.push_back({QString("%1T%2").arg(p).arg(k), t[k]});
                }
                ramas << s;
            }
        }
        // The rows reached drive the statement (the right side of an outer join is read first);
        // a key without its row in the list's table fails the list's condition.
        r.partida = QString("RIGHT JOIN (%1) TV_TRIGRAMAS ON TV_TRIGRAMAS.TV_CLAVE = %2")
                        .arg(ramas.join(" UNION "), ix_.clave);
        r.pocasFilas = true;
        return r;
    }

private:
    int cuenta(const QString& campo, const QString& trigrama) {
        const QString k = campo + QChar(0) + trigrama;
        auto it = cuentas_.constFind(k);
        if (it != cuentas_.constEnd()) return *it;
        if (cuentas_.size() >= kCuentasGuardadas) cuentas_.clear();
        // In the index's order, so that the count stops at the limit.
        Consulta q(db_, tr_,
                   QString("SELECT COUNT(*) FROM (SELECT FIRST %1 1 AS X FROM %2 WHERE CAMPO = :C AND TRIGRAMA = :T "
                           "ORDER BY CAMPO, TRIGRAMA, %3)")
                       .arg(kComun)
                       .arg(ix_.tabla, ix_.clave));
        q.bind("C", campo);
        q.bind("T", trigrama);
        const int n = q.abrirPrimera() ? q.campo(0).asInt() : kComun;
        cuentas_.insert(k, n);
        return n;
    }

    BaseDatos& db_;
    Transaccion& tr_;
    IndiceTrigramas ix_;
    QHash<QString, int> cuentas_;
};
}  // namespace

void BuscarConTrigramas(DatosLista& lista, BaseDatos& db, Transaccion& tr, const IndiceTrigramas& indice) {
    auto a = std::make_shared<Atajo>(db, tr, indice);
    lista.setAtajoBusqueda([a](const CondicionBusqueda& c) { return (*a)(c); });
}
