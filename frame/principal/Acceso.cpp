#include "Acceso.h"
#include "Contrasena.h"
#include "moduloDatos.h"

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
    const bool coincide = Contrasena::Coincide(c, hay ? guardada : senuelo) && hay;
    if (!coincide) return Resultado::Incorrecto;
    if (!Contrasena::EsCifrada(guardada)) {
        Consulta up(dm->datos, dm->transacion,
                    "UPDATE USUARIOS SET CONTRASENA = :CONTRASENA WHERE CODIGO = :CODIGO");
        up.bind("CONTRASENA", Contrasena::Cifrar(c)).bind("CODIGO", codigo).execute();
        dm->transacion.commitRetaining();
    }
    return Resultado::Correcto;
}

}
