/*
 * Builds the SQL for the expenses window's filter and for the two invoice listings, then prints
 * those listings. CondicionesComunes gives the community-name range and the date range that both
 * parts of a listing share. ConsultaGastosIngresos and ConsultaFacturasProveedor add their own
 * conditions to a live part (GASTOSINGRESOS). Depending on the flags they also add a closed-copy
 * part (LIQUIDACIONES_GAS_ING), join the parts with UNION ALL inside an outer SELECT and order the
 * result. The public Imprimir functions pair each statement with its template and pass both to the
 * local Imprimir, which checks the dates, copies the rows and opens the preview.
 */
#include "ReglasListadosGastos.h"
#include "ComunVentanas.h"
#include "FormatoRegion.h"
#include "FuenteInforme.h"
#include "moduloDatos.h"
#include "uimprimir.h"
#include "umensajes.h"
#include "utiles.h"

namespace {
// Turns the UTF-8 message constants into QString for MostrarMensaje.
QString T(const char* s) { return QString::fromUtf8(s); }

// Whole cents of the amount against those of the paid part, truncated toward zero.
constexpr const char* kPagada = "TRUNC(COALESCE(G.EUROIMPORTE, 0) * 100) = TRUNC(COALESCE(G.AEUROIMPORTE, 0) * 100)";
// The exact negation of kPagada, so every row is either paid or pending. For example, 12.345 and
// 12.34 both truncate to 1234 cents, so that row counts as paid.
constexpr const char* kPendiente = "TRUNC(COALESCE(G.EUROIMPORTE, 0) * 100) <> TRUNC(COALESCE(G.AEUROIMPORTE, 0) * 100)";
// The live invoices dated after the community's last closed end.
constexpr const char* kEjercicioActivo =
    "G.FECHAALTA > COALESCE((SELECT MAX(L2.FECHAFIN) FROM LIQUIDACIONES L2 WHERE L2.CODCOMUNIDAD = G.CODCOMUNIDAD "
    "AND L2.CERRADA = 'S'), DATE '1899-12-30')";
// A closed year's copy whose invoice is no longer live.
constexpr const char* kCopiaSinVivo = "NOT EXISTS (SELECT 1 FROM GASTOSINGRESOS X WHERE X.CODIGO = G.CODIGO)";
// The inner join drops every copy whose settlement is not closed. The leading space lets it be
// appended straight after the joins, ahead of the WHERE.
constexpr const char* kCerrada = " JOIN LIQUIDACIONES L ON L.CODIGO = G.CODIGOLIQUIDACION AND L.CERRADA = 'S'";

// The conditions both parts of a listing share: community names, dates (open ends as the
// listings take them) and, when given, the extra condition.
struct Comunes {
    QString where;
    QList<QPair<QString, QVariant>> parametros;
};
// Upper-cases the names before building the range. With no name condition, "1 = 1" keeps the WHERE
// valid so that " AND ..." can follow. Parameters come out in this order: the name parameters,
// then FDESDE and FHASTA.
Comunes CondicionesComunes(const QString& desdeComunidad, const QString& hastaComunidad, const QDate& desde,
                           const QDate& hasta, const QDate& hoy) {
    Comunes c;
    const RangoNombres r = CondicionRangoNombres("C.NOMBRE", desdeComunidad.toUpper(), hastaComunidad.toUpper(), 40, "COM");
    c.where = " WHERE " + (r.condicion.isEmpty() ? QString("1 = 1") : r.condicion) +
              " AND G.FECHAALTA BETWEEN :FDESDE AND :FHASTA";
    for (const auto& [n, v] : r.parametros) c.parametros.append({n, v});
    // An open start binds 1900-01-01 and an open end binds hoy plus 18250 days, so BETWEEN always
    // gets two dates.
    c.parametros.append({"FDESDE", FechaSinValor(desde, UmbralFecha::Listado) ? QDate(1900, 1, 1) : desde});
    c.parametros.append({"FHASTA", FechaSinValor(hasta, UmbralFecha::Listado) ? hoy.addDays(18250) : hasta});
    return c;
}

// Returns false after the inverted-dates error or the no-rows message. It returns true only when
// Mostrar does. The rows are copied into a TablaInforme and the query is closed before the preview
// opens.
bool Imprimir(const SqlConParametros& c, const QString& plantilla, const QDate& desde, const QDate& hasta,
              QWidget* parent) {
    if (FechasListadoInvertidas(desde, hasta)) {
        MostrarMensaje(T(TextosListadosGastos::kFechasInvertidas), tmError, bmOk);
        return false;
    }
    bool hecho = false;
    // hecho stays false unless Mostrar runs and returns true.
    Proteger([&] {
        auto q = dm->NuevaConsulta(c.sql);
        for (const auto& [n, v] : c.parametros) q->bind(n, v);
        q->open();
        FuenteConsulta f(*q);
        std::shared_ptr<TablaInforme> filas = TablaInforme::copiar(f);
        q->close();
        if (filas->numFilas() == 0) {
            MostrarMensaje(T(TextosListadosGastos::kSinRegistros), tmConfirmacion, bmOk);
            return;
        }
        TfrmImprimir imp;
        // The template reads the rows under kDatos. The dates travel as quoted text, and an open
        // date travels as "''".
        imp.Publicar(TextosListadosGastos::kDatos, filas);
        imp.setVariable("fechadesde", VariableFecha(desde));
        imp.setVariable("fechahasta", VariableFecha(hasta));
        hecho = imp.Mostrar(plantilla, parent);
    });
    return hecho;
}

}  // namespace

// Each condition begins with " and ", so the fragment can be appended to the list's existing
// WHERE. Ambos adds nothing. For example, a given desde with Gastos and Pendientes yields the
// date, type and pending conditions plus one parameter, FILTRO_DESDE.
SqlConParametros FragmentoFiltroGastos(const OpcionesFiltroGastos& o) {
    SqlConParametros r;
    if (!FechaSinValor(o.desde, UmbralFecha::Filtro)) {
        r.sql += " and G.FECHAALTA >= :FILTRO_DESDE";
        r.parametros.append({"FILTRO_DESDE", o.desde});
    }
    if (!FechaSinValor(o.hasta, UmbralFecha::Filtro)) {
        r.sql += " and G.FECHAALTA <= :FILTRO_HASTA";
        r.parametros.append({"FILTRO_HASTA", o.hasta});
    }
    if (o.tipo == TipoFiltroGastos::Gastos) r.sql += " and G.TIPO = 'GASTO'";
    if (o.tipo == TipoFiltroGastos::Ingresos) r.sql += " and G.TIPO = 'INGRESO'";
    if (o.importes == ImportesFiltroGastos::Pagados) r.sql += QString(" and ") + kPagada;
    if (o.importes == ImportesFiltroGastos::Pendientes) r.sql += QString(" and ") + kPendiente;
    return r;
}

SqlConParametros ConsultaGastosIngresos(const FiltroGastosIngresos& f, bool acumulado, const QDate& hoy) {
    const Comunes c = CondicionesComunes(f.desdeComunidad, f.hastaComunidad, f.desde, f.hasta, hoy);
    SqlConParametros r{{}, c.parametros};
    // Accounts compare as text. CDESDE is padded with spaces and CHASTA with "9". For example,
    // "57" to "57" becomes "57" plus five spaces up to "5799999".
    QString where = c.where + " AND G.CUENTACONTABLE BETWEEN :CDESDE AND :CHASTA";
    r.parametros.append({"CDESDE", RellenarDerecha(f.desdeCuenta, 7, ' ')});
    r.parametros.append({"CHASTA", RellenarDerecha(f.hastaCuenta, 7, '9')});
    if (f.pendientes) where += QString(" AND ") + kPendiente;
    const QString columnas =
        "SELECT G.NUMFACTURA, C.CODIGO AS CODCOMUNIDAD, C.NOMBRE, G.FECHAALTA, G.FECHACOBRO, G.TIPO, G.CUENTACONTABLE, "
        "G.DESCRIPCION, G.EUROIMPORTE, G.AEUROIMPORTE, K.DESCRIPCION AS DESCUENTA, G.CODIGO FROM ";
    const QString joins = " G JOIN COMUNIDAD C ON C.CODIGO = G.CODCOMUNIDAD JOIN CONTA_CUENTAS K ON K.CUENTA = G.CUENTACONTABLE";
    // kEjercicioActivo applies only to the live part.
    QString vivas = columnas + "GASTOSINGRESOS" + joins + where;
    if (f.soloActivo) vivas += QString(" AND ") + kEjercicioActivo;
    // The join must precede the WHERE. kCopiaSinVivo keeps a copy from being listed alongside its
    // still-live invoice.
    const QString cerradas = columnas + "LIQUIDACIONES_GAS_ING" + joins + kCerrada + where + " AND " + kCopiaSinVivo;
    const bool agrupado = f.agrupar || acumulado;
    // Grouped with pendientes: no closed part. Detailed with pendientes: the closed part is kept,
    // and the shared where limits it to pending rows. soloActivo drops the closed part in both
    // cases.
    const bool conCerradas = agrupado ? !f.soloActivo && !f.pendientes : !f.soloActivo;
    const QString orden = agrupado ? " ORDER BY CODCOMUNIDAD, TIPO, CUENTACONTABLE, FECHAALTA, CODIGO"
                                   : " ORDER BY CODCOMUNIDAD, TIPO, FECHAALTA, CODIGO";
    // The outer SELECT lets ORDER BY use output names such as the CODCOMUNIDAD alias across both
    // parts.
    r.sql = "SELECT * FROM (" + vivas + (conCerradas ? " UNION ALL " + cerradas : QString()) + ")" + orden;
    return r;
}

// Applies the same agrupar-or-acumulado test as the statement's ordering, so the template's groups
// follow the row order.
QString PlantillaGastosIngresos(const FiltroGastosIngresos& f, bool acumulado) {
    return f.agrupar || acumulado ? "gastosingresosAcu" : "gastosingresos";
}

SqlConParametros ConsultaFacturasProveedor(const FiltroFacturasProveedor& f, bool historico, const QDate& hoy) {
    const Comunes c = CondicionesComunes(f.desdeComunidad, f.hastaComunidad, f.desde, f.hasta, hoy);
    SqlConParametros r{{}, c.parametros};
    QString where = c.where;
    if (f.pendientes) where += QString(" AND ") + kPendiente;
    // With proveedor 0, the LEFT JOIN keeps invoices that have no supplier. The P.CODIGO condition
    // drops them.
    if (f.proveedor > 0) {
        where += " AND P.CODIGO = :PROVEEDOR";
        r.parametros.append({"PROVEEDOR", f.proveedor});
    }
    const QString columnas =
        "SELECT G.NUMFACTURA, G.CODCOMUNIDAD, C.NOMBRE, G.CODPROVEEDOR, G.TIPO, G.FECHACOBRO, G.EUROPRINCIPAL, G.EUROIVA, "
        "G.EUROIRPF, G.EUROIMPORTE, G.CUENTACONTABLE, G.DESCRIPCION, G.FECHAALTA, G.AEUROIMPORTE, P.EMPRESA, G.CODIGO FROM ";
    const QString joins = " G JOIN COMUNIDAD C ON C.CODIGO = G.CODCOMUNIDAD LEFT JOIN PROVEEDORES P ON P.CODIGO = G.CODPROVEEDOR";
    QString partes;
    // Historic reads only closed, fully paid copies. It ignores soloActivo and applies no
    // kCopiaSinVivo.
    if (historico) {
        partes = columnas + "LIQUIDACIONES_GAS_ING" + joins + kCerrada + where + " AND " + kPagada;
    } else {
        partes = columnas + "GASTOSINGRESOS" + joins + where;
        if (f.soloActivo) partes += QString(" AND ") + kEjercicioActivo;
        // The closed part is joined only when neither soloActivo nor pendientes is set.
        if (!f.soloActivo && !f.pendientes)
            partes += " UNION ALL " + columnas + "LIQUIDACIONES_GAS_ING" + joins + kCerrada + where + " AND " + kCopiaSinVivo;
    }
    const QString orden = f.porProveedores ? " ORDER BY EMPRESA, NOMBRE, TIPO, FECHAALTA, CODIGO"
                                           : " ORDER BY NOMBRE, EMPRESA, TIPO, FECHAALTA, CODIGO";
    r.sql = "SELECT * FROM (" + partes + ")" + orden;
    return r;
}

// For example, desglosar together with porProveedores gives "facturasproveedordes2". With neither
// set, the result is "facturasproveedor".
QString PlantillaFacturasProveedor(const FiltroFacturasProveedor& f) {
    return QString("facturasproveedor") + (f.desglosar ? "des" : "") + (f.porProveedores ? "2" : "");
}

// Uses the Listado threshold, the same one CondicionesComunes uses, so a date that binds as open
// prints as "''".
QString VariableFecha(const QDate& d) {
    return "'" + (FechaSinValor(d, UmbralFecha::Listado) ? QString() : FormatoRegion::fecha(d)) + "'";
}

// An open end on either side is never inverted.
bool FechasListadoInvertidas(const QDate& desde, const QDate& hasta) {
    return !FechaSinValor(desde, UmbralFecha::Listado) && !FechaSinValor(hasta, UmbralFecha::Listado) && desde > hasta;
}

// hoy takes its default, the current date, on each call.
bool ImprimirGastosIngresos(const FiltroGastosIngresos& f, bool acumulado, QWidget* parent) {
    return Imprimir(ConsultaGastosIngresos(f, acumulado), PlantillaGastosIngresos(f, acumulado), f.desde, f.hasta, parent);
}

bool ImprimirFacturasProveedor(const FiltroFacturasProveedor& f, bool historico, QWidget* parent) {
    return Imprimir(ConsultaFacturasProveedor(f, historico), PlantillaFacturasProveedor(f), f.desde, f.hasta, parent);
}
