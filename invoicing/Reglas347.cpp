/*
 * Validates and creates a community's yearly third-party operations declaration, lists
 * declarations and their supplier lines, deletes them, and keeps the last contact in an INI file.
 * AltaDeclaracion347 first runs the checks that need only the input. It then checks the database
 * for a duplicate and for suppliers lacking a tax id or postal code, and only after that takes a
 * generator value and inserts under a savepoint, ending with a retaining commit. Failures reach
 * the caller as ErrorHonorarios holding a message, a message kind and, for field errors, the field
 * name.
 */
#include "Reglas347.h"
#include "Consulta.h"
#include "ErrorBD.h"
#include "moduloDatos.h"
#include "umensajes.h"
#include <QDir>
#include <QSettings>

using namespace Textos347;

namespace {

// Returns 0 for text that does not parse or falls outside 1900 to 9999, and callers treat 0 as
// missing. For example, " 2023 " gives 2023 and "23" gives 0.
int anioDe(const QString& ejercicio) {
    bool ok = false;
    const int a = ejercicio.trimmed().toInt(&ok);
    return ok && a >= 1900 && a <= 9999 ? a : 0;
}

}  // namespace

void ComprobarProveedores347(int comunidad, int ejercicio, Tdm& m) {
    // Each MAX is over per-row 0/1 flags, so it is 1 when any supplier of the year's expenses
    // lacks the value. It is NULL when the year has no expenses.
    Consulta q(m.datos, m.transacion,
               "SELECT MAX(IIF(P.CIF IS NULL OR TRIM(P.CIF) = '', 1, 0)), "
               "MAX(IIF(P.CODPOSTAL IS NULL OR TRIM(P.CODPOSTAL) = '', 1, 0)) "
               "FROM GASTOSINGRESOS G JOIN PROVEEDORES P ON P.CODIGO = G.CODPROVEEDOR "
               "WHERE G.CODCOMUNIDAD = :C AND G.TIPO = 'GASTO' AND G.FECHAALTA >= :D AND G.FECHAALTA < :H");
    // A half-open range: from 1 January of the year up to, but not including, 1 January of the
    // next.
    q.bind("C", comunidad).bind("D", QDate(ejercicio, 1, 1)).bind("H", QDate(ejercicio + 1, 1, 1));
    q.abrirPrimera();
    // A NULL result, meaning no expense rows, counts as passing.
    const bool sinNif = !q.campo(0).isNull() && q.campo(0).asInt() == 1;
    const bool sinCp = !q.campo(1).isNull() && q.campo(1).asInt() == 1;
    q.close();
    // The tax id is checked first, so only the first problem found is reported.
    if (sinNif) throw ErrorHonorarios(kSinNif, tmInformacion);
    if (sinCp) throw ErrorHonorarios(kSinCodigoPostal, tmInformacion);
}

int AltaDeclaracion347(const Alta347& a, Tdm& m) {
    const int anio = anioDe(a.ejercicio);
    if (anio == 0) throw ErrorHonorarios(kSinEjercicio, tmAtencion, "EJERCICIO");
    if (a.persona.trimmed().isEmpty()) throw ErrorHonorarios(kSinPersona, tmAtencion, "PERSONA");
    if (a.telefono.trimmed().isEmpty()) throw ErrorHonorarios(kSinTelefono, tmAtencion, "TELEFONO");
    const QString ejercicio = QString::number(anio);
    Consulta e(m.datos, m.transacion, "SELECT 1 FROM IMPUESTO_347 WHERE CODCOMUNIDAD = :C AND EJERCICIO = :E");
    e.bind("C", a.comunidad).bind("E", ejercicio);
    // This read only catches declarations already committed; a simultaneous insert from another
    // workstation is caught around execute below.
    if (e.abrirPrimera()) throw ErrorHonorarios(kYaExiste, tmAtencion, "EJERCICIO");
    e.close();
    // Receives the parsed year, not the typed text.
    ComprobarProveedores347(a.comunidad, anio, m);

    // The generator read and the insert share one savepoint, which is confirmed only after the
    // insert succeeds.
    GuardaSavepoint unidad(m.transacion);
    Consulta g(m.datos, m.transacion, "SELECT NEXT VALUE FOR GEN_IMPUESTO347 FROM RDB$DATABASE");
    g.abrirPrimera();
    const int codigo = g.campo(0).asInt();
    g.close();
    Consulta q(m.datos, m.transacion,
               "INSERT INTO IMPUESTO_347 (CODIGO, CODCOMUNIDAD, EJERCICIO, PERSONA, TELEFONO, TIPO_PRESENTACION, "
               "FECHA_DESDE, FECHA_HASTA) VALUES (:K, :C, :E, :P, :T, :TP, :D, :H)");
    // Person and telephone are trimmed and then cut to 40 and 9 characters. For example, "  600
    // 123 456 " trims to 11 characters and is stored as "600 123 4".
    q.bind("K", codigo)
        .bind("C", a.comunidad)
        .bind("E", ejercicio)
        .bind("P", a.persona.trimmed().left(40))
        .bind("T", a.telefono.trimmed().left(9))
        .bind("TP", a.telematica ? "T" : "C")
        .bind("D", QDate(anio, 1, 1))
        .bind("H", QDate(anio, 12, 31));
    try {
        q.execute();
    } catch (const ErrorBD& x) {
        // Another workstation's declaration of the same year got in first.
        if (x.esClaveUnica() || (x.esConflictoBloqueo() && x.mensaje().contains("IX_IMPUESTO_347_EJERCICIO")))
            throw ErrorHonorarios(kYaExiste, tmAtencion, "EJERCICIO");
        throw;
    }
    unidad.confirmar();
    // The commit comes after the savepoint is confirmed; the key returned is the generator value
    // bound as K.
    m.transacion.commitRetainingFueraDeUnidad();
    return codigo;
}

QString Soporte347(const QString& tipo) {
    // Compared after trimming, so "T " counts as telematic. Anything else, including empty text,
    // gives the physical-support text.
    return QString::fromUtf8(tipo.trimmed() == "T" ? kTelematica : kSoporte);
}

QVector<Declaracion347> Declaraciones347(int comunidad, Tdm& m) {
    Consulta q(m.datos, m.transacion, "SELECT * FROM IMPUESTO_347 WHERE CODCOMUNIDAD = :C ORDER BY CODIGO DESC");
    q.bind("C", comunidad);
    q.open();
    QVector<Declaracion347> r;
    while (q.next()) {
        Declaracion347 d;
        d.codigo = q["CODIGO"].asInt();
        d.ejercicio = q["EJERCICIO"].asString().trimmed();
        d.persona = q["PERSONA"].asString().trimmed();
        d.telefono = q["TELEFONO"].asString().trimmed();
        d.tipo = q["TIPO_PRESENTACION"].asString().trimmed();
        // A NULL count of declared suppliers reads as 0.
        d.declarados = q["TOTAL_DECLARADOS"].isNull() ? 0 : q["TOTAL_DECLARADOS"].asInt();
        d.operaciones = q["TOTAL_OPERACIONES"].asMoney();
        r.push_back(d);
    }
    q.close();
    return r;
}

QVector<Detalle347> Detalle347De(int declaracion, Tdm& m) {
    Consulta q(m.datos, m.transacion,
               "SELECT D.CODPROVEEDOR, P.EMPRESA, P.CIF, P.DOMICILIO, P.POBLACION, P.PROVINCIA, D.TOTAL_OPERACIONES, "
               "D.TOTAL_PAGADO FROM IMPUESTO_347_DETALLE D LEFT JOIN PROVEEDORES P ON P.CODIGO = D.CODPROVEEDOR "
               "WHERE D.CODIMPUESTO = :K ORDER BY P.EMPRESA");
    q.bind("K", declaracion);
    q.open();
    QVector<Detalle347> r;
    while (q.next())
        r.push_back({q.campo(0).asInt(), q.campo(1).asString().trimmed(), q.campo(2).asString().trimmed(),
                     q.campo(3).asString().trimmed(), q.campo(4).asString().trimmed(), q.campo(5).asString().trimmed(),
                     q.campo(6).asMoney(), q.campo(7).asMoney()});
    q.close();
    return r;
}

void EliminarDeclaracion347(int declaracion, Tdm& m) {
    Consulta q(m.datos, m.transacion, "DELETE FROM IMPUESTO_347 WHERE CODIGO = :K");
    q.bind("K", declaracion).execute();
    // Commits even when no row matched the key.
    m.transacion.commitRetainingFueraDeUnidad();
}

Contacto347 LeerContacto347(const QString& carpeta) {
    QSettings s(QDir(carpeta).filePath(kFichero), QSettings::IniFormat);
    // Keys live in the alta347 group; a missing file or key reads back as an empty string.
    return {s.value("alta347/persona").toString(), s.value("alta347/telefono").toString()};
}

void GuardarContacto347(const QString& carpeta, const Contacto347& c) {
    QSettings s(QDir(carpeta).filePath(kFichero), QSettings::IniFormat);
    s.setValue("alta347/persona", c.persona);
    s.setValue("alta347/telefono", c.telefono);
}
