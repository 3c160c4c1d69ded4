#pragma once
// The log-in rules, apart from the log-in window. Queries run on dm.datos and the shared
// transaction; database errors (ErrorBD) go to the caller.
#include <QElapsedTimer>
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

// Failed log-ins slow the next attempt down, so that passwords cannot be tried at machine
// speed: after the n-th failure in a row the next attempt waits 2^(n-1) seconds (1, 2, 4 ...),
// at most kEsperaMaximaMs; a log-in that succeeds clears the count.
inline constexpr qint64 kEsperaMaximaMs = 5 * 60 * 1000;
qint64 EsperaTrasFallos(int fallos);

class FrenoIntentos {
public:
    // Milliseconds still to wait before the next attempt may be checked (0: now).
    qint64 restante() const;
    void fallo();
    void exito();
    int fallos() const { return fallos_; }

private:
    int fallos_ = 0;
    qint64 espera_ = 0;
    QElapsedTimer desde_;
};
// The one brake of this program: it holds across log-in windows (the change of user too).
FrenoIntentos& FrenoEntrada();
inline constexpr const char* kEspere = "Podrá volver a intentarlo dentro de %1 segundos.";

}
