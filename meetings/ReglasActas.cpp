#include "ReglasActas.h"
#include "FormatoRegion.h"
#include "utiles.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ReglasActas {

namespace {
QString Punto(const QString& t) { return t.trimmed().replace(',', '.').trimmed(); }
QString Ancho(const QString& t, int n) { return RellenarDerecha(t.trimmed(), n, ' '); }
}  // namespace

QString LineaDeudor(const QString& nombre, bool acta) { return Ancho(nombre, acta ? 65 : 67) + "\r"; }

QString LineaImporteDeudor(Money saldo) {
    return Ancho(Punto(FormatoRegion::textoEdicion(Redondear(2, saldo), 2)), 10) + "\r";
}

QString LineaAsistente(const QString& nombre, const QString& representante, bool catalan, bool constitutiva,
                       const QString& nif) {
    if (!representante.trimmed().isEmpty())
        return Ancho(nombre.trimmed() + (catalan ? " *Rep.Per(" : " *Rep.Por(") + representante.trimmed() + ")", 75) +
               "\r";
    QString linea = Ancho(nombre, 50);
    if (constitutiva) linea += " " + nif.trimmed();
    return linea + "\r";
}

QString LineaPropiedades(const QString& departamentos) { return "  " + Ancho(departamentos, 72) + "\r"; }

QString LineaCoeficiente(double coeficiente, bool conPropiedades) {
    const QString texto = Punto(FormatoRegion::textoEdicion(Money::fromDouble(coeficiente), 0));
    return Ancho(texto, 10) + "\r" + (conPropiedades ? "\r" : "");
}

QString SumaCoeficientes(Money suma) { return Punto(FormatoRegion::textoEdicion(Redondear(2, suma), 2)); }

QString LineaPunto(int codigo, const QString& nombre) { return QString::number(codigo) + " " + nombre; }

void LimpiarTemporales(const QString& carpeta) {
    if (carpeta.isEmpty()) return;
    const QDir dir(carpeta);
    for (const QFileInfo& f :
         dir.entryInfoList(QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        QFile::setPermissions(f.filePath(), f.permissions() | QFileDevice::WriteOwner);
        QFile::remove(f.filePath());
    }
    // Links (to files or folders) go as links.
    for (const QFileInfo& f : dir.entryInfoList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot))
        if (f.isSymLink()) QFile::remove(f.filePath());
}

}  // namespace ReglasActas
