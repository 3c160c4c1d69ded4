/*
 * Keeps the logged user's permission flags in PermisosUsuario and answers guards against them.
 * FlagsUsuario is the single table pairing each record field with its USUARIOS column and caption,
 * and loading, reloading and blank records all walk it. CargarPermisosUsuario reads the row by
 * name and remembers its key, which RecargarPermisosUsuario uses to reread only the flags. A guard
 * maps a Permiso to one flag, and ComprobarPermiso shows MensajeProhibido's text when that flag is
 * "S".
 */
#include "Permisos.h"
#include "moduloDatos.h"
#include "umensajes.h"

// Built once on first call, so every caller shares one array whose order is the order the flags
// are read.
const std::array<DefinicionFlag, 14>& FlagsUsuario() {
    using R = TRegistroPersonal;
    static const std::array<DefinicionFlag, 14> flags{{
        {&R::PROHIBIR_ELIMINAR_COMU, "PROHIBIR_ELIMINAR_COMU", "Prohibir eliminar comunidades"},
        {&R::PROHIBIR_ELIMINAR_PROPI, "PROHIBIR_ELIMINAR_PROPI", "Prohibir eliminar propietarios"},
        {&R::PROHIBIR_ELIMINAR_RECIBO, "PROHIBIR_ELIMINAR_RECIBO", "Prohibir eliminar recibos"},
        {&R::PROHIBIR_ELIMINAR_GASTO, "PROHIBIR_ELIMINAR_GASTO", "Prohibir eliminar gastos"},
        {&R::PROHIBIR_ELIMINAR_CONSUMO, "PROHIBIR_ELIMINAR_CONSUMO", "Prohibir eliminar consumos"},
        {&R::PROHIBIR_ELIMINAR_PAGOS, "PROHIBIR_ELIMINAR_PAGOS", "Prohibir eliminar pagos"},
        {&R::PROHIBIR_DAR_PAGOS, "PROHIBIR_DAR_PAGOS", "Prohibir dar pagos"},
        {&R::PROHIBIR_MODIFICAR_DIVISION, "PROHIBIR_MODIFICAR_DIVISION", "Prohibir modificar división"},
        {&R::PROHIBIR_MODIFICAR_PRESU, "PROHIBIR_MODIFICAR_PRESU", "Prohibir entrar en presupuestos"},
        {&R::PROHIBIR_MODIFICAR_TABL_IMPORTE, "PROHIBIR_MODIFICAR_TABL_IMPORTE",
         "Prohibir entrar en tablas de importes"},
        {&R::PROHIBIR_ENTRAR_USUARIOS, "PROHIBIR_ENTRAR_USUARIOS",
         "Prohibir entrar en la configuración de usuarios"},
        {&R::PROHIBIR_HONORARIOS, "PROHIBIR_HONORARIOS", "Prohibir entrar en los honorarios"},
        // The record's name and the column's differ; the column is the older one.
        {&R::PROHIBIR_COM_INACTIVAS, "PROHIBIR_COMU_INAC", "Prohibir acceder a comunidades inactivas"},
        {&R::VER_TODAS_LAS_AGENDAS, "VER_TODAS_LAS_AGENDAS", "Ver todas las agendas"},
    }};
    return flags;
}

TRegistroPersonal PermisosSinProhibiciones(const QString& usuario) {
    TRegistroPersonal r;
    r.Usuario = usuario;
    // Every field listed in FlagsUsuario becomes "N"; fields outside that table keep their
    // default-constructed values.
    for (const auto& f : FlagsUsuario()) r.*f.campo = "N";
    return r;
}

namespace {
// The row PermisosUsuario was last read from: its key, and the name the record was loaded for
// (a record set by other means, with another name, has no row behind it).
struct FilaPermisos {
    int codigo = 0;
    QString usuario;
};
// Function-local static, built on first use; codigo 0 means no row is known.
FilaPermisos& filaCargada() {
    static FilaPermisos f;
    return f;
}

// Only the flag fields are written, so Usuario and the other fields keep their values. The value
// is trimmed and uppercased first, so " s" counts as "S".
void leerFlags(Consulta& q, TRegistroPersonal& r) {
    for (const auto& f : FlagsUsuario()) {
        // Anything but "S" (a NULL of an old row included) forbids nothing.
        r.*f.campo = q.campo(f.columna).asString().trimmed().toUpper() == "S" ? "S" : "N";
    }
}
}

bool CargarPermisosUsuario(const QString& usuario) {
    const QString nombre = usuario.trimmed();
    TRegistroPersonal r = PermisosSinProhibiciones(nombre);
    int codigo = 0;
    // A blank name skips the query: the record stays all "N" and codigo stays 0, so a later reload
    // does nothing.
    if (!nombre.isEmpty()) {
        Consulta q(dm->datos, dm->transacion, " SELECT * FROM USUARIOS WHERE USUARIO =:USUARIO ");
        q.bind("USUARIO", nombre);
        // A missing row returns before PermisosUsuario or the remembered row is touched, leaving
        // the previous user's flags in place.
        if (!q.abrirPrimera()) return false;
        leerFlags(q, r);
        codigo = q.campo("CODIGO").asInt();
    }
    PermisosUsuario = r;
    filaCargada() = {codigo, r.Usuario};
    return true;
}

void RecargarPermisosUsuario() {
    const FilaPermisos f = filaCargada();
    // Skips when no row was loaded, or when PermisosUsuario now holds a record under another name
    // than the one that was loaded.
    if (f.codigo <= 0 || f.usuario != PermisosUsuario.Usuario) return;
    Consulta q(dm->datos, dm->transacion, "SELECT * FROM USUARIOS WHERE CODIGO = :CODIGO");
    q.bind("CODIGO", f.codigo);
    if (!q.abrirPrimera()) return;
    TRegistroPersonal r = PermisosUsuario;
    leerFlags(q, r);
    PermisosUsuario = r;
}

namespace {
// DesactivarComunidades shares the delete-community flag; no Permiso maps to VER_TODAS_LAS_AGENDAS
// here.
const QString& flagDe(Permiso p, const TRegistroPersonal& r) {
    switch (p) {
    case Permiso::EliminarComunidades:
    case Permiso::DesactivarComunidades: return r.PROHIBIR_ELIMINAR_COMU;
    case Permiso::EliminarPropietarios: return r.PROHIBIR_ELIMINAR_PROPI;
    case Permiso::EliminarRecibos: return r.PROHIBIR_ELIMINAR_RECIBO;
    case Permiso::EliminarGastos: return r.PROHIBIR_ELIMINAR_GASTO;
    case Permiso::EliminarConsumos: return r.PROHIBIR_ELIMINAR_CONSUMO;
    case Permiso::EliminarPagos: return r.PROHIBIR_ELIMINAR_PAGOS;
    case Permiso::DarPagos: return r.PROHIBIR_DAR_PAGOS;
    case Permiso::ModificarDivision: return r.PROHIBIR_MODIFICAR_DIVISION;
    case Permiso::EntrarPresupuestos: return r.PROHIBIR_MODIFICAR_PRESU;
    case Permiso::EntrarTablasImportes: return r.PROHIBIR_MODIFICAR_TABL_IMPORTE;
    case Permiso::EntrarUsuarios: return r.PROHIBIR_ENTRAR_USUARIOS;
    case Permiso::Honorarios: return r.PROHIBIR_HONORARIOS;
    case Permiso::ComunidadesInactivas: return r.PROHIBIR_COM_INACTIVAS;
    }
    // Reached only by a value outside the listed enumerators, which is then judged by the
    // users-window flag.
    return r.PROHIBIR_ENTRAR_USUARIOS;
}
}

bool Prohibido(Permiso p, const TRegistroPersonal& r) { return flagDe(p, r) == "S"; }

QString MensajeProhibido(Permiso p) {
    using namespace TextosPermisos;
    // Starts with the general zone text, which Honorarios, ComunidadesInactivas and any unlisted
    // value keep.
    const char* t = kZonaRestringida;
    switch (p) {
    case Permiso::EliminarComunidades: t = kEliminarComunidades; break;
    case Permiso::DesactivarComunidades: t = kDesactivarComunidades; break;
    case Permiso::EliminarPropietarios: t = kEliminarPropietarios; break;
    case Permiso::EliminarRecibos: t = kEliminarRecibos; break;
    case Permiso::EliminarGastos: t = kEliminarGastos; break;
    case Permiso::EliminarConsumos: t = kEliminarConsumos; break;
    case Permiso::EliminarPagos: t = kEliminarPagos; break;
    case Permiso::DarPagos: t = kDarPagos; break;
    case Permiso::ModificarDivision: t = kModificarDivision; break;
    case Permiso::EntrarPresupuestos: t = kEntrarPresupuestos; break;
    case Permiso::EntrarTablasImportes: t = kEntrarTablasImportes; break;
    case Permiso::EntrarUsuarios: t = kEntrarUsuarios; break;
    case Permiso::Honorarios:
    case Permiso::ComunidadesInactivas: t = kZonaRestringida; break;
    }
    return QString::fromUtf8(t);
}

bool ComprobarPermiso(Permiso p) {
    if (!Prohibido(p)) return true;
    MostrarMensaje(MensajeProhibido(p), tmAtencion, bmOk);
    return false;
}
