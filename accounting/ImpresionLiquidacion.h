#pragma once
// The reports of one settlement (a LIQUIDACIONES row, closed or provisional): the datasets its
// templates read, the template of each report by the settlement's format, and the report
// actions themselves, callable from the settlements window's "Imprimir" menu or from any
// other window that holds a settlement code.
#include "FuenteInforme.h"
#include "moduloDatos.h"
#include <QString>
#include <QVector>

class QWidget;

// The report actions in the order of the menu.
enum class InformeLiquidacion {
    DetalleCuentas,          // "Detalle de Gastos e Ingresos por cuentas contables"
    GastosMeses,             // "Detalle de gastos abonados por meses"
    GastosMesesTabla,        // "... ( formato tabla )"
    IngresosConceptos,       // "Detalle de Ingresos agrupado por conceptos"
    Balance,                 // "Balance de Situación"
    DetalleEjercicio,        // "Detalle de Ejercicio gastos detallados por cuentas contables"
    GruposResumido,          // "Detalle de Ejercicio gastos agrupados por grupos de reparto ( resumido )"
    GruposExtendido,         // "... ( extendido )"
    Grafico,                 // "Gráfico evolución de gastos abonados por meses"
    Acreedores,              // "Facturas pendientes de pagar"
    Cobrados,                // "Recibos cobrados"
    PendientesSinDetalle,    // "Listado recibos pendientes de cobro" > "Sin detallar los recibos"
    PendientesSinRemesa,     // > "Detallando los recibos ( sin especificar remesa )"
    PendientesConRemesa,     // > "Detallando los recibos ( especificando remesa )"
    PendientesDetallado,     // "Recibos pendientes de cobro ( solo de esta liquidación )" > "Formato detallado"
    PendientesResumido,      // > "Formato resumido por propiedad"
    SoloGastosExtendido,     // "Liquidación de gastos por grupo ( Extendido )"
    SoloGastosResumido,      // "Liquidación de gastos por grupo ( Resumido )"
    Cuadrante,               // "Saldo Individualizado por propiedades - Cuadrante"
    Desglose,                // "Desglose de saldos por propiedades"
    ExportarBalance,         // "Exportar a Excel" > "Balance de Situación"
};

struct AccionLiquidacion {
    InformeLiquidacion tipo;
    const char* submenu;   // nullptr: an item of the menu itself
    const char* texto;
    bool porMeses;         // groups payments by month (hidden on databases of structure 10 or older)
};
// Every action, in menu order (items of one submenu follow each other).
const QVector<AccionLiquidacion>& AccionesLiquidacion();

// The template of a report: the first of a pair when the settlement's NUEVO_FORMATO is not
// "S", the second when it is. Empty for the actions that print no template of their own.
QString PlantillaLiquidacion(InformeLiquidacion tipo, bool nuevoFormato);

// The month text of the by-month datasets: "a) Enero" .. "l) Diciembre" (the letter keeps
// alphabetical order calendar order); with a year, "2024 - Enero". A month outside 1 to 12
// has neither letter nor name.
QString DescripcionMes(int mes);
QString DescripcionMes(int ano, int mes);

// The receipts' total of a settlement (:CODIGO) as EURORECIBOS, and its "Total cuotas" as
// TOTALRECIBOS: its balance (SALDO + ENTREGAS_PENDIENTES) less its opening balance, less its
// incomes by their amount (they are stored negative), plus its expenses; rows whose account is
// not in the chart are not counted. One row.
QString SqlCuotasLiquidacion();

// The settlement a report is printed from.
struct LiquidacionInforme {
    int codigo = 0;
    int comunidad = 0;
    QString nombreComunidad;
    QDate inicio, fin;
    bool nuevoFormato = false;
};
// Reads the LIQUIDACIONES row (whatever its CERRADA); codigo 0 when there is none.
LiquidacionInforme LeerLiquidacionInforme(Tdm& m, int codigo);

// Every dataset of the settlement under the names its templates read, each read from the
// database only when the template first asks for it. For the group reports fsGastos_Detalle
// is that report's group query (for that print only); otherwise the plain expense rows.
void PublicarDatosLiquidacion(Tdm& m, ConjuntoDatos& d, const LiquidacionInforme& l, InformeLiquidacion tipo);

// The report tables of the settlement, filled when empty: LIQUIDACION_COBRADOS or
// LIQUIDACION_PENDIENTES after SP_RELLENA_DEUDORES, LIQUIDACION_AGRUPADOSCONCEPTOS alone. The
// fill runs in one unit (the settlement row locked, emptiness checked again) with one commit;
// a failure leaves the table as it was and reaches the caller (ErrorBD). A filled table is
// used as it stands.
enum class TablaInformeLiquidacion { Cobrados, Pendientes, Agrupados };
void AsegurarTablaLiquidacion(Tdm& m, int liquidacion, TablaInformeLiquidacion t);

// "Facturas pendientes de pagar": the messages and the count. The count is of the rows whose
// pending amount is not 0 in whole cents, the same rule the listing uses.
namespace TextosInformeLiquidacion {
inline constexpr const char* kSinAcreedores = "No existen facturas pendientes de pagar";
inline constexpr const char* kNoDisponible = "Listado no disponible en este cierre de ejercicio";
}  // namespace TextosInformeLiquidacion
int ContarAcreedores(Tdm& m, const LiquidacionInforme& l);

// Runs one report action for the settlement `codigo`: prepares its data, shows its template in
// the preview (or runs the routine the action stands for) and shows any error to the user.
// Nothing happens for a settlement that does not exist. Works on dm's shared transaction; the
// fills and SP_PAGADOCIERRE commit (retaining) at their end. True when a report was shown or
// the routine ran.
bool ImprimirLiquidacion(int codigo, InformeLiquidacion tipo, QWidget* parent = nullptr);

// The balance-sheet spreadsheet of the settlement, opened for the user; the file written
// (empty when writing failed, which the user is told).
QString ExportarBalanceLiquidacion(int codigo);
