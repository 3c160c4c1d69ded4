#pragma once
// The checks of the users window, apart from the window. Queries run on dm.datos and the shared
// transaction (they see the rows already applied, not the window's cached ones).
#include <QString>
#include <functional>
#include <optional>

namespace ReglasUsuarios {

inline constexpr const char* kFaltaUsuario = "Debe indicar el usuario";
inline constexpr const char* kUsuarioExiste = "El usuario ya existe";
inline constexpr const char* kDistintas = "La contraseña y la confirmación de contraseña deben ser iguales";
inline constexpr const char* kFaltaContrasena = "Debe indicar la contraseña";
inline constexpr const char* kFaltaConfirmacion = "Debe indicar la confirmación de la contraseña";
inline constexpr const char* kSinAccesoUsuarios =
    "No se puede grabar los cambios, debe tener al menos un \r\nusuario con permisos para poder "
    "entrar en configuración de usuarios";
inline constexpr const char* kSinAccesoUsuariosBorrar =
    "No se puede eliminar el usuario, debe tener al menos un \r\nusuario con permisos para poder "
    "entrar en configuración de usuarios";
inline constexpr const char* kConfirmarGrabar = "¿Está seguro de grabar los cambios?";

// What the window holds when "Grabar" is pressed.
struct UsuarioEditado {
    bool nuevo = true;
    int codigo = 0;                       // key of the row being changed (ignored when new)
    QString usuario;
    QString contrasena;
    QString confirmacion;
    bool prohibirEntrarUsuarios = false;  // the box "Prohibir entrar en la configuración de usuarios"
};

enum class Campo { Usuario, Contrasena, Confirmacion, PermisoUsuarios };
struct Fallo {
    Campo campo;
    QString texto;
};

// The first failing check, in the order the window applies them; nothing when all pass.
// A user being changed whose password and confirmation are both left empty keeps the stored
// password, so the password checks do not apply to it.
std::optional<Fallo> Comprobar(const UsuarioEditado& u);
// True when the stored password is to be kept (a change with both password fields empty).
bool ConservaContrasena(const UsuarioEditado& u);

// Refusal text when deleting the user of that key would leave users but none of them with
// access to the users window; nothing when the deletion may go ahead.
std::optional<QString> ComprobarBorrado(int codigo);

// Writes a change of the users (`escribir` applies the window's rows) as one unit on dm's
// transaction, and refuses it when it would leave users but none of them with access to the
// users window: ErrorRegla with kSinAccesoUsuarios (the box's field) or, for a deletion,
// kSinAccesoUsuariosBorrar, and nothing written. The checks above run before the question;
// this one holds across workstations: the rows of the users who keep the access are locked
// before the change and counted after it, so of two workstations each taking the access from
// the other one is refused (at once, by the lock, or by the count once the other has committed).
void EscribirConservandoAcceso(const std::function<void()>& escribir, bool borrado);

}
