#pragma once
// Writing one cached row change (the record editors' and the lists' update statements) so
// that no other workstation's work is lost:
//  - a modify statement "UPDATE table SET COL = :FIELD, ... WHERE ..." writes only the
//    columns whose field changed, and only while every column it assigns from a field still
//    holds the value that field was read with (COL IS NOT DISTINCT FROM :OLD_FIELD);
//  - a delete statement "DELETE FROM table WHERE ..." deletes only while the row holds what
//    was read: the same columns are compared as the dataset's modify statement on that table
//    compares (none when there is no such statement);
//  - a modify or delete statement must change exactly one row. When none is changed (the row
//    was changed or deleted elsewhere) or more than one would be, ErrorBD
//    (esCambiadoEnOtroPuesto) is thrown; the caller's savepoint undoes the whole apply.
// An assignment that is not a plain ":FIELD" (an expression) is kept as written and not
// checked; a statement that is not of that shape runs as written, with the row count checked.
#include "Consulta.h"
#include <functional>

enum class TipoCambioFila { Insercion, Modificacion, Borrado };

struct FilaGrabada {
    const QStringList& campos;                 // field names, upper case
    const QVector<QVariant>& valores;          // as the row is now
    const QVector<QVariant>& originales;       // as the row was read
    // Per field: the table column it was read from (empty for an expression or unknown), so
    // that only a column read as itself is compared. An empty list compares every field
    // assigned to the column of its own name.
    const QStringList& columnas;
};

// Parameters that are not fields of the row (the dataset's own, the master's ...).
using OtroParametro = std::function<QVariant(const QString& nombre)>;

// `modificacion` is the dataset's modify statement, which gives a delete its checks.
void GrabarCambioFila(BaseDatos& db, Transaccion& tr, TipoCambioFila tipo, const QString& sql,
                      const FilaGrabada& fila, const OtroParametro& otro, const QString& modificacion = {});

// The delete statement that GrabarCambioFila runs for this row, with its checks.
QString SentenciaBorrado(const QString& sql, const QString& modificacion, const FilaGrabada& fila);
// The modify statement that GrabarCambioFila runs for this row; empty when nothing it
// assigns has changed. Exposed for the tests of the rewriting.
QString SentenciaModificacion(const QString& sql, const FilaGrabada& fila);

// ---- A row read by a window and saved or deleted later by its key --------------------------
// The stored columns of one row as they were read (names upper case), with the columns of its
// key: what a later save or delete of that row compares against.
struct FilaLeida {
    QString tabla;
    QStringList clave;
    QStringList columnas;
    QVector<QVariant> valores;
    bool vacia() const { return columnas.isEmpty(); }
    bool tiene(const QString& columna) const { return columnas.contains(columna.toUpper()); }
    QVariant valor(const QString& columna) const;
};

// The fields of the query `q` (prepared or open) that are `tabla`'s columns of their own name,
// each with the value `valor` gives for its index.
FilaLeida FilaDeCampos(const Consulta& q, const QString& tabla, const QStringList& clave,
                       const std::function<QVariant(int campo)>& valor);
// The row in the cursor of `q`: each field that is `tabla`'s column of its own name.
FilaLeida FilaDeConsulta(const Consulta& q, const QString& tabla, const QStringList& clave);
// Every column of the row of `tabla` whose key columns hold `valoresClave`, in that order;
// empty (vacia) when there is no such row.
FilaLeida LeerFila(BaseDatos& db, Transaccion& tr, const QString& tabla, const QStringList& clave,
                   const QVariantList& valoresClave);

// Writes by key the columns of `nuevos` (each one a column of the row as read) whose value
// differs from the one read, and only while every column of `nuevos` still holds what was
// read; a text is the same as its UTF-8 bytes. Nothing is written, and false returned, when
// nothing changed. The row changed or deleted elsewhere: ErrorBD (esCambiadoEnOtroPuesto)
// and nothing written.
bool GrabarFilaLeida(BaseDatos& db, Transaccion& tr, const FilaLeida& leida,
                     const QList<QPair<QString, QVariant>>& nuevos);
// True when one of `nuevos` differs from the row as read (as GrabarFilaLeida decides).
bool CambiaFilaLeida(const FilaLeida& leida, const QList<QPair<QString, QVariant>>& nuevos);
// Deletes the row by key, only while every column read still holds what was read; otherwise
// ErrorBD (esCambiadoEnOtroPuesto) and nothing deleted.
void BorrarFilaLeida(BaseDatos& db, Transaccion& tr, const FilaLeida& leida);

// The save of a record by its key: a new one (`nueva`) is inserted with the key and the
// columns; one read earlier is written over as GrabarFilaLeida does (a row never read, `leida`
// empty, is read first). Afterwards `leida` holds the row as stored, for the next save.
void GrabarFilaPorClave(BaseDatos& db, Transaccion& tr, const QString& tabla, const QStringList& clave,
                        const QVariantList& valoresClave, bool nueva, FilaLeida& leida,
                        const QList<QPair<QString, QVariant>>& columnas);
