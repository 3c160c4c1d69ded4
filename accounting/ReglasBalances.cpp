/*
 * Supports the settlement reports of any period and the community balance. It holds the fifteen
 * report entries looked up by number, the period check run before printing, and a provisional
 * settlement made by SPLIQUIDACION and kept locked while a report runs. It also holds the balance
 * columns with their total built both in code and as SQL, the ACTU_CAJA runs for one or all
 * communities, and the per-owner expense listing. Everything runs on m's shared transaction.
 * Writes sit inside a GuardaSavepoint and are committed retaining only when no caller's unit is
 * open. A LiquidacionProvisional is built before its report and deleted by Borrar or its
 * destructor afterwards.
 */
#include "ReglasBalances.h"
#include "umensajes.h"
#include "utiles.h"
#include <QDateTime>

namespace {

QString T(const char* s) { return QString::fromUtf8(s); }

Consulta consulta(Tdm& m, const QString& sql) { return Consulta(m.datos, m.transacion, sql); }

// Opens the query, builds the table from its rows through a FuenteConsulta and closes the query
// before returning, so the caller's Consulta is always left closed.
std::shared_ptr<TablaInforme> leer(Consulta& q) {
    q.open();
    FuenteConsulta f(q);
    auto t = TablaInforme::copiar(f);
    q.close();
    return t;
}

// Looked up by numero rather than by position. Only entry 7 has no print action, only 14 and 15
// keep the design caption, and only 7 and 8 ask for an individualised provisional settlement.
const InformeBalance kInformes[] = {
    {1, "Listado de Gastos e Ingresos por cuentas contables", "Informe de gastos e Ingresos",
     "Detalle de Gastos e Ingresos por cuentas contables", false},
    {2, "Detalle de ingresos agrupados por conceptos", "Detalle de Ingresos agrupado por conceptos",
     "Detalle de Ingresos agrupado por conceptos", false},
    {3, "Balance de situación", "Balance de situación", "Balance de Situación", false},
    {4, "Detalle de Ejercicio gastos detallados por cuentas contables", "Detalle del Ejercicio",
     "Detalle de Ejercicio gastos detallados por cuentas contables", false},
    {5, "Resumen de recibos cobrados", "Resumen de Recibos Cobrados", "Recibos cobrados", false},
    {6, "Resumen de recibos pendientes", "Resumen de Recibos pendientes", "Formato detallado", false},
    {7, "Saldo individualizado Cuadrante", "Liquidación reparto de gastos", nullptr, true},
    {8, "Liquidación de gastos por propiedades", "Liquidación de gastos por propiedades",
     "Desglose de saldos por propiedades", true},
    {9, "Listado de gastos por grupos de reparto (Extendido)", "Listado de gastos por grupos de reparto",
     "Liquidación de gastos por grupo ( Extendido )", false},
    {10, "Listado de gastos abonados por meses ( Formato Tabla )", "Listado de gastos agrupado por meses",
     "Detalle de gastos abonados por meses ( formato tabla )", false},
    {11, "Listado de gastos abonados por meses", "Listado de gastos agrupado por meses",
     "Detalle de gastos abonados por meses", false},
    {12, "Evolución de gastos abonados por meses", "Evolución de gastos por meses",
     "Gráfico evolución de gastos abonados por meses", false},
    {13, "Listado de gastos por grupos de reparto (Resumido)", "Listado de gastos por grupos de reparto (resumido)",
     "Liquidación de gastos por grupo ( Resumido )", false},
    {14, "Detalle de Ejercicio gastos agrupados por grupos de reparto ( resumido )", nullptr,
     "Detalle de Ejercicio gastos agrupados por grupos de reparto ( resumido )", false},
    {15, "Detalle de Ejercicio gastos agrupados por grupos de reparto ( extendido )", nullptr,
     "Detalle de Ejercicio gastos agrupados por grupos de reparto ( extendido )", false},
};

}  // namespace

// Linear search over the table; any number not listed, such as 0 or 16, gives null.
const InformeBalance* BuscarInformeBalance(int n) {
    for (const auto& i : kInformes)
        if (i.numero == n) return &i;
    return nullptr;
}

// The date order is checked first, so inverted dates give the error without querying. The end date
// is cast to DATE, so a closed settlement ending at any hour of the start day already counts. When
// the count cannot be read, nothing is rejected.
RechazoBalance ComprobarPeriodoBalance(Tdm& m, int comunidad, const QDate& inicio, const QDate& fin) {
    if (inicio > fin) return {T(TextosBalances::kFechasInvertidas), tmError};
    Consulta q = consulta(m, "SELECT COUNT(*) FROM LIQUIDACIONES WHERE CODCOMUNIDAD = :C AND CERRADA = 'S' "
                             "AND CAST(FECHAFIN AS DATE) >= :F");
    q.bind("C", comunidad).bind("F", inicio);
    if (q.abrirPrimera() && q.campo(0).asInt() > 0) return {T(TextosBalances::kCierrePosterior), tmInformacion};
    return {};
}

LiquidacionProvisional::LiquidacionProvisional(Tdm& m, int comunidad, const QDate& inicio, const QDate& fin,
                                               bool individualizado, const QString& maquina)
    : m_(m) {
    {
        // If SPLIQUIDACION throws, confirmar is never reached, and the exception leaves the
        // constructor with no code recorded and no lock taken.
        GuardaSavepoint u(m.transacion);
        Procedimiento p(m.datos, m.transacion, "SPLIQUIDACION");
        // Both period bounds are passed at midnight, and the row is created as not closed (CERRADA
        // "N").
        p.bind("CODCOMUNIDAD", comunidad)
            .bind("FECHAINICIO", QDateTime(inicio, QTime(0, 0)))
            .bind("FECHAFIN", QDateTime(fin, QTime(0, 0)))
            .bind("FECHACREACION", QDateTime::currentDateTime())
            .bind("MAQUINA", maquina)
            .bind("CERRADA", "N")
            .bind("INDIVIDUALIZADO", individualizado ? "S" : "N");
        p.ejecutar();
        codigo_ = p.salida("CODIGO").asInt();
        u.confirmar();
    }
    // Inside a caller's unit the row is not committed yet: no other workstation sees it, and
    // the caller's commit comes after the report.
    if (m.transacion.enUnidad()) return;
    // The commit makes the new row visible to other connections before the lock is taken on it;
    // inside a caller's unit the earlier return skips this, and bloqueada() stays false.
    m.transacion.commitRetaining();
    // A second transaction on the same database, used only to hold the row lock until Borrar rolls
    // it back.
    bloqueo_ = std::make_unique<Transaccion>(std::vector<BaseDatos*>{&m.datos});
    try {
        Consulta b(m.datos, *bloqueo_, "SELECT CODIGO FROM LIQUIDACIONES WHERE CODIGO = :C WITH LOCK");
        b.bind("C", codigo_);
        b.abrirPrimera();
        b.close();
    } catch (...) {
        bloqueo_.reset();
        Borrar();
        throw;
    }
}

LiquidacionProvisional::~LiquidacionProvisional() {
    // A destructor must not throw, so any failure of the delete is swallowed here.
    try {
        Borrar();
    } catch (...) {
        // Left for the groups window's clean-up.
    }
}

void LiquidacionProvisional::Borrar() {
    if (codigo_ == 0) return;
    // The lock transaction is rolled back first, so the DELETE through the main transaction does
    // not wait on this object's own lock.
    if (bloqueo_) {
        bloqueo_->rollback();
        bloqueo_.reset();
    }
    const int codigo = codigo_;
    // Cleared before the delete, so a second call returns at once, and a delete that throws is not
    // tried again by the destructor.
    codigo_ = 0;
    {
        GuardaSavepoint u(m_.transacion);
        // Only rows still marked not closed are deleted, so the code can never remove a closed
        // settlement.
        Consulta q = consulta(m_, "DELETE FROM LIQUIDACIONES WHERE CODIGO = :C AND CERRADA = 'N'");
        q.bind("C", codigo);
        q.execute();
        u.confirmar();
    }
    m_.transacion.commitRetainingFueraDeUnidad();
}

const QVector<ColumnaSaldo>& ColumnasSaldo() {
    // Built once on first call. This order is the window's order and also the order of the terms
    // in both totals.
    static const QVector<ColumnaSaldo> c = {
        {"SALDOCAJA", "Saldo en metálico en la caja", true, false},
        {"SALDOADMINISTRADOR", "Saldo con el Administrador", true, true},
        {"SALDOCUENTA", "Saldo en la Caja de ahorros o bancos", true, false},
        {"SALDOPENDIENTE", "Recibos pendientes", true, false},
        {"SALDOVARIOS", "Deudores varios e Ingresos", true, false},
        {"DEUDAFONDO", "Saldo fondo reserva obligatorio (L.P.H. 1999)", false, true},
        {"DEUDAPROVEEDOR", "Total pagos pendientes a los proveedores", false, true},
        {"DEUDAIRPF", "Pagos pendientes de realizar por I.R.P.F", false, true},
        {"DEUDASEGSOCIAL", "Pagos pendientes cuotas de la Seguridad Social", false, true},
        {"DEUDAVARIOS", "Acreedores varios y Gastos", false, false},
    };
    return c;
}

// Rights add and obligations subtract. For example, SALDOCAJA 100, SALDOCUENTA 50 and
// DEUDAPROVEEDOR 30, with the rest 0, give 120.
Money TotalSaldo(const std::function<Money(const QString&)>& valor) {
    Money t;
    for (const auto& c : ColumnasSaldo()) {
        const Money v = valor(QString::fromLatin1(c.campo));
        if (c.derecho) t += v;
        else t -= v;
    }
    return t;
}

QString SqlTotalSaldo(const QString& a) {
    QString s;
    for (const auto& c : ColumnasSaldo())
        s += QString(" %1 COALESCE(%2.%3, 0)").arg(c.derecho ? "+" : "-", a, QString::fromLatin1(c.campo));
    return "(0" + s + ")";
}

namespace {
void actuCaja(Tdm& m, int comunidad) {
    Procedimiento p(m.datos, m.transacion, "ACTU_CAJA");
    // The procedure takes the community code as text.
    p.bind("CCODCOMUNIDAD", QString::number(comunidad));
    p.ejecutar();
}
}  // namespace

void ActualizarCaja(Tdm& m, int comunidad) {
    actuCaja(m, comunidad);
    m.transacion.commitRetainingFueraDeUnidad();
}

void ActualizarCajaTodas(Tdm& m, const std::function<void(const QString&)>& paso) {
    QVector<QPair<int, QString>> comunidades;
    {
        // The list is read and the query closed before any procedure runs, so the cursor is not
        // held open across the ACTU_CAJA calls.
        Consulta q = consulta(m, "SELECT CODIGO, NOMBRE FROM COMUNIDAD ORDER BY NOMBRE, CODIGO");
        q.open();
        while (q.next()) comunidades.push_back({q.campo(0).asInt(), q.campo(1).asString()});
        q.close();
    }
    {
        // One savepoint for all communities: a failure on any of them throws before confirmar, so
        // no community's update is confirmed.
        GuardaSavepoint u(m.transacion);
        for (const auto& [codigo, nombre] : comunidades) {
            if (paso) paso(nombre);
            actuCaja(m, codigo);
        }
        u.confirmar();
    }
    m.transacion.commitRetainingFueraDeUnidad();
}

std::shared_ptr<TablaInforme> ListadoEstadoComunidades(Tdm& m) {
    Consulta q = consulta(m, "SELECT C.*, M.NOMBRE, " + SqlTotalSaldo("C") +
                                 " AS TOTAL FROM CUENTAS_COMUNIDAD C JOIN COMUNIDAD M ON M.CODIGO = C.CODCOMUNIDAD "
                                 "WHERE M.ACTIVA = 'S' ORDER BY M.NOMBRE, M.CODIGO");
    return leer(q);
}

QDate DesdeGastosPropietario(const QDate& d) { return d.isValid() && !EsFechaVacia(d) ? d : QDate(1900, 1, 1); }
QDate HastaGastosPropietario(const QDate& d) {
    // Invalid and empty dates alike fall back; 18250 days is fifty years of 365 days.
    return d.isValid() && !EsFechaVacia(d) ? d : QDate::currentDate().addDays(18250);
}

// The join goes from the receipts to their lines and items ("+ 0" on the keys): without index
// statistics it would otherwise start at every item (or line) of the database.
QString SqlGastosPropietarios(const QString& condicion) {
    // The condicion text is pasted between WHERE and AND without brackets, so a condition
    // containing OR must bring its own parentheses. The caller binds :DESDE, :HASTA and any
    // parameter of the condition.
    return "SELECT V.APEYNOM, G.DESCRIPCION, SUM(G.EUROIMPORTE) AS IMPORTE, SUM(G.AEUROIMPORTE) AS PAGADO "
           "FROM VOLUNTA V JOIN ATRIVAR_R R ON R.CODRECAUDACION = V.CODRECAUDACION + 0 "
           "JOIN ATRIVAR_GASTOS G ON G.CODTRIVAR_R = R.CODTRIVAR_R + 0 WHERE " +
           condicion +
           " AND CAST(V.FECHAEMISION AS DATE) BETWEEN :DESDE AND :HASTA "
           "GROUP BY V.APEYNOM, G.DESCRIPCION ORDER BY V.APEYNOM, G.DESCRIPCION";
}

std::shared_ptr<TablaInforme> GastosDePropietario(Tdm& m, const QString& propietario, const QDate& desde,
                                                  const QDate& hasta) {
    // An exact match on the owner's name as stored in VOLUNTA.
    Consulta q = consulta(m, SqlGastosPropietarios("V.APEYNOM = :PROPIETARIO"));
    q.bind("PROPIETARIO", propietario).bind("DESDE", desde).bind("HASTA", hasta);
    return leer(q);
}
