/*
 * Helpers for main-window items: clearing empty attachment subfolders, locating and checking the
 * PDF manual, and finding a calculator program; the two firewall routines accept their arguments
 * and do nothing.
 */
#include "Utilidades.h"
#include "utiles.h"
#include <QDir>
#include <QFileInfo>
#include <QtPdf/QPdfDocument>
#include <QStandardPaths>

namespace Principal {

void CompactarCarpetasVacias(const QString& carpetaDocumentos) {
    const QDir docs(carpetaDocumentos);
    // ARCHIVOS is handled before its own subfolders; a folder that does not exist is skipped
    // rather than passed to BorrarCarpeta.
    for (const char* sub : {"ARCHIVOS", "ARCHIVOS/GASTOS", "ARCHIVOS/GESTIONES", "ARCHIVOS/CONTRATOS",
                            "ARCHIVOS/PROVEEDORES"}) {
        const QString c = docs.filePath(QString::fromLatin1(sub));
        if (QDir(c).exists()) BorrarCarpeta(c, true);
    }
}

void AutorizarAplicacionFirewall(const QString&) {}
void AbrirPuertoFirewall(int, const QString&) {}

QString CausaManualIlegible(const QString& fichero, QPdfDocument* doc) {
    const QFileInfo info(fichero);
    // Existence and readability are tested before loading so the text can name the cause; doc must
    // not be null, since it is dereferenced.
    if (!info.exists()) return QStringLiteral("no se encuentra el fichero ") + QDir::toNativeSeparators(fichero) + '.';
    if (!info.isReadable())
        return QStringLiteral("no hay permiso para leer el fichero ") + QDir::toNativeSeparators(fichero) + '.';
    switch (doc->load(fichero)) {
    case QPdfDocument::Error::None:
        return {};
    case QPdfDocument::Error::IncorrectPassword:
        return QStringLiteral("el fichero ") + QDir::toNativeSeparators(fichero) + QStringLiteral(" está protegido con contraseña.");
    case QPdfDocument::Error::UnsupportedSecurityScheme:
        return QStringLiteral("el fichero ") + QDir::toNativeSeparators(fichero) + QStringLiteral(" usa un cifrado no admitido.");
    // Every other load error falls here.
    default:
        return QStringLiteral("el fichero ") + QDir::toNativeSeparators(fichero) + QStringLiteral(" no es un PDF legible o está dañado.");
    }
}

// E.g. "/opt/p/cat" without its own manual gives "/opt/p/cat/../manual/manual.pdf", cleaned to
// "/opt/p/manual/manual.pdf"; any other folder gets its own path even when the file is absent.
QString FicheroManual(const QString& carpetaPrograma) {
    const QDir programa(carpetaPrograma);
    const QString propio = programa.filePath("manual/manual.pdf");
    // The Catalan folder ("cat") holds templates only: its manual is the one beside it.
    if (!QFileInfo::exists(propio) && programa.dirName().compare("cat", Qt::CaseInsensitive) == 0)
        return QDir::cleanPath(programa.absoluteFilePath("../manual/manual.pdf"));
    return propio;
}

QString ProgramaCalculadora() {
    // The first name found on PATH, in this order, wins.
    for (const char* p : {"gnome-calculator", "kcalc", "mate-calc", "galculator", "qalculate-gtk", "xcalc"}) {
        const QString r = QStandardPaths::findExecutable(QString::fromLatin1(p));
        if (!r.isEmpty()) return r;
    }
    return {};
}

}
