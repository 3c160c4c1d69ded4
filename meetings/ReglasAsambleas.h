#pragma once
// The rules of an owners' meeting, outside its window: the check before storing, the vote
// results of an agenda item, the refresh of the attendance rows, the debtors, the "everyone
// to" actions, the items and the copy of a meeting.
#include "Money.h"
#include <QDate>
#include <QString>
#include <optional>

namespace TextosAsambleas {
inline constexpr const char* kFecha = "Debe indicar la fecha de la asamblea";
inline constexpr const char* kLugar = "Debe indicar el lugar de la asamblea";
inline constexpr const char* kHora = "Debe indicar la hora de la asamblea";
inline constexpr const char* kFechaDeudores = "Debe indicar la fecha en la que quiere obtener la lista de deudores";
inline constexpr const char* kFechaCierre = "Debe indicar la fecha de cierre de la votación";
inline constexpr const char* kCierrePosterior =
    "La fecha de cierre de votación no puede ser posterior a la fecha de la convocatoria";
inline constexpr const char* kNoGrabada = "Debe grabar la asamblea antes de continuar";
inline constexpr const char* kAsiste = "S";
inline constexpr const char* kAsisteOnline = "Asiste Online";
}

namespace ReglasAsambleas {

// The header as typed; empty dates are invalid QDates.
struct Cabecera {
    QDate fecha;
    QString lugar;
    QString hora1;
    QDate fechaDeudores;
    bool votoOnline = false;
    QDate fechaCierre;
};

enum class CampoCabecera { Fecha, Lugar, Hora1, FechaDeudores, FechaCierre };
struct FalloCabecera {
    CampoCabecera campo;
    QString mensaje;
};
// The first failure in the order the window checks them, or nothing.
std::optional<FalloCabecera> Validar(const Cabecera& c);

// Counts and coefficient sums of one agenda item, and its percentages.
struct Resultados {
    int s = 0, n = 0, a = 0;
    Money cs, cn, ca;          // rounded to the cent
    Money porcentajeVotos;     // S over S+N+A, 2 decimals, halves away from zero; 0 with no votes
    Money porcentajeCoef;      // CS over CS+CN+CA, the same; 0 when the sum is 0
};
// The percentages from counts and sums already read.
Resultados CalcularResultados(int s, int n, int a, Money cs, Money cn, Money ca);
// Reads the votes of the item (attending owners only, "-" not counted; the sums over the vote
// rows' coefficients). A failed query throws: the caller shows it.
Resultados ResultadosVotacion(int codComunidad, int codAsamblea, int codVotacion);

// DEPARTAMENTOS, CODINMUEBLE and COEFICIENTE (the sum of the properties listed) of every
// attendance row from the owner's properties, the same properties and coefficient on the
// owner's vote rows, and the debt marker "*" (only with `marcarDeudores`) for an owner with a
// property among this meeting's debtors (ASAMBLEA_PROPIEDADES). One unit, one commit.
void RefrescarAsistentes(int codComunidad, int codAsamblea, bool marcarDeudores);
// RELLENA_ASAMPEND for the meeting at the date, committed.
void RellenarPendientes(int codComunidad, int codAsamblea, const QDate& fecha);

// ASISTE of every attendance row of the meeting; one unit, one commit.
void PonerTodosAsistencia(int codAsamblea, bool asiste);
// VOTO of every vote row of the item shown in the grid (attending or attending online).
void PonerTodosVotos(int codComunidad, int codAsamblea, int codVotacion, const QString& voto);

// A new agenda item numbered by COD_VOTACION, committed; its vote rows come from the database.
int NuevoPunto(int codComunidad, int codAsamblea, const QString& nombre, const QString& texto);

// A copy of the meeting (COPIAR_ASAMBLEA), committed; the new meeting's code.
int CopiarAsamblea(int codComunidad, int codAsamblea);

// A fresh meeting code from GEN_ASAMBLEA.
int NuevoCodigoAsamblea();

}  // namespace ReglasAsambleas
