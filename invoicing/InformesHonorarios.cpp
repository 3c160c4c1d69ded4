/*
 * Builds the SQL of the fee-invoice printouts and runs each query through TablaHonorarios with
 * bound parameters. The rows are copied into TablaInforme datasets and published on a TfrmImprimir
 * under the names its templates read. The print-window filter becomes the D, H, NI and NS
 * parameters of parametrosFiltro, and kCondicionFiltro is the WHERE text that consumes them, so
 * the two must change together. The mass print applies that same condition inside the subquery of
 * its lines, so invoices and lines cover the same set.
 */
#include "InformesHonorarios.h"
#include "Consulta.h"
#include "FuenteInforme.h"
#include "moduloDatos.h"
#include "uimprimir.h"

namespace {

// The sums of an invoice's lines.
#define SUMAS_LINEAS                                                                                              \
    "(SELECT COALESCE(SUM(L.EUROPRINCIPAL), 0) FROM HONORARIO_CONCEPTOS L WHERE L.CODFACTURA = F.CODFACTURA) "    \
    "AS SUMA_PRINCIPAL, "                                                                                         \
    "(SELECT COALESCE(SUM(L.EUROIVA), 0) FROM HONORARIO_CONCEPTOS L WHERE L.CODFACTURA = F.CODFACTURA) AS SUMA_IVA, " \
    "(SELECT COALESCE(SUM(L.EUROIRPF), 0) FROM HONORARIO_CONCEPTOS L WHERE L.CODFACTURA = F.CODFACTURA) AS SUMA_IRPF "

// The invoice with its community's columns and the QR codes of its register records.
constexpr const char* kFacturas =
    "SELECT F.*, C.NOMBRE, C.NIF, C.DIRSIGLA, C.DIR, C.DIRNUM, C.POB, C.CP, C.PROVINCIA, C.HONORARIOS, "
    "TRIM(COALESCE(C.DIRSIGLA, '') || ' ' || COALESCE(C.DIR, '') || ' ' || COALESCE(C.DIRNUM, '')) AS DIRECCION, "
    "(SELECT FIRST 1 H.CODIGOQR FROM HUELLAS H WHERE H.CODFACTURA = F.CODFACTURA ORDER BY H.ID DESC) AS VERIFACTU_QR, "
    "T.CODIGOQR AS TICKETBAI_QR, " SUMAS_LINEAS
    "FROM HONORARIO_FACTURAS F LEFT JOIN COMUNIDAD C ON C.CODIGO = F.CODCOMUNIDAD "
    "LEFT JOIN TICKETBAI_RESULTADO T ON T.CODFACTURA = F.CODFACTURA ";

// Left open on purpose: the text ends inside the IN subquery after its join. Every caller must
// append a WHERE and the closing parenthesis, as PublicarEmisionFacturas does with
// kCondicionFiltro and ") ORDER BY".
constexpr const char* kConceptos =
    "SELECT L.* FROM HONORARIO_CONCEPTOS L WHERE L.CODFACTURA IN (SELECT F.CODFACTURA FROM HONORARIO_FACTURAS F "
    "JOIN COMUNIDAD C ON C.CODIGO = F.CODCOMUNIDAD ";

// The date and community-name range of the print windows.
QVector<QPair<QString, QVariant>> parametrosFiltro(const FiltroHonorarios& f) {
    // LimitesNombreComunidad turns the two typed names into the inclusive lower and upper name
    // bounds bound as NI and NS.
    const auto [inferior, superior] = LimitesNombreComunidad(f.comunidadDesde, f.comunidadHasta);
    // An invalid date, from an empty field or a window without dates, becomes 1 January 1900 below
    // and today plus 18250 days above. The BETWEEN therefore always gets two real dates.
    return {{"D", f.desde.isValid() ? f.desde : QDate(1900, 1, 1)},
            {"H", f.hasta.isValid() ? f.hasta : QDate::currentDate().addDays(18250)},
            {"NI", inferior},
            {"NS", superior}};
}
// Refers to C.NOMBRE, so every query it is appended to must alias COMUNIDAD as C. Under kFacturas'
// LEFT JOIN, an invoice with no community row still drops out, because NULL fails both name
// comparisons.
constexpr const char* kCondicionFiltro =
    "WHERE F.FECHAFACTURA BETWEEN :D AND :H AND C.NOMBRE >= :NI AND C.NOMBRE <= :NS ";

}  // namespace

std::shared_ptr<TablaInforme> TablaHonorarios(const QString& sql, const QVector<QPair<QString, QVariant>>& parametros,
                                              Tdm& m) {
    Consulta q(m.datos, m.transacion, sql);
    for (const auto& [n, v] : parametros) q.bind(n, v);
    FuenteConsulta f(q);
    // The rows are copied out before the query is closed, so the returned table does not depend on
    // the cursor.
    auto t = TablaInforme::copiar(f);
    q.close();
    return t;
}

void PublicarFacturaHonorario(TfrmImprimir& imp, int codfactura, Tdm& m) {
    // The single parameter C serves all three queries of the one invoice.
    const QVector<QPair<QString, QVariant>> p{{"C", codfactura}};
    imp.Publicar("fsFacturas", TablaHonorarios(QString(kFacturas) + "WHERE F.CODFACTURA = :C", p, m));
    imp.Publicar("fsConceptos",
                 TablaHonorarios("SELECT * FROM HONORARIO_CONCEPTOS WHERE CODFACTURA = :C ORDER BY CODCONCEPTO", p, m));
    // Reaches the community through the invoice, so only the invoice key is needed.
    imp.Publicar("COMUNIDAD",
                 TablaHonorarios("SELECT C.CODIGO, C.NOMBRE, C.NIF, C.DIRSIGLA, C.DIR, C.DIRNUM, C.POB, C.CP, C.PROVINCIA "
                                 "FROM COMUNIDAD C JOIN HONORARIO_FACTURAS F ON F.CODCOMUNIDAD = C.CODIGO "
                                 "WHERE F.CODFACTURA = :C",
                                 p, m));
}

int PublicarEmisionFacturas(TfrmImprimir& imp, const FiltroHonorarios& f, Tdm& m) {
    const auto p = parametrosFiltro(f);
    // Only the invoice rows are counted for the return value; lines add nothing to it.
    auto facturas = TablaHonorarios(QString(kFacturas) + kCondicionFiltro + "ORDER BY F.CODFACTURA, F.NUMEROFACTURA", p, m);
    imp.Publicar("fsFacturas", facturas);
    // The subquery repeats the join and the filter, so only lines of the listed invoices come
    // back; the ")" closes kConceptos' IN.
    imp.Publicar("fsConceptos",
                 TablaHonorarios(QString(kConceptos) + kCondicionFiltro + ") ORDER BY L.CODFACTURA, L.CODCONCEPTO", p, m));
    return facturas->numFilas();
}

int PublicarListadoFacturas(TfrmImprimir& imp, const FiltroListadoHonorarios& f, QString* plantilla, Tdm& m) {
    auto p = parametrosFiltro(f);
    QString sql = QString(
        "SELECT F.*, C.NOMBRE, C.NIF, C.DIRSIGLA, C.DIR, C.DIRNUM, C.POB, C.CP, C.PROVINCIA, " SUMAS_LINEAS
        "FROM HONORARIO_FACTURAS F JOIN COMUNIDAD C ON C.CODIGO = F.CODCOMUNIDAD ") + kCondicionFiltro;
    // The condition is added only when exactly one tick is set. With both or neither set, no
    // condition is added and every invoice is listed. For example, cobradas true and pendientes
    // false binds COB = "S".
    if (f.cobradas != f.pendientes) {
        sql += "AND F.COBRADA = :COB ";
        p.push_back({"COB", f.cobradas ? "S" : "N"});
    }
    // Grouping puts the community name first, matching the by-community template chosen below.
    sql += f.agrupar ? "ORDER BY C.NOMBRE, F.FECHAFACTURA, F.NUMEROFACTURA" : "ORDER BY F.FECHAFACTURA, F.NUMEROFACTURA";
    // The template name is written only when a target string is passed; a null pointer skips it.
    if (plantilla)
        *plantilla = QString::fromUtf8(f.agrupar ? PlantillasHonorarios::kPorComunidad : PlantillasHonorarios::kPorFecha);
    auto t = TablaHonorarios(sql, p, m);
    imp.Publicar("fsHonorarios", t);
    return t->numFilas();
}

std::shared_ptr<TablaInforme> ComunidadesHonorarios(const QString& desde, const QString& hasta, Tdm& m) {
    const auto [inferior, superior] = LimitesNombreComunidad(desde, hasta);
    // Only communities with ACTIVA = 'S' inside the name bounds are returned.
    return TablaHonorarios(
        "SELECT CODIGO, NOMBRE, TRIM(COALESCE(DIRSIGLA, '') || ' ' || COALESCE(DIR, '')) AS DIRECCION, "
        "DIRNUM AS NUMERO, POB AS POBLACION, PROVINCIA, HONORARIOS FROM COMUNIDAD "
        "WHERE ACTIVA = 'S' AND NOMBRE >= :NI AND NOMBRE <= :NS ORDER BY NOMBRE",
        {{"NI", inferior}, {"NS", superior}}, m);
}

std::shared_ptr<TablaInforme> RemesasHonorarios(Tdm& m) {
    // The inner join to COMUN_CUENTASCLIENTE leaves invoices out of NUMFACTURAS when their
    // community's CODCUENTACOBRO matches no account row.
    return TablaHonorarios(
        "SELECT R.*, (SELECT COUNT(*) FROM HONORARIO_FACTURAS F JOIN COMUNIDAD C ON C.CODIGO = F.CODCOMUNIDAD "
        "JOIN COMUN_CUENTASCLIENTE K ON K.CODIGO = C.CODCUENTACOBRO "
        "WHERE F.REMESA = R.REMESA AND F.EUROIMPORTE > 0) AS NUMFACTURAS "
        "FROM HONORARIO_REMESA R ORDER BY R.REMESA DESC",
        {}, m);
}
