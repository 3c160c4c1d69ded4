/*
 * Writes one changed row with optimistic checks. The caller's UPDATE or DELETE text is parsed into
 * its SET list and WHERE condition, and conditions are added so that the statement only matches
 * while each column it writes still holds the value it was read with. SentenciaModificacion also
 * drops assignments whose field has not changed, and GrabarCambioFila binds new and OLD_ values,
 * runs the statement and demands exactly one affected row from a plain UPDATE or DELETE. FilaLeida
 * carries a row read by key, and GrabarFilaLeida, BorrarFilaLeida and GrabarFilaPorClave build
 * their statements from its columns.
 */
#include "GrabacionFila.h"
#include <QRegularExpression>

namespace {

// Calls `f` with each position outside quotes and parentheses, from `desde`, until it
// returns true.
template <typename F>
void recorrerNivelCero(const QString& s, int desde, F f) {
    // A doubled quote ('') closes the literal and reopens it, so the scan stays inside it. Quote
    // and parenthesis characters are never passed to f.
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
    // The last piece always goes in, so an empty text gives one empty piece. Pieces are not
    // trimmed: "a, b" gives "a" and " b".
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
        // Only whole words match, so "WHEREAS" and "X_WHERE" are passed over.
        if ((i > 0 && letraDeNombre(s[i - 1])) || (fin < s.size() && letraDeNombre(s[fin]))) return false;
        r = i;
        return true;
    });
    return r;
}

QString nombreColumna(QString c) {
    c = c.trimmed();
    // A quoted name keeps its case and is not split at dots. An unquoted one loses its qualifier
    // and is uppercased, so "t.nombre" gives "NOMBRE".
    if (c.startsWith('"') && c.endsWith('"')) return c.mid(1, c.size() - 2);
    const int punto = int(c.lastIndexOf('.'));
    return (punto >= 0 ? c.mid(punto + 1) : c).toUpper();
}

bool cambiado(const QVariant& a, const QVariant& b) {
    // Two nulls are the same whatever their types, and a null always differs from a value.
    if (a.isNull() != b.isNull()) return true;
    return a.isNull() ? false : a != b;
}

}  // namespace

namespace {

const QRegularExpression& cabezaUpdate() {
    // Group 1 is the table name and the optional group 2 an alias. The match ends after SET and
    // its spaces, where the assignment list begins.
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
    // Only "COLUMN = :PARAM" with nothing else counts as simple; "A = :A + 1" and "A = 0" are
    // expressions.
    static const QRegularExpression simple("^\\s*(\"[^\"]+\"|[\\w$.]+)\\s*=\\s*:(\\w+)\\s*$");
    const auto m = cabezaUpdate().match(sql);
    if (!m.hasMatch()) return false;
    const int inicioSet = int(m.capturedEnd());
    const int donde = buscarPalabra(sql, "WHERE", inicioSet);
    cabeza = sql.left(inicioSet);
    // The condition is the text after the five letters of WHERE. With no WHERE, the whole rest is
    // the SET list and the condition is empty.
    condicion = donde < 0 ? QString() : sql.mid(donde + 5).trimmed();
    for (const QString& a : partirComas(sql.mid(inicioSet, donde < 0 ? -1 : donde - inicioSet))) {
        const auto s = simple.match(a);
        // The parameter's uppercased name is looked up among the row's fields, so a parameter
        // outside them also gets -1 and is written as it stands.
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
        // With no column list, each field is taken to come from the column of its own name.
        // Otherwise the read column at the same index is used, which is empty and skipped when the
        // list is shorter.
        const QString origen = fila.columnas.isEmpty() ? fila.campos[i] : fila.columnas.value(i);
        // An assignment that writes a column other than the one its field was read from gets no
        // check, because the OLD_ value says nothing about that column.
        if (origen.isEmpty() || origen.compare(columna, Qt::CaseInsensitive) != 0) continue;
        const QString col = columnaSinTabla ? (a.columna.startsWith('"') ? a.columna : columna) : a.columna;
        // IS NOT DISTINCT FROM counts NULL as equal to NULL, which a plain = would not.
        QString igual = QString("%1 IS NOT DISTINCT FROM :OLD_%2").arg(col, fila.campos[i]);
        // A moment is read to the millisecond; the column may hold a tenth of one more.
        const int tipo = fila.originales[i].metaType().id();
        if (tipo == QMetaType::QDateTime || tipo == QMetaType::QTime) {
            const QString t = tipo == QMetaType::QTime ? "TIME" : "TIMESTAMP";
            // Example: a value read as 10:00:00.123 and stored as 10:00:00.1234 fails the equality
            // but lies in [10:00:00.123, 10:00:00.124), so it still passes.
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
    // The caller's condition is parenthesized so that an OR inside it cannot escape the checks
    // joined to it with AND.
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
    // Empty tells the caller to write nothing; expressions alone do not count as a change.
    if (!algunCambio) return {};
    // Example, with fields A and B read from columns A and B: "UPDATE T SET A = :A, B = :B WHERE
    // ID = :OLD_ID" with only B changed becomes "UPDATE T SET B = :B WHERE (ID = :OLD_ID) AND A IS
    // NOT DISTINCT FROM :OLD_A AND B IS NOT DISTINCT FROM :OLD_B". Unchanged fields are checked
    // too.
    return conCondiciones(cabeza + escritas.join(", "), condicion, comprobaciones(lista, fila, false));
}

QString SentenciaBorrado(const QString& sql, const QString& modificacion, const FilaGrabada& fila) {
    static const QRegularExpression borrar("^\\s*DELETE\\s+FROM\\s+(\"[^\"]+\"|[\\w$]+)(\\s+(?!WHERE\\b)\\w+)?\\s*",
                                           QRegularExpression::CaseInsensitiveOption);
    const auto m = borrar.match(sql);
    const auto u = cabezaUpdate().match(modificacion);
    // The checks come from the modify statement, so both statements must name the same table, with
    // unquoted names compared uppercased. Otherwise the delete runs as given, with no checks.
    if (!m.hasMatch() || !u.hasMatch() || tablaDe(m.captured(1)) != tablaDe(u.captured(1))) return sql;
    QString cabezaU, condicionU;
    QVector<Asignacion> lista;
    partirModificacion(modificacion, fila, cabezaU, lista, condicionU);
    // The delete names the table without the modify statement's alias: bare column names.
    const QStringList comprobadas = comprobaciones(lista, fila, true);
    // With no column to check, the delete is left as written.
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
    // Each parameter is bound by name. OLD_X takes field X's value as read, and any other name
    // takes its current value. Names outside the fields are asked of otro, or bound as null when
    // there is no otro.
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
    // An insert's row count is not checked.
    if (tipo == TipoCambioFila::Insercion) return;
    // A procedure or a block decides by itself how many rows it touches.
    static const QRegularExpression dml("^\\s*(UPDATE|DELETE)\\b", QRegularExpression::CaseInsensitiveOption);
    if (!dml.match(texto).hasMatch()) return;
    const qint64 n = q.filasAfectadas();
    // Zero rows means the key is gone or a checked column changed after it was read. Either way
    // the error tells the caller the save did not happen as read.
    if (n == 1) return;
    throw ErrorBD::cambiadoEnOtroPuesto(
        n == 0 ? QString("ninguna fila coincide con la leída")
               : QString("la sentencia cambiaría %1 filas en lugar de una").arg(n));
}

// The name is uppercased before the lookup, and an unread column gives a null QVariant.
QVariant FilaLeida::valor(const QString& columna) const {
    const int i = int(columnas.indexOf(columna.toUpper()));
    return i < 0 ? QVariant() : valores[i];
}

FilaLeida FilaDeCampos(const Consulta& q, const QString& tabla, const QStringList& clave,
                       const std::function<QVariant(int campo)>& valor) {
    FilaLeida f{tabla.toUpper(), {}, {}, {}};
    for (const QString& c : clave) f.clave << c.toUpper();
    for (int i = 0; i < q.numCampos(); ++i) {
        const auto& info = q.infoCampo(i);
        // Only fields taken straight from this table's column of the same name go in. An alias, an
        // expression or another table's column is left out, and a repeated name is kept once.
        if (info.tabla.compare(f.tabla, Qt::CaseInsensitive) != 0 ||
            info.columna.compare(info.nombre, Qt::CaseInsensitive) != 0 || f.columnas.contains(info.nombre.toUpper()))
            continue;
        f.columnas << info.nombre.toUpper();
        f.valores << valor(i);
    }
    return f;
}

FilaLeida FilaDeConsulta(const Consulta& q, const QString& tabla, const QStringList& clave) {
    return FilaDeCampos(q, tabla, clave, [&q](int i) { return q.campo(i).toVariant(); });
}

namespace {

QString condicionClave(const FilaLeida& f) {
    if (f.clave.isEmpty()) throw ErrorBD(QString("La fila de %1 no tiene clave").arg(f.tabla));
    QStringList y;
    // Every key column must be among those read, because its OLD_ value is bound from them.
    for (const QString& c : f.clave)
        if (!f.columnas.contains(c)) throw ErrorBD(QString("La columna %1 de %2 no se había leído").arg(c, f.tabla));
    // Example: key ID, EJERCICIO gives "ID = :OLD_ID AND EJERCICIO = :OLD_EJERCICIO".
    for (const QString& c : f.clave) y << QString("%1 = :OLD_%1").arg(c);
    return y.join(" AND ");
}

bool vacio(const QVariant& v) {
    if (v.isNull()) return true;
    const int t = v.metaType().id();
    return (t == QMetaType::QString && v.toString().isEmpty()) || (t == QMetaType::QByteArray && v.toByteArray().isEmpty());
}

// The same stored value: a text blob may come as its text or as its UTF-8 bytes, and an empty
// text is what a field shows for a NULL one.
bool mismoValor(const QVariant& a, const QVariant& b) {
    if (vacio(a) || vacio(b)) return vacio(a) && vacio(b);
    const int ta = a.metaType().id(), tb = b.metaType().id();
    if ((ta == QMetaType::QByteArray) != (tb == QMetaType::QByteArray))
        return (ta == QMetaType::QByteArray ? a.toByteArray() : a.toString().toUtf8()) ==
               (tb == QMetaType::QByteArray ? b.toByteArray() : b.toString().toUtf8());
    return a == b;
}

}  // namespace

FilaLeida LeerFila(BaseDatos& db, Transaccion& tr, const QString& tabla, const QStringList& clave,
                   const QVariantList& valoresClave) {
    FilaLeida vacia{tabla.toUpper(), {}, {}, {}};
    for (const QString& c : clave) vacia.clave << c.toUpper();
    QStringList y;
    for (const QString& c : vacia.clave) y << QString("%1 = :%1").arg(c);
    // Key values are bound by position, and a missing one binds a null QVariant; a null compared
    // with = matches no row.
    Consulta q(db, tr, QString("SELECT * FROM %1 WHERE %2").arg(vacia.tabla, y.join(" AND ")));
    for (int i = 0; i < vacia.clave.size(); ++i) q.bind(vacia.clave[i], valoresClave.value(i));
    // When no row is found, the result has the table and key but no columns or values.
    if (!q.abrirPrimera()) return vacia;
    return FilaDeConsulta(q, tabla, clave);
}

bool CambiaFilaLeida(const FilaLeida& leida, const QList<QPair<QString, QVariant>>& nuevos) {
    for (const auto& [nombre, valor] : nuevos)
        if (!mismoValor(valor, leida.valor(nombre))) return true;
    return false;
}

bool GrabarFilaLeida(BaseDatos& db, Transaccion& tr, const FilaLeida& leida,
                     const QList<QPair<QString, QVariant>>& nuevos) {
    if (leida.vacia()) throw ErrorBD::cambiadoEnOtroPuesto(QString("la fila de %1 no se había leído").arg(leida.tabla));
    QVector<QVariant> valores = leida.valores;
    QStringList asignaciones;
    for (const auto& [nombre, valor] : nuevos) {
        const QString c = nombre.toUpper();
        const int i = int(leida.columnas.indexOf(c));
        if (i < 0) throw ErrorBD(QString("La columna %1 de %2 no se había leído").arg(c, leida.tabla));
        // A value that differs only as empty against NULL, or as text against its bytes, keeps the
        // read one, so it writes no change.
        if (!mismoValor(valor, leida.valores[i])) valores[i] = valor;
        // Every given column is assigned whether changed or not; SentenciaModificacion then drops
        // the unchanged ones and adds the checks.
        asignaciones << QString("%1 = :%1").arg(c);
    }
    const QString sql =
        QString("UPDATE %1 SET %2 WHERE %3").arg(leida.tabla, asignaciones.join(", "), condicionClave(leida));
    const FilaGrabada fila{leida.columnas, valores, leida.valores, {}};
    // When nothing changed, this returns false without executing anything; GrabarCambioFila
    // rebuilds the same statement.
    if (SentenciaModificacion(sql, fila).isEmpty()) return false;
    GrabarCambioFila(db, tr, TipoCambioFila::Modificacion, sql, fila, {});
    return true;
}

void BorrarFilaLeida(BaseDatos& db, Transaccion& tr, const FilaLeida& leida) {
    if (leida.vacia()) throw ErrorBD::cambiadoEnOtroPuesto(QString("la fila de %1 no se había leído").arg(leida.tabla));
    QStringList todas;
    // The modify statement assigns every read column only so that SentenciaBorrado can derive its
    // checks from it. The delete then matches only while each read column still holds its read
    // value.
    for (const QString& c : leida.columnas) todas << QString("%1 = :%1").arg(c);
    const QString modificacion =
        QString("UPDATE %1 SET %2 WHERE %3").arg(leida.tabla, todas.join(", "), condicionClave(leida));
    // Its values equal the originals; this UPDATE is never executed and serves only as a pattern.
    const FilaGrabada fila{leida.columnas, leida.valores, leida.valores, {}};
    GrabarCambioFila(db, tr, TipoCambioFila::Borrado,
                     QString("DELETE FROM %1 WHERE %2").arg(leida.tabla, condicionClave(leida)), fila, {}, modificacion);
}

void GrabarFilaPorClave(BaseDatos& db, Transaccion& tr, const QString& tabla, const QStringList& clave,
                        const QVariantList& valoresClave, bool nueva, FilaLeida& leida,
                        const QList<QPair<QString, QVariant>>& columnas) {
    if (nueva) {
        // The insert lists the key columns first, then the given ones, each bound by its own name.
        QStringList nombres = clave, valores;
        for (const auto& c : columnas) nombres << c.first;
        for (const QString& n : nombres) valores << ":" + n;
        Consulta q(db, tr, QString("INSERT INTO %1 (%2) VALUES (%3)").arg(tabla, nombres.join(", "), valores.join(", ")));
        for (int i = 0; i < clave.size(); ++i) q.bind(clave[i], valoresClave.value(i));
        for (const auto& [c, v] : columnas) q.bind(c, v);
        q.execute();
    } else {
        // An unread row is read first, so the update has OLD_ values to check against.
        if (leida.vacia()) leida = LeerFila(db, tr, tabla, clave, valoresClave);
        GrabarFilaLeida(db, tr, leida, columnas);
    }
    // The row is read again on both paths, so leida holds it as stored now and a later save
    // compares against that.
    leida = LeerFila(db, tr, tabla, clave, valoresClave);
}
