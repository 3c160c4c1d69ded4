/*
 * Fixed-point arithmetic for Money: scale conversions, parsing, rounding, text output and the
 * operations that need rounding. Each of those goes through dividirRedondeando, which works in 128
 * bits so that a product of two raw values cannot overflow before it is divided back to four
 * decimals.
 */
#include "Money.h"
#include <cmath>
#include <stdexcept>

namespace {
constexpr int64_t kPot10[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000,
                              1000000000, 10000000000LL, 100000000000LL, 1000000000000LL,
                              10000000000000LL, 100000000000000LL, 1000000000000000LL,
                              10000000000000000LL, 100000000000000000LL, 1000000000000000000LL};

// Quotient of a / b rounded half away from zero.
int64_t dividirRedondeando(__int128 a, __int128 b) {
    if (b == 0) throw std::domain_error("división por cero");
    // Moving the sign to the numerator keeps b positive. Example: -7 / 2 gives q = -3 and |r| = 1,
    // and 2 >= 2, so q becomes -4 (-3.5 rounded away from zero).
    if (b < 0) { a = -a; b = -b; }
    __int128 q = a / b;
    __int128 r = a % b;
    if (r < 0) r = -r;
    if (2 * r >= b) q += (a < 0 ? -1 : 1);
    return int64_t(q);
}
}

Money Money::fromScaled(int64_t value, int scale) {
    if (scale == kScale) return fromRaw(value);
    // Fewer decimals are exact: 123.45 at scale 2 (12345) becomes raw 1234500. More decimals are
    // rounded: 1.234567 at scale 6 gives 12346.
    if (scale < kScale) return fromRaw(value * kPot10[kScale - scale]);
    return fromRaw(dividirRedondeando(value, kPot10[scale - kScale]));
}

int64_t Money::toScaled(int scale) const {
    if (scale == kScale) return raw_;
    if (scale > kScale) return raw_ * kPot10[scale - kScale];
    return dividirRedondeando(raw_, kPot10[kScale - scale]);
}

std::optional<Money> Money::parse(const QString& texto, QChar decimal, QChar thousands) {
    QString t = texto.trimmed();
    if (t.isEmpty()) return std::nullopt;
    bool negativo = false;
    int i = 0;
    if (t[0] == '-' || t[0] == '+') { negativo = t[0] == '-'; ++i; }
    __int128 entero = 0;
    int64_t frac = 0;
    int nfrac = 0;
    bool digitos = false, enFraccion = false;
    int redondeo = 0;
    for (; i < t.size(); ++i) {
        QChar c = t[i];
        if (c.isDigit()) {
            digitos = true;
            int d = c.digitValue();
            if (!enFraccion) {
                entero = entero * 10 + d;
                // Checked after each digit so that entero * kFactor below fits in 64 bits; a
                // longer integer part gives nullopt.
                if (entero > __int128(INT64_MAX / kFactor)) return std::nullopt;
            } else if (nfrac < kScale) {
                frac = frac * 10 + d;
                ++nfrac;
            } else if (nfrac == kScale) {
                // Only the fifth decimal decides the rounding; later digits must still be digits
                // but are otherwise ignored.
                redondeo = d >= 5 ? 1 : 0;
                ++nfrac;
            }
        } else if (c == decimal && !enFraccion) {
            enFraccion = true;
        } else if (!thousands.isNull() && c == thousands && !enFraccion) {
            continue;
        } else {
            return std::nullopt;
        }
    }
    if (!digitos) return std::nullopt;
    int usados = std::min(nfrac, kScale);
    // Example with decimal ',' and thousands '.': "-1.234,56" gives entero 1234, frac 56 and
    // usados 2, so raw is 12340560, which is then negated.
    int64_t raw = int64_t(entero) * kFactor + frac * kPot10[kScale - usados] + redondeo;
    return fromRaw(negativo ? -raw : raw);
}

Money Money::of(const char* text) {
    auto m = parse(QString::fromLatin1(text), '.');
    if (!m) throw std::invalid_argument(text);
    return *m;
}

Money Money::fromDouble(double v) {
    // llround rounds halves away from zero, like the rest of the type.
    return fromRaw(int64_t(std::llround(v * kFactor)));
}

Money Money::rounded(int decimals) const {
    if (decimals >= kScale) return *this;
    if (decimals < 0) decimals = 0;
    int64_t f = kPot10[kScale - decimals];
    return fromRaw(dividirRedondeando(raw_, f) * f);
}

Money Money::truncated(int decimals) const {
    if (decimals >= kScale) return *this;
    if (decimals < 0) decimals = 0;
    int64_t f = kPot10[kScale - decimals];
    return fromRaw(raw_ / f * f);
}

QString Money::toString(int decimals) const {
    if (decimals > kScale) decimals = kScale;
    if (decimals < 0) decimals = 0;
    int64_t v = rounded(decimals).raw_;
    bool neg = v < 0;
    // Takes |v| without negating INT64_MIN, which would overflow.
    uint64_t a = neg ? uint64_t(-(v + 1)) + 1 : uint64_t(v);
    uint64_t ent = a / kFactor;
    // Example: raw 12345 at two decimals rounds to 12300, so ent is 1, fr is 23 and the text is
    // "1.23"; rightJustified turns a fraction of 5 into "05".
    uint64_t fr = (a % kFactor) / uint64_t(kPot10[kScale - decimals]);
    QString s = QString::number(ent);
    if (decimals > 0) s += '.' + QString::number(fr).rightJustified(decimals, '0');
    return neg ? '-' + s : s;
}

Money Money::operator*(Money o) const {
    // Example: 2.5 (25000) * 0.21 (2100) = 52500000, and 52500000 / 10000 = 5250, which is 0.525.
    return fromRaw(dividirRedondeando(__int128(raw_) * o.raw_, kFactor));
}

Money Money::operator/(int64_t n) const { return fromRaw(dividirRedondeando(raw_, n)); }

Money Money::operator/(Money o) const {
    return fromRaw(dividirRedondeando(__int128(raw_) * kFactor, o.raw_));
}

Money Money::scaled(Money numerator, Money denominator) const {
    // The scales of the numerator and the denominator cancel, so the 128-bit product is rounded
    // only once.
    return fromRaw(dividirRedondeando(__int128(raw_) * numerator.raw_, denominator.raw_));
}
