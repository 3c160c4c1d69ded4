#pragma once
// The live search of the list windows and lookup dialogs, as plain functions of the query
// text: where a list's SQL ends and its ORDER BY begins, where a search condition goes, and
// the condition itself with the typed text as a bound parameter. Nothing here touches a
// window or the database, so every rule is tested on its own.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <QPair>
#include <array>

// One searchable field of a list: the column reference placed in the condition and the
// caption shown in the field chooser.
struct TReg {
    QString Fieldname;
    QString Texto;
};
using TCampos = std::array<TReg, 8>;

// The query text cut at its own ORDER BY: only a top-level one counts (not one inside a
// sub-query, a quoted text, a quoted identifier or a comment).
struct PartesSql {
    QString cuerpo;   // everything before ORDER BY
    QString orden;    // "ORDER BY ..." to the end, or empty
};
PartesSql DividirEnOrden(const QString& sql);

// True when the statement has a WHERE of its own (one of a sub-query does not count).
bool TieneWhereExterno(const QString& cuerpo);

// The body with the condition added to its own WHERE: "WHERE (existing) AND condition", or
// a new "WHERE condition" placed after FROM and before GROUP BY / HAVING / PLAN / UNION and
// the like. The existing condition is bracketed so that an OR in it keeps its meaning.
QString AnadirCondicion(const QString& cuerpo, const QString& condicion);

// The body with a join clause placed right after the first table of its own FROM (and that
// table's alias): "FROM T A <clause> ...". With "RIGHT JOIN (...) X ON ...", the rows of X drive
// the statement and the list's table is reached from them. An empty clause, or a body whose
// FROM does not start with a table name, is left as it is.
QString UnirTrasPrimeraTabla(const QString& cuerpo, const QString& clausula);

// A column reference a search may name: NAME, ALIAS.NAME or a double-quoted identifier.
// Anything else would let a field list put arbitrary SQL into the statement.
bool EsReferenciaCampo(const QString& campo);
// The result column a reference stands for: "C.APEYNOM" -> "APEYNOM", "nif" -> "NIF".
QString NombreColumna(const QString& campo);

// What a search field holds, from the query's description of the column.
enum class TipoCampoBusqueda { Texto, Entero, Otro };

// A condition with its parameters (name without the colon, value).
struct CondicionBusqueda {
    QString sql;   // empty: no condition
    QVector<QPair<QString, QVariant>> parametros;
    // The same test made on rows already read: a row passes when one of these result columns
    // holds one of these texts (exact characters, as the binary collation compares them). No
    // columns: only the database can make the test (patterns with wildcards, numbers).
    QStringList columnas;
    QStringList textos;
    // The rows that pass are few and the condition reaches them through an index of its own:
    // the statement reads them and then sorts them (see lecturaNatural of SqlConBusqueda)
    // instead of walking the list's order to find them.
    bool pocasFilas = false;
    // A join clause that the statement starts from (see UnirTrasPrimeraTabla); empty: none.
    QString partida;
    // The rows of `partida` come in the list's order and drive the statement: it keeps no ORDER
    // BY, as sorting would read every match before showing the first.
    bool enOrdenDePartida = false;
    bool vacia() const { return sql.isEmpty(); }
    bool enMemoria() const { return !columnas.isEmpty(); }
    // True when every row that passes this condition also passes `otra` (both made in memory
    // over the same columns, each text of this one holding the text of `otra`).
    bool reduce(const CondicionBusqueda& otra) const;
};

// Name of the parameter that carries the typed text (chosen not to meet a list's own).
inline constexpr const char* kParametroBusqueda = "TV_BUSCAR";
inline constexpr const char* kParametroBusquedaMin = "TV_BUSCAR_MIN";

// How an empty text behaves on a text field: the list windows drop the condition, the lookup
// dialogs keep "contains nothing" (every row whose field has a value).
enum class VacioEnTexto { SinCondicion, Contiene };

// Text fields: field LIKE '%TEXT%' (contains); integers, dates and others: the field as text
// LIKE 'TEXT%' (begins with). The text is trimmed and upper-cased: the column is compared as
// stored. The pattern is a bound parameter, so apostrophes need no doubling.
CondicionBusqueda CondicionLike(const QString& campo, TipoCampoBusqueda tipo, const QString& texto,
                                VacioEnTexto vacio = VacioEnTexto::SinCondicion);

// The owner picker's own search: "mail" looks for the text upper- and lower-cased, "tel"
// looks in the landline (TEL) and the mobile (FAX); any other field as CondicionLike.
CondicionBusqueda CondicionPropietario(const QString& campo, TipoCampoBusqueda tipo,
                                       const QString& texto);

// The statement that a search runs: the body with the condition, then the order part (none
// for a condition whose rows come in order: enOrdenDePartida).
// With lecturaNatural the rows are read in the table's natural order and only the matches are
// sorted (a constant first sort key keeps the engine off the list's index): the faster plan
// when few rows match, as walking the index would test every row at random to fill a screen.
QString SqlConBusqueda(const PartesSql& partes, const CondicionBusqueda& condicion,
                       bool lecturaNatural = false);

// "SELECT COUNT(*)[, COUNT(field)...] FROM (body)": the row count a grid shows, and counts of
// the given columns' values (the footers of the lookup dialogs).
QString SqlConteo(const QString& cuerpo, const QStringList& camposContados = {});

// Maximum length of the search text for a field: 12 for integers, else the field's size in
// characters (0: no limit).
int LongitudMaximaBusqueda(TipoCampoBusqueda tipo, int tamano);

// Keys that the search text accepts on an integer field: backspace, Enter and digits. Any
// other character is turned into a backspace (the last character typed goes away).
bool TeclaValidaEntero(QChar c);
