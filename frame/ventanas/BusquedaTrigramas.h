#pragma once
// A shortcut for the live search ("contains") of a list whose table has the database keep its
// searched text columns in a table of trigrams: every three consecutive characters of each
// value, exactly as stored, one row (CAMPO, TRIGRAMA, key) each, CAMPO naming the column. A row
// whose column contains a text of three characters or more has every trigram of the text, so
// the rows that have its rarest trigrams include every match: the search starts from those rows
// and tests the same condition on them, and so gives the same rows, in the same order.
//
// One column may be kept in a table of its own, in that column's order: every character, pair
// and trigram of each value (LARGO 1, 2 or 3, NGRAMA), with the value itself and the key, keyed
// (LARGO, NGRAMA, value, key). A selectable procedure of the database walks it: given LARGO and
// up to four n-grams, it gives (value, key) of every row that has them all, in that order, as
// it finds them. A list ordered by that column alone then reads from it the rows that have four
// n-grams of up to three characters spread over the text (its first and last among them), in
// the list's order, testing the same condition on each, and stops once a screen is filled: the
// cost does not depend on where in the list's order the matches lie. Rows with equal values
// come in the order of their keys.
#include "DatosLista.h"

struct IndiceTrigramas {
    QString tabla;                    // the trigram table: CAMPO, TRIGRAMA and the key
    QString clave;                    // the key column, named alike in the list's first table
    QHash<QString, QString> campos;   // a result column of the list -> its CAMPO
    // The column kept in order (a result column of the list, named as in the list's first
    // table), its table (LARGO, NGRAMA, the column, the key) and the procedure that walks it;
    // empty: none.
    QString columnaOrden;
    QString tablaOrden;
    QString procedimientoOrden;
    // Whether a search may walk that table in the column's order. The walk reaches the rows of
    // the whole table that have the n-grams and tests the list's own condition on each: right
    // for a list that shows most of its table, wrong for one that shows a few of its rows.
    bool recorrerEnOrden = false;
};

// The n-grams of `largo` characters of a text (by characters, as the database counts them),
// each once, in the order they first appear; none for a text shorter than that.
QStringList NGramas(const QString& texto, int largo);
inline QStringList Trigramas(const QString& texto) { return NGramas(texto, 3); }

// Gives the list the shortcut (DatosLista::setAtajoBusqueda), reading the index on `db` and
// `tr`, the list's own. A search it cannot shorten goes as it is: a column the index lacks, a
// pattern, and, unless it walks in order, a text under three characters or a text whose
// trigrams are all common (its matches are many, and starting from them would cost more than
// the list's own road). Otherwise the statement starts from the matches of its rarest trigram
// and checks each for the next ones by key.
void BuscarConTrigramas(DatosLista& lista, BaseDatos& db, Transaccion& tr, const IndiceTrigramas& indice);
