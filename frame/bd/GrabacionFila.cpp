#include "GrabacionFila.h"
#include <QRegularExpression>

namespace {

// Calls `f` with each position outside quotes and parentheses, from `desde`, until it
// returns true.
template <typename F>
void recorrerNivelCero(const QString& s, int desde, F f) {
    int nivel = 0;
    QChar comilla;
    for (int i = desde; i < s.size(); ++i) {
        const QChar c = s[i];
        if (!comilla.isNull()) {
            if (c == comilla) comilla = QChar();
        } else if (c == '\'' || c == '"') {
            comilla = c;
        } else if (c == '(') {
            ++nivel;
        } else if (c == ')') {
            --nivel;
        } else if (nivel == 0 && f(i)) {
            return;
        }
    }
}

// Splits at the commas that are outside parentheses and quotes.
QStringList partirComas(const QString& s) {
    QStringList r;
    int inicio = 0;
    recorrerNivelCero(s, 0, [&](int i) {
        if (s[i] == ',') {
            r << s.mid(inicio, i - inicio);
            inicio = i + 1;
        }
        return false;
    });
    r << s.mid(inicio);
    return r;
}

bool letraDeNombre(QChar c) { return c.isLetterOrNumber() || c == '_'; }

// Position of a keyword outside quotes and parentheses, -1 when absent.
int buscarPalabra(const QString& s, const QString& palabra, int desde) {
    int r = -1;
    recorrerNivelCero(s, desde, [&](int i) {
        if (s.mid(i, palabra.size()).compare(palabra, Qt::CaseInsensitive) != 0) return false;
        const int fin = i + int(palabra.size());
        if ((i > 0 && letraDeNombre(s[i - 1])) || (fin < s.size() && letraDeNombre(s[fin]))) return false;
        r = i;
        return true;
    });
    return r;
}

QString nombreColumna(QString c) {
    c = c.trimmed();
    if (c.startsWith('"') && c.endsWith('"')) return c.mid(1, c.size() - 2);
    const int punto = int(c.lastIndexOf('.'));
    return (punto >= 0 ? c.mid(punto + 1) : c).toUpper();
}

bool cambiado(const QVariant& a, const QVariant& b) {
    if (a.isNull() != b.isNull()) return true;
    return a.isNull() ? false : a != b;
}

}  // namespace

namespace {

const QRegularExpression& cabezaUpdate() {
    static const QRegularExpression r("^\\s*UPDATE\\s+(\\S+)(\\s+\\w+)?\\s+SET\\s+",
                                      QRegularExpression::CaseInsensitiveOption);
    return r;
}

// One assignment "COL = :FIELD" of a modify statement whose field belongs to the row.
struct Asignacion {
    QString texto;     // as written
    QString columna;   // as written on the left
    int campo = -1;    // index into the row's fields; -1 for an expression
};

// The SET list of a modify statement and its WHERE condition; false when not of that shape.
bool partirModificacion(const QString& sql, const FilaGrabada& fila, QString& cabeza, QVector<Asignacion>& lista,
                        QString& condicion) {
    static const QRegularExpression simple("^\\s*(\"[^\"]+\"|[\\w$.]+)\\s*=\\s*:(\\w+)\\s*$");
    const auto m = cabezaUpdate().match(sql);
    if (!m.hasMatch()) return false;
    const int inicioSet = int(m.capturedEnd());
    const int donde = buscarPalabra(sql, "WHERE", inicioSet);
    cabeza = sql.left(inicioSet);
    condicion = donde < 0 ? QString() : sql.mid(donde + 5).trimmed();
    for (const QString& a : partirComas(sql.mid(inicioSet, donde < 0 ? -1 : donde - inicioSet))) {
        const auto s = simple.match(a);
        Asignacion x{a.trimmed(), s.hasMatch() ? s.captured(1).trimmed() : QString(),
                     s.hasMatch() ? int(fila.campos.indexOf(s.captured(2).toUpper())) : -1};
        lista << x;
    }
    return true;
}

// "The column still holds what the field was read with", for each assignment whose field was
// read as that column.
QStringList comprobaciones(const QVector<Asignacion>& lista, const FilaGrabada& fila, bool columnaSinTabla) {
    QStringList r;
    for (const auto& a : lista) {
        if (a.campo < 0) continue;
        const int i = a.campo;
        const QString columna = nombreColumna(a.columna);
        const QString origen = fila.columnas.isEmpty() ? fila.campos[i] : fila.columnas.value(i);
        if (origen.isEmpty() || origen.compare(columna, Qt::CaseInsensitive) != 0) continue;
        const QString col = columnaSinTabla ? (a.columna.startsWith('"') ? a.columna : columna) : a.columna;
        QString igual = QString("%1 IS NOT DISTINCT FROM :OLD_%2").arg(col, fila.campos[i]);
        // A moment is read to the millisecond; the column may hold a tenth of one more.
        const int tipo = fila.originales[i].metaType().id();
        if (tipo == QMetaType::QDateTime || tipo == QMetaType::QTime) {
            const QString t = tipo == QMetaType::QTime ? "TIME" : "TIMESTAMP";
            igual = QString("(%1 OR (%3 >= CAST(:OLD_%2 AS %4) AND %3 < DATEADD(MILLISECOND, 1, CAST(:OLD_%2 AS %4))))")
                        .arg(igual, fila.campos[i], col, t);
        }
        r << igual;
    }
    return r;
}

QString conCondiciones(const QString& cabeza, const QString& condicion, const QStringList& comprobadas) {
    QStringList y;
    if (!condicion.isEmpty()) y << "(" + condicion + ")";
    y << comprobadas;
    return y.isEmpty() ? cabeza : cabeza + " WHERE " + y.join(" AND ");
}

QString tablaDe(const QString& nombre) {
    QString t = nombre.trimmed();
    if (t.startsWith('"') && t.endsWith('"')) return t.mid(1, t.size() - 2);
    return t.toUpper();
}

}  // namespace

QString SentenciaModificacion(const QString& sql, const FilaGrabada& fila) {
    QString cabeza, condicion;
    QVector<Asignacion> lista;
    if (!partirModificacion(sql, fila, cabeza, lista, condicion)) return sql;
    QStringList escritas;
    bool algunCambio = false;
    for (const auto& a : lista) {
        // An expression, or a parameter that is not a field, is written as it stands.
        if (a.campo < 0 || cambiado(fila.valores[a.campo], fila.originales[a.campo])) {
            escritas << a.texto;
            if (a.campo >= 0) algunCambio = true;
        }
    }
    if (!algunCambio) return {};
    return conCondiciones(cabeza + escritas.join(", "), condicion, comprobaciones(lista, fila, false));
}

QString SentenciaBorrado(const QString& sql, const QString& modificacion, const FilaGrabada& fila) {
    static const QRegularExpression borrar("^\\s*DELETE\\s+FROM\\s+(\"[^\"]+\"|[\\w$]+)(\\s+(?!WHERE\\b)\\w+)?\\s*",
                                           QRegularExpression::CaseInsensitiveOption);
    const auto m = borrar.match(sql);
    const auto u = cabezaUpdate().match(modificacion);
    if (!m.hasMatch() || !u.hasMatch() || tablaDe(m.captured(1)) != tablaDe(u.captured(1))) return sql;
    QString cabezaU, condicionU;
    QVector<Asignacion> lista;
    partirModificacion(modificacion, fila, cabezaU, lista, condicionU);
    // The delete names the table without the modify statement's alias: bare column names.
    const QStringList comprobadas = comprobaciones(lista, fila, true);
    if (comprobadas.isEmpty()) return sql;
    const int donde = buscarPalabra(sql, "WHERE", int(m.capturedEnd()) - 1);
    const QString cabeza = (donde < 0 ? sql : sql.left(donde)).trimmed();
    const QString condicion = donde < 0 ? QString() : sql.mid(donde + 5).trimmed();
    return conCondiciones(cabeza, condicion, comprobadas);
}

void GrabarCambioFila(BaseDatos& db, Transaccion& tr, TipoCambioFila tipo, const QString& sql,
                      const FilaGrabada& fila, const OtroParametro& otro, const QString& modificacion) {
    if (sql.trimmed().isEmpty()) throw ErrorBD("No hay sentencia para guardar este cambio");
    QString texto = sql;
    if (tipo == TipoCambioFila::Modificacion) {
        texto = SentenciaModificacion(sql, fila);
        // Nothing that this statement writes has changed: nothing to write.
        if (texto.isEmpty()) return;
    } else if (tipo == TipoCambioFila::Borrado) {
        texto = SentenciaBorrado(sql, modificacion, fila);
    }
    Consulta q(db, tr, texto);
    for (const auto& n : q.nombresParametros()) {
        if (n.startsWith("OLD_")) {
            const int c = int(fila.campos.indexOf(n.mid(4)));
            q.bind(n, c >= 0 ? fila.originales[c] : (otro ? otro(n) : QVariant()));
            continue;
        }
        const int c = int(fila.campos.indexOf(n));
        if (c >= 0) q.bind(n, fila.valores[c]);
        else q.bind(n, otro ? otro(n) : QVariant());
    }
    q.execute();
    if (tipo == TipoCambioFila::Insercion) return;
    // A procedure or a block decides by itself how many rows it touches.
    static const QRegularExpression dml("^\\s*(UPDATE|DELETE)\\b", QRegularExpression::CaseInsensitiveOption);
    if (!dml.match(texto).hasMatch()) return;
    const qint64 n = q.filasAfectadas();
    if (n == 1) return;
    throw ErrorBD::cambiadoEnOtroPuesto(
        n == 0 ? QString("ninguna fila coincide con la leída")
               : QString("la sentencia cambiaría %1 filas en lugar de una").arg(n));
}
