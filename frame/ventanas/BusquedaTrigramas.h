#pragma once
// A shortcut for the live search ("contains") of a list whose table has the database keep its
// searched text columns in a table of trigrams: every three consecutive characters of each
// value, exactly as stored, one row (CAMPO, TRIGRAMA, key) each, CAMPO naming the column. A row
// whose column contains a text of three characters or more has every trigram of the text, so
// the rows that have its rarest trigrams include every match: the search starts from those rows
// and tests the same condition on them, and so gives the same rows, in the same order.
#include "DatosLista.h"

struct IndiceTrigramas {
    QString tabla;                    // the trigram table: CAMPO, TRIGRAMA and the key
    QString clave;                    // the key column, named alike in the list's first table
    QHash<QString, QString> campos;   // a result column of the list -> its CAMPO
};

// The trigrams of a text (by characters, as the database counts them), each once, in the order
// they first appear; none for a text under three characters.
QStringList Trigramas(const QString& texto);

// Gives the list the shortcut (DatosLista::setAtajoBusqueda), reading the index on `db` and
// `tr`, the list's own. A search it cannot shorten goes as it is: a text under three characters,
// a column the index lacks, a pattern, or a text whose trigrams are all common (its matches
// are many, and starting from them would cost more than the list's own road). The statement
// then starts from the matches of its rarest trigram and checks each for the next ones by key.
void BuscarConTrigramas(DatosLista& lista, BaseDatos& db, Transaccion& tr, const IndiceTrigramas& indice);
