#include "BusquedaTrigramas.h"
#include "Consulta.h"
#include <QRegularExpression>
#include <algorithm>
#include <memory>

namespace {
// The `largo` characters of `c` from `i` (a text's characters, as the database counts them).
QString Caracteres(const QList<uint>& c, qsizetype i, int largo) {
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(c.constData() + i), largo);
}
}  // namespace

QStringList NGramas(const QString& texto, int largo) {
    const QList<uint> c = texto.toUcs4();
    QStringList r;
    for (qsizetype i = 0; i + largo <= c.size(); ++i) {
        const QString t = Caracteres(c, i, largo);
        if (!r.contains(t)) r << t;
    }
    return r;
}

namespace {
// Rows of a trigram counted at most: one this common leads no search.
constexpr int kComun = 4000;
// The n-grams of a text that the walk in order reads together (the procedure's parameters).
constexpr qsizetype kEnOrden = 4;
// Trigrams besides the rarest that each row reached is checked for by key.
constexpr int kComprobados = 2;
// Counts kept (they only choose where a search starts, so one that is out of date costs time,
// never a row).
constexpr int kCuentasGuardadas = 4096;

// Where the n-grams of one search come from: the trigram table (its CAMPO) or the table kept
// in order (its LARGO), and how a row reached is checked for another n-gram by its whole key.
struct Fuente {
    QString tabla;
    QString filtro;      // the column that tells the rows apart: CAMPO or LARGO
    QVariant valor;      // its value
    QString ngrama;      // TRIGRAMA or NGRAMA
    QStringList clave;   // the columns after the n-gram in the table's key
};

class Atajo {
public:
    Atajo(BaseDatos& db, Transaccion& tr, IndiceTrigramas ix) : db_(db), tr_(tr), ix_(std::move(ix)) {}

    CondicionBusqueda operator()(const CondicionBusqueda& c, const PartesSql& partes) {
        if (c.vacia() || !c.enMemoria()) return c;
        if (ix_.recorrerEnOrden && c.columnas == QStringList{ix_.columnaOrden} && c.textos.size() == 1 &&
            !c.textos.first().isEmpty() && ordenadaPorLaColumna(partes.orden))
            return enOrden(c);
        CondicionBusqueda r = c;
        QStringList ramas;
        for (const QString& columna : c.columnas) {
            Fuente f;
            if (columna == ix_.columnaOrden && !ix_.tablaOrden.isEmpty()) {
                f = fuenteOrden(3);
            } else {
                const QString campo = ix_.campos.value(columna);
                if (campo.isEmpty()) return c;
                f = {ix_.tabla, "CAMPO", campo, "TRIGRAMA", {ix_.clave}};
            }
            for (const QString& texto : c.textos) {
                QStringList t = Trigramas(texto);
                if (t.isEmpty()) return c;
                std::stable_sort(t.begin(), t.end(),
                                 [&](const QString& a, const QString& b) { return cuenta(f, a) < cuenta(f, b); });
                if (cuenta(f, t.first()) >= kComun) return c;
                ramas << rama(f, t, QString("%1_%2_").arg(QLatin1String(kParametroBusqueda)).arg(ramas.size()),
                              QString("T.%1 AS TV_CLAVE").arg(ix_.clave), r);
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
    Fuente fuenteOrden(int largo) const {
        return {ix_.tablaOrden, "LARGO", largo, "NGRAMA", {ix_.columnaOrden, ix_.clave}};
    }

    // "ORDER BY [alias.]COLUMN [ASC]" and nothing else.
    bool ordenadaPorLaColumna(const QString& orden) const {
        static const QRegularExpression re(
            "^ORDER\\s+BY\\s+(?:[A-Z0-9_$]+\\.)?([A-Z0-9_$]+)(?:\\s+ASC(?:ENDING)?)?\\s*$",
            QRegularExpression::CaseInsensitiveOption);
        const auto m = re.match(orden.trimmed());
        return m.hasMatch() && m.captured(1).toUpper() == ix_.columnaOrden.toUpper();
    }

    // The walk in the column's order: the rows that have kEnOrden n-grams of up to three
    // characters spread over the text (its first and its last among them), from the procedure,
    // in the list's order.
    CondicionBusqueda enOrden(const CondicionBusqueda& c) const {
        const QList<uint> u = c.textos.first().toUcs4();
        const int largo = int(std::min<qsizetype>(3, u.size()));
        const qsizetype sitios = u.size() - largo + 1;   // where an n-gram may start
        const qsizetype m = std::min(kEnOrden, sitios);
        QStringList n;
        for (qsizetype k = 0; k < m; ++k) {
            const qsizetype i = m > 1 ? k * (sitios - 1) / (m - 1) : 0;
            const QString g = Caracteres(u, i, largo);
            if (!n.contains(g)) n << g;
        }
        CondicionBusqueda r = c;
        const QString p = QString("%1_0_").arg(QLatin1String(kParametroBusqueda));
        r.parametros.push_back({p + "L", largo});
        QStringList args = {":" + p + "L"};
        for (qsizetype k = 0; k < kEnOrden; ++k) {
            args << (k < n.size() ? QString(":%1N%2").arg(p).arg(k) : QString("NULL"));
            if (k < n.size()) r.parametros.push_back({QString("%1N%2").arg(p).arg(k), n[k]});
        }
        // Renamed, so that its columns meet none of the list's.
        r.partida = QString("RIGHT JOIN (SELECT P.%3 AS TV_CLAVE FROM %1(%2) P) TV_ORDEN ON TV_ORDEN.TV_CLAVE = %3")
                        .arg(ix_.procedimientoOrden, args.join(", "), ix_.clave);
        r.enOrdenDePartida = true;
        return r;
    }

    // The rows of the first n-gram of `t` in the source, each checked by its key for the next
    // kComprobados; the parameters, named from `p`, go to `r`.
    static QString rama(const Fuente& f, const QStringList& t, const QString& p, const QString& seleccion,
                        CondicionBusqueda& r) {
        r.parametros.push_back({p + "F", f.valor});
        r.parametros.push_back({p + "T0", t.first()});
        QString s = QString("SELECT %1 FROM %2 T WHERE T.%3 = :%4F AND T.%5 = :%4T0")
                        .arg(seleccion, f.tabla, f.filtro, p, f.ngrama);
        for (qsizetype k = 1; k < t.size() && k <= kComprobados; ++k) {
            s += QString(" AND EXISTS (SELECT 1 FROM %1 U WHERE U.%2 = :%3F AND U.%4 = :%3T%5")
                     .arg(f.tabla, f.filtro, p, f.ngrama)
                     .arg(k);
            for (const QString& col : f.clave) s += QString(" AND U.%1 = T.%1").arg(col);
            s += ")";
            r.parametros.push_back({QString("%1T%2").arg(p).arg(k), t[k]});
        }
        return s;
    }

    int cuenta(const Fuente& f, const QString& ngrama) {
        const QString k = f.tabla + QChar(0) + f.valor.toString() + QChar(0) + ngrama;
        auto it = cuentas_.constFind(k);
        if (it != cuentas_.constEnd()) return *it;
        if (cuentas_.size() >= kCuentasGuardadas) cuentas_.clear();
        // In the index's order, so that the count stops at the limit.
        Consulta q(db_, tr_,
                   QString("SELECT COUNT(*) FROM (SELECT FIRST %1 1 AS X FROM %2 WHERE %3 = :F AND %4 = :T "
                           "ORDER BY %3, %4, %5)")
                       .arg(kComun)
                       .arg(f.tabla, f.filtro, f.ngrama, f.clave.join(", ")));
        q.bind("F", f.valor);
        q.bind("T", ngrama);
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
    lista.setAtajoBusqueda([a](const CondicionBusqueda& c, const PartesSql& p) { return (*a)(c, p); });
}
