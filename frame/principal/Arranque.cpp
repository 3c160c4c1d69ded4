/*
 * Start-up helpers kept apart from the main window. They recognise a version mismatch, read the
 * shared-documents flag, choose the documents folder, rewrite the database location file, and read
 * and write the language setting beside the program.
 */
#include "Arranque.h"
#include "Esquema.h"
#include "defines.h"
#include "moduloDatos.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSettings>
#include <stdexcept>

namespace Arranque {

bool EsErrorVersion(const ErrorBD& e) {
    return dynamic_cast<const Esquema::ErrorVersion*>(&e) != nullptr;
}

QString LeerDocuRed() {
    Consulta q(dm->datos, dm->transacion, "select docu_red from configuracion");
    return q.abrirPrimera() ? q.campo(0).asString() : QString();
}

QString ResolverCarpetaDocumentos(const QString& docuRed, const QString& derivada, const QString& carpetaBase,
                                  QString* aviso) {
    if (aviso) aviso->clear();
    // The flag is trimmed and compared with case, so only "S" turns the shared folder on. aviso
    // was cleared first, so success leaves it empty.
    if (docuRed.trimmed() != "S") return carpetaBase;
    const QString d = derivada.trimmed();
    // Outside Windows, a path that begins with two backslashes is refused even when it names a
    // folder.
    const bool real = !d.isEmpty() && QDir::isAbsolutePath(d) && QFileInfo(d).isDir()
#ifndef Q_OS_WIN
                      && !d.startsWith(QLatin1String("\\\\"))
#endif
        ;
    if (real) return d;
    if (aviso)
        *aviso = QString::fromUtf8(kSinCarpetaRed).arg(QDir::toNativeSeparators(d), QDir::toNativeSeparators(carpetaBase));
    return carpetaBase;
}

QString CorregirUbicacion(const QString& ubicacion) {
    static const QRegularExpression unidad("^[A-Za-z]:\\\\");
    const QString u = ubicacion.trimmed();
    // "C:\datos\x" becomes "LOCALHOST:C:\datos\x", and "LOCALHOST:/srv/x" becomes "/srv/x", so two
    // calls swap a location between the two forms. "servidor:/x" stays as it is.
    if (unidad.match(u).hasMatch() || u.startsWith('/')) return "LOCALHOST:" + u;
    if (u.contains("LOCALHOST")) return QString(u).remove("LOCALHOST:");
    return u;
}

void EscribirUbicacion(const QString& carpetaBase, const QString& ubicacion) {
    QSaveFile f(QDir(carpetaBase).filePath(QString::fromLatin1(kFicheroUbicacion)));
    // QSaveFile writes a temporary file and replaces the old one only on commit, so a failure
    // leaves the previous location in place.
    if (!f.open(QIODevice::WriteOnly) || f.write(ubicacion.toUtf8()) < 0 || !f.commit())
        throw std::runtime_error(("No se puede escribir " + f.fileName()).toStdString());
}

namespace {
QString ficheroIdioma(const QString& carpetaBase) { return QDir(carpetaBase).filePath("tornavela.ini"); }
}

int LeerIdioma(const QString& carpetaBase) {
    QSettings s(ficheroIdioma(carpetaBase), QSettings::IniFormat);
    // Any stored value other than 1, or none at all, reads as Spanish.
    return s.value("idioma", 0).toInt() == 1 ? 1 : 0;
}

void GuardarIdioma(const QString& carpetaBase, int indice) {
    QSettings s(ficheroIdioma(carpetaBase), QSettings::IniFormat);
    s.setValue("idioma", indice == 1 ? 1 : 0);
    s.sync();
}

QString CarpetaProgramaIdioma(const QString& carpetaPrograma, int indice) {
    return indice == 1 ? QDir(carpetaPrograma).filePath("cat") : carpetaPrograma;
}

}
