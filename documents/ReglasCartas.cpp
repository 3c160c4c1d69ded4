/*
 * Builds the queries that choose owners and their rows for mailed documents and circular letters.
 * Each query comes as a RunDocumento: a master SQL, a detail condition and the named parameters to
 * bind. RunDelTipo reads the current assembly, community and date globals. DocumentosPropietarios
 * runs one report per owner into DocumentoGenerado and matches the PDFs written by the batch back
 * to the owners. seleccionCircular produces the shared FROM/WHERE text that RunCircular and the
 * owner-listing functions complete.
 */
#include "ReglasCartas.h"
#include "CombinarDocx.h"
#include "DatosAsambleaInforme.h"
#include "InformePersonalizado.h"
#include "defines.h"
#include "moduloDatos.h"
#include "utiles.h"
#include <QDir>
#include <QFile>

namespace {

// The shared date texts are "yyyy-MM-dd" and nothing else; any other text is an open bound.
QDate fechaIso(const QString& iso, bool hasta) {
    const QString t = iso.trimmed();
    // Only ten-character texts are parsed. Anything else becomes a null date, which the
    // Desde/Hasta circular functions turn into their open bound.
    const QDate d = t.size() == 10 ? QDate::fromString(t, "yyyy-MM-dd") : QDate();
    return hasta ? FechaHastaCircular(d) : FechaDesdeCircular(d);
}

// A receipt counts as unpaid when EUROIMPORTE, cut to whole cents, is greater than AEUROIMPORTE
// cut the same way. Fractions below a cent therefore never make a receipt unpaid.
const char* kImpagado = "TRUNC(V.EUROIMPORTE * 100) > TRUNC(V.AEUROIMPORTE * 100)";

// The owner's receipts of the letters: by the master row's owner, within the dates, not
// cancelled (and, for the printed letters, within the community bounds `comunidades`).
QString fragmentoRecibos(const QString& comunidades = {}) {
    // The fragment starts with AND so it can be added to an existing condition. Its :CODCLIENTE,
    // :FDESDE and :FHASTA must be bound by whoever runs it.
    QString w = " AND V.CODCLIENTE = :CODCLIENTE AND V.FECHAEMISION BETWEEN :FDESDE AND :FHASTA AND V.FECHABAJA IS NULL";
    if (!comunidades.isEmpty()) w += " AND " + comunidades;
    return w;
}

RangoNombres rangoComunidades(const FiltroCircular& f) {
    return CondicionRangoNombres("V.DESCOMUNIDAD", f.comunidadDesde, f.comunidadHasta, 40, "COM");
}

}  // namespace

RunDocumento RunDelTipo(const QString& tipo, int codCliente) {
    using namespace TiposDocumentoMail;
    RunDocumento r;
    // Every kind binds CODCLIENTE; the branches below add the parameters their SQL needs.
    r.parametros << qMakePair(QString("CODCLIENTE"), QVariant(codCliente));
    if (tipo == kConvocatoria || tipo == kActa) {
        r.maestra = SqlMaestraAsamblea(tipo == kConvocatoria, "C.CODIGO = :CODCLIENTE");
        r.where = kCondicionPuntosAsamblea;
        // The current assembly code is trimmed and converted to a number. Text that is not a
        // number gives 0.
        r.parametros << qMakePair(QString("CODASAMBLEA"), QVariant(CodigoAsambleaActual.trimmed().toInt()));
    } else if (tipo == kCarta) {
        // Letters have no master query of their own; only the owner and the current community
        // limit the rows.
        r.where = " AND C.CODIGO = :CODCLIENTE AND CO.CODIGO = :CODCOMUNIDAD";
        r.parametros << qMakePair(QString("CODCOMUNIDAD"), QVariant(CodigoComunidadActual.trimmed().toInt()));
    } else if (tipo == kPendiente || tipo == kDevuelto) {
        // For pending and returned documents, the master query returns the owner only if he has an
        // unpaid receipt in the dates. Otherwise the report has no master row for him.
        r.maestra = QString("SELECT DISTINCT V.CODCLIENTE FROM VOLUNTA V WHERE V.CODCLIENTE = :CODCLIENTE "
                            "AND V.FECHAEMISION BETWEEN :FDESDE AND :FHASTA AND V.FECHABAJA IS NULL AND ") +
                    kImpagado + (tipo == kDevuelto ? " AND V.DEVUELTO = 'S'" : "");
        r.where = fragmentoRecibos();
        r.parametros << qMakePair(QString("FDESDE"), QVariant(fechaIso(FechaDesdeSQL, false)))
                     << qMakePair(QString("FHASTA"), QVariant(fechaIso(FechaHastaSQL, true)));
    } else {
        // Any kind other than the four handled here is refused, so no run is built for it.
        throw ErrorPlantilla("Tipo de documento desconocido: " + tipo);
    }
    return r;
}

QStringList DocumentosPropietarios(const QString& plantilla, const QString& tipo, const QList<int>& clientes,
                                   const QString& carpeta) {
    QStringList r;
    // The returned list always has one entry per owner, in the order of `clientes`. For an empty
    // input that means an empty list.
    if (clientes.isEmpty()) return r;
    TInformePersonalizado inf;
    inf.setNombreCorto(plantilla.trimmed());
    inf.wVisible = false;
    inf.avisarSinRegistros = false;
    LotePdf lote;
    QList<int> conDocumento;   // positions of the owners whose run found rows
    for (int i = 0; i < clientes.size(); ++i) {
        const QString base = QDir(carpeta).filePath(QString("documento_%1").arg(clientes[i]));
        // Older files with the same name are removed first, so a run that writes nothing never
        // leaves behind an earlier owner document.
        QFile::remove(base + ".pdf");
        QFile::remove(base + ".docx");
        const RunDocumento run = RunDelTipo(tipo, clientes[i]);
        inf.Sql_Maestra = run.maestra;
        inf.where = run.where;
        inf.parametros = run.parametros;
        // DocumentoGenerado is set before each run and names where that owner's PDF should be
        // written.
        DocumentoGenerado = base + ".pdf";
        if (inf.ejecutar()) conDocumento << i;
        r << QString();
    }
    const QStringList escritos = lote.terminar();
    // The k-th file returned by the batch goes to the k-th owner whose run succeeded. For example,
    // if owners 0 and 2 succeed, the two files fill entries 0 and 2, and entry 1 stays empty.
    for (int k = 0; k < conDocumento.size() && k < escritos.size(); ++k) r[conDocumento[k]] = escritos[k];
    return r;
}

QDate FechaDesdeCircular(const QDate& d) { return EsFechaVacia(d) ? QDate(1900, 1, 1) : d; }
// 18250 days is 50 × 365, so an empty upper bound reaches about fifty years past today.
QDate FechaHastaCircular(const QDate& d) { return EsFechaVacia(d) ? QDate::currentDate().addDays(18250) : d; }

namespace {

// The owner's conditions and the receipts' bounds shared by the printed and mailed letters.
// `impagado` adds the unpaid test; the returned kind adds DEVUELTO.
QString seleccionCircular(const FiltroCircular& f, bool impagado, bool conMail, bool sinMail,
                          Entradas::ParametrosInforme& p) {
    const RangoNombres com = rangoComunidades(f);
    const RangoNombres pro = CondicionRangoNombres("V.APEYNOM", f.propietarioDesde, f.propietarioHasta, 50, "PRO");
    for (const auto& x : com.parametros + pro.parametros) p << qMakePair(x.first, QVariant(x.second));
    // Language 1 is always included as :I0, and each filter language adds :I1, :I2 and so on. For
    // example, idiomas {"2"} gives IN (:I0, :I1).
    QStringList idiomas{":I0"};
    p << qMakePair(QString("I0"), QVariant(QString("1")));
    for (const QString& i : f.idiomas) {
        const QString n = QString("I%1").arg(idiomas.size());
        idiomas << ":" + n;
        p << qMakePair(n, QVariant(i));
    }
    p << qMakePair(QString("FDESDE"), QVariant(FechaDesdeCircular(f.fechaDesde)))
      << qMakePair(QString("FHASTA"), QVariant(FechaHastaCircular(f.fechaHasta)));
    // The text starts at FROM, and the caller puts its own SELECT in front. Every parameter it
    // uses has been appended to `p` above.
    QString sql = "FROM VOLUNTA V JOIN CLIENTES C ON C.CODIGO = V.CODCLIENTE AND C.CODCOMUNIDAD = V.CODCOMUNIDAD "
                  "JOIN COMUNIDAD CO ON CO.CODIGO = C.CODCOMUNIDAD "
                  "WHERE CO.ACTIVA = 'S' AND C.IDIOMA IN (" + idiomas.join(", ") + ") "
                  "AND V.FECHABAJA IS NULL AND " + com.condicion + " AND " + pro.condicion +
                  " AND V.FECHAEMISION BETWEEN :FDESDE AND :FHASTA";
    if (impagado) sql += QString(" AND ") + kImpagado;
    if (f.devueltos) sql += " AND V.DEVUELTO = 'S'";
    if (conMail) sql += " AND C.MAIL IS NOT NULL AND TRIM(C.MAIL) <> ''";
    if (sinMail) sql += " AND (C.MAIL IS NULL OR TRIM(C.MAIL) = '')";
    return sql;
}

QList<int> codigos(const RunDocumento& r) {
    // The master query runs with all the run's parameters, and the first column of each row is
    // taken as an owner code, in the query's order.
    auto q = dm->NuevaConsulta(r.maestra);
    for (const auto& p : r.parametros) q->bind(p.first, p.second);
    q->open();
    QList<int> l;
    while (q->next()) l << q->campo(0).asInt();
    return l;
}

}  // namespace

RunDocumento RunCircular(const FiltroCircular& f) {
    RunDocumento r;
    // The debtor letters go to owners with unpaid receipts; the returned ones to owners with
    // returned receipts, paid since or not, in the order of the receipts' references.
    const QString desde = seleccionCircular(f, !f.devueltos, false, f.soloSinMail, r.parametros);
    // GROUP BY lists each owner once. ORDER BY MIN(V.REFRECIBO) puts the owners in the order of
    // their earliest receipt reference.
    r.maestra = f.devueltos ? "SELECT V.CODCLIENTE " + desde + " GROUP BY V.CODCLIENTE ORDER BY MIN(V.REFRECIBO)"
                            : "SELECT DISTINCT V.CODCLIENTE " + desde;
    // The detail condition repeats the community bounds, whose placeholders rely on the parameters
    // seleccionCircular bound for the same filter.
    r.where = fragmentoRecibos(rangoComunidades(f).condicion);
    return r;
}

QList<int> PropietariosCircular(const FiltroCircular& f) { return codigos(RunCircular(f)); }

QList<int> PropietariosMailCircular(const FiltroCircular& f) {
    RunDocumento r;
    // The mail list always applies the unpaid test and keeps only owners with a mail address.
    // f.devueltos still adds the returned test inside seleccionCircular.
    r.maestra = "SELECT DISTINCT V.CODCLIENTE " + seleccionCircular(f, true, true, false, r.parametros);
    return codigos(r);
}
