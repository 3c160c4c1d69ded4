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
