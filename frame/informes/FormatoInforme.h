#pragma once
// The one place where the report engine turns a value into text. Money, dates and numbers go
// through the region formats of the run (FormatoRegion), so a report reads like the windows.
#include <QString>
#include <QVariant>

namespace FormatoInforme {

// `formato`: "" (plain: amounts with two decimals and separators, dates as the region's),
// "dinero" (with the currency symbol), "importe" / "importe:N" (N decimals, separators),
// "numero:N" (any number with N decimals and separators), "entero", "fecha", "fechahora",
// "hora", "fecha:<Qt date pattern>", and "...;vacio" (empty text when the value is zero).
QString texto(const QVariant& v, const QString& formato = {});

// Arithmetic on report values: amounts stay exact (Money), integers stay integers, a
// double only when one comes in; text "+" anything concatenates.
QVariant sumar(const QVariant& a, const QVariant& b);
QVariant restar(const QVariant& a, const QVariant& b);
QVariant multiplicar(const QVariant& a, const QVariant& b);
QVariant dividir(const QVariant& a, const QVariant& b);   // null on a division by zero
// -1, 0, 1; numbers with numbers, dates with dates, the rest as text.
int comparar(const QVariant& a, const QVariant& b);
bool verdadero(const QVariant& v);
bool esNumero(const QVariant& v);
bool esCero(const QVariant& v);

}
