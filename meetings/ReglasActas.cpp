/*
 * Builds the text lines that notices and minutes print and gathers them into a
 * TDatosAsambleaInforme, reading debtors, attendees, agenda items and the stored notice or minutes
 * text through dm. DatosConvocatoria and DatosActa both call LeerDeudores, which runs
 * RellenarPendientes before it reads, so the pending-balance rows exist for the meeting and date.
 * GenerarDocumentos then sends the owners' documents either to the mailing or to the master
 * report. LimpiarTemporales is a separate helper that empties one temporary folder.
 */
#include "ReglasActas.h"
#include "FormatoRegion.h"
#include "ReglasAsambleas.h"
#include "ReglasFiltroActa.h"
#include "defines.h"
#include "entradas_documentos.h"
#include "moduloDatos.h"
#include "utiles.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ReglasActas {

namespace {
// Trims, turns every comma into a dot, then trims again, so a regionally formatted " 12,50 "
// becomes "12.50".
QString Punto(const QString& t) { return t.trimmed().replace(',', '.').trimmed(); }
// Trims first, so surrounding blanks never count toward the width `n`, then fills with blanks on
// the right.
QString Ancho(const QString& t, int n) { return RellenarDerecha(t.trimmed(), n, ' '); }
}  // namespace

QString LineaDeudor(const QString& nombre, bool acta) { return Ancho(nombre, acta ? 65 : 67) + "\r"; }

// The balance is rounded to two decimals before formatting, so the printed amount and any later
// sums use the same cents.
QString LineaImporteDeudor(Money saldo) {
    return Ancho(Punto(FormatoRegion::textoEdicion(Redondear(2, saldo), 0)), 10) + "\r";
}

QString LineaAsistente(const QString& nombre, const QString& representante, bool catalan, bool constitutiva,
                       const QString& nif) {
    // With a proxy the NIF is never added, even in a constituent meeting; the whole line, marker
    // included, gets the 75 width.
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

QString SumaCoeficientes(Money suma) { return Punto(FormatoRegion::textoEdicion(Redondear(2, suma), 0)); }

QString LineaPunto(int codigo, const QString& nombre) { return QString::number(codigo) + " " + nombre; }

// An empty path returns at once; QDir("") would name the current directory.
void LimpiarTemporales(const QString& carpeta) {
    if (carpeta.isEmpty()) return;
    const QDir dir(carpeta);
    // NoSymLinks keeps links out of this first pass, so removing a file never follows a link;
    // links go in the second loop.
    for (const QFileInfo& f :
         dir.entryInfoList(QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        // Owner write permission is added before removal so read-only files can go too; neither
        // call's result is checked.
        QFile::setPermissions(f.filePath(), f.permissions() | QFileDevice::WriteOwner);
        QFile::remove(f.filePath());
    }
    // Links (to files or folders) go as links.
    for (const QFileInfo& f : dir.entryInfoList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot))
        if (f.isSymLink()) QFile::remove(f.filePath());
}

namespace {
QString TextoAsamblea(int comunidad, int asamblea, const char* campo) {
    // The column name is spliced into the SQL text. A missing row or a NULL field yields an empty
    // string; the blob is decoded as UTF-8.
    auto q = dm->NuevaConsulta(QString("SELECT %1 FROM ASAMBLEA WHERE CODCOMUNIDAD = :COM AND CODIGO = :A").arg(campo));
    q->bind("COM", comunidad).bind("A", asamblea);
    return q->abrirPrimera() && !q->campo(0).isNull() ? QString::fromUtf8(q->campo(0).asBlob()) : QString();
}
}  // namespace

void LeerDeudores(TDatosAsambleaInforme& d, int comunidad, int asamblea, const QDate& fecha, bool acta) {
    // RellenarPendientes runs first, and commits, so ASAMBLEA_PENDIENTES holds this meeting's
    // debtors at `fecha` before they are read.
    ReglasAsambleas::RellenarPendientes(comunidad, asamblea, fecha);
    auto q = dm->NuevaConsulta("SELECT APEYNOM, SALDO_PENDIENTE FROM ASAMBLEA_PENDIENTES WHERE CODASAMBLEA = :A "
                               "AND CODCOMUNIDAD = :COM ORDER BY APEYNOM, CODINMUEBLE");
    q->bind("A", asamblea).bind("COM", comunidad);
    q->open();
    // Each row adds exactly one entry to each list, so names and amounts stay paired by index.
    while (q->next()) {
        d.ListaDeudores << LineaDeudor(q->campo(0).asString(), acta);
        d.ListaImportesDeudores << LineaImporteDeudor(q->campo(1).asMoney());
    }
}

TDatosAsambleaInforme DatosConvocatoria(int comunidad, int asamblea, const QDate& fechaDeudores) {
    TDatosAsambleaInforme d;
    LeerDeudores(d, comunidad, asamblea, fechaDeudores, false);
    d.TextoConvocatoria = TextoAsamblea(comunidad, asamblea, "CONV");
    return d;
}

TDatosAsambleaInforme DatosActa(int comunidad, int asamblea, const QDate& fechaDeudores, const OpcionesActa& o) {
    TDatosAsambleaInforme d;
    d.TextoActa = TextoAsamblea(comunidad, asamblea, "ACTA");
    {
        // Attendance rows are filtered by meeting code only, without the community.
        auto q = dm->NuevaConsulta("SELECT APEYNOM, REPRESENTANTE, NIF, DEPARTAMENTOS, COEFICIENTE "
                                   "FROM ASAMBLEA_ASISTENCIAS WHERE CODASAMBLEA = :A AND ASISTE = 'S' "
                                   "ORDER BY APEYNOM, CODCLIENTE");
        q->bind("A", asamblea);
        q->open();
        Money suma;
        while (q->next()) {
            d.ListaAsistentes << LineaAsistente(q->campo(0).asString(), q->campo(1).asString(), o.catalan,
                                                o.constitutiva, q->campo(2).asString());
            // With properties, each attendee adds two entries to ListaAsistentes; LineaCoeficiente
            // then adds a second "\r", so the coefficient column keeps pace with them.
            if (o.propiedades) d.ListaAsistentes << LineaPropiedades(q->campo(3).asString());
            // A NULL coefficient counts as 0, both in its printed line and in the total.
            const double coef = q->campo(4).isNull() ? 0.0 : q->campo(4).asDouble();
            d.ListaCoeficientes << LineaCoeficiente(coef, o.propiedades);
            // The total is summed as Money from each double and is rounded to two decimals only
            // when SumaCoeficientes formats it.
            suma += Money::fromDouble(coef);
        }
        d.SumaCoeficientes = SumaCoeficientes(suma);
    }
    LeerDeudores(d, comunidad, asamblea, fechaDeudores, true);
    auto p = dm->NuevaConsulta("SELECT CODVOTACION, NOMBRE FROM ASAMBLEA_VOTACIONES WHERE CODCOMUNIDAD = :COM "
                               "AND CODASAMBLEA = :A ORDER BY CODVOTACION");
    p->bind("COM", comunidad).bind("A", asamblea);
    p->open();
    while (p->next()) d.ListaOrdenDelDia << LineaPunto(p->campo(0).asInt(), p->campo(1).asString());
    return d;
}

void GenerarDocumentos(bool convocatoria, int asamblea, const QStringList& propietarios, const QString& plantilla,
                       bool porMail) {
    if (porMail) {
        // The mail path sets the global CodigoAsambleaActual to the meeting code as text and
        // passes the owner list as given.
        CodigoAsambleaActual = QString::number(asamblea);
        Entradas::AbrirEnvioMailWord(propietarios, plantilla.trimmed(), convocatoria ? "CONVOCATORIA" : "ACTA");
        return;
    }
    QList<int> codigos;
    // Codes are parsed from the trimmed texts; a text that is not a number becomes 0.
    for (const QString& c : propietarios) codigos << c.trimmed().toInt();
    Entradas::ParametrosInforme p;
    // `p` goes to CondicionCodigos before CODASAMBLEA is appended to it.
    const QString condicion = ReglasFiltroActa::CondicionCodigos(codigos, p);
    p << qMakePair(QString("CODASAMBLEA"), QVariant(asamblea));
    Entradas::ejecutarInformeMaestro(plantilla.trimmed(), SqlMaestraAsamblea(convocatoria, condicion),
                                     kCondicionPuntosAsamblea, true, p);
}

}  // namespace ReglasActas
