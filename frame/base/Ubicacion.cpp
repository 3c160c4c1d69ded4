/*
 * Turns the one-line location of the databases into connection strings, checks that a location
 * names an absolute folder, and reads the database user and password. ResolverUbicacion splits off
 * a server or the LOCALHOST prefix and builds both database paths under the folder's DATOS.
 * MotivoUbicacionNoValida uses ResolverUbicacion after its own character checks.
 */
#include "Ubicacion.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

namespace {
bool esRutaUnidad(const QString& s) {
    static const QRegularExpression re("^[A-Za-z]:[\\\\/]");
    return re.match(s).hasMatch();
}

QString unir(const QString& carpeta, const QString& fichero) {
    // A server's Windows path keeps its backslashes; everything else takes "/".
    if (carpeta.contains('\\')) {
        QString c = carpeta;
        while (c.endsWith('\\')) c.chop(1);
        return c + "\\DATOS\\" + fichero;
    }
    QString c = carpeta;
    while (c.size() > 1 && c.endsWith('/')) c.chop(1);
    return c + "/DATOS/" + fichero;
}
}

ConexionDatos ResolverUbicacion(const QString& ubicacion) {
    ConexionDatos r;
    QString u = ubicacion.trimmed();
    // The prefix is ten characters long and its case does not matter, so "localhost:/srv/f" gives
    // the folder /srv/f.
    if (u.startsWith("LOCALHOST:", Qt::CaseInsensitive)) {
        r.local = true;
        r.carpeta = u.mid(10);
    } else if (esRutaUnidad(u) || u.startsWith('/') || u.startsWith('.') || !u.contains(':') ||
               u.startsWith("\\\\")) {
        r.local = true;
        r.carpeta = u;
    } else {
        // A colon that does not come from a drive path, with none of the starts above, marks a
        // server: "srv:/datos" gives server srv, folder /datos and the main string
        // srv:/datos/DATOS/ followed by the file name.
        r.local = false;
        int dos = int(u.indexOf(':'));
        r.servidor = u.left(dos);
        r.carpeta = u.mid(dos + 1);
    }
    // An empty folder, as after a bare "LOCALHOST:", becomes the current folder ".".
    if (r.carpeta.isEmpty()) r.carpeta = ".";
    r.principal = unir(r.carpeta, "datsp78.IB");
    r.informes = unir(r.carpeta, "LISTADOSM.IB");
    if (!r.local) {
        r.principal = r.servidor + ':' + r.principal;
        r.informes = r.servidor + ':' + r.informes;
    }
    return r;
}

QString MotivoUbicacionNoValida(const QString& ubicacion) {
    const QString u = ubicacion.trimmed();
    if (u.isEmpty()) return QString::fromUtf8("está vacía");
    for (QChar c : u)
        if (c.category() == QChar::Other_Control || c == QChar::ReplacementCharacter || c == QChar(0))
            return QString::fromUtf8("contiene caracteres que no pueden formar parte de una ruta");
    static const QRegularExpression prohibidos("[*?\"<>|]");
    if (prohibidos.match(u).hasMatch())
        return QString::fromUtf8("contiene caracteres que no pueden formar parte de una ruta (* ? \" < > |)");
    const ConexionDatos c = ResolverUbicacion(u);
    static const QRegularExpression servidor("^[A-Za-z0-9][A-Za-z0-9._-]*(/[0-9]+)?$");
    if (!c.local && !servidor.match(c.servidor).hasMatch())
        return QString::fromUtf8("no empieza por un nombre de servidor válido seguido de dos puntos");
    const QString& carpeta = c.carpeta;
    const bool absoluta = esRutaUnidad(carpeta) || carpeta.startsWith('/') || carpeta.startsWith("\\\\");
    // A bare "LOCALHOST:" fails here because its folder has become "."; so does anything that
    // starts with ".", even though it resolves as local.
    if (!absoluta)
        return QString::fromUtf8("no indica una carpeta completa (debe empezar por la unidad, por \"/\" o por \"\\\\servidor\")");
    return {};
}

Credenciales LeerCredenciales(const QString& carpetaBase) {
    Credenciales c;
    if (!carpetaBase.isEmpty()) {
        QFile f(QDir(carpetaBase).filePath("conexion.conf"));
        // The file holds a secret: nobody but its owner is to read it.
        const auto abiertos = QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther;
        if (f.exists() && (f.permissions() & abiertos))
            f.setPermissions(f.permissions() & ~abiertos);
        if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
            QTextStream in(&f);
            while (!in.atEnd()) {
                QString linea = in.readLine().trimmed();
                // For a repeated key, a later line overrides an earlier one; keys are matched
                // without regard to case, and values keep their case.
                if (linea.startsWith('#')) continue;
                int igual = int(linea.indexOf('='));
                if (igual < 0) continue;
                QString k = linea.left(igual).trimmed().toLower();
                QString v = linea.mid(igual + 1).trimmed();
                if (k == "usuario") c.usuario = v;
                else if (k == "clave") c.clave = v;
            }
        }
    }
    // The environment wins over the file, even when a variable is set to an empty value.
    if (qEnvironmentVariableIsSet("TORNAVELA_DB_USER")) c.usuario = qEnvironmentVariable("TORNAVELA_DB_USER");
    if (qEnvironmentVariableIsSet("TORNAVELA_DB_PASSWORD"))
        c.clave = qEnvironmentVariable("TORNAVELA_DB_PASSWORD");
    return c;
}
