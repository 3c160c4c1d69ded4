#pragma once
// The permission flags of the logged user: what each flag guards, the caption of its box in
// the users window, the column it is read from, and the refusal that a guarded action shows
// before doing anything. Every guard of every subsystem goes through ComprobarPermiso.
#include "defines.h"
#include <QString>
#include <array>
#include <optional>

// One guarded action or zone. Two guards share the community flag (delete and deactivate).
enum class Permiso {
    EliminarComunidades,
    DesactivarComunidades,
    EliminarPropietarios,
    EliminarRecibos,
    EliminarGastos,
    EliminarConsumos,
    EliminarPagos,
    DarPagos,
    ModificarDivision,
    EntrarPresupuestos,
    EntrarTablasImportes,
    EntrarUsuarios,
    Honorarios,
    ComunidadesInactivas,
};

// One of the fourteen flags, in the order of TRegistroPersonal.
struct DefinicionFlag {
    QString TRegistroPersonal::*campo;
    const char* columna;   // column of USUARIOS
    const char* titulo;    // caption of the box in the users window
};
const std::array<DefinicionFlag, 14>& FlagsUsuario();

// The record of a user without any prohibition (and only the own agenda).
TRegistroPersonal PermisosSinProhibiciones(const QString& usuario = {});

// Fills PermisosUsuario from the user's row of USUARIOS (a query of its own on dm.datos and the
// shared transaction), and keeps the row's key for RecargarPermisosUsuario. An empty name gives every flag "N". A name that has
// no row (deleted since the password was checked) changes nothing and gives false: the caller
// refuses the log-in. Throws ErrorBD on a database error.
bool CargarPermisosUsuario(const QString& usuario);
// Reads the flags of the logged user again from his row, found by its key (he may have been
// renamed meanwhile). A user whose row has gone, or a record read from no row, keeps the flags
// it has: a prohibition is never lifted by a row that cannot be read.
void RecargarPermisosUsuario();

// True when the flag behind the guard is "S" in the given record.
bool Prohibido(Permiso p, const TRegistroPersonal& r = PermisosUsuario);
// The refusal text of a guard.
QString MensajeProhibido(Permiso p);
// False, after showing the refusal (warning, OK), when the logged user may not do it.
bool ComprobarPermiso(Permiso p);

namespace TextosPermisos {
inline constexpr const char* kEliminarComunidades = "No tiene permisos de usuario para eliminar comunidades";
inline constexpr const char* kDesactivarComunidades = "No tiene permisos de usuario para desacrivar comunidades";
inline constexpr const char* kEliminarPropietarios = "No tiene permisos de usuario para eliminar propietarios";
inline constexpr const char* kEliminarRecibos = "No tiene permisos de usuario para eliminar recibos";
inline constexpr const char* kEliminarGastos = "No tiene permisos de usuario para eliminar gastos";
inline constexpr const char* kEliminarConsumos = "No tiene permisos de usuario para eliminar consumos";
inline constexpr const char* kEliminarPagos = "No tiene permisos de usuario para eliminar pagos";
inline constexpr const char* kDarPagos = "No tiene permisos de usuario para dar pagos";
inline constexpr const char* kModificarDivision = "No tiene permisos de usuario para modificar la división";
inline constexpr const char* kEntrarPresupuestos = "No tiene permisos de usuario para entrar en presupuestos";
inline constexpr const char* kEntrarTablasImportes =
    "No tiene permisos de usuario para entrar en las tablas de importes";
inline constexpr const char* kEntrarUsuarios =
    "No tiene permisos de usuario para entrar en configuración de usuarios";
inline constexpr const char* kZonaRestringida = "No tiene permisos para acceder a esta zona";
}
