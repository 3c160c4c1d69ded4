/*
 * Builds the SQL text and named parameters of the receipt and community listings, and runs the
 * print flows that publish their rows to a TfrmImprimir under the names the templates read. Shared
 * helpers supply the whole-cent comparisons, the pending and status tests, and the community,
 * owner and issue-date bounds, so every listing applies the same rules. Some listings read work
 * tables that a stored procedure fills: RellenarRecibosPropiedad must run before
 * ConsultaRecibosPropiedad, and RellenarPagos before ConsultaSaldos, for the same community.
 * ConsultaDeudasCertificado runs its procedure itself. AbrirListado binds a condition and opens
 * it, and leer copies its rows into a table and closes the query.
 */
#include "ReglasListados.h"
#include "Consulta.h"
#include "DatosEmpresa.h"
#include "ErrorBD.h"
#include "Procedimiento.h"
#include "defines.h"
#include "entradas_documentos.h"
#include "moduloDatos.h"
#include "uimprimir.h"
#include "umensajes.h"
#include "utiles.h"

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }

// Whole cents of a column, truncated.
QString cent(const QString& col) { return QString("TRUNC(COALESCE(%1, 0) * 100)").arg(col); }

// A receipt of the table aliased `a` still owed: issued above paid in whole cents, not cancelled.
QString pendiente(const QString& a) {
    // Example for alias "V": issued 10.00 and paid 9.999 give 1000 > 999, so the receipt is
    // pending unless V.FECHABAJA is set.
    return QString("%1 > %2 AND %3.FECHABAJA IS NULL").arg(cent(a + ".EUROIMPORTE"), cent(a + ".AEUROIMPORTE"), a);
}

void pon(CondicionRecibos& c, const QString& nombre, const QVariant& v) { c.parametros.push_back({nombre, v}); }

// Joins the shared routine's condition to c with " AND " and copies its parameters into c under
// the names it returned.
void rangoNombres(CondicionRecibos& c, const QString& columna, const QString& desde, const QString& hasta, int ancho,
                  const QString& prefijo) {
    const RangoNombres r = CondicionRangoNombres(columna, desde, hasta, ancho, prefijo);
    c.sql += " AND " + r.condicion;
    for (const auto& [n, v] : r.parametros) pon(c, n, v);
}

// The status conditions over a receipt table aliased `a`.
QString estados(const EstadosRecibo& e, const QString& a) {
    QString s;
    if (e.cobrados && !e.pendientes) s += QString(" AND COALESCE(%1.AEUROIMPORTE, 0) > 0").arg(a);
    if (e.pendientes && !e.cobrados)
        s += " AND " + pendiente(a);
    const QString banco = QString("(COALESCE(TRIM(%1.BANCO), '') <> '' OR COALESCE(TRIM(%1.CUENTA_AMERICA), '') <> '')").arg(a);
    if (e.domiciliados && !e.sinDomiciliar) s += " AND " + banco;
    if (e.sinDomiciliar && !e.domiciliados) s += " AND NOT " + banco;
    if (e.judiciales) s += QString(" AND %1.RECLAMADO_JUDICIAL = 'S'").arg(a);
    return s;
}

// Community, owner and issue-date bounds over a receipt table aliased `a`; the parameters are
// shared by both halves of a union (one name, bound at every occurrence).
QString limites(CondicionRecibos& c, const QString& a, const QString& dc, const QString& hc, const QString& dp,
                const QString& hp, const QDate& d, const QDate& h, bool primera) {
    // Built into a separate condition so that only its sql is returned. The caller splices that
    // text into both halves of its union, and the parameters are copied into c once, when primera
    // is set.
    CondicionRecibos r;
    AnadirRangoComunidad(r, a + ".DESCOMUNIDAD", dc, hc, "COMU");
    AnadirRangoPropietario(r, a + ".APEYNOM", dp, hp, "PROP");
    // The issue date is always bounded, with the defaults of FechaDesdeListado and
    // FechaHastaListado.
    r.sql += QString(" AND %1.FECHAEMISION BETWEEN :FDESDE AND :FHASTA").arg(a);
    if (primera) {
        c.parametros += r.parametros;
        pon(c, "FDESDE", FechaDesdeListado(d));
        pon(c, "FHASTA", FechaHastaListado(h));
    }
    return r.sql;
}

std::shared_ptr<TablaInforme> leer(const CondicionRecibos& c) {
    // The rows are copied into a table so the query can be closed before the table is published.
    auto q = AbrirListado(c);
    FuenteConsulta f(*q);
    auto t = TablaInforme::copiar(f);
    q->close();
    return t;
}

void mensajeSinRegistros() { MostrarMensaje(T(Listados::kSinRegistros), tmConfirmacion, bmOk); }
}  // namespace

bool FechaDada(const QDate& d) { return d.isValid() && !EsFechaVacia(d); }
// Missing dates become 1900-01-01 and today plus 18250 days, so BETWEEN always has two bound
// values.
QDate FechaDesdeListado(const QDate& d) { return FechaDada(d) ? d : QDate(1900, 1, 1); }
QDate FechaHastaListado(const QDate& d) { return FechaDada(d) ? d : QDate::currentDate().addDays(18250); }
bool FechasInvertidas(const QDate& desde, const QDate& hasta) {
    // Only two given dates can be reversed; a missing one never is.
    return FechaDada(desde) && FechaDada(hasta) && hasta < desde;
}

void AnadirRangoComunidad(CondicionRecibos& c, const QString& columna, const QString& desde, const QString& hasta,
                          const QString& prefijo) {
    rangoNombres(c, columna, desde, hasta, 40, prefijo);
}

void AnadirRangoPropietario(CondicionRecibos& c, const QString& columna, const QString& desde,
                            const QString& hasta, const QString& prefijo) {
    // No equal-bounds rule for owners: the upper end alone through the shared routine, then
    // the lower end of its own.
    rangoNombres(c, columna, QString(), hasta, 50, prefijo);
    // The lower end is added as its own clause with the _DESDE2 suffix, padded with blanks to 50.
    // For example, prefix PROP binds PROP_DESDE2.
    if (!desde.trimmed().isEmpty()) {
        c.sql += QString(" AND %1 >= :%2_DESDE2").arg(columna, prefijo);
        pon(c, prefijo + "_DESDE2", LimiteInferior(desde.trimmed(), 50));
    }
}

void AnadirRango(CondicionRecibos& c, const QString& columna, const QString& desde, const QString& hasta, int ancho,
                 const QString& prefijo) {
    rangoNombres(c, columna, desde, hasta, ancho, prefijo);
}

// Binds the condition's parameters and opens it. The caller owns the open query and reads it with
// next().
std::unique_ptr<Consulta> AbrirListado(const CondicionRecibos& c) {
    auto q = dm->NuevaConsulta(c.sql);
    c.aplicar(*q);
    q->open();
    return q;
}

bool MostrarListado(TfrmImprimir& imp, const QString& plantilla, QWidget* parent) {
    return imp.Mostrar(plantilla, parent);
}

// ---- "Informe de Recibos" ----------------------------------------------------------------

CondicionRecibos ConsultaListadoRecibos(const FiltroListadoRecibos& f) {
    CondicionRecibos c;
    // The same column list serves both halves of the union, which needs matching columns.
    const QString cols = "V.DESCOMUNIDAD, V.APEYNOM, V.REFRECIBO, V.FECHAEMISION, V.EUROIMPORTE, V.AEUROIMPORTE, "
                         "V.DEPARTAMENTO, V.CODCOMUNIDAD, V.CODRECAUDACION, R.TEXTOREMESA";
    // Called before c.sql is assigned: it only adds parameters to c, and the assignment below
    // replaces the text without touching them.
    const QString l1 = limites(c, "V", f.desdeComunidad, f.hastaComunidad, f.desdePropietario, f.hastaPropietario,
                               f.desde, f.hasta, true);
    // The first half takes current receipts of active communities; the second takes receipts of
    // closed settlements, only when paid in full to the cent. UNION removes rows equal in every
    // column. ORDER BY uses column positions: community, owner, then issue date (4) or reference
    // (3).
    c.sql = "SELECT DISTINCT " + cols +
            " FROM VOLUNTA V JOIN COMUNIDAD C ON C.CODIGO = V.CODCOMUNIDAD AND C.ACTIVA = 'S'"
            " LEFT JOIN REMESAS R ON R.CODREMESAS = V.CODREMESAS WHERE 1 = 1" +
            l1 + estados(f.estados, "V") +
            " UNION SELECT " + cols +
            " FROM LIQUIDACIONES_VOLUNTA V JOIN COMUNIDAD C ON C.CODIGO = V.CODCOMUNIDAD AND C.ACTIVA = 'S'"
            " LEFT JOIN REMESAS R ON R.CODREMESAS = V.CODREMESAS"
            " JOIN LIQUIDACIONES L ON L.CODIGO = V.CODIGOLIQUIDACION AND L.CERRADA = 'S' WHERE " +
            cent("V.EUROIMPORTE") + " = " + cent("V.AEUROIMPORTE") + l1 + estados(f.estados, "V") +
            (f.porFecha ? " ORDER BY 1, 2, 4" : " ORDER BY 1, 2, 3");
    return c;
}

QString PlantillaListadoRecibos(const FiltroListadoRecibos& f) {
    // The judicial flag takes precedence, and conRemesa picks the variant that shows the
    // remittance text.
    if (f.estados.judiciales) return f.conRemesa ? "Recibos2_judi" : "Recibos_judi";
    return f.conRemesa ? "Recibos2" : "Recibos";
}

// ---- "Recibos por propiedad" -------------------------------------------------------------

int RellenarRecibosPropiedad(const FiltroRecibosPropiedad& f) {
    // The delete and the refill run under one savepoint, which is confirmed only after every
    // property has been processed.
    GuardaSavepoint sp(dm->transacion);
    auto borrar = dm->NuevaConsulta("DELETE FROM RECIBOS_PROPIEDAD WHERE CODCOMUNIDAD = :C");
    borrar->bind("C", f.comunidad);
    // The community's previous rows are removed first, so properties outside the new range leave
    // nothing behind.
    borrar->execute();
    CondicionRecibos c;
    c.sql = "SELECT I.CODIGO FROM INMUEBLES I WHERE I.CODCOMUNIDAD = :C";
    pon(c, "C", f.comunidad);
    AnadirRango(c, "I.DEPARTAMENTO", f.desdePropiedad, f.hastaPropiedad, 20, "PROPIEDAD");
    c.sql += " ORDER BY I.CODIGO";
    QList<int> fincas;
    {
        // The codes are collected and the query is released at the end of this block, before any
        // procedure runs.
        auto q = AbrirListado(c);
        while (q->next()) fincas << q->campo(0).asInt();
    }
    // These defaults differ from the listings': 1899-12-30 and today plus 3000 days.
    const QDate desde = FechaDada(f.desde) ? f.desde : QDate(1899, 12, 30);
    const QDate hasta = FechaDada(f.hasta) ? f.hasta : QDate::currentDate().addDays(3000);
    for (int finca : fincas) {
        // One procedure call per property, each with the same community and dates.
        auto p = dm->NuevoProcedimiento("SP_RECIBOS_PROPIEDAD");
        p->bind("CODCOMUNIDAD", f.comunidad);
        p->bind("CODINMUEBLE", finca);
        p->bind("FECHA_DESDE", desde);
        p->bind("FECHA_HASTA", hasta);
        p->ejecutar();
    }
    sp.confirmar();
    dm->CommitRetaining();
    // Returns the number of properties processed, which is 0 when the range matches none.
    return int(fincas.size());
}

CondicionRecibos ConsultaRecibosPropiedad(const FiltroRecibosPropiedad& f) {
    CondicionRecibos c;
    // Reads the work table filled by RellenarRecibosPropiedad. The owner comes through a left
    // join, so rows without a matching client still appear.
    c.sql = "SELECT P.CODINMUEBLE, P.REFRECIBO, P.FECHAEMISION, P.DEPARTAMENTO, P.IMPORTE_RECIBO, P.IMPORTE_PAGADO, "
            "P.DEUDA, R.TEXTOREMESA, C.NOMBRE AS NOMBRE_COMUNIDAD, T.APEYNOM "
            "FROM RECIBOS_PROPIEDAD P LEFT JOIN REMESAS R ON R.CODREMESAS = P.CODREMESAS "
            "JOIN COMUNIDAD C ON C.CODIGO = P.CODCOMUNIDAD "
            "LEFT JOIN CLIENTES T ON T.CODCOMUNIDAD = P.CODCOMUNIDAD AND T.CODIGO = P.CODCLIENTE "
            "WHERE P.CODCOMUNIDAD = :C";
    pon(c, "C", f.comunidad);
    AnadirRango(c, "P.DEPARTAMENTO", f.desdePropiedad, f.hastaPropiedad, 20, "PROPIEDAD");
    const EstadosRecibo& e = f.estados;
    // The status tests use the work table's own columns: pending compares IMPORTE_RECIBO and
    // IMPORTE_PAGADO in whole cents, and domiciled reads P.DOMICILIADO as 'S' or 'N'.
    if (e.cobrados && !e.pendientes) c.sql += " AND COALESCE(P.IMPORTE_PAGADO, 0) > 0";
    if (e.pendientes && !e.cobrados) c.sql += " AND " + cent("P.IMPORTE_RECIBO") + " > " + cent("P.IMPORTE_PAGADO");
    if (e.domiciliados && !e.sinDomiciliar) c.sql += " AND P.DOMICILIADO = 'S'";
    if (e.sinDomiciliar && !e.domiciliados) c.sql += " AND P.DOMICILIADO = 'N'";
    if (e.judiciales) c.sql += " AND P.RECLAMADO_JUDICIAL = 'S'";
    // The issue-date range is always bound, using the listing defaults for missing ends.
    c.sql += " AND P.FECHAEMISION BETWEEN :FDESDE AND :FHASTA ORDER BY T.APEYNOM, P.DEPARTAMENTO, P.FECHAEMISION";
    pon(c, "FDESDE", FechaDesdeListado(f.desde));
    pon(c, "FHASTA", FechaHastaListado(f.hasta));
    return c;
}

QString PlantillaRecibosPropiedad(bool conRemesa) { return conRemesa ? "recibos_propiedad2" : "recibos_propiedad"; }

// ---- "Recibos cobrados entre fechas" -----------------------------------------------------

CondicionRecibos ConsultaRecibosCobrados(const FiltroRecibosCobrados& f) {
    CondicionRecibos c;
    // Two date ranges apply: the issue date through limites, and the payment date. The CAST drops
    // the time of FECHACOBRO, so a payment made at any hour of the last day counts.
    const QString l = limites(c, "V", f.desdeComunidad, f.hastaComunidad, f.desdePropietario, f.hastaPropietario,
                              f.desde, f.hasta, true) +
                      " AND CAST(M.FECHACOBRO AS DATE) BETWEEN :PDESDE AND :PHASTA";
    // Missing payment dates take the same defaults as issue dates.
    pon(c, "PDESDE", FechaDesdeListado(f.desdePago));
    pon(c, "PHASTA", FechaHastaListado(f.hastaPago));
    const QString cols = "R.TEXTOREMESA, V.DESCOMUNIDAD, TRIM(TRAILING FROM V.APEYNOM) AS APEYNOM, V.FECHAEMISION, "
                         "V.REFRECIBO, V.DEPARTAMENTO, M.FECHACOBRO, V.EUROIMPORTE AS IMPORTERECIBO, "
                         "M.EUROIMPORTE AS IMPORTEPAGADO, M.CODCOBROBASE";
    // Joining COBRO_BASE gives one row per payment. The closed-settlement half again takes only
    // receipts paid in full, and the order is community, owner, issue date, then payment date.
    c.sql = "SELECT " + cols +
            " FROM VOLUNTA V LEFT JOIN REMESAS R ON R.CODREMESAS = V.CODREMESAS"
            " JOIN COBRO_BASE M ON M.CODRECAUDACION = V.CODRECAUDACION WHERE 1 = 1" + l +
            " UNION SELECT " + cols +
            " FROM LIQUIDACIONES_VOLUNTA V LEFT JOIN REMESAS R ON R.CODREMESAS = V.CODREMESAS"
            " JOIN LIQUIDACIONES L ON L.CODIGO = V.CODIGOLIQUIDACION AND L.CERRADA = 'S'"
            " JOIN COBRO_BASE M ON M.CODRECAUDACION = V.CODRECAUDACION WHERE " +
            cent("V.EUROIMPORTE") + " = " + cent("V.AEUROIMPORTE") + l + " ORDER BY 2, 3, 4, 7";
    return c;
}

QString PlantillaRecibosCobrados(bool conRemesa) { return conRemesa ? "RecibosCobrado2" : "RecibosCobrado"; }

// ---- Pending receipts --------------------------------------------------------------------

namespace {
CondicionRecibos pendientes(const QString& condicion) {
    // The caller's text is appended after the pending test as it stands, so it must begin with "
    // AND " and may end with an ORDER BY.
    CondicionRecibos c;
    // Only what the two pending listings print: sorting whole receipt rows made a long
    // listing wait seconds before its first page.
    c.sql = "SELECT V.CODRECAUDACION, V.CODCOMUNIDAD, V.DESCOMUNIDAD, V.APEYNOM, V.DEPARTAMENTO, V.REFRECIBO, "
            "V.FECHAEMISION, V.EUROIMPORTE, V.AEUROIMPORTE, R.TEXTOREMESA "
            "FROM VOLUNTA V LEFT JOIN REMESAS R ON R.CODREMESAS = V.CODREMESAS WHERE " + pendiente("V") + condicion;
    return c;
}
}  // namespace

// The pending test again, written as the expression of the receipts' index of pending ones
// (IX_VOLUNTA_PENDIENTE) so that the engine reaches them through it: without it the office's
// listing read every receipt ever issued, and a community's every receipt of its years.
QString CondicionIndicePendiente(const QString& alias) {
    // Example for "V": "IIF(<pending test>, 1, 0) = 1", which is true exactly when the pending
    // test is.
    return "IIF(" + pendiente(alias) + ", 1, 0) = 1";
}

CondicionRecibos ConsultaPendientesRangos(const QString& desdeComunidad, const QString& hastaComunidad,
                                          const QString& propietario) {
    // Both the plain pending test from pendientes and its index form are applied.
    CondicionRecibos c = pendientes(" AND " + CondicionIndicePendiente("V"));
    AnadirRangoComunidad(c, "V.DESCOMUNIDAD", desdeComunidad, hastaComunidad, "COMU");
    // One owner text is passed as both ends. Since the owner routine passes no lower end to the
    // shared routine, the equal bounds do not narrow the upper end, and names beginning with the
    // text match. An empty text adds no lower clause.
    AnadirRangoPropietario(c, "V.APEYNOM", propietario, propietario, "PROP");
    c.sql += " ORDER BY V.DESCOMUNIDAD, V.APEYNOM, V.FECHAEMISION";
    return c;
}

// The owner's receipts through the owner's index alone ("+ 0" on the community, which the owner
// already implies): not also through every receipt of the community's years.
CondicionRecibos ConsultaPendientesPropietario(int comunidad, int propietario) {
    // The ORDER BY rides in the condition text because pendientes appends that text last; the
    // parameters are bound by name afterwards.
    CondicionRecibos c = pendientes(" AND V.CODCOMUNIDAD + 0 = :C AND V.CODCLIENTE = :P"
                                    " ORDER BY V.DESCOMUNIDAD, V.APEYNOM, V.FECHAEMISION");
    pon(c, "C", comunidad);
    pon(c, "P", propietario);
    return c;
}

CondicionRecibos ConsultaPendientesComunidad(int comunidad) {
    CondicionRecibos c =
        pendientes(" AND " + CondicionIndicePendiente("V") + " AND V.CODCOMUNIDAD = :C ORDER BY V.APEYNOM, V.FECHAEMISION");
    pon(c, "C", comunidad);
    return c;
}

QString PlantillaPendientes(bool conRemesa) { return conRemesa ? "RecibosPendientes2" : "RecibosPendientes"; }

bool ImprimirPendientes(const CondicionRecibos& c, bool conRemesa, QWidget* parent, bool preguntar) {
    // The rows are read while the listing is laid out (these listings run to thousands of pages).
    auto datos = std::make_shared<LecturaFondo>(AbrirListado(c));
    // The reader is checked for a first row before anything is shown; with none, a message is
    // given and false is returned.
    if (!datos->hayFilas()) {
        mensajeSinRegistros();
        return false;
    }
    // When asked, the user's answer replaces the conRemesa passed in.
    if (preguntar) conRemesa = MostrarMensaje(T(Listados::kPreguntaRemesa), tmConfirmacion, bmSi | bmNo) == mrSi;
    TfrmImprimir imp;
    // The templates read the rows as fsDatosPend and the company data as fsEmpresaPend.
    imp.Publicar("fsDatosPend", datos);
    imp.Publicar("fsEmpresaPend", std::make_shared<FuenteEmpresa>());
    return imp.Mostrar(PlantillaPendientes(conRemesa), parent);
}

void ImprimirPendientesPropietario(int comunidad, int propietario) {
    // Used from an owner's window: no parent is given, and it always asks whether to print
    // remittances.
    ImprimirPendientes(ConsultaPendientesPropietario(comunidad, propietario), false, nullptr, true);
}

void ImprimirPendientesComunidad(int comunidad, bool conRemesa) {
    ImprimirPendientes(ConsultaPendientesComunidad(comunidad), conRemesa);
}

// ---- Debts by property -------------------------------------------------------------------

// The join goes from the receipts to their lines and items ("+ 0" on the keys): without index
// statistics it would otherwise start at every item (or line) of the database.
CondicionRecibos ConsultaDeudasPropiedad(int comunidad) {
    CondicionRecibos c;
    // For each property of the community, sums every item's issued minus paid over receipts still
    // pending and not cancelled. HAVING keeps only a positive whole-cent debt; a sum of 0.009
    // truncates to 0, so that property is left out.
    c.sql = "SELECT I.CODIGO, I.CODIGOFINCA, I.DEPARTAMENTO, T.APEYNOM, "
            "CAST(SUM(COALESCE(G.EUROIMPORTE, 0) - COALESCE(G.AEUROIMPORTE, 0)) AS NUMERIC(18,4)) AS DEUDA "
            "FROM VOLUNTA V JOIN ATRIVAR_R A ON A.CODRECAUDACION = V.CODRECAUDACION + 0 "
            "JOIN ATRIVAR_GASTOS G ON G.CODTRIVAR_R = A.CODTRIVAR_R + 0 "
            "JOIN INMUEBLES I ON I.CODIGO = A.CODINMUEBLE "
            "LEFT JOIN CLIENTES T ON T.CODIGO = I.CODCLIENTE "
            "WHERE V.CODCOMUNIDAD = :C AND V.FECHABAJA IS NULL AND " +
            cent("V.EUROIMPORTE") + " > " + cent("V.AEUROIMPORTE") +
            " GROUP BY I.CODIGO, I.CODIGOFINCA, I.DEPARTAMENTO, T.APEYNOM"
            " HAVING TRUNC(SUM(COALESCE(G.EUROIMPORTE, 0) - COALESCE(G.AEUROIMPORTE, 0)) * 100) > 0"
            " ORDER BY I.CODIGOFINCA, I.CODIGO";
    pon(c, "C", comunidad);
    return c;
}

void AbrirLiquidacionesComunidad(int comunidad, const QString& nombre) {
    // Sets the current community's code and name in shared globals before anything is shown.
    CodigoComunidadActual = QString::number(comunidad);
    NombreComunidadActual = nombre;
    const bool conNombre = MostrarMensaje(T(Listados::kPreguntaNombre), tmConfirmacion, bmSi | bmNo) == mrSi;
    TfrmImprimir imp;
    // The settlement reports' templates read the same rows as fsDeudores.
    auto deudas = leer(ConsultaDeudasPropiedad(comunidad));
    imp.Publicar("fsDeudas", deudas);
    imp.Publicar("fsDeudores", deudas);
    CondicionRecibos com;
    com.sql = "SELECT * FROM COMUNIDAD WHERE CODIGO = :C";
    pon(com, "C", comunidad);
    // fsComunidad holds the community's own row, read with the same code.
    imp.Publicar("fsComunidad", leer(com));
    // Whether the name is printed picks the template.
    imp.Mostrar(conNombre ? "liquidacionRecPend2" : "liquidacionRecPend");
}

int CodigoComunidadActiva(const QString& nombre) {
    auto q = dm->NuevaConsulta("SELECT CODIGO FROM COMUNIDAD WHERE NOMBRE = :N AND ACTIVA = 'S'");
    q->bind("N", nombre.trimmed());
    // Returns 0 when no active community has exactly that trimmed name; when several do, the first
    // row is taken.
    return q->abrirPrimera() ? q->campo(0).asInt() : 0;
}

// ---- Payment certificate -----------------------------------------------------------------

int LineasNoSaldadasPropiedad(int codinmueble) {
    // Counts the property's receipt lines on receipts that are not cancelled and not settled to
    // the cent. Overpaid receipts are included, since the test is <>.
    auto q = dm->NuevaConsulta("SELECT COUNT(*) FROM ATRIVAR_R A JOIN VOLUNTA V ON V.CODRECAUDACION = A.CODRECAUDACION "
                               "WHERE A.CODINMUEBLE = :I AND V.FECHABAJA IS NULL AND " +
                               cent("V.EUROIMPORTE") + " <> " + cent("V.AEUROIMPORTE"));
    q->bind("I", codinmueble);
    return q->abrirPrimera() ? q->campo(0).asInt() : 0;
}

CondicionRecibos ConsultaDeudasCertificado(int comunidad, int codinmueble) {
    // Building this condition has a side effect: the procedure refills RECIBOS_PROPIEDAD for this
    // property over an open date range before the query that reads it is returned.
    auto p = dm->NuevoProcedimiento("SP_RECIBOS_PROPIEDAD");
    p->bind("CODCOMUNIDAD", comunidad);
    p->bind("CODINMUEBLE", codinmueble);
    p->bind("FECHA_DESDE", QDate(1899, 12, 30));
    p->bind("FECHA_HASTA", QDate::currentDate().addDays(3000));
    p->ejecutar();
    CondicionRecibos c;
    // Only rows with a debt above 0.01 are listed, oldest first.
    c.sql = "SELECT P.REFRECIBO, P.FECHAEMISION, P.IMPORTE_RECIBO, P.IMPORTE_PAGADO, P.DEUDA, R.TEXTOREMESA, "
            "I.DEPARTAMENTO, C.NOMBRE FROM RECIBOS_PROPIEDAD P LEFT JOIN REMESAS R ON R.CODREMESAS = P.CODREMESAS "
            "JOIN INMUEBLES I ON I.CODIGO = P.CODINMUEBLE JOIN COMUNIDAD C ON C.CODIGO = P.CODCOMUNIDAD "
            "WHERE P.CODCOMUNIDAD = :C AND P.CODINMUEBLE = :I AND P.DEUDA > 0.01 ORDER BY P.FECHAEMISION";
    pon(c, "C", comunidad);
    pon(c, "I", codinmueble);
    return c;
}

QString ImprimirCertificado(int comunidad, int codinmueble, QWidget* parent) {
    // A property with no unsettled line gets the payment certificate through the external report
    // entry; otherwise it gets a list of its debts after confirmation.
    if (LineasNoSaldadasPropiedad(codinmueble) == 0) {
        // If that entry is not available, the user is told and an empty name is returned.
        if (!Entradas::ejecutarInformeFiltro.disponible()) {
            MostrarMensaje(T(Listados::kCertificadoNoDisponible), tmInformacion, bmOk);
            return {};
        }
        Entradas::ejecutarInformeFiltro("CER_PAGO_D", " AND I.CODIGO = :CODINMUEBLE", false,
                                        {{"CODINMUEBLE", codinmueble}});
        // Returns the name of the report run, or an empty text when nothing was shown.
        return "CER_PAGO_D";
    }
    // Declining the question prints nothing.
    if (MostrarMensaje(T(Listados::kNoAlCorriente), tmConfirmacion, bmSi | bmNo) != mrSi) return {};
    TfrmImprimir imp;
    imp.Publicar("fsRecibosCert", leer(ConsultaDeudasCertificado(comunidad, codinmueble)));
    imp.Publicar("fsEmpresaCert", std::make_shared<FuenteEmpresa>());
    CondicionRecibos com;
    com.sql = "SELECT * FROM COMUNIDAD WHERE CODIGO = :C";
    pon(com, "C", comunidad);
    imp.Publicar("fsComunidad", leer(com));
    return imp.Mostrar("recibos_deuda_propiedad", parent) ? QString("recibos_deuda_propiedad") : QString();
}

// ---- Receipts of closed years ------------------------------------------------------------

const char* SqlCajaHistorico() {
    // Takes the receipts of closed settlements paid to the cent for one community, and the caller
    // binds :CODCOMUNIDAD. The collection account's columns get a 2 suffix so they stay apart from
    // V's own.
    return "SELECT V.*, C.NOMBRE, R.TEXTOREMESA, T.IBAN AS IBAN2, T.BANCO AS BANCO2, T.SUCURSAL AS SUCURSAL2, "
           "T.CUENTA1 AS CUENTA12, T.CUENTA2 AS CUENTA22, T.CUENTA3 AS CUENTA32 "
           "FROM LIQUIDACIONES_VOLUNTA V JOIN LIQUIDACIONES L ON L.CODIGO = V.CODIGOLIQUIDACION "
           "LEFT JOIN REMESAS R ON R.CODREMESAS = V.CODREMESAS "
           "JOIN COMUNIDAD C ON C.CODIGO = V.CODCOMUNIDAD "
           "LEFT JOIN COMUN_CUENTASCLIENTE T ON T.CODIGO = V.CODCUENTACOBRO "
           "WHERE V.CODCOMUNIDAD = :CODCOMUNIDAD "
           "AND TRUNC(COALESCE(V.EUROIMPORTE, 0) * 100) = TRUNC(COALESCE(V.AEUROIMPORTE, 0) * 100) "
           "AND L.CERRADA = 'S'";
}

// ---- Owner balances ----------------------------------------------------------------------

ResultadoSaldos ResolverSaldos(const QString& comunidad, const QString& propietario) {
    ResultadoSaldos r;
    // Each failure returns with only mensaje set, leaving comunidad at 0.
    if (comunidad.trimmed().isEmpty()) {
        r.mensaje = T(Listados::kDebeComunidad);
        return r;
    }
    r.comunidad = CodigoComunidadActiva(comunidad);
    if (r.comunidad == 0) {
        r.mensaje = T(Listados::kLaComunidadNoExiste);
        return r;
    }
    if (!propietario.trimmed().isEmpty()) {
        // The owner is matched by exact trimmed name within the community.
        auto q = dm->NuevaConsulta("SELECT CODIGO FROM CLIENTES WHERE CODCOMUNIDAD = :C AND APEYNOM = :A");
        q->bind("C", r.comunidad).bind("A", propietario.trimmed());
        // A name that matches no owner of the community leaves the key at 0: every owner.
        if (q->abrirPrimera()) r.propietario = q->campo(0).asInt();
    }
    return r;
}

void RellenarPagos(int comunidad, int propietario, const QDate& desde) {
    auto p = dm->NuevoProcedimiento("SP_PAGOS");
    p->bind("CODCOMUNIDAD", comunidad);
    p->bind("CODPROPIETARIO", propietario);
    // A missing start date becomes a fixed start, and the end is always today plus 1095 days. The
    // procedure fills PAGOS, which ConsultaSaldos reads.
    p->bind("FECHAINICIO", FechaDada(desde) ? desde : QDate(2004, 1, 14));
    p->bind("FECHAFIN", QDate::currentDate().addDays(1095));
    p->ejecutar();
}

CondicionRecibos ConsultaSaldos(int comunidad, int propietario, const QDate& hasta) {
    CondicionRecibos c;
    // NOMBRECODIGO joins the trimmed name and the code: "GARCIA ANA" with code 12 gives "GARCIA
    // ANA12", which keeps owners with the same name apart.
    c.sql = "SELECT P.*, C.APEYNOM, A.NOMBRE, TRIM(C.APEYNOM) || CAST(P.CODCLIENTE AS VARCHAR(12)) AS NOMBRECODIGO "
            "FROM PAGOS P JOIN CLIENTES C ON C.CODIGO = P.CODCLIENTE JOIN COMUNIDAD A ON A.CODIGO = P.CODCOMUNIDAD "
            "WHERE P.CODCOMUNIDAD = :C";
    pon(c, "C", comunidad);
    // A key of 0, as ResolverSaldos leaves for an empty or unknown owner, lists every owner.
    if (propietario > 0) {
        c.sql += " AND P.CODCLIENTE = :P";
        pon(c, "P", propietario);
    }
    // Takes entries up to the given date, or up to the listing's default end when none is given.
    c.sql += " AND P.FECHA <= :H ORDER BY C.APEYNOM, P.CODCLIENTE, P.ORDEN";
    pon(c, "H", FechaHastaListado(hasta));
    return c;
}

// ---- Community listings ------------------------------------------------------------------

CondicionRecibos ConsultaComunidades(const QString& desde, const QString& hasta, OrdenComunidades orden) {
    CondicionRecibos c;
    c.sql = "SELECT M.*, P.APEYNOM, P.NIF AS PRESI_NIF, P.TEL AS TELEFONO FROM COMUNIDAD M "
            "LEFT JOIN CLIENTES P ON P.CODIGO = M.PRESIDENCIA WHERE M.ACTIVA = 'S'";
    AnadirRangoComunidad(c, "M.NOMBRE", desde, hasta, "COMU");
    // Any value other than Codigo or FechaInicio orders by name.
    c.sql += orden == OrdenComunidades::Codigo        ? " ORDER BY M.CODIGO"
             : orden == OrdenComunidades::FechaInicio ? " ORDER BY M.FALTA, M.NOMBRE"
                                                      : " ORDER BY M.NOMBRE";
    return c;
}

CondicionRecibos ConsultaComunidadesCuentas(const QString& desde, const QString& hasta, bool soloConSaldo,
                                            bool porCodigo) {
    CondicionRecibos c;
    // Gives one row per collection account, with the community's columns repeated on each.
    c.sql = "SELECT M.*, B.IBAN AS CUENTA_IBAN, B.BANCO AS CUENTA_BANCO, B.SUCURSAL AS CUENTA_SUCURSAL, "
            "B.CUENTA1 AS CUENTA_CUENTA1, B.CUENTA2 AS CUENTA_CUENTA2, B.CUENTA3 AS CUENTA_CUENTA3, "
            "B.CUENTA_AMERICA AS CUENTA_AMERICA, B.SALDO FROM COMUN_CUENTASCLIENTE B "
            "JOIN COMUNIDAD M ON M.CODIGO = B.CODCOMUNIDAD WHERE M.ACTIVA = 'S'";
    AnadirRangoComunidad(c, "M.NOMBRE", desde, hasta, "COMU");
    // Keeps accounts whose balance lies outside -0.01 to 0.01, with a null balance counting as 0.
    if (soloConSaldo) c.sql += " AND (COALESCE(B.SALDO, 0) > 0.01 OR COALESCE(B.SALDO, 0) < -0.01)";
    c.sql += porCodigo ? " ORDER BY M.CODIGO, B.CODIGO" : " ORDER BY M.NOMBRE, B.CODIGO";
    return c;
}

QString CuentaSinSeparador(const QStringList& partes) {
    QString r;
    // Example: {" 0049", "1234 "} gives "00491234"; no part contributes blanks from its ends.
    for (const QString& p : partes) r += p.trimmed();
    return r;
}

// ---- Mail selection ----------------------------------------------------------------------

QStringList RecibosParaMail(const FiltroMail& f) {
    CondicionRecibos c;
    // Takes only receipts whose client's MAIL contains an "@".
    c.sql = "SELECT DISTINCT V.CODRECAUDACION FROM VOLUNTA V JOIN CLIENTES C ON C.CODIGO = V.CODCLIENTE "
            "WHERE C.MAIL LIKE '%@%'";
    AnadirRangoComunidad(c, "V.DESCOMUNIDAD", f.desdeComunidad, f.hastaComunidad, "COMU");
    AnadirRangoPropietario(c, "V.APEYNOM", f.desdePropietario, f.hastaPropietario, "PROP");
    // Uses the same range rules as the listings, with missing dates taking the defaults.
    c.sql += " AND V.FECHAEMISION BETWEEN :FDESDE AND :FHASTA";
    pon(c, "FDESDE", FechaDesdeListado(f.desde));
    pon(c, "FHASTA", FechaHastaListado(f.hasta));
    QStringList r;
    auto q = AbrirListado(c);
    while (q->next()) r << QString::number(q->campo(0).asInt());
    return r;
}
