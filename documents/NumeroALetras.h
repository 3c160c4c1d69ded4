#pragma once
// Amounts in words for the templates' special tags.
#include "Money.h"
#include <QString>

// Language 1 Spanish, 2 Catalan; gender 1 masculine, 2 feminine. The amount is first rounded
// to whole cents (halves away from zero), so 12,995 reads as TRECE. Below 0, above
// 999.999.999.999,99 or with another language or gender: "ERROR EN ARGUMENTOS". No currency
// word; the cents follow "CON"/"AMB".
QString NumeroALetras(Money importe, int idioma, int genero);
