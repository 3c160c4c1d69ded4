/*
 * Turns text into Code 128 symbol values and bar widths, and turns text into a QR module matrix.
 * codificar and codificarGS1 reduce the text to character codes, using -1 to mark each FNC1.
 * simbolos picks the start code, switches between sets A, B and C, and appends the checksum.
 * anchos expands the values into widths and adds the stop pattern. textoLegible builds the
 * readable line for GS1 text.
 */
#include "Codigos.h"
#include <qrencode.h>
#include <QHash>
#include <QRegularExpression>

namespace Codigo128 {

namespace {
// Bar and space widths of the 107 symbols (the stop has seven elements).
const char* const kPatrones[] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232", "2331112"};

constexpr int kFnc1 = 102, kCodeA = 101, kCodeB = 100, kCodeC = 99, kStartA = 103, kStartB = 104, kStartC = 105;
// No character code can take this value, so FNC1 can travel in the same list as the text.
constexpr int kMarcaFnc1 = -1;

bool digito(int c) { return c >= '0' && c <= '9'; }
int digitosDesde(const QVector<int>& s, int i) {
    int n = 0;
    while (i + n < s.size() && digito(s[i + n])) ++n;
    return n;
}

// Greedy choice between sets B (and A for control characters) and C: set C for runs of four
// digits or more (the whole text when it is an even run of digits), which keeps receipts'
// long numeric codes short.
std::optional<QVector<int>> simbolos(const QVector<int>& s) {
    // Only codes 0 to 127 can be encoded; anything else gives nullopt.
    for (int c : s)
        if (c != kMarcaFnc1 && (c < 0 || c > 127)) return std::nullopt;
    QVector<int> r;
    enum { A, B, C } set;
    auto necesitaA = [](int c) { return c >= 0 && c < 32; };
    int i = 0;
    auto entraC = [&](int pos) {
        int n = digitosDesde(s, pos);
        // At the start or the end of the text, set C is chosen for four digits, or for an even run
        // of two or more digits that fills the rest. Elsewhere the run needs six digits, or four
        // digits that reach the end.
        if (pos == 0 || pos >= s.size()) return n >= 4 || (n == s.size() - pos && n >= 2 && n % 2 == 0);
        return n >= 4 && (pos + n == s.size() || n >= 6);
    };
    auto primero = [&]() {
        int k = 0;
        while (k < s.size() && s[k] == kMarcaFnc1) ++k;
        return k;
    };
    int k0 = primero();
    // Example: "12345678" starts in set C and is sent as 12, 34, 56, 78; an odd run such as "123"
    // starts in set B.
    if (entraC(k0) && digitosDesde(s, k0) % 2 == 0) { r << kStartC; set = C; }
    else if (k0 < s.size() && necesitaA(s[k0])) { r << kStartA; set = A; }
    else { r << kStartB; set = B; }
    while (i < s.size()) {
        const int c = s[i];
        if (c == kMarcaFnc1) { r << kFnc1; ++i; continue; }
        if (set == C) {
            if (digitosDesde(s, i) >= 2) {
                r << (s[i] - '0') * 10 + (s[i + 1] - '0');
                i += 2;
                continue;
            }
            bool a = necesitaA(c);
            r << (a ? kCodeA : kCodeB);
            set = a ? A : B;
            // The set changes without consuming the character, which is encoded on the next pass.
            continue;
        }
        if (entraC(i)) {
            int n = digitosDesde(s, i);
            // Example: "AB12345" sends '1' in set B, then CODE C and the pairs 23 and 45.
            if (n % 2 == 1) {
                // The odd digit goes in the current set so the rest pairs up.
                r << c - 32;
                ++i;
            }
            r << kCodeC;
            set = C;
            continue;
        }
        if (set == B && necesitaA(c)) { r << kCodeA; set = A; }
        else if (set == A && c >= 96) { r << kCodeB; set = B; }
        // In set A, control characters take values 64 to 95 and every other character takes c -
        // 32.
        if (set == A) r << (c < 32 ? c + 64 : c - 32);
        else r << c - 32;
        ++i;
    }
    int suma = r[0];
    for (int j = 1; j < r.size(); ++j) suma += j * r[j];
    // The checksum is the start value plus each symbol times its position, modulo 103. Example:
    // start B (104) followed by "A" (33) gives 137 % 103 = 34.
    r << suma % 103;
    return r;
}

// Application identifiers whose data have a fixed length (so need no FNC1 after them),
// by their first two digits, with the length of identifier plus data.
int longitudFijaAI(const QString& ai) {
    static const QHash<QString, int> fijos = {
        {"00", 20}, {"01", 16}, {"02", 16}, {"03", 16}, {"04", 18}, {"11", 8}, {"12", 8}, {"13", 8},
        {"14", 8}, {"15", 8}, {"16", 8}, {"17", 8}, {"18", 8}, {"19", 8}, {"20", 4}, {"31", 10},
        {"32", 10}, {"33", 10}, {"34", 10}, {"35", 10}, {"36", 10}, {"41", 16}};
    // 0 means a variable length. Example: the length for "01" is 16, two digits of identifier and
    // fourteen of data.
    return fijos.value(ai.left(2), 0);
}

QVector<int> puntos(const QString& t) {
    QVector<int> r;
    for (QChar c : t) r << c.unicode();
    return r;
}
}  // namespace

std::optional<QVector<int>> codificar(const QString& texto) {
    if (texto.isEmpty()) return std::nullopt;
    return simbolos(puntos(texto));
}

std::optional<QVector<int>> codificarGS1(const QString& texto) {
    // GS1 text always begins with FNC1, placed right after the start code.
    QVector<int> s{kMarcaFnc1};
    const QString t = texto.trimmed();
    if (t.startsWith('(')) {
        static const QRegularExpression re("\\((\\d{2,4})\\)([^()]*)");
        auto it = re.globalMatch(t);
        QStringList ais, datos;
        int fin = 0;
        while (it.hasNext()) {
            auto m = it.next();
            // Each match must begin where the previous one ended, so any text outside the pattern
            // is refused.
            if (m.capturedStart() != fin) return std::nullopt;
            fin = int(m.capturedEnd());
            ais << m.captured(1);
            datos << m.captured(2);
        }
        if (ais.isEmpty() || fin != t.size()) return std::nullopt;
        for (int i = 0; i < ais.size(); ++i) {
            s << puntos(ais[i] + datos[i]);
            // A variable-length field needs FNC1 to end it, except when it is the last field.
            // Example: "(01)12345678901234(10)ABC(21)X" puts FNC1 only after ABC.
            if (i + 1 < ais.size() && longitudFijaAI(ais[i]) == 0) s << kMarcaFnc1;
        }
    } else {
        if (t.isEmpty()) return std::nullopt;
        s << puntos(t);
    }
    return simbolos(s);
}

QVector<int> anchos(const QVector<int>& valores) {
    QVector<int> r;
    for (int v : valores)
        for (const char* p = kPatrones[v]; *p; ++p) r << (*p - '0');
    // The stop pattern, value 106, is added after the given values.
    for (const char* p = kPatrones[106]; *p; ++p) r << (*p - '0');
    return r;
}

QString textoLegible(const QString& texto, bool gs1) {
    if (!gs1 || texto.startsWith('(')) return texto;
    // Without parentheses only fixed-length identifiers can be told apart.
    QString r, t = texto.trimmed();
    while (!t.isEmpty()) {
        int n = longitudFijaAI(t.left(2));
        // Identifiers starting with 31 to 36 or with 41 have four digits; the others have two.
        int ai = (t.startsWith("31") || t.startsWith("32") || t.startsWith("33") || t.startsWith("34") ||
                  t.startsWith("35") || t.startsWith("36") || t.startsWith("41")) ? 4 : 2;
        // The first variable-length identifier takes the rest of the text. Example:
        // "0112345678901234" followed by "10ABC" gives "(01)12345678901234(10)ABC".
        if (n == 0) { r += '(' + t.left(2) + ')' + t.mid(2); break; }
        r += '(' + t.left(ai) + ')' + t.mid(ai, n - ai);
        t = t.mid(n);
    }
    return r;
}

}  // namespace Codigo128

MatrizQR CodificarQR(const QString& texto) {
    MatrizQR m;
    const QByteArray utf8 = texto.toUtf8();
    if (utf8.isEmpty()) return m;
    // Version 0 lets the library choose the smallest symbol, with error correction level M.
    QRcode* q = QRcode_encodeData(int(utf8.size()), reinterpret_cast<const unsigned char*>(utf8.constData()), 0, QR_ECLEVEL_M);
    if (!q) return m;
    m.ancho = q->width;
    m.modulos.resize(q->width * q->width);
    // The lowest bit of each library byte marks a dark module.
    for (int i = 0; i < q->width * q->width; ++i) m.modulos[i] = q->data[i] & 1;
    QRcode_free(q);
    return m;
}
