/*
 * Keeps one Formato for the whole run in a function-local static, which holds the struct's
 * defaults until aplicar replaces it with what calcular derives from country and currency. The
 * one-argument formatters and readers all go through actual(), so they follow the last aplicar.
 * Amounts are formatted from Money's text split at its '.', with the integer part regrouped by
 * threes; reading checks the marks before Money::parse gets the text.
 */
#include "FormatoRegion.h"
#include <QLocale>

namespace FormatoRegion {

namespace {
Formato& global() {
    static Formato f;
    return f;
}
}

Formato calcular(const QString& pais, const QString& moneda) {
    Formato f;
    const QString m = moneda.trimmed();
    // An empty or blank symbol falls back to the euro sign.
    f.moneda = m.isEmpty() ? QString::fromUtf8("€") : m;
    // These currencies, or Mexico with or without its accent, put the symbol in front and use
    // point decimals; the plain name is compared case-insensitively, the accented one exactly.
    if (m == "RD$" || m == "S/." || m == "B/." || pais.trimmed().compare("Mexico", Qt::CaseInsensitive) == 0 ||
        pais.trimmed() == QString::fromUtf8("México")) {
        f.simboloDelante = true;
        f.decimal = '.';
        f.miles = ',';
        f.fechaDelLocale = true;
        f.formatoFecha = QLocale::system().dateFormat(QLocale::ShortFormat);
        // Two-digit years of some locales would lose the century in listings.
        if (!f.formatoFecha.contains("yyyy")) f.formatoFecha.replace("yy", "yyyy");
    } else {
        f.decimal = ',';
        f.miles = '.';
        f.formatoFecha = "dd/MM/yyyy";
    }
    return f;
}

void aplicar(const QString& pais, const QString& moneda) {
    global() = calcular(pais, moneda);
    // Qt's default locale follows only the decimal mark: comma regions get Spanish (Spain), the
    // rest English (United States).
    QLocale l = global().decimal == ',' ? QLocale(QLocale::Spanish, QLocale::Spain)
                                        : QLocale(QLocale::English, QLocale::UnitedStates);
    QLocale::setDefault(l);
}

const Formato& actual() { return global(); }

QString importe(Money m, int decimales, const Formato& f) {
    QString s = m.toString(decimales);
    bool neg = s.startsWith('-');
    if (neg) s.remove(0, 1);
    int punto = int(s.indexOf('.'));
    QString ent = punto < 0 ? s : s.left(punto);
    QString frac = punto < 0 ? QString() : s.mid(punto + 1);
    QString agrupado;
    // For "1234567" a mark goes before indices 1 and 4, where 6 and 3 digits remain, giving
    // "1.234.567".
    for (int i = 0; i < ent.size(); ++i) {
        if (i > 0 && (ent.size() - i) % 3 == 0) agrupado += f.miles;
        agrupado += ent[i];
    }
    QString r = agrupado;
    if (!frac.isEmpty()) r += f.decimal + frac;
    return neg ? '-' + r : r;
}

QString importe(Money m, int decimales) { return importe(m, decimales, actual()); }

QString dinero(Money m, const Formato& f) {
    QString num = importe(m, 2, f);
    if (f.simboloDelante) {
        // The sign goes before the symbol: "-RD$1,234.50".
        if (num.startsWith('-')) return '-' + f.moneda + num.mid(1);
        return f.moneda + num;
    }
    return num + ' ' + f.moneda;
}

QString dinero(Money m) { return dinero(m, actual()); }

// An invalid date formats as an empty text.
QString fecha(const QDate& d) { return d.isValid() ? d.toString(actual().formatoFecha) : QString(); }

QString fechaHora(const QDateTime& d) {
    return d.isValid() ? d.toString(actual().formatoFecha + " HH:mm:ss") : QString();
}

namespace {
// The integer part holds its thousands marks in groups of three: "1.234.567", never "1.23".
bool gruposDeTres(const QString& entero, QChar miles) {
    const QStringList g = entero.split(miles);
    // Text with no thousands marks passes this check.
    if (g.size() < 2) return true;
    QString primero = g.front();
    if (primero.startsWith('-') || primero.startsWith('+')) primero.remove(0, 1);
    if (primero.isEmpty() || primero.size() > 3) return false;
    for (qsizetype i = 1; i < g.size(); ++i)
        if (g[i].size() != 3) return false;
    return true;
}
}  // namespace

std::optional<Money> leerImporte(const QString& texto, const Formato& f) {
    QString t = texto;
    if (!f.moneda.isEmpty()) t.remove(f.moneda);
    t = t.trimmed();
    if (t.isEmpty()) return std::nullopt;
    const qsizetype decimales = t.count(f.decimal);
    const qsizetype miles = t.count(f.miles);
    if (decimales > 1) return std::nullopt;
    if (decimales == 1) {
        const qsizetype p = t.indexOf(f.decimal);
        // In a comma-decimal region "1.00,5" is refused because its group "00" is not three
        // digits.
        if (t.indexOf(f.miles, p) >= 0 || !gruposDeTres(t.left(p), f.miles)) return std::nullopt;
        return Money::parse(t, f.decimal, f.miles);
    }
    // A lone point with no decimal mark is read as a decimal point, so "10.5" is 10.5 and "1.000"
    // is 1.
    if (miles == 1 && f.miles == '.') return Money::parse(t, '.');
    if (miles >= 1 && !gruposDeTres(t, f.miles)) return std::nullopt;
    return Money::parse(t, f.decimal, f.miles);
}

std::optional<Money> leerImporte(const QString& texto) { return leerImporte(texto, actual()); }

QString textoEdicion(Money m, int minimo) {
    QString s = m.toString(4);
    const qsizetype punto = s.indexOf('.');
    if (punto >= 0) {
        while (s.size() - punto - 1 > minimo && s.endsWith('0')) s.chop(1);
        if (s.endsWith('.')) s.chop(1);
        s.replace('.', actual().decimal);
    }
    return s;
}

std::optional<QDate> leerFecha(const QString& texto) {
    QString t = texto.trimmed();
    for (const QString& fmt : {actual().formatoFecha, QString("d/M/yyyy"), QString("dd/MM/yy"),
                               QString("d.M.yyyy"), QString("yyyy-MM-dd")}) {
        QDate d = QDate::fromString(t, fmt);
        if (d.isValid()) {
            // Qt reads a two-digit year into the 1900s; a year below 1950 moves on a century, so
            // "05/03/25" becomes 2025.
            if (fmt == "dd/MM/yy" && d.year() < 1950) d = d.addYears(100);
            return d;
        }
    }
    return std::nullopt;
}

QString FalloDinero(Money m) {
    // The raw value must be a multiple of 100 for the amount to be whole cents.
    if (m.raw() % 100 != 0) return QString::fromUtf8(Textos::kDineroDecimales);
    if (m.abs() > kDineroMaximo) return QString::fromUtf8(Textos::kDineroMaximo);
    return {};
}

}  // namespace FormatoRegion
