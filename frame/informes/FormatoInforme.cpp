/*
 * Converts report values to text and does the report's arithmetic and comparisons, first sorting
 * each QVariant into Money, integer, double, date or text. When operands mix, Money wins over
 * double and double over integer, so integer pairs stay 64-bit integers and an amount combined
 * with a count stays Money. Amounts, dates and decimal separators go through FormatoRegion, so the
 * output follows the run's region settings.
 */
#include "FormatoInforme.h"
#include "FormatoRegion.h"
#include "Money.h"
#include <QDateTime>
#include <cmath>

namespace FormatoInforme {

namespace {
bool esMoney(const QVariant& v) { return v.typeId() == qMetaTypeId<Money>(); }
bool esEntero(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}
bool esDoble(const QVariant& v) { return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float; }

Money aMoney(const QVariant& v) {
    if (esMoney(v)) return v.value<Money>();
    if (esEntero(v)) return Money::fromUnits(v.toLongLong());
    return Money::fromDouble(v.toDouble());
}

// Text typed into a numeric operation ("12,5" from a CHAR column) counts as a number only
// when it reads as one; otherwise "+" concatenates.
QString plano(const QVariant& v) {
    if (esMoney(v)) return v.value<Money>().toString(2);
    return v.toString();
}
}

bool esNumero(const QVariant& v) { return esMoney(v) || esEntero(v) || esDoble(v); }

bool esCero(const QVariant& v) {
    if (esMoney(v)) return v.value<Money>().isZero();
    if (esEntero(v)) return v.toLongLong() == 0;
    if (esDoble(v)) return v.toDouble() == 0.0;
    return false;
}

// Null is false, a bool is itself and a number is true when nonzero. Trimmed text is false when it
// is empty, "N" or "false" in any case, or "0", and true otherwise, so "S" is true.
bool verdadero(const QVariant& v) {
    if (v.isNull()) return false;
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    if (esNumero(v)) return !esCero(v);
    const QString s = v.toString().trimmed();
    return !(s.isEmpty() || s.compare("N", Qt::CaseInsensitive) == 0 || s.compare("false", Qt::CaseInsensitive) == 0 ||
             s == "0");
}

// The ";vacio" suffix is cut first, and the rest splits at the first colon. "importe:3;vacio"
// gives clase "importe" and arg "3", and an empty result for a zero value; "hora:HH:mm" keeps
// "HH:mm" whole as arg. A missing or non-numeric arg means two decimals, and the count is clamped
// to 0..4. A class that does not fit the value's type falls through to the plain rendering.
QString texto(const QVariant& v, const QString& formatoEntero) {
    QString formato = formatoEntero.trimmed();
    bool vacioSiCero = false;
    if (formato.endsWith(";vacio", Qt::CaseInsensitive)) {
        vacioSiCero = true;
        formato.chop(6);
    }
    if (v.isNull() || !v.isValid()) return {};
    if (vacioSiCero && esCero(v)) return {};
    const QString clase = formato.section(':', 0, 0).toLower();
    const QString arg = formato.section(':', 1);
    bool hayArg = false;
    int decimales = arg.toInt(&hayArg);
    if (!hayArg) decimales = 2;
    decimales = std::clamp(decimales, 0, 4);

    if (clase == "dinero" && esNumero(v)) return FormatoRegion::dinero(aMoney(v));
    if ((clase == "importe" || clase == "numero") && esNumero(v)) return FormatoRegion::importe(aMoney(v), decimales);
    // Rounds to zero decimals, then divides the raw value by Money::kFactor in integer arithmetic.
    if (clase == "entero" && esNumero(v)) return QString::number(aMoney(v).rounded(0).raw() / Money::kFactor);
    // A date alone needs no time of day (nor the time zone that a date and time would consult).
    if (clase == "fecha" && arg.isEmpty() && v.typeId() == QMetaType::QDate) return FormatoRegion::fecha(v.toDate());
    if (clase == "fecha" || clase == "fechahora" || clase == "hora") {
        // A time alone gets a fixed date so that QDateTime patterns apply to it; any other type
        // leaves dt invalid and falls through to the plain rendering.
        QDateTime dt;
        if (v.typeId() == QMetaType::QDate) dt = QDateTime(v.toDate(), QTime(0, 0));
        else if (v.typeId() == QMetaType::QDateTime) dt = v.toDateTime();
        else if (v.typeId() == QMetaType::QTime) dt = QDateTime(QDate(2000, 1, 1), v.toTime());
        if (dt.isValid()) {
            if (!arg.isEmpty()) return dt.toString(arg);
            if (clase == "fecha") return FormatoRegion::fecha(dt.date());
            if (clase == "hora") return dt.time().toString("HH:mm");
            return FormatoRegion::fechaHora(dt);
        }
    }
    // Plain: amounts as the region writes them, dates in the region's pattern.
    if (esMoney(v)) return FormatoRegion::importe(v.value<Money>(), 2);
    if (esDoble(v)) {
        double d = v.toDouble();
        if (std::isfinite(d) && std::fabs(d) < 1e14) {
            // Up to four decimals, trailing zeros dropped: a float column reads naturally.
            QString s = FormatoRegion::importe(Money::fromDouble(d), 4);
            const QChar dec = FormatoRegion::actual().decimal;
            // With a comma decimal, 2.5 is written as "2,5000" and trimmed to "2,5", and 3.0 ends
            // as "3". The separator check keeps the zeros of a result that has no decimal part.
            if (s.contains(dec)) {
                while (s.endsWith('0')) s.chop(1);
                if (s.endsWith(dec)) s.chop(1);
            }
            return s;
        }
        return QString::number(d);
    }
    if (v.typeId() == QMetaType::QDate) return FormatoRegion::fecha(v.toDate());
    if (v.typeId() == QMetaType::QDateTime) return FormatoRegion::fechaHora(v.toDateTime());
    if (v.typeId() == QMetaType::QTime) return v.toTime().toString("HH:mm:ss");
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? "S" : "N";
    return v.toString();
}

// A null operand yields the other one, so two nulls give null. If either side is not a number,
// both are written as text and joined. Otherwise the result is a Money sum, then a double sum, and
// else a 64-bit integer sum.
QVariant sumar(const QVariant& a, const QVariant& b) {
    if (a.isNull() && !b.isNull()) return b;
    if (b.isNull()) return a;
    if (!esNumero(a) || !esNumero(b)) return plano(a) + plano(b);
    if (esMoney(a) || esMoney(b)) return QVariant::fromValue(aMoney(a) + aMoney(b));
    if (esDoble(a) || esDoble(b)) return a.toDouble() + b.toDouble();
    return a.toLongLong() + b.toLongLong();
}

// Text on either side gives null, but a null operand counts as zero: null - 5 gives -5 as a 64-bit
// integer.
QVariant restar(const QVariant& a, const QVariant& b) {
    if (!esNumero(a) && !a.isNull()) return {};
    if (!esNumero(b) && !b.isNull()) return {};
    if (esMoney(a) || esMoney(b)) return QVariant::fromValue(aMoney(a) - aMoney(b));
    if (esDoble(a) || esDoble(b)) return a.toDouble() - b.toDouble();
    return a.toLongLong() - b.toLongLong();
}

// Here a null operand gives null. Money times an integer uses Money's multiplication by a count;
// any other mix with Money converts both sides.
QVariant multiplicar(const QVariant& a, const QVariant& b) {
    if (!esNumero(a) || !esNumero(b)) return {};
    if (esMoney(a) && esEntero(b)) return QVariant::fromValue(a.value<Money>() * b.toLongLong());
    if (esEntero(a) && esMoney(b)) return QVariant::fromValue(b.value<Money>() * a.toLongLong());
    if (esMoney(a) || esMoney(b)) return QVariant::fromValue(aMoney(a) * aMoney(b));
    if (esDoble(a) || esDoble(b)) return a.toDouble() * b.toDouble();
    return a.toLongLong() * b.toLongLong();
}

// Two integers divide as doubles, so 7 / 2 gives 3.5. Money divided by an integer uses Money's
// division by a count.
QVariant dividir(const QVariant& a, const QVariant& b) {
    if (!esNumero(a) || !esNumero(b) || esCero(b)) return {};
    if (esMoney(a) && esEntero(b)) return QVariant::fromValue(a.value<Money>() / b.toLongLong());
    if (esMoney(a) || esMoney(b)) return QVariant::fromValue(aMoney(a) / aMoney(b));
    return a.toDouble() / b.toDouble();
}

// Null sorts first and equals only null. Numbers compare as doubles when either side is a double,
// and otherwise as Money, so Int 5 equals Money::fromUnits(5). A date counts as its midnight. Any
// other pair, a number against text included, compares case-sensitively as plano's texts.
int comparar(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    if (esNumero(a) && esNumero(b)) {
        if (esDoble(a) || esDoble(b)) {
            double x = a.toDouble(), y = b.toDouble();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        Money x = aMoney(a), y = aMoney(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    auto fechaDe = [](const QVariant& v) {
        return v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
    };
    if ((a.typeId() == QMetaType::QDate || a.typeId() == QMetaType::QDateTime) &&
        (b.typeId() == QMetaType::QDate || b.typeId() == QMetaType::QDateTime)) {
        QDateTime x = fechaDe(a), y = fechaDe(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    int c = QString::compare(plano(a), plano(b));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace FormatoInforme
