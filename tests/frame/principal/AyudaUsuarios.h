#pragma once
// Users for the tests of the log-in and the main window.
#include "Contrasena.h"
#include "Permisos.h"
#include "moduloDatos.h"
#include <QMap>

// Inserts a user with his password hashed and every flag "N" but those given as "S".
inline int CrearUsuario(const QString& usuario, const QString& clave, const QStringList& prohibidos = {}) {
    const int codigo = int(NuevaClave(dm->datos, dm->transacion, "SPCODIGO_USUARIO"));
    QString columnas = "CODIGO, USUARIO, CONTRASENA";
    QString valores = ":CODIGO, :USUARIO, :CONTRASENA";
    for (const auto& f : FlagsUsuario()) {
        columnas += QString(", ") + f.columna;
        valores += QString(", :") + f.columna;
    }
    Consulta q(dm->datos, dm->transacion, "INSERT INTO USUARIOS (" + columnas + ") VALUES (" + valores + ")");
    q.bind("CODIGO", codigo).bind("USUARIO", usuario).bind("CONTRASENA", Contrasena::Cifrar(clave));
    for (const auto& f : FlagsUsuario())
        q.bind(f.columna, prohibidos.contains(QString::fromLatin1(f.columna)) ? "S" : "N");
    q.execute();
    dm->transacion.commitRetaining();
    return codigo;
}
