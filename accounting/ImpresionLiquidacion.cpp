/*
 * Builds and prints a community settlement's reports. ImprimirLiquidacion reads the settlement and
 * first handles the types that open another window or export. It then prepares the tables some
 * reports need, filling each once under a lock on the settlement row. Finally it publishes every
 * dataset under the names the templates use, and shows the template chosen by report type and
 * format. Each dataset is a lazy FuenteLiquidacion sharing one map of parameters (settlement code,
 * its dates and community), so only the datasets a template walks are queried, each once. The SQL
 * builders share the TV_CUENTA_DE_LA_COPIA join and the movimientos clause.
 */
#include "ImpresionLiquidacion.h"
#include "ComunVentanas.h"
#include "ErrorBD.h"
#include "ErrorInforme.h"
#include "ExportarInforme.h"
#include "ReglasLiquidaciones.h"
#include "entradas_contabilidad.h"
#include "entradas_recibos.h"
#include "uLiquidacionGastos.h"
#include "uimprimir.h"
#include "umensajes.h"
#include "Money.h"
#include <QVariantMap>
#include <functional>

namespace {

// Used for the message texts, which are UTF-8 literals.
QString T(const char* s) { return QString::fromUtf8(s); }

// A dataset read from the database the first time a template asks for it (most templates
// read a few of the settlement's datasets), held in memory afterwards so that detail bands
// walk it again without a query. `calcular` adds the calculated fields to each row.
class FuenteLiquidacion : public FuenteInforme {
public:
    using Calculo = std::function<void(TablaInforme& t)>;
    // Only stores the statement; nothing is read until the first call that reaches tabla().
    FuenteLiquidacion(Tdm& m, QString sql, QVariantMap parametros, Calculo calcular = {})
        : m_(m), sql_(std::move(sql)), parametros_(std::move(parametros)), calcular_(std::move(calcular)) {}
    QStringList campos() const override { return tabla().campos(); }
    void primero() override { tabla().primero(); }
    bool siguiente() override { return tabla().siguiente(); }
    QVariant valor(int campo) const override { return tabla().valor(campo); }

private:
    // The first call runs the statement, binding only the map entries the statement names, so one
    // four-entry map serves statements that use a subset. It copies every row into a TablaInforme
    // and then lets calcular_ append its columns. Later calls, including campos() and any later
    // walk started by primero(), reuse that copy.
    TablaInforme& tabla() const {
        if (!t_) {
            Consulta q(m_.datos, m_.transacion, sql_);
            for (auto it = parametros_.begin(); it != parametros_.end(); ++it)
                if (q.tieneParametro(it.key())) q.bind(it.key(), it.value());
            FuenteConsulta f(q);
            t_ = TablaInforme::copiar(f);
            if (calcular_) calcular_(*t_);
        }
        return *t_;
    }
    Tdm& m_;
    QString sql_;
    QVariantMap parametros_;
    Calculo calcular_;
    // Mutable so that the const accessors can fill the cache; it stays empty until the first read.
    mutable std::shared_ptr<TablaInforme> t_;
};

// The calculated month text of the by-month datasets, from their MES (and ANO) fields.
void anadirDescripcionMes(TablaInforme& t, bool conAno) {
    // Rows are copied into a new table with one more column, since a table's column list is fixed
    // when it is built; the old table is replaced by a move at the end. Example: MES 3 gives "c)
    // Marzo", and with ANO it gives the year followed by " - Marzo".
    const int mes = t.indiceCampo("MES"), ano = t.indiceCampo("ANO");
    QStringList campos = t.campos();
    campos << "DescripcionMes";
    TablaInforme nueva(campos);
    for (int i = 0; i < t.numFilas(); ++i) {
        QVector<QVariant> fila = t.fila(i);
        const int m = fila.value(mes).toInt();
        fila << (conAno ? DescripcionMes(fila.value(ano).toInt(), m) : DescripcionMes(m));
        nueva.agregar(std::move(fila));
    }
    t = std::move(nueva);
}

// BARRA of the chart of payments by month: each month's length in blocks (60 for the highest).
void anadirBarra(TablaInforme& t) {
    const int imp = t.indiceCampo("IMPORTE");
    // The highest IMPORTE starts from Money(). A length is computed only when both this maximum
    // and the row's amount are above Money(), so an empty table, or all-zero or negative amounts,
    // give 0, and the division never runs with a zero divisor.
    Money maximo;
    for (int i = 0; i < t.numFilas(); ++i) maximo = qMax(maximo, t.valor(i, imp).value<Money>());
    QStringList campos = t.campos();
    campos << "BARRA";
    TablaInforme nueva(campos);
    for (int i = 0; i < t.numFilas(); ++i) {
        QVector<QVariant> fila = t.fila(i);
        const Money m = fila.value(imp).value<Money>();
        // Example: with a highest amount of 200, a row of 50 gives qRound(60 × 50 / 200) = 15, and
        // the row of 200 gives 60.
        fila << (maximo > Money() && m > Money() ? qRound(60.0 * m.toDouble() / maximo.toDouble()) : 0);
        nueva.agregar(std::move(fila));
    }
    t = std::move(nueva);
}

// ---- The datasets' statements ---------------------------------------------------------------
// Parameters: CODIGO (settlement), FECHAINICIO, FECHAFIN (its dates), CODCOMUNIDAD.

const char* const kDetalleColumnas[] = {
    "RECIBOS_IMPORTE", "RECIBOS_COBRADO", "RECIBOS_PENDIENTE", "PAGOS_PENDIENTES", "PAGOS_IMPORTE", "PAGOS_PAGADOS",
    "INGRESOS_IMPORTE", "INGRESOS_COBRADOS", "INGRESOS_PENDIENTE", "SALDO_INICIAL", "SALDO_INICIAL2",
    "ENTREGAS_PENDIENTES", "PAGOS_PAGADOS_ANT", "RECIBOS_COBRADOS_ANT", "ENTREGAS_PENDIENTES_ANT", "X_DEUDORES",
    "X_TESORERIA", "X_ACREEDORES", "X_INGRE_EXTRAS_PEND", "X_TESORERIA_ANT", "X_TOTAL_RECIBOS_EMITIDOS",
    "X_TOTAL_RECIBOS_COBRADOS", "X_SALDO", "X_GASTOS_PAGADOS", "X_INGRESOS_COBRADOS"};

// Selects the named detail columns, then the nine bank pairs, then the three derived columns, for
// the detail row of the settlement's code.
QString sqlDetalle() {
    QStringList c{"D.CODIGO", "D.CODLIQUIDACION"};
    for (const char* x : kDetalleColumnas) c << QString("D.") + x;
    // %1 appears twice and both take i: i = 4 gives D.X_DETALLE_BANCOS4, D.X_DETALLE_BANCOS4S.
    for (int i = 1; i <= 9; ++i) c << QString("D.X_DETALLE_BANCOS%1, D.X_DETALLE_BANCOS%1S").arg(i);
    // SALDO is read as SaldoSinEntregas; Saldo adds the payments on account.
    c << "D.SALDO AS SALDOSINENTREGAS" << "D.SALDO + D.ENTREGAS_PENDIENTES AS SALDO"
      << "D.SALDO_INICIAL2 + D.RECIBOS_COBRADOS_ANT - D.PAGOS_PAGADOS_ANT + D.ENTREGAS_PENDIENTES_ANT AS INICIOCALCULADO";
    return "SELECT " + c.join(", ") + " FROM LIQUIDACION_DETALLE D WHERE D.CODLIQUIDACION = :CODIGO";
}

// The settlement's copies of the invoices come first, then each one's account and payments: a
// database without index statistics could otherwise start at the chart of accounts and reach
// every copy of the office with each account (IX_LIQ_GAS_ING_CUENTA), or at every payment. The
// "|| ''" and "+ 0" leave the copies reachable only through the settlement's own index; the
// compared values are the same, so are the rows. Sorting and grouping begin with the
// settlement's code (one value here): an order led by the account would be read by walking
// IX_LIQ_GAS_ING_CUENTA through every copy of the office.
#define TV_CUENTA_DE_LA_COPIA "JOIN CONTA_CUENTAS K ON K.CUENTA = G.CUENTACONTABLE || '' "

// Incomes are summed by their absolute amounts, as the closing takes them (they are positive).
QString sumaGasIng(const char* tipo) {
    // arg with two strings fills %1 with the type and %2 with the summed expression. COALESCE
    // turns a settlement with no rows of that type into 0 rather than NULL, which would otherwise
    // make the whole TOTALRECIBOS expression NULL.
    return QString("COALESCE((SELECT SUM(%2) FROM LIQUIDACIONES_GAS_ING G " TV_CUENTA_DE_LA_COPIA
                   "WHERE G.CODIGOLIQUIDACION = :CODIGO AND G.TIPO = '%1'), 0)")
        .arg(tipo, QString(tipo) == "INGRESO" ? "ABS(G.EUROIMPORTE)" : "G.EUROIMPORTE");
}

QString sqlSumaCuentas(const char* tipo) {
    // One row per account, with its description and the total of the invoice copies' own amounts,
    // not of their payments (sqlSumaPagos sums those).
    return QString("SELECT G.CUENTACONTABLE AS CUENTA, K.DESCRIPCION, CAST(SUM(G.EUROIMPORTE) AS NUMERIC(18,4)) AS IMPORTEGASTO "
                   "FROM LIQUIDACIONES_GAS_ING G " TV_CUENTA_DE_LA_COPIA
                   "WHERE G.CODIGOLIQUIDACION = :CODIGO AND G.TIPO = '%1' "
                   "GROUP BY G.CODIGOLIQUIDACION, G.CUENTACONTABLE, K.DESCRIPCION ORDER BY G.CODIGOLIQUIDACION, G.CUENTACONTABLE")
        .arg(tipo);
}

// The payment movements of the settlement's invoices of that kind dated within its period.
QString movimientos(const char* tipo) {
    // Returns only a FROM…WHERE fragment ending in a space: callers put their SELECT list before
    // it and GROUP BY / ORDER BY after it. An invoice paid in several movements yields one row per
    // movement, and movements outside FECHAINICIO..FECHAFIN (both ends included) are left out.
    return QString("FROM LIQUIDACIONES_GAS_ING G " TV_CUENTA_DE_LA_COPIA
                   "JOIN GASTOS_COBRO_BASE_MVTO MV ON MV.CODIGOGASTO = G.CODIGO + 0 "
                   "WHERE G.CODIGOLIQUIDACION = :CODIGO AND G.TIPO = '%1' "
                   "AND MV.FECHAMVTO BETWEEN :FECHAINICIO AND :FECHAFIN ")
        .arg(tipo);
}

// Same grouping as sqlSumaCuentas, but sums the movements inside the period. An invoice with no
// payment in the period adds nothing, and an account with no such payments gives no row.
QString sqlSumaPagos(const char* tipo) {
    return "SELECT G.CUENTACONTABLE AS CUENTA, K.DESCRIPCION, CAST(SUM(MV.EUROIMPORTE) AS NUMERIC(18,4)) AS IMPORTEGASTO " +
           movimientos(tipo) +
           "GROUP BY G.CODIGOLIQUIDACION, G.CUENTACONTABLE, K.DESCRIPCION ORDER BY G.CODIGOLIQUIDACION, G.CUENTACONTABLE";
}

// Uses a LEFT JOIN without the "|| ''" form, so a copy whose account is missing from CONTA_CUENTAS
// is still listed, with a null DESCUENTA. The inner joins elsewhere drop such copies.
QString sqlDetallePlano(const char* tipo) {
    return QString("SELECT G.*, K.DESCRIPCION AS DESCUENTA FROM LIQUIDACIONES_GAS_ING G "
                   "LEFT JOIN CONTA_CUENTAS K ON K.CUENTA = G.CUENTACONTABLE "
                   "WHERE G.CODIGOLIQUIDACION = :CODIGO AND G.TIPO = '%1' "
                   "ORDER BY G.CODIGOLIQUIDACION, G.CUENTACONTABLE, G.FECHACOBRO, G.CODIGO")
        .arg(tipo);
}

// One row per payment movement, for the X templates. It also carries CONTADOR_DOCUMENTO, which the
// income variant below does not select.
QString sqlGastosDetalleX() {
    return "SELECT G.CODIGO, G.FECHAALTA, G.CONTADOR_DOCUMENTO, G.DESCRIPCION AS TITULO, G.CUENTACONTABLE AS CUENTA, "
           "K.DESCRIPCION, MV.EUROIMPORTE, MV.FECHAMVTO " +
           movimientos("GASTO") + "ORDER BY G.CODIGOLIQUIDACION, G.CUENTACONTABLE, G.FECHAALTA, MV.FECHAMVTO, MV.CODCOBROBASE_MVTO";
}

// Income counterpart of the one above: one row per collection movement within the period.
QString sqlIngresoDetalleX() {
    return "SELECT G.CODIGO, G.FECHAALTA, G.DESCRIPCION AS TITULO, G.CUENTACONTABLE AS CUENTA, K.DESCRIPCION, "
           "MV.EUROIMPORTE, MV.FECHAMVTO " +
           movimientos("INGRESO") + "ORDER BY G.CODIGOLIQUIDACION, G.CUENTACONTABLE, G.FECHAALTA, MV.FECHAMVTO, MV.CODCOBROBASE_MVTO";
}

// The keys are built once and used in the same order for GROUP BY and ORDER BY. Example: GASTO
// with conAno false and conCuenta true groups and sorts by month, CUENTACONTABLE, K.DESCRIPCION.
// conAno true puts the year first, so the same month of two years stays apart. MES and ANO are the
// fields anadirDescripcionMes reads.
QString sqlPorMes(const char* tipo, bool conAno, bool conCuenta) {
    QStringList claves;
    if (conAno) claves << "EXTRACT(YEAR FROM MV.FECHAMVTO)";
    claves << "EXTRACT(MONTH FROM MV.FECHAMVTO)";
    QString sel;
    if (conAno) sel += "EXTRACT(YEAR FROM MV.FECHAMVTO) AS ANO, ";
    sel += "EXTRACT(MONTH FROM MV.FECHAMVTO) AS MES, ";
    if (conCuenta) {
        sel += "G.CUENTACONTABLE AS CUENTA, K.DESCRIPCION, ";
        claves << "G.CUENTACONTABLE" << "K.DESCRIPCION";
    }
    return "SELECT " + sel + "CAST(SUM(MV.EUROIMPORTE) AS NUMERIC(18,4)) AS IMPORTE " + movimientos(tipo) +
           "GROUP BY " + claves.join(", ") + " ORDER BY " + claves.join(", ");
}

// The join goes from the receipts to their lines and items ("+ 0" on the keys): without index
// statistics it would otherwise start at every item (or line) of the database.
QString sqlAtrivarGastos() {
    // Gives one row per distributed item. It shows the amount put to collection from the
    // settlement's receipts, and, through a correlated sum, what the community's movements with
    // the same receipt and item collected within the period. COALESCE turns an item with nothing
    // collected into 0.
    return "SELECT G.CUENTACONTABLE, G.DESCRIPCION, CAST(SUM(G.EUROIMPORTE) AS NUMERIC(18,4)) AS IMPORTEPUESTOALCOBRO, "
           "CAST(COALESCE(SUM((SELECT SUM(M.EUROPRINCIPAL) FROM COBRO_BASE_MVTO M WHERE M.CODTRIVAR_R = G.CODTRIVAR_R "
           "AND M.CODGASTO = G.CODGASTO AND M.CODCOMUNIDAD = :CODCOMUNIDAD "
           "AND M.FECHAMVTO BETWEEN :FECHAINICIO AND :FECHAFIN)), 0) AS NUMERIC(18,4)) AS IMPORTECOBRADO "
           "FROM LIQUIDACIONES_VOLUNTA L JOIN ATRIVAR_R R ON R.CODRECAUDACION = L.CODRECAUDACION + 0 "
           "JOIN ATRIVAR_GASTOS G ON G.CODTRIVAR_R = R.CODTRIVAR_R + 0 WHERE L.CODIGOLIQUIDACION = :CODIGO "
           "GROUP BY G.CUENTACONTABLE, G.DESCRIPCION ORDER BY G.CUENTACONTABLE, G.DESCRIPCION";
}

// Every join is a LEFT JOIN, so a receipt keeps its row without a remittance, community or debt
// row. Each matching debt row repeats the receipt's row.
QString sqlVolunta() {
    return "SELECT L.*, R.TEXTOREMESA, C.NOMBRE, DD.DEUDA, DD.MES, DD.PAGADO, DD.TOTALDEUDA "
           "FROM LIQUIDACIONES_VOLUNTA L LEFT JOIN REMESAS R ON R.CODREMESAS = L.CODREMESAS "
           "LEFT JOIN COMUNIDAD C ON C.CODIGO = L.CODCOMUNIDAD "
           "LEFT JOIN LIQUIDACIONES_COBR_DEUDA DD ON DD.CODIGOLIQUIDACION = L.CODIGOLIQUIDACION "
           "AND DD.CODRECAUDACION = L.CODRECAUDACION WHERE L.CODIGOLIQUIDACION = :CODIGO "
           "ORDER BY L.DEPARTAMENTO, L.CODRECAUDACION";
}

QString sqlAcreedores() {
    // TRUNC(PAGADO_CIERRE * 100) <> 0 keeps copies with at least a whole cent pending. For
    // example, 0.004 gives 0 and is dropped, while 0.01 or -0.01 gives ±1 and is kept. This reads
    // the stored PAGADO_CIERRE, as SP_PAGADOCIERRE last wrote it.
    return "SELECT CUENTACONTABLE, FECHAALTA, DESCRIPCION, EUROIMPORTE, PAGADO_CIERRE FROM LIQUIDACIONES_GAS_ING "
           "WHERE CODIGOLIQUIDACION = :CODIGO AND TRUNC(PAGADO_CIERRE * 100) <> 0 "
           "ORDER BY CODIGOLIQUIDACION, CUENTACONTABLE, FECHAALTA, CODIGO";
}

// The inner join to LIQUIDACION_CUADRO lists a detail row only when its property's summary row
// exists.
QString sqlDesglose() {
    return "SELECT D.CODINMUEBLE, D.CUENTA, D.GASTO_TOTAL, D.GRUPOREPARTO, D.DESGRUPO, D.REPARTO, D.COEFICIENTE, "
           "D.TOTALPROPIEDAD, D.TIPO, C.DEPARTAMENTO, C.CODIGOINMUEBLE, C.SALDOANTERIOR, C.ACUENTA, C.PENDIENTEPAGO, "
           "C.SALDOFINAL, C.INGESOSEXTRAS, C.TOTALCOBROS, C.TOTALGASTO, K.DESCRIPCION AS DESGASTO, T.APEYNOM "
           "FROM LIQUIDACION_CUADRODETALLE D JOIN LIQUIDACION_CUADRO C ON C.CODIGOLIQUIDACION = D.CODIGOLIQUIDACION "
           "AND C.CODINMUEBLE = D.CODINMUEBLE LEFT JOIN CONTA_CUENTAS K ON K.CUENTA = D.CUENTA "
           "LEFT JOIN CLIENTES T ON T.CODIGO = C.CODCLIENTE WHERE D.CODIGOLIQUIDACION = :CODIGO "
           "ORDER BY C.CODIGOINMUEBLE, D.CODINMUEBLE, D.CUENTA, D.TIPO, D.GRUPOREPARTO";
}

// The group reports' expense rows with their distribution group. The extended detail gives one
// row per payment movement of the period (its date as FECHACOBRO); the others one row per
// expense with the movements of the period added up, so that no expense is counted twice.
QString sqlGrupos(InformeLiquidacion tipo) {
    // Only GruposExtendido joins the movements, giving one row per movement; the other group types
    // sum the period's movements per expense in a subquery.
    const bool porMovimiento = tipo == InformeLiquidacion::GruposExtendido;
    QString sql = "SELECT G.CODIGO, G.TIPO, G.DESCRIPCION, G.FECHAALTA, G.NUMFACTURA, G.CODPROVEEDOR, G.CUENTACONTABLE, "
                  "G.EUROPRINCIPAL, G.EUROIVA, G.EUROIRPF, G.EUROIMPORTE, G.CONTADOR_DOCUMENTO, G.CODINMUEBLE, "
                  "G.PAGADO_CIERRE, K.DESCRIPCION AS DESCUENTA, COALESCE(CC.CODGRUPO, 0) AS CODGRUPO, "
                  "COALESCE(CG.DESCRIPCION, '') AS DESGRUPO, ";
    // Each expense's payments of the period from its own index (a sum of every payment of the
    // office's period grouped by expense read them all).
    sql += porMovimiento ? "CAST(COALESCE(MV.AEUROIMPORTE, 0) AS NUMERIC(18,4)) AS AEUROIMPORTE, MV.FECHAMVTO AS FECHACOBRO "
                         : "CAST(COALESCE((SELECT SUM(P.AEUROIMPORTE) FROM GASTOS_COBRO_BASE_MVTO P "
                           "WHERE P.CODIGOGASTO = G.CODIGO AND P.FECHAMVTO BETWEEN :FECHAINICIO AND :FECHAFIN), 0) "
                           "AS NUMERIC(18,4)) AS AEUROIMPORTE, G.FECHACOBRO ";
    sql += "FROM LIQUIDACIONES_GAS_ING G " TV_CUENTA_DE_LA_COPIA;
    // A LEFT JOIN, so an expense with no movement in the period still gives one row, with
    // AEUROIMPORTE 0 through the COALESCE and a null FECHACOBRO.
    if (porMovimiento)
        sql += "LEFT JOIN GASTOS_COBRO_BASE_MVTO MV ON MV.CODIGOGASTO = G.CODIGO "
               "AND MV.FECHAMVTO BETWEEN :FECHAINICIO AND :FECHAFIN ";
    sql += "LEFT JOIN COMUNIDAD_CUENTAS CC ON CC.CODCOMUNIDAD = G.CODCOMUNIDAD AND CC.CUENTA = G.CUENTACONTABLE "
           "LEFT JOIN COMUNIDAD_GRUPOS CG ON CG.CODCOMUNIDAD = G.CODCOMUNIDAD AND CG.CODIGO = CC.CODGRUPO "
           "WHERE G.CODIGOLIQUIDACION = :CODIGO AND G.TIPO = 'GASTO' ORDER BY COALESCE(CG.DESCRIPCION, ''), ";
    // Every order starts with the group description, so each group's rows stay together; COALESCE
    // puts expenses without a group under the empty description.
    switch (tipo) {
    case InformeLiquidacion::SoloGastosExtendido: sql += "G.DESCRIPCION, G.FECHAALTA, G.CODIGO"; break;
    case InformeLiquidacion::SoloGastosResumido: sql += "K.DESCRIPCION, G.CUENTACONTABLE, G.FECHAALTA, G.CODIGO"; break;
    case InformeLiquidacion::GruposResumido: sql += "G.CUENTACONTABLE, G.FECHAALTA, G.CODIGO"; break;
    // sqlGrupos is called only when esGrupo holds, so this default is reached only for
    // GruposExtendido, the one case where MV is joined.
    default: sql += "G.CUENTACONTABLE, G.FECHAALTA, MV.FECHAMVTO, G.CODIGO"; break;
    }
    return sql;
}

// Chooses the grouped statement for fsGastos_Detalle; every other type gets the flat expense
// detail.
bool esGrupo(InformeLiquidacion t) {
    return t == InformeLiquidacion::GruposResumido || t == InformeLiquidacion::GruposExtendido ||
           t == InformeLiquidacion::SoloGastosExtendido || t == InformeLiquidacion::SoloGastosResumido;
}

// Locks the settlement's row for the caller's transaction (a lock is taken as the row is read).
void bloquearLiquidacion(Tdm& m, int liquidacion) {
    // The row itself is not used; reading it WITH LOCK is what takes the lock, which is then held
    // by the caller's transaction.
    Consulta q(m.datos, m.transacion, "SELECT CODIGO FROM LIQUIDACIONES WHERE CODIGO = :C WITH LOCK");
    q.bind("C", liquidacion);
    q.abrirPrimera();
}

}  // namespace

// Computes TOTALRECIBOS as (SALDO + ENTREGAS_PENDIENTES − SALDO_INICIAL2) − incomes + expenses.
// Example: 100 + 20 − 30 = 90, and with incomes of 50 and expenses of 40 it gives 90 − 50 + 40 =
// 80. RDB$DATABASE supplies the single row.
QString SqlCuotasLiquidacion() {
    return "SELECT CAST(COALESCE((SELECT SUM(EUROIMPORTE) FROM LIQUIDACIONES_VOLUNTA WHERE CODIGOLIQUIDACION = :CODIGO), 0) "
           "AS NUMERIC(18,4)) AS EURORECIBOS, "
           "CAST(COALESCE((SELECT D.SALDO + D.ENTREGAS_PENDIENTES - D.SALDO_INICIAL2 FROM LIQUIDACION_DETALLE D "
           "WHERE D.CODLIQUIDACION = :CODIGO), 0) - " +
           sumaGasIng("INGRESO") + " + " + sumaGasIng("GASTO") + " AS NUMERIC(18,4)) AS TOTALRECIBOS FROM RDB$DATABASE";
}

// ---- Menu, templates, month texts ------------------------------------------------------------

const QVector<AccionLiquidacion>& AccionesLiquidacion() {
    using I = InformeLiquidacion;
    static const char* const kPendientes = "Listado recibos pendientes de cobro";
    static const char* const kSoloEsta = "Recibos pendientes de cobro ( solo de esta liquidación )";
    // Static, so the list is built once and the reference returned stays valid. The second field
    // is nullptr for most entries and a shared text for the rest.
    static const QVector<AccionLiquidacion> a{
        {I::DetalleCuentas, nullptr, "Detalle de Gastos e Ingresos por cuentas contables", false},
        {I::GastosMeses, nullptr, "Detalle de gastos abonados por meses", true},
        {I::GastosMesesTabla, nullptr, "Detalle de gastos abonados por meses ( formato tabla )", true},
        {I::IngresosConceptos, nullptr, "Detalle de Ingresos agrupado por conceptos", false},
        {I::Balance, nullptr, "Balance de Situación", false},
        {I::DetalleEjercicio, nullptr, "Detalle de Ejercicio gastos detallados por cuentas contables", false},
        {I::GruposResumido, nullptr, "Detalle de Ejercicio gastos agrupados por grupos de reparto ( resumido )", false},
        {I::GruposExtendido, nullptr, "Detalle de Ejercicio gastos agrupados por grupos de reparto ( extendido )", false},
        {I::Grafico, nullptr, "Gráfico evolución de gastos abonados por meses", true},
        {I::Acreedores, nullptr, "Facturas pendientes de pagar", false},
        {I::Cobrados, nullptr, "Recibos cobrados", false},
        {I::PendientesSinDetalle, kPendientes, "Sin detallar los recibos", false},
        {I::PendientesSinRemesa, kPendientes, "Detallando los recibos ( sin especificar remesa )", false},
        {I::PendientesConRemesa, kPendientes, "Detallando los recibos ( especificando remesa )", false},
        {I::PendientesDetallado, kSoloEsta, "Formato detallado", false},
        {I::PendientesResumido, kSoloEsta, "Formato resumido por propiedad", false},
        {I::SoloGastosExtendido, nullptr, "Liquidación de gastos por grupo ( Extendido )", false},
        {I::SoloGastosResumido, nullptr, "Liquidación de gastos por grupo ( Resumido )", false},
        {I::Cuadrante, nullptr, "Saldo Individualizado por propiedades - Cuadrante", false},
        {I::Desglose, nullptr, "Desglose de saldos por propiedades", false},
        {I::ExportarBalance, "Exportar a Excel", "Balance de Situación", false},
    };
    return a;
}

QString PlantillaLiquidacion(InformeLiquidacion tipo, bool nuevo) {
    using I = InformeLiquidacion;
    // par picks between the old and new names only for the types that have both; the other types
    // use one template whatever the format.
    auto par = [nuevo](const char* viejo, const char* nuevoNombre) { return QString(nuevo ? nuevoNombre : viejo); };
    switch (tipo) {
    case I::DetalleCuentas: return par("liquidacionGastos", "liquidacionGastosX");
    case I::GastosMeses: return "liquidacionGastosMes2";
    case I::GastosMesesTabla: return "liquidacionGastosMes";
    case I::IngresosConceptos: return par("liquidacionIngresos", "liquidacionIngresosX");
    case I::Balance: return par("balance", "balanceX");
    case I::DetalleEjercicio: return par("liquidaciondetalle", "liquidaciondetalleX");
    case I::GruposResumido: return "liquidaciondetalleX_Res";
    case I::GruposExtendido: return "liquidaciondetalleX_Res2";
    case I::Grafico: return "liquidacionGastosGraf";
    case I::Acreedores: return "liquidacionAcreedores";
    case I::Cobrados: return "liquidacioncobrados";
    case I::PendientesDetallado: return "liquidacionPendientes";
    case I::PendientesResumido: return "liquidacionPendientes2";
    case I::SoloGastosExtendido: return "liquidacionSoloGastos";
    case I::SoloGastosResumido: return "liquidacionSoloGastos2";
    case I::Desglose: return "liquidacionDesgloseX";
    // The types handled before any template is needed get an empty name: the pending lists without
    // detail or by remittance, Cuadrante and ExportarBalance.
    default: return {};
    }
}

QString DescripcionMes(int mes) {
    static const char* const kMeses[] = {"Enero", "Febrero", "Marzo",   "Abril",     "Mayo",      "Junio",
                                          "Julio", "Agosto",  "Septiembre", "Octubre", "Noviembre", "Diciembre"};
    // A month out of range gives just ") ", so the form with a year ends in " - " with nothing
    // after it. Example: 3 gives "c) Marzo" and 12 gives "l) Diciembre".
    if (mes < 1 || mes > 12) return ") ";
    return QString(QChar('a' + mes - 1)) + ") " + kMeses[mes - 1];
}

QString DescripcionMes(int ano, int mes) {
    const QString texto = DescripcionMes(mes);
    // Drops the letter prefix by cutting after the first ") ".
    return QString::number(ano).trimmed() + " - " + texto.mid(texto.indexOf(") ") + 2);
}

// ---- Data ------------------------------------------------------------------------------------

LiquidacionInforme LeerLiquidacionInforme(Tdm& m, int codigo) {
    LiquidacionInforme l;
    // A code that is non-positive or not found returns the default-constructed value;
    // ImprimirLiquidacion reads a zero codigo as "not found".
    if (codigo <= 0) return l;
    Consulta q(m.datos, m.transacion,
               "SELECT L.CODIGO, L.CODCOMUNIDAD, C.NOMBRE, L.FECHAINICIO, L.FECHAFIN, L.NUEVO_FORMATO FROM LIQUIDACIONES L "
               "LEFT JOIN COMUNIDAD C ON C.CODIGO = L.CODCOMUNIDAD WHERE L.CODIGO = :C");
    q.bind("C", codigo);
    if (!q.abrirPrimera()) return l;
    l.codigo = q.campo(0).asInt();
    l.comunidad = q.campo(1).asInt();
    l.nombreComunidad = q.campo(2).asString();
    l.inicio = q.campo(3).asDate();
    l.fin = q.campo(4).asDate();
    // The flag is compared after trimming, so "S " counts as the new format; any other value
    // counts as the old one.
    l.nuevoFormato = q.campo(5).asString().trimmed() == "S";
    return l;
}

void PublicarDatosLiquidacion(Tdm& m, ConjuntoDatos& d, const LiquidacionInforme& l, InformeLiquidacion tipo) {
    // The four parameters any statement may use; each FuenteLiquidacion binds only the ones its
    // statement names.
    const QVariantMap p{{"CODIGO", l.codigo}, {"FECHAINICIO", l.inicio}, {"FECHAFIN", l.fin}, {"CODCOMUNIDAD", l.comunidad}};
    // All the names given share one source, so a template using either name of a pair reads the
    // same cached rows, queried once.
    auto pon = [&](std::initializer_list<const char*> nombres, const QString& sql, FuenteLiquidacion::Calculo c = {}) {
        auto f = std::make_shared<FuenteLiquidacion>(m, sql, p, std::move(c));
        for (const char* n : nombres) d.publicar(n, f);
    };
    auto mes = [](TablaInforme& t) { anadirDescripcionMes(t, false); };
    auto anoMes = [](TablaInforme& t) { anadirDescripcionMes(t, true); };
    pon({"fsdatos"}, "SELECT C.NOMBRE, L.* FROM LIQUIDACIONES L JOIN COMUNIDAD C ON C.CODIGO = L.CODCOMUNIDAD "
                     "WHERE L.CODIGO = :CODIGO");
    pon({"fsLiquidacion_Detalle", "fsLiquidacion_detallex"}, sqlDetalle());
    pon({"fsCuotas", "dsCuotas"}, SqlCuotasLiquidacion());
    pon({"fsGastos"}, sqlSumaCuentas("GASTO"));
    pon({"fsIngresos"}, sqlSumaCuentas("INGRESO"));
    pon({"fsGastosX"}, sqlSumaPagos("GASTO"));
    pon({"fsIngresosX"}, sqlSumaPagos("INGRESO"));
    // The only dataset whose statement depends on the report type.
    pon({"fsGastos_Detalle"}, esGrupo(tipo) ? sqlGrupos(tipo) : sqlDetallePlano("GASTO"));
    pon({"fsIngresos_detalle"}, sqlDetallePlano("INGRESO"));
    pon({"fsGastos_DetalleX"}, sqlGastosDetalleX());
    pon({"fsIngreso_DetalleX"}, sqlIngresoDetalleX());
    pon({"fsGastosxMes"}, sqlPorMes("GASTO", false, true), mes);
    pon({"fsIngresosXMes"}, sqlPorMes("INGRESO", false, true), mes);
    // Adds the month text first, then BARRA; anadirBarra reads only IMPORTE, so this order decides
    // only the column order.
    pon({"fsEstadisticaGatos"}, sqlPorMes("GASTO", false, false), [](TablaInforme& t) {
        anadirDescripcionMes(t, false);
        anadirBarra(t);
    });
    pon({"fsGastosx2Mes"}, sqlPorMes("GASTO", true, true), anoMes);
    pon({"fsIngresosX2Mes"}, sqlPorMes("INGRESO", true, true), anoMes);
    pon({"fsAtrivar_Gastos"}, sqlAtrivarGastos());
    pon({"fsVolunta"}, sqlVolunta());
    pon({"fsLiquidacion_Cobrados"}, "SELECT * FROM LIQUIDACION_COBRADOS WHERE CODIGOLIQUIDACION = :CODIGO "
                                    "ORDER BY DEPARTAMENTO, MES, REFRECIBO");
    pon({"fsLiquidacion_Pendientes"}, "SELECT * FROM LIQUIDACION_PENDIENTES WHERE CODIGOLIQUIDACION = :CODIGO "
                                      "ORDER BY DEPARTAMENTO, MES, REFRECIBO");
    pon({"fsLiquidacion_Agrupados"}, "SELECT * FROM LIQUIDACION_AGRUPADOSCONCEPTOS WHERE CODIGOLIQUIDACION = :CODIGO "
                                     "ORDER BY CUENTACONTABLE, DESCRIPCION");
    pon({"fsAcreedores"}, sqlAcreedores());
    pon({"fsDesglose"}, sqlDesglose());
    pon({"fsSaldos"}, "SELECT S.*, T.APEYNOM FROM LIQUIDACION_SALDOS S LEFT JOIN CLIENTES T ON T.CODIGO = S.CODCLIENTE "
                      "WHERE S.CODIGOLIQUIDACION = :CODIGO ORDER BY T.APEYNOM");
    // Sorted after the community's receipts are read ("+ 0"): an order by the key would walk the
    // key's index through every receipt of the office.
    pon({"dsListado"}, "SELECT * FROM VOLUNTA WHERE CODCOMUNIDAD = :CODCOMUNIDAD ORDER BY CODRECAUDACION + 0");
}

void AsegurarTablaLiquidacion(Tdm& m, int liquidacion, TablaInformeLiquidacion t) {
    // Chooses the table by kind; any kind other than Cobrados or Pendientes maps to the grouped
    // concepts table.
    const char* tabla = t == TablaInformeLiquidacion::Cobrados     ? "LIQUIDACION_COBRADOS"
                        : t == TablaInformeLiquidacion::Pendientes ? "LIQUIDACION_PENDIENTES"
                                                                   : "LIQUIDACION_AGRUPADOSCONCEPTOS";
    const QString hay = QString("SELECT FIRST 1 1 FROM %1 WHERE CODIGOLIQUIDACION = :C").arg(tabla);
    auto lleno = [&] {
        Consulta q(m.datos, m.transacion, hay);
        q.bind("C", liquidacion);
        return q.abrirPrimera();
    };
    // First check without a lock, so a table that is already filled costs just one read.
    if (lleno()) return;
    {
        // Everything from taking the lock to confirmar runs inside the savepoint guard.
        GuardaSavepoint u(m.transacion);
        // Another workstation filling the same table waits for this one (or this one for it).
        bloquearLiquidacion(m, liquidacion);
        // Checked again under the lock, because another workstation may have filled the table
        // while this one waited. The return then skips both confirmar and the commit below.
        if (lleno()) return;
        // Debtors are filled first for the two receipt tables, but not for the grouped concepts.
        if (t != TablaInformeLiquidacion::Agrupados) RellenarDeudores(m, liquidacion);
        switch (t) {
        case TablaInformeLiquidacion::Cobrados: RellenarCobrados(m, liquidacion); break;
        case TablaInformeLiquidacion::Pendientes: RellenarPendientes(m, liquidacion); break;
        case TablaInformeLiquidacion::Agrupados: RellenarConceptosAgrupados(m, liquidacion); break;
        }
        u.confirmar();
    }
    // Reached only after a fill; a table found already filled returns before this commit.
    m.transacion.commitRetainingFueraDeUnidad();
}

// Counts copies whose pending amount truncates to a non-zero number of cents, preferring the
// function's value and falling back to PAGADO_CIERRE when it is null. For example, 0.004 is not
// counted and 0.01 is.
int ContarAcreedores(Tdm& m, const LiquidacionInforme& l) {
    // What SP_PAGADOCIERRE writes, read without writing: an older settlement is only counted.
    Consulta q(m.datos, m.transacion,
               "SELECT COUNT(*) FROM LIQUIDACIONES_GAS_ING G WHERE G.CODIGOLIQUIDACION = :C AND "
               "TRUNC(COALESCE(LIQUIDACION_PENDIENTE_PAGO(G.CODIGO, G.EUROIMPORTE, :F), G.PAGADO_CIERRE) * 100) <> 0");
    q.bind("C", l.codigo);
    q.bind("F", l.fin);
    return q.abrirPrimera() ? q.campo(0).asInt() : 0;
}

// ---- Actions ---------------------------------------------------------------------------------

QString ExportarBalanceLiquidacion(int codigo) {
    // Report or database errors are shown and return an empty name, which the caller reads as
    // failure. A file that can't be opened is only reported and still counts as written.
    QString fichero;
    try {
        fichero = EscribirBalance(*dm, codigo);
    } catch (const ErrorInforme& e) {
        MostrarMensaje(e.texto(), tmError, bmOk);
        return {};
    } catch (const ErrorBD& e) {
        MostrarMensaje(e.mensaje(), tmError, bmOk);
        return {};
    }
    if (!AbrirFicheroEscritorio(fichero)) MostrarMensaje(T(kSinHojaCalculo), tmInformacion, bmOk);
    return fichero;
}

bool ImprimirLiquidacion(int codigo, InformeLiquidacion tipo, QWidget* parent) {
    using I = InformeLiquidacion;
    // The export reads no settlement here; a non-positive code is refused before any call.
    if (tipo == I::ExportarBalance) return codigo > 0 && !ExportarBalanceLiquidacion(codigo).isEmpty();
    LiquidacionInforme l;
    // Both a false from Proteger and a settlement that isn't found end here with false.
    if (!Proteger([&] { l = LeerLiquidacionInforme(*dm, codigo); }) || l.codigo == 0) return false;
    switch (tipo) {
    case I::Cuadrante:
        // Opens another window and reports success without checking it.
        AbrirLiquidacionGastos(l.codigo);
        return true;
    case I::PendientesSinDetalle:
        return Proteger([&] { Entradas::AbrirLiquidacionesComunidad(l.comunidad, l.nombreComunidad); });
    case I::PendientesSinRemesa:
    case I::PendientesConRemesa:
        return Proteger([&] { Entradas::ImprimirPendientesComunidad(l.comunidad, tipo == I::PendientesConRemesa); });
    case I::Acreedores: {
        // The format first: an older settlement is counted but never written to.
        int n = 0;
        // New-format settlements have SP_PAGADOCIERRE rewrite their pending amounts, committed
        // before the count. Older ones are only counted, their pending amounts worked out inside
        // the query.
        if (!Proteger([&] {
                if (l.nuevoFormato) {
                    Procedimiento sp(dm->datos, dm->transacion, "SP_PAGADOCIERRE");
                    sp.bind("CODCOMUNIDAD", l.comunidad).bind("CODLIQUIDACION", l.codigo);
                    sp.ejecutar();
                    dm->transacion.commitRetainingFueraDeUnidad();
                }
                n = ContarAcreedores(*dm, l);
            }))
            return false;
        // No creditors gives this message in either format.
        if (n == 0) {
            MostrarMensaje(T(TextosInformeLiquidacion::kSinAcreedores), tmInformacion, bmOk);
            return false;
        }
        // An older settlement that has creditors still gets no report, only this message.
        if (!l.nuevoFormato) {
            MostrarMensaje(T(TextosInformeLiquidacion::kNoDisponible), tmInformacion, bmOk);
            return false;
        }
        break;
    }
    case I::Cobrados:
        if (!Proteger([&] { AsegurarTablaLiquidacion(*dm, l.codigo, TablaInformeLiquidacion::Cobrados); })) return false;
        break;
    case I::PendientesDetallado:
    case I::PendientesResumido:
        if (!Proteger([&] { AsegurarTablaLiquidacion(*dm, l.codigo, TablaInformeLiquidacion::Pendientes); })) return false;
        break;
    case I::IngresosConceptos:
        // Only new-format settlements fill the grouped concepts table; older ones skip the fill.
        if (l.nuevoFormato &&
            !Proteger([&] { AsegurarTablaLiquidacion(*dm, l.codigo, TablaInformeLiquidacion::Agrupados); }))
            return false;
        break;
    default: break;
    }
    // The datasets are published just before showing, so only those the template walks are
    // queried. The template name depends on the format, and Mostrar's result is returned.
    TfrmImprimir imp;
    PublicarDatosLiquidacion(*dm, imp.Datos, l, tipo);
    return imp.Mostrar(PlantillaLiquidacion(tipo, l.nuevoFormato), parent);
}
