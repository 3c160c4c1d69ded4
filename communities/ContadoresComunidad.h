#pragma once
// Numbers per community drawn from the counter rows of the database (owner numbers, property
// numbers, property types, distribution groups). Each draw commits on its own inside the
// procedure, so a number once handed out is never handed out again, also when the caller
// discards its row; a draw that meets another workstation's draw is retried.
#include <QString>

class Tdm;
class BaseDatos;
class Transaccion;

namespace ProcedimientosNumeracion {
inline constexpr const char* kPropietario = "CODIGOCLIENTE";
inline constexpr const char* kPropiedad = "CODIGOFINCA_COMUNIDAD";
inline constexpr const char* kTipoFinca = "COD_TIPO_FINCA";
inline constexpr const char* kGrupo = "COD_COMUNIDAD_GRUPO";
}

// The next number of the community from the procedure (input CODCOMUNIDAD, output CODIGO).
// A lock conflict with a concurrent draw is retried for a few seconds; then, and on any other
// database error, ErrorBD reaches the caller.
int DameNumeroComunidad(BaseDatos& db, Transaccion& tr, const QString& procedimiento, int comunidad);
// The same on dm's main connection and shared transaction.
int DameNumeroComunidad(const QString& procedimiento, int comunidad);
