/*
 * Treats a date as having no value when it is invalid, or when its day count is under (or, for
 * Filtro, up to) the chosen threshold.
 */
#include "ComunContabilidad.h"

bool FechaSinValor(const QDate& fecha, UmbralFecha umbral) {
    constexpr int kInicio = 10;      // below
    constexpr int kListado = 100;    // below
    constexpr int kFiltro = 36000;   // or less
    if (!fecha.isValid()) return true;
    const qint64 dia = QDate(1899, 12, 30).daysTo(fecha);
    switch (umbral) {
    case UmbralFecha::Inicio: return dia < kInicio;
    case UmbralFecha::Listado: return dia < kListado;
    case UmbralFecha::Filtro: return dia <= kFiltro;
    }
    return true;
}
