#include "ConsultaBusqueda.h"
#include "SqlTexto.h"
#include <QRegularExpression>

namespace {

// Words that end a WHERE clause (or mark where a missing one goes) at the top level.
bool terminaWhere(const QVector<PalabraSql>& p, int k) {
    static const QStringList fin = {"GROUP", "HAVING", "PLAN", "WINDOW", "UNION", "ORDER",
                                    "ROWS", "FETCH", "OFFSET", "FOR", "WITH", "RETURNING"};
    if (!fin.contains(p[k].texto)) return false;
    // "WITH LOCK" ends the statement; "WITH" at the head (a CTE) is before FROM anyway.
    if (p[k].texto == "FOR") return k + 1 < p.size() && p[k + 1].texto == "UPDATE";
    if (p[k].texto == "GROUP" || p[k].texto == "ORDER")
        return k + 1 < p.size() && p[k + 1].texto == "BY";
    return true;
}

struct Clausulas {
    int where = -1;     // index of WHERE in the words
    int from = -1;
    int finWhere = -1;  // index of the word that ends it (or of where one would go), -1 = end
};

Clausulas clausulas(const QVector<PalabraSql>& p) {
    Clausulas c;
    // The outer SELECT's FROM: the first top-level FROM (a CTE's are in brackets).
    for (int k = 0; k < p.size(); ++k) {
        if (c.from < 0 && p[k].texto == "FROM") c.from = k;
        else if (c.from >= 0 && c.where < 0 && p[k].texto == "WHERE") c.where = k;
        else if (c.from >= 0 && terminaWhere(p, k)) { c.finWhere = k; break; }
    }
    return c;
}

}  // namespace

PartesSql DividirEnOrden(const QString& sql) {
    const auto p = PalabrasSqlExternas(sql);
    for (int k = 0; k + 1 < p.size(); ++k) {
        if (p[k].texto == "ORDER" && p[k + 1].texto == "BY")
            return {sql.left(p[k].pos), sql.mid(p[k].pos)};
    }
    return {sql, {}};
}

bool TieneWhereExterno(const QString& cuerpo) {
    return clausulas(PalabrasSqlExternas(cuerpo)).where >= 0;
}

QString AnadirCondicion(const QString& cuerpo, const QString& condicion) {
    if (condicion.trimmed().isEmpty()) return cuerpo;
    const auto p = PalabrasSqlExternas(cuerpo);
    const Clausulas c = clausulas(p);
    const int finPos = c.finWhere >= 0 ? p[c.finWhere].pos : int(cuerpo.size());
    if (c.where >= 0) {
        const int ini = p[c.where].fin;
        QString existente = cuerpo.mid(ini, finPos - ini).trimmed();
        QString r = cuerpo.left(ini) + " (" + existente + ") AND " + condicion;
        QString resto = cuerpo.mid(finPos);
        return resto.isEmpty() ? r : r + " " + resto;
    }
    QString antes = cuerpo.left(finPos);
    while (antes.endsWith(' ') || antes.endsWith('\n') || antes.endsWith('\t') || antes.endsWith('\r'))
        antes.chop(1);
    QString r = antes + " WHERE " + condicion;
    QString resto = cuerpo.mid(finPos);
    return resto.isEmpty() ? r : r + " " + resto;
}

QString UnirTrasPrimeraTabla(const QString& cuerpo, const QString& clausula) {
    if (clausula.trimmed().isEmpty()) return cuerpo;
    const auto p = PalabrasSqlExternas(cuerpo);
    const int from = clausulas(p).from;
    if (from < 0 || from + 1 >= p.size()) return cuerpo;
    // The table's name comes right after FROM (a sub-query in brackets is not a word).
    const QString entre = cuerpo.mid(p[from].fin, p[from + 1].pos - p[from].fin);
    if (!entre.trimmed().isEmpty()) return cuerpo;
    int fin = p[from + 1].fin;
    static const QStringList noAlias = {"WHERE", "JOIN", "LEFT", "RIGHT", "INNER", "FULL", "CROSS", "NATURAL",
                                        "GROUP", "ORDER", "PLAN", "UNION", "HAVING", "ROWS", "FETCH", "OFFSET",
                                        "FOR", "WITH", "WINDOW", "ON", "USING", "OUTER"};
    int k = from + 2;
    if (k < p.size() && p[k].texto == "AS") ++k;
    // An alias follows the name with nothing but spaces between (a comma starts another table).
    if (k < p.size() && !noAlias.contains(p[k].texto) &&
        cuerpo.mid(p[k - 1].fin, p[k].pos - p[k - 1].fin).trimmed().isEmpty())
        fin = p[k].fin;
    return cuerpo.left(fin) + " " + clausula + cuerpo.mid(fin);
}

bool EsReferenciaCampo(const QString& campo) {
    static const QRegularExpression re(
        R"(^(?:[A-Za-z][A-Za-z0-9_$]*\.)?(?:[A-Za-z][A-Za-z0-9_$]*|"[^"]+")$)");
    return re.match(campo.trimmed()).hasMatch();
}

QString NombreColumna(const QString& campo) {
    QString c = campo.trimmed();
    if (c.endsWith('"')) {
        int i = int(c.lastIndexOf('"', c.size() - 2));
        return c.mid(i + 1, c.size() - i - 2);
    }
    int punto = int(c.indexOf('.'));
    if (punto >= 0) c = c.mid(punto + 1);
    return c.toUpper();
}

namespace {
// "%" and "_" in the typed text are LIKE's wildcards: such a pattern is left to the database.
bool sinComodines(const QString& t) { return !t.contains('%') && !t.contains('_'); }
}

bool CondicionBusqueda::reduce(const CondicionBusqueda& otra) const {
    if (!enMemoria() || !otra.enMemoria() || columnas != otra.columnas || textos.size() != otra.textos.size())
        return false;
    for (qsizetype i = 0; i < textos.size(); ++i)
        if (!textos[i].contains(otra.textos[i])) return false;
    return true;
}

CondicionBusqueda CondicionLike(const QString& campo, TipoCampoBusqueda tipo, const QString& texto,
                                VacioEnTexto vacio) {
    const QString t = texto.trimmed().toUpper();
    CondicionBusqueda r;
    if (tipo == TipoCampoBusqueda::Texto) {
        if (t.isEmpty() && vacio == VacioEnTexto::SinCondicion) return r;
        r.sql = campo + " LIKE :" + kParametroBusqueda;
        r.parametros.push_back({kParametroBusqueda, "%" + t + "%"});
        if (sinComodines(t)) {
            r.columnas = {NombreColumna(campo)};
            r.textos = {t};
        }
    } else {
        if (t.isEmpty()) return r;
        // The field is compared as text, as its value would be written (begins with).
        r.sql = "CAST(" + campo + " AS VARCHAR(40)) LIKE :" + kParametroBusqueda;
        r.parametros.push_back({kParametroBusqueda, t + "%"});
    }
    return r;
}

CondicionBusqueda CondicionPropietario(const QString& campo, TipoCampoBusqueda tipo,
                                       const QString& texto) {
    const QString c = campo.trimmed().toLower();
    if (tipo != TipoCampoBusqueda::Texto || (c != "mail" && c != "tel"))
        return CondicionLike(campo, tipo, texto, VacioEnTexto::Contiene);
    const QString t = texto.trimmed();
    CondicionBusqueda r;
    if (c == "mail") {
        r.sql = QString("((MAIL LIKE :%1) OR (MAIL LIKE :%2))").arg(kParametroBusqueda, kParametroBusquedaMin);
        r.parametros.push_back({kParametroBusqueda, "%" + t.toUpper() + "%"});
        r.parametros.push_back({kParametroBusquedaMin, "%" + t.toLower() + "%"});
        r.columnas = {"MAIL"};
        r.textos = {t.toUpper(), t.toLower()};
    } else {
        r.sql = QString("((TEL LIKE :%1) OR (FAX LIKE :%1))").arg(kParametroBusqueda);
        r.parametros.push_back({kParametroBusqueda, "%" + t.toUpper() + "%"});
        r.columnas = {"TEL", "FAX"};
        r.textos = {t.toUpper()};
    }
    if (!sinComodines(t)) {
        r.columnas.clear();
        r.textos.clear();
    }
    return r;
}

namespace {
// A constant first sort key: same order of rows, but the engine reads the table in its natural
// order and sorts the matches instead of walking the list's index. Not for DISTINCT or UNION
// selects, whose sort keys must be selected columns.
QString OrdenParaBusqueda(const QString& cuerpo, const QString& orden) {
    for (const auto& w : PalabrasSqlExternas(cuerpo))
        if (w.texto == "DISTINCT" || w.texto == "UNION") return orden;
    const auto p = PalabrasSqlExternas(orden);
    if (p.size() < 2 || p[0].texto != "ORDER" || p[1].texto != "BY") return orden;
    return orden.left(p[1].fin) + " 0+0," + orden.mid(p[1].fin);
}
}

QString SqlConBusqueda(const PartesSql& partes, const CondicionBusqueda& condicion, bool lecturaNatural) {
    QString cuerpo = condicion.vacia()
                         ? partes.cuerpo
                         : AnadirCondicion(UnirTrasPrimeraTabla(partes.cuerpo, condicion.partida), condicion.sql);
    if (partes.orden.isEmpty()) return cuerpo;
    if (!condicion.vacia() && condicion.enOrdenDePartida) return cuerpo;
    const QString orden = condicion.vacia() || !lecturaNatural ? partes.orden : OrdenParaBusqueda(cuerpo, partes.orden);
    return cuerpo.trimmed() + " " + orden;
}

QString SqlConteo(const QString& cuerpo, const QStringList& camposContados) {
    QString s = "SELECT COUNT(*)";
    for (const auto& c : camposContados) s += ", COUNT(" + NombreColumna(c) + ")";
    return s + " FROM (" + cuerpo + ")";
}

int LongitudMaximaBusqueda(TipoCampoBusqueda tipo, int tamano) {
    if (tipo == TipoCampoBusqueda::Entero) return 12;
    if (tipo == TipoCampoBusqueda::Texto) return tamano > 0 ? tamano : 0;
    return 0;
}

bool TeclaValidaEntero(QChar c) {
    return c == QChar('\b') || c == QChar('\r') || c == QChar('\n') || (c >= '0' && c <= '9');
}
