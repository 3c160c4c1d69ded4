#include "Utilidades.h"
#include "utiles.h"
#include <QDir>
#include <QStandardPaths>

namespace Principal {

void CompactarCarpetasVacias(const QString& carpetaDocumentos) {
    const QDir docs(carpetaDocumentos);
    for (const char* sub : {"ARCHIVOS", "ARCHIVOS/GASTOS", "ARCHIVOS/GESTIONES", "ARCHIVOS/CONTRATOS",
                            "ARCHIVOS/PROVEEDORES"}) {
        const QString c = docs.filePath(QString::fromLatin1(sub));
        if (QDir(c).exists()) BorrarCarpeta(c, true);
    }
}

void AutorizarAplicacionFirewall(const QString&) {}
void AbrirPuertoFirewall(int, const QString&) {}

QString ProgramaCalculadora() {
    for (const char* p : {"gnome-calculator", "kcalc", "mate-calc", "galculator", "qalculate-gtk", "xcalc"}) {
        const QString r = QStandardPaths::findExecutable(QString::fromLatin1(p));
        if (!r.isEmpty()) return r;
    }
    return {};
}

}
