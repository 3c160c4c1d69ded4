#pragma once
// Reading an SQL text's own top-level words: outside brackets (sub-queries), quoted texts,
// quoted names, comments and :parameters, and not after a "." (a column called ORDER).
#include <QString>
#include <QVector>

struct PalabraSql {
    int pos;        // first character in the text
    int fin;        // one past the last
    QString texto;  // upper-cased
};

QVector<PalabraSql> PalabrasSqlExternas(const QString& sql);

// Position of the first top-level occurrence of the word (any letter case), or -1.
int PosicionPalabraSql(const QString& sql, const QString& palabra);
