#include "ReglasUsuarios.h"
#include "ErrorRegla.h"
#include "moduloDatos.h"
#include "umensajes.h"

namespace ReglasUsuarios {

namespace {
int contar(const QString& sql, std::initializer_list<std::pair<const char*, QVariant>> params) {
    Consulta q(dm->datos, dm->transacion, sql);
    for (const auto& [n, v] : params) q.bind(n, v);
    return q.abrirPrimera() ? q.campo(0).asInt() : 0;
}
}

bool ConservaContrasena(const UsuarioEditado& u) {
    return !u.nuevo && u.contrasena.trimmed().isEmpty() && u.confirmacion.trimmed().isEmpty();
}

std::optional<Fallo> Comprobar(const UsuarioEditado& u) {
    const QString nombre = u.usuario.trimmed();
    if (nombre.isEmpty()) return Fallo{Campo::Usuario, QString::fromUtf8(kFaltaUsuario)};

    // Names are stored trimmed; TRIM on the column also catches rows of older installations.
    const int iguales =
        u.nuevo ? contar("SELECT COUNT(*) as cuantos FROM USUARIOS WHERE TRIM(USUARIO) =:USUARIO ",
                         {{"USUARIO", nombre}})
                : contar("SELECT COUNT(*) as cuantos FROM USUARIOS WHERE TRIM(USUARIO) =:USUARIO "
                         "AND CODIGO <> :CODIGO",
                         {{"USUARIO", nombre}, {"CODIGO", u.codigo}});
    if (iguales > 0) return Fallo{Campo::Usuario, QString::fromUtf8(kUsuarioExiste)};

    if (!ConservaContrasena(u)) {
        const QString c = u.contrasena.trimmed();
        const QString k = u.confirmacion.trimmed();
        if (c != k) return Fallo{Campo::Confirmacion, QString::fromUtf8(kDistintas)};
        if (c.isEmpty()) return Fallo{Campo::Contrasena, QString::fromUtf8(kFaltaContrasena)};
        if (k.isEmpty()) return Fallo{Campo::Confirmacion, QString::fromUtf8(kFaltaConfirmacion)};
    }

    if (u.prohibirEntrarUsuarios) {
        // The other users are told apart by key: a renamed user's own row still carries its
        // old name until the change is applied, and must not count as "another user".
        const int otros =
            u.nuevo ? contar("SELECT COUNT(*) as cuantos FROM USUARIOS u WHERE USUARIO <> :USUARIO "
                             "and u.prohibir_entrar_usuarios ='N' ",
                             {{"USUARIO", nombre}})
                    : contar("SELECT COUNT(*) as cuantos FROM USUARIOS u WHERE CODIGO <> :CODIGO "
                             "and u.prohibir_entrar_usuarios ='N' ",
                             {{"CODIGO", u.codigo}});
        if (otros < 1) return Fallo{Campo::PermisoUsuarios, QString::fromUtf8(kSinAccesoUsuarios)};
    }
    return std::nullopt;
}

std::optional<QString> ComprobarBorrado(int codigo) {
    const int restantes = contar("SELECT COUNT(*) FROM USUARIOS WHERE CODIGO <> :CODIGO", {{"CODIGO", codigo}});
    // With no user left the program runs without log-in and without prohibitions.
    if (restantes == 0) return std::nullopt;
    const int conAcceso = contar("SELECT COUNT(*) FROM USUARIOS WHERE CODIGO <> :CODIGO "
                                 "AND PROHIBIR_ENTRAR_USUARIOS = 'N'",
                                 {{"CODIGO", codigo}});
    if (conAcceso > 0) return std::nullopt;
    return QString::fromUtf8(kSinAccesoUsuariosBorrar);
}

void EscribirConservandoAcceso(const std::function<void()>& escribir, bool borrado) {
    GuardaSavepoint unidad(dm->transacion);
    Consulta bloqueo(dm->datos, dm->transacion,
                     "SELECT CODIGO FROM USUARIOS WHERE PROHIBIR_ENTRAR_USUARIOS = 'N' WITH LOCK");
    bloqueo.open();
    int conAccesoAntes = 0;
    while (bloqueo.next()) ++conAccesoAntes;
    bloqueo.close();
    escribir();
    // A table that had nobody with the access (an older installation) is not made worse here.
    if (conAccesoAntes > 0 && contar("SELECT COUNT(*) FROM USUARIOS", {}) > 0 &&
        contar("SELECT COUNT(*) FROM USUARIOS WHERE PROHIBIR_ENTRAR_USUARIOS = 'N'", {}) == 0) {
        if (borrado) throw ErrorRegla(QString::fromUtf8(kSinAccesoUsuariosBorrar), tmError);
        throw ErrorRegla(QString::fromUtf8(kSinAccesoUsuarios), tmError, "PROHIBIR_ENTRAR_USUARIOS");
    }
    unidad.confirmar();
}

}
