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
    f.moneda = m.isEmpty() ? QString::fromUtf8("€") : m;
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
        if (num.startsWith('-')) return '-' + f.moneda + num.mid(1);
        return f.moneda + num;
    }
    return num + ' ' + f.moneda;
}

QString dinero(Money m) { return dinero(m, actual()); }

QString fecha(const QDate& d) { return d.isValid() ? d.toString(actual().formatoFecha) : QString(); }

QString fechaHora(const QDateTime& d) {
    return d.isValid() ? d.toString(actual().formatoFecha + " HH:mm:ss") : QString();
}

std::optional<Money> leerImporte(const QString& texto) {
    const Formato& f = actual();
    QString t = texto;
    t.remove(f.moneda);
    t = t.trimmed();
    return Money::parse(t, f.decimal, f.miles);
}

std::optional<QDate> leerFecha(const QString& texto) {
    QString t = texto.trimmed();
    for (const QString& fmt : {actual().formatoFecha, QString("d/M/yyyy"), QString("dd/MM/yy"),
                               QString("d.M.yyyy"), QString("yyyy-MM-dd")}) {
        QDate d = QDate::fromString(t, fmt);
        if (d.isValid()) {
            if (fmt == "dd/MM/yy" && d.year() < 1950) d = d.addYears(100);
            return d;
        }
    }
    return std::nullopt;
}

}  // namespace FormatoRegion
