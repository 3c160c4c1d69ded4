/*
 * Checks log-ins against the USUARIOS table and slows repeated failures. ValidarCredenciales
 * compares the typed password with the stored one and rehashes a clear-text match. FrenoIntentos
 * counts failures in a row and times the wait that EsperaTrasFallos sets, and FrenoEntrada hands
 * out its one shared instance.
 */
#include "Acceso.h"
#include "Contrasena.h"
#include "moduloDatos.h"
#include <algorithm>

namespace Acceso {

int ContarUsuarios() {
    Consulta q(dm->datos, dm->transacion, "SELECT COUNT(*) AS CUANTOS FROM USUARIOS");
    return q.abrirPrimera() ? q.campo("CUANTOS").asInt() : 0;
}

Resultado ValidarCredenciales(const QString& usuario, const QString& contrasena) {
    const QString u = usuario.trimmed();
    const QString c = contrasena.trimmed();
    if (u.isEmpty() || c.isEmpty()) return Resultado::FaltanDatos;
    QString guardada;
    int codigo = 0;
    bool hay = false;
    {
        Consulta q(dm->datos, dm->transacion,
                   "SELECT CODIGO, CONTRASENA FROM USUARIOS WHERE USUARIO =:USUARIO");
        q.bind("USUARIO", u);
        if (q.abrirPrimera()) {
            hay = true;
            codigo = q.campo("CODIGO").asInt();
            guardada = q.campo("CONTRASENA").asString();
        }
    }
    // An unknown user costs the same work as a known one, so timing does not tell names apart.
    static const QString senuelo = Contrasena::Cifrar("-");
    // Coincide runs first, against a decoy hash when the user is unknown, and hay is tested only
    // afterwards. The other order would short-circuit and skip the work.
    const bool coincide = Contrasena::Coincide(c, hay ? guardada : senuelo) && hay;
    if (!coincide) return Resultado::Incorrecto;
    // Only after a match: a stored value not in hashed form is replaced by the hash of the typed
    // password.
    if (!Contrasena::EsCifrada(guardada)) {
        Consulta up(dm->datos, dm->transacion,
                    "UPDATE USUARIOS SET CONTRASENA = :CONTRASENA WHERE CODIGO = :CODIGO");
        up.bind("CONTRASENA", Contrasena::Cifrar(c)).bind("CODIGO", codigo).execute();
        dm->transacion.commitRetaining();
    }
    return Resultado::Correcto;
}

qint64 EsperaTrasFallos(int fallos) {
    if (fallos <= 0) return 0;
    if (fallos > 20) return kEsperaMaximaMs;
    // The check above keeps the shift in range. 3 failures give 1000<<2 = 4000 ms; 10 give 512000,
    // cut to 300000.
    return std::min(kEsperaMaximaMs, qint64(1000) << (fallos - 1));
}

qint64 FrenoIntentos::restante() const {
    if (espera_ <= 0 || !desde_.isValid()) return 0;
    return std::max<qint64>(0, espera_ - desde_.elapsed());
}

void FrenoIntentos::fallo() {
    ++fallos_;
    espera_ = EsperaTrasFallos(fallos_);
    desde_.start();
}

void FrenoIntentos::exito() {
    fallos_ = 0;
    espera_ = 0;
    desde_.invalidate();
}

FrenoIntentos& FrenoEntrada() {
    static FrenoIntentos f;
    return f;
}

}
