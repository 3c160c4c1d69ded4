#pragma once
// The region formats of the whole run: money with two decimals and the company's separators
// and currency symbol, dates "dd/mm/yyyy". Every window and report formats through here.
#include "Money.h"
#include <QDate>
#include <QString>
#include <optional>

namespace FormatoRegion {

struct Formato {
    QChar decimal = ',';
    QChar miles = '.';
    QString moneda = QString::fromUtf8("€");
    bool simboloDelante = false;   // "RD$1,234.50" against "1.234,50 €"
    QString formatoFecha = "dd/MM/yyyy";
    bool fechaDelLocale = false;   // dates left as the user locale gives them
};

// The formats that follow from a country and a currency symbol (pure; see aplicar).
Formato calcular(const QString& pais, const QString& moneda);
// Makes them the formats of the run (also Qt's default locale for number editors).
void aplicar(const QString& pais, const QString& moneda);
const Formato& actual();

// "1.234,50 €" / "RD$1,234.50"
QString dinero(Money m);
QString dinero(Money m, const Formato& f);
// The amount without symbol, with thousands separators: "1.234,50".
QString importe(Money m, int decimales = 2);
QString importe(Money m, int decimales, const Formato& f);
QString fecha(const QDate& d);
QString fechaHora(const QDateTime& d);
// Reads a number typed by the user as it was meant ("1.234,5", "1234,50 €", "10.5"):
// - with the region's decimal mark in it, the region's rules hold: thousands marks only
//   before it, in groups of three ("1.000,50" is 1000.50; "1.00,5" is refused);
// - without it, a single point is the decimal mark whatever the region ("10.5" is 10.5,
//   as the numeric keypad's point is): thousands marks are not typed in input;
// - two or more thousands marks in groups of three are read as such ("1.000.000").
// Nothing when the text is not a number.
std::optional<Money> leerImporte(const QString& texto);
std::optional<Money> leerImporte(const QString& texto, const Formato& f);
// A number as an edit shows it to be typed over: no thousands marks, the region's decimal
// mark, the decimals it has (at least `minimo`, at most four).
QString textoEdicion(Money m, int minimo = 2);
std::optional<QDate> leerFecha(const QString& texto);

// Money that the user types: whole cents, and no more than kDineroMaximo either way. The bound
// keeps the receipts' largest product in 64 bits: a quota's cents times a coefficient's weight
// (coefficient x 10,000, up to 1,000,000 for 100 %) is at most 10^17, and the totals of a
// community's receipts stay far inside NUMERIC(18,4).
inline constexpr Money kDineroMaximo = Money::fromCents(99999999999);   // 999.999.999,99
namespace Textos {
inline constexpr const char* kDineroDecimales = "El importe no puede tener más de dos decimales";
inline constexpr const char* kDineroMaximo = "El importe no puede ser mayor de 999.999.999,99 ni menor de -999.999.999,99";
// A typed amount that leerImporte cannot read.
inline constexpr const char* kImporteIlegible = "El importe no es válido: escríbalo como un número, con dos decimales como mucho";
}
// The refusal of an amount typed in a money field; empty when it is accepted.
QString FalloDinero(Money m);

}
