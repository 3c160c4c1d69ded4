#pragma once
// What the rules of the expenses, suppliers and contracts share: the refusal they throw.
#include "ErrorRegla.h"

using ErrorContabilidad = ErrorRegla;

#include <QDate>
// Where an empty date edit is read: the day number (since 30/12/1899) below which, or up to
// which, a date counts as no date there. A closing's start (below 10), the listings' dates
// and a closing's end (below 100), the invoice filter's dates (36000 or less, up to 24/07/1998).
enum class UmbralFecha { Inicio, Listado, Filtro };
bool FechaSinValor(const QDate& fecha, UmbralFecha umbral);
