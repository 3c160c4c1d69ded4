#pragma once
// The invoice filter of the expenses window and the two invoice listings (expenses and incomes
// between dates over several communities, invoices by supplier), apart from their dialogs: the
// statements with their parameters, the templates they print and the printing itself.
//
// The listings read the live invoices (GASTOSINGRESOS) and the copies that closed settlements
// keep (LIQUIDACIONES_GAS_ING of a settlement with CERRADA "S"). A closing copies and keeps the
// live rows, so a copy appears only when its invoice is no longer in the live table, and "only
// the active year" means the live invoices dated after the community's last closed end.
#include "ComunContabilidad.h"
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

class QWidget;

namespace TextosListadosGastos {
inline constexpr const char* kTituloFiltro = "Opciones de Filtrado";
inline constexpr const char* kTituloListado = "Informe de Gastos e Ingresos";
inline constexpr const char* kTituloProveedor = "Listado de facturas por proveedor";
inline constexpr const char* kFechasInvertidas = "La fecha incio debe ser menor o igual que la fecha hasta";
inline constexpr const char* kSinRegistros = "No existen registros para esta consulta.";
inline constexpr const char* kDatos = "fsGastosIngresosList";
}  // namespace TextosListadosGastos

// A condition or a statement with the values of its parameters, bound by the caller.
struct SqlConParametros {
    QString sql;
    QList<QPair<QString, QVariant>> parametros;
};

// ---- The invoice filter ---------------------------------------------------------------------

enum class TipoFiltroGastos { Gastos, Ingresos, Ambos };
enum class ImportesFiltroGastos { Pagados, Pendientes, Ambos };
struct OpcionesFiltroGastos {
    QDate desde, hasta;   // 36000 or less (or null): no bound
    TipoFiltroGastos tipo = TipoFiltroGastos::Ambos;
    ImportesFiltroGastos importes = ImportesFiltroGastos::Ambos;
};
// The fragment over the expenses window's list (alias G): empty, or " and ..." conditions in
// the order dates, type, paid or pending; the dates as parameters FILTRO_DESDE / FILTRO_HASTA.
SqlConParametros FragmentoFiltroGastos(const OpcionesFiltroGastos& o);

// ---- The listings -----------------------------------------------------------------------------

struct FiltroGastosIngresos {
    QString desdeComunidad, hastaComunidad;
    QDate desde, hasta;                 // below 100 (or null): open
    QString desdeCuenta, hastaCuenta;   // ledger accounts, digits
    bool pendientes = false;            // "Solo las pendientes de Cobro/Pago"
    bool soloActivo = false;            // "Solo del ejercicio activo"
    bool agrupar = false;               // "Agrupar por cuentas contables"
};
// The listing's rows (NUMFACTURA, CODCOMUNIDAD, NOMBRE, FECHAALTA, FECHACOBRO, TIPO,
// CUENTACONTABLE, DESCRIPCION, EUROIMPORTE, AEUROIMPORTE, DESCUENTA, CODIGO). Grouped (by the
// box or the accumulated flag): by community code, type, account and date, with the closed
// years only when neither box is checked; detailed: by community code, type and date, with the
// closed years unless "only the active year".
SqlConParametros ConsultaGastosIngresos(const FiltroGastosIngresos& f, bool acumulado, const QDate& hoy = QDate::currentDate());
QString PlantillaGastosIngresos(const FiltroGastosIngresos& f, bool acumulado);

struct FiltroFacturasProveedor {
    QString desdeComunidad, hastaComunidad;
    QDate desde, hasta;
    int proveedor = 0;                  // 0: every supplier and invoices without one
    bool pendientes = false;
    bool soloActivo = false;
    bool porProveedores = false;        // "Agrupar por proveedores" (else by communities)
    bool desglosar = false;             // "Desglosar los importes de las facturas"
};
// The rows (NUMFACTURA, CODCOMUNIDAD, NOMBRE, CODPROVEEDOR, TIPO, FECHACOBRO, EUROPRINCIPAL,
// EUROIVA, EUROIRPF, EUROIMPORTE, CUENTACONTABLE, DESCRIPCION, FECHAALTA, AEUROIMPORTE, EMPRESA,
// CODIGO). Historic: only the fully paid copies of closed years.
SqlConParametros ConsultaFacturasProveedor(const FiltroFacturasProveedor& f, bool historico,
                                           const QDate& hoy = QDate::currentDate());
QString PlantillaFacturasProveedor(const FiltroFacturasProveedor& f);

// "fechadesde" / "fechahasta": the date as the edit shows it, in single quotes ("''" empty).
QString VariableFecha(const QDate& d);
// True when both dates are given and the first is after the second.
bool FechasListadoInvertidas(const QDate& desde, const QDate& hasta);

// "&Imprimir" of the listings: the date check, then the rows into the template's preview, or
// "No existen registros para esta consulta." True when the preview was shown.
bool ImprimirGastosIngresos(const FiltroGastosIngresos& f, bool acumulado, QWidget* parent = nullptr);
bool ImprimirFacturasProveedor(const FiltroFacturasProveedor& f, bool historico, QWidget* parent = nullptr);
