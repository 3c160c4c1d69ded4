#pragma once
// From the location of fincas.sys to the connection strings of the two databases.
#include <QString>

struct ConexionDatos {
    bool local = true;       // in-process engine (or the local server holding the files)
    QString carpeta;         // folder that holds DATOS (local) or the path on the server
    QString servidor;        // empty when local
    QString principal;       // connection string of DATOS/datsp78.IB
    QString informes;        // connection string of DATOS/LISTADOSM.IB
};

// "LOCALHOST:folder" or a bare local folder: local files. "SERVER:path": on that server.
// A Windows drive path ("D:\x") counts as local; so does any path that begins with "/".
ConexionDatos ResolverUbicacion(const QString& ubicacion);

// Why a location cannot name the databases' folder, or empty when it can: the folder must be
// an absolute path (a drive path, one that begins with "/", or a network path "\\server\..."),
// after "LOCALHOST:" or a server name (letters, digits, ".", "-", "_", an optional "/port"),
// without control characters or the characters no file name holds (* ? " < > |). A relative
// folder would put the databases wherever the program happens to run.
QString MotivoUbicacionNoValida(const QString& ubicacion);

// Database user and password of the installation: the environment (TORNAVELA_DB_USER,
// TORNAVELA_DB_PASSWORD) or the file "conexion.conf" beside fincas.sys, which only its owner
// may read (lines usuario=..., clave=...). The in-process engine needs none.
struct Credenciales {
    QString usuario = "SYSDBA";
    QString clave;
};
Credenciales LeerCredenciales(const QString& carpetaBase);
