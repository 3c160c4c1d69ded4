#pragma once
// The log-in rules, apart from the log-in window. Queries run on dm.datos and the shared
// transaction; database errors (ErrorBD) go to the caller.
#include <QString>

namespace Acceso {

inline constexpr const char* kFaltanDatos = "Debe indicar el usuario y la contraseña de acceso";
inline constexpr const char* kIncorrecta = "Contraseña incorrecta";
// Given to UsuarioActual when the table has no user.
inline constexpr const char* kTodos = "TODOS";

// "SELECT COUNT(*) AS CUANTOS FROM USUARIOS"
int ContarUsuarios();

enum class Resultado { Correcto, FaltanDatos, Incorrecto };
// Checks a typed user and password against the user's row (the name is a parameter; both are
// trimmed). A row of an older installation that kept its password in the clear is rewritten
// with the hashed form when it matches (made durable by commit-retaining).
Resultado ValidarCredenciales(const QString& usuario, const QString& contrasena);

}
