/*
 * Spells out an amount of money in Spanish or Catalan capitals for the templates' tags.
 * NumeroALetras checks the arguments and copies the chosen word table into a Palabras, adjusting
 * the masculine forms. It pads the whole units to twelve digits and lets pasada append words group
 * by group. Then it appends "CON"/"AMB" and a second pass over the cents. pasada keeps no state of
 * its own: all output builds up in the caller's `texto`.
 */
#include "NumeroALetras.h"
#include <array>

// Word table: rows of ten entries per language, as the tags have always written them.
// Row 0 units (then the form of one before a noun), 1 eleven to nineteen, 2 tens (then the
// prefix of 21-29), 3 hundreds feminine, 4 hundreds masculine (column 10: one hundred before
// tens or units), 5 words: thousand, million, millions, zero, "and", one, two, "with".
// Columns are numbered 1 to 10 in the rules below, as in the table.
namespace {

using Fila = std::array<const char*, 10>;
using Tabla = std::array<Fila, 6>;

const Tabla kCastellano{{
    {"UNA ", "DOS ", "TRES ", "CUATRO ", "CINCO ", "SEIS ", "SIETE ", "OCHO ", "NUEVE ", "UN "},
    {"ONCE ", "DOCE ", "TRECE ", "CATORCE ", "QUINCE ", "DIECISEIS ", "DIECISIETE ", "DIECIOCHO ", "DIECINUEVE ", ""},
    {"DIEZ ", "VEINTE ", "TREINTA ", "CUARENTA ", "CINCUENTA ", "SESENTA ", "SETENTA ", "OCHENTA ", "NOVENTA ", "VEINTI"},
    {"CIEN ", "DOSCIENTAS ", "TRESCIENTAS ", "CUATROCIENTAS ", "QUINIENTAS ", "SEISCIENTAS ", "SETECIENTAS ",
     "OCHOCIENTAS ", "NOVECIENTAS ", "CIENTO "},
    {"CIEN ", "DOSCIENTOS ", "TRESCIENTOS ", "CUATROCIENTOS ", "QUINIENTOS ", "SEISCIENTOS ", "SETECIENTOS ",
     "OCHOCIENTOS ", "NOVECIENTOS ", "CIENTO "},
    {"MIL ", "MILLON ", "MILLONES ", "CERO ", "Y ", "UNO ", "DOS ", "CON ", "", ""},
}};

const Tabla kCatalan{{
    {"UNA ", "DUES ", "TRES ", "QUATRE ", "CINC ", "SIS ", "SET ", "VUIT ", "NOU ", "UN "},
    {"ONZE ", "DOTZE ", "TRETZE ", "CATORZE ", "QUINZE ", "SETZE ", "DISSET ", "DIVUIT ", "DINOU ", ""},
    {"DEU ", "VINT ", "TRENTA ", "QUARANTA ", "CINQUANTA ", "SEIXANTA ", "SETANTA ", "VUITANTA ", "NORANTA ", "VINT-I-"},
    {"CENT ", "DOS-CENTES ", "TRES-CENTES ", "QUATRE-CENTES ", "CINC-CENTES ", "SIS-CENTES ", "SET-CENTES ",
     "VUIT-CENTES ", "NOU-CENTES ", "CENT "},
    {"CENT ", "DOS-CENTS ", "TRES-CENTS ", "QUATRE-CENTS ", "CINC-CENTS ", "SIS-CENTS ", "SET-CENTS ", "VUIT-CENTS ",
     "NOU-CENTS ", "CENT "},
    {"MIL ", "MILIO ", "MILIONS ", "ZERO ", "-", "UN ", "DOS ", "AMB ", "", ""},
}};

// The call operator takes the table's 1-based column, so w(2, 10) reads t[2][9].
struct Palabras {
    std::array<std::array<QString, 10>, 6> t;
    QString operator()(int fila, int columna) const { return t[fila][columna - 1]; }
};

// One pass over twelve digits.
void pasada(const Palabras& w, const QString& digitos, bool castellanoMasculino, QString& texto) {
    // Leading zeros are skipped until the first nonzero digit. Without this, an amount under a
    // million would still get the MILLONES word at position 6.
    bool empezado = false;
    for (int i = 1; i <= 12; ++i) {
        const int d = digitos[i - 1].digitValue();
        if (d != 0) empezado = true;
        if (!empezado) continue;
        switch ((i - 1) % 3) {
        case 0: {   // hundreds
            if (d == 0) break;
            // The two million groups (positions 1 to 6) always take the masculine hundreds. The
            // thousands and units groups take row 3, which is feminine unless NumeroALetras has
            // copied row 4 over it.
            const int fila = i < 7 ? 4 : 3;
            // One followed by anything other than "00" is CIENTO (column 10), so 100 reads CIEN
            // but 105 reads CIENTO CINCO.
            if (d == 1 && digitos.mid(i, 2) != "00") texto += w(fila, 10);
            else texto += w(fila, d);
            break;
        }
        case 1: {   // tens
            // The units digit decides the tens word. For example, 20 gives VEINTE and 13 gives
            // TRECE. 25 gives the joined prefix VEINTI, and the unit then follows it directly. 35
            // gives TREINTA plus "Y ", and the unit follows.
            const int u = digitos[i].digitValue();
            if (d == 0) break;
            if (u == 0) texto += w(2, d);
            else if (d == 1) texto += w(1, u);
            else if (d == 2) texto += w(2, 10);
            else texto += w(2, d) + w(5, 5);
            break;
        }
        default: {  // units
            // When the tens digit is 1, the teen word has already been written, so no unit is
            // added.
            const int t = digitos[i - 2].digitValue();
            const QString grupo = digitos.mid(i - 3, 3);
            const bool milSolo = grupo == "001" && (i == 3 || i == 9);
            if (d != 0 && t != 1 && !milSolo) {
                // One before "MIL" is "UN" in Spanish masculine (VEINTIUN MIL, CIENTO UN MIL).
                if (d == 1 && (i <= 6 || (i == 9 && castellanoMasculino))) texto += w(0, 10);
                else texto += w(0, d);
            }
            // Positions 3 and 9 close the two thousands groups. MIL is written whenever that group
            // is not all zeros.
            if ((i == 3 || i == 9) && grupo != "000") texto += w(5, 1);
            if (i == 6) texto += digitos.left(6) == "000001" ? w(5, 2) : w(5, 3);
            break;
        }
        }
    }
}

}  // namespace

QString NumeroALetras(Money importe, int idioma, int genero) {
    static const QString kError = "ERROR EN ARGUMENTOS";
    // Both language and gender must be 1 or 2; any other value gets the error text instead of
    // words.
    if ((idioma != 1 && idioma != 2) || (genero != 1 && genero != 2)) return kError;
    const int64_t centimosTotal = importe.toScaled(2);
    // 99999999999999 cents is the top amount of twelve whole digits plus two decimals.
    if (centimosTotal < 0 || centimosTotal > 99999999999999LL) return kError;

    const Tabla& base = idioma == 1 ? kCastellano : kCatalan;
    Palabras w;
    for (int f = 0; f < 6; ++f)
        for (int c = 0; c < 10; ++c) w.t[f][c] = QString::fromUtf8(base[f][c]);
    // For masculine, UNO and DOS (row 5) replace the units' first two words, and the masculine
    // hundreds replace the feminine ones. For example, 1,00 reads UNO.
    if (genero == 1) {
        w.t[0][0] = w.t[5][5];
        w.t[0][1] = w.t[5][6];
        w.t[3] = w.t[4];
    }
    const bool castellanoMasculino = idioma == 1 && genero == 1;

    QString texto;
    // Trace of 21.000 in Spanish masculine: the digits are 000000021000. Position 8 writes VEINTI,
    // position 9 writes UN and then MIL, giving VEINTIUN MIL.
    pasada(w, QString::number(centimosTotal / 100).rightJustified(12, '0'), castellanoMasculino, texto);
    // An empty text after the first pass means zero whole units, which reads CERO before any
    // cents.
    if (texto.isEmpty()) texto = w(5, 4);
    const int64_t centimos = centimosTotal % 100;
    if (centimos != 0) {
        texto += w(5, 8);
        // The cents also go through pasada padded to twelve digits, so they use the same units and
        // tens rules. For example, 0,05 reads CERO CON CINCO.
        pasada(w, QString::number(centimos).rightJustified(12, '0'), castellanoMasculino, texto);
    }
    // In Catalan, "and" is a hyphen, so "TRENTA " plus "-" plus "UN " would leave a space before
    // the hyphen. Removing it gives TRENTA-UN.
    if (idioma == 2) texto.replace(" -", "-");
    return texto.trimmed();
}
