/*
 * Scans SQL text character by character, skipping quoted texts and names, comments, parameters and
 * anything inside brackets. It reports each remaining word with its span and its upper-cased text.
 * PosicionPalabraSql searches that list for a keyword.
 */
#include "SqlTexto.h"

namespace {
bool esLetraIdentificador(QChar c) { return c.isLetterOrNumber() || c == '_' || c == '$'; }
}

QVector<PalabraSql> PalabrasSqlExternas(const QString& s) {
    QVector<PalabraSql> r;
    int nivel = 0;
    const int n = int(s.size());
    int i = 0;
    while (i < n) {
        const QChar c = s[i];
        if (c == '\'' || c == '"') {
            // Quoted text or identifier; a doubled quote stays inside.
            int j = i + 1;
            while (j < n) {
                if (s[j] == c) {
                    if (j + 1 < n && s[j + 1] == c) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            // An unclosed quote runs to the end of the text, so the loop ends there.
            i = j + 1;
        } else if (c == '-' && i + 1 < n && s[i + 1] == '-') {
            int j = int(s.indexOf('\n', i));
            i = j < 0 ? n : j + 1;
        } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            int j = int(s.indexOf("*/", i + 2));
            i = j < 0 ? n : j + 2;
        } else if (c == '(') {
            ++nivel; ++i;
        } else if (c == ')') {
            // An unmatched ')' leaves the level at zero.
            if (nivel > 0) --nivel;
            ++i;
        } else if (c == ':' && i + 1 < n && esLetraIdentificador(s[i + 1])) {
            // A parameter name is not a keyword (":ORDER" stays a parameter).
            int j = i + 1;
            while (j < n && esLetraIdentificador(s[j])) ++j;
            i = j;
        } else if (esLetraIdentificador(c)) {
            int j = i;
            while (j < n && esLetraIdentificador(s[j])) ++j;
            // "T.WHERE" would be a column, not a clause.
            const bool trasPunto = i > 0 && s[i - 1] == '.';
            // Words that start with a digit are numbers, not keywords. Example: "select a from t
            // where x in (select b from u) order by c" yields SELECT, A, FROM, T, WHERE, X, IN,
            // ORDER, BY, C.
            if (nivel == 0 && !trasPunto && !c.isDigit()) r.push_back({i, j, s.mid(i, j - i).toUpper()});
            i = j;
        } else {
            ++i;
        }
    }
    return r;
}

int PosicionPalabraSql(const QString& sql, const QString& palabra) {
    const QString p = palabra.toUpper();
    for (const auto& w : PalabrasSqlExternas(sql))
        if (w.texto == p) return w.pos;
    return -1;
}
