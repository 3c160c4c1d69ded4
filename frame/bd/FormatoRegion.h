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
// Reads an amount typed by the user in the current formats ("1.234,5", "1234,50 €").
std::optional<Money> leerImporte(const QString& texto);
std::optional<QDate> leerFecha(const QString& texto);

}
