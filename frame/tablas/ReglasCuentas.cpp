/*
 * SQL and database checks for ledger accounts and document types. ComprobarCuenta runs its checks
 * in order and returns the first failure; the count of UsosCuenta backs both its rename check and
 * ComprobarBorradoCuenta; BorrarCuenta deletes under a savepoint inside the caller's transaction.
 */
#include "ReglasCuentas.h"
#include "Consulta.h"
#include "DatasetEditable.h"

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }

// Rows that store the account number, without the copies of provisional settlements.
const char* kUsos =
    "SELECT (SELECT COUNT(*) FROM GASTOSINGRESOS G WHERE G.CUENTACONTABLE = :CUENTA) "
    "     + (SELECT COUNT(*) FROM ATRIVAR_GASTOS A WHERE A.CUENTACONTABLE = :CUENTA) "
    "     + (SELECT COUNT(*) FROM LIQUIDACIONES_GAS_ING L WHERE L.CUENTACONTABLE = :CUENTA "
    "          AND NOT EXISTS (SELECT 1 FROM LIQUIDACIONES P "
    "                          WHERE P.CODIGO = L.CODIGOLIQUIDACION AND P.CERRADA = 'N')) AS USOS "
    "FROM RDB$DATABASE";

// Only the provisional settlements that kept an invoice of this account; their kept copies
// go with them (ON DELETE CASCADE).
const char* kBorrarProvisionales =
    "DELETE FROM LIQUIDACIONES P WHERE P.CERRADA = 'N' AND EXISTS "
    "(SELECT 1 FROM LIQUIDACIONES_GAS_ING L WHERE L.CODIGOLIQUIDACION = P.CODIGO AND L.CUENTACONTABLE = :CUENTA)";
}

QString SqlCuentasPorNombre(const QString& texto) {
    // An empty text gives SQL with no parameter, so nothing is bound; otherwise the placeholder is
    // ":DESCRIPCION", from kParametroNombre.
    if (texto.isEmpty())
        return "SELECT CUENTA, DESCRIPCION, CODIGO FROM CONTA_CUENTAS WHERE CUENTA NOT STARTING WITH '430' "
               "ORDER BY CUENTA";
    return QString("SELECT CUENTA, DESCRIPCION, CODIGO FROM CONTA_CUENTAS WHERE CUENTA NOT STARTING WITH '430' "
                   "AND UPPER(DESCRIPCION) CONTAINING :%1 ORDER BY CUENTA")
        .arg(SqlCuentas::kParametroNombre);
}

// Matched against UPPER(DESCRIPCION), so the search ignores case.
QString PatronCuentasPorNombre(const QString& texto) { return texto.toUpper(); }

int NuevoCodigoCuenta(BaseDatos& db, Transaccion& tr) {
    // Each call consumes a generator value, whether or not the account is saved.
    Consulta q(db, tr, "SELECT NEXT VALUE FOR GEN_CONTA_CUENTAS_ID AS CODIGO FROM RDB$DATABASE");
    q.abrirPrimera();
    return q["CODIGO"].asInt();
}

bool CuentaDuplicada(BaseDatos& db, Transaccion& tr, const QString& cuenta, const QVariant& codigo) {
    // IS DISTINCT FROM also handles a NULL code: a new account is compared with every row.
    Consulta q(db, tr, "SELECT COUNT(*) AS N FROM CONTA_CUENTAS WHERE CUENTA = :CUENTA AND CODIGO IS DISTINCT FROM :CODIGO");
    q.bind("CUENTA", cuenta);
    q.bind("CODIGO", codigo.isNull() ? QVariant() : QVariant(codigo.toInt()));
    q.abrirPrimera();
    return q["N"].asInt() > 0;
}

int UsosCuenta(BaseDatos& db, Transaccion& tr, const QString& cuenta) {
    Consulta q(db, tr, kUsos);
    q.bind("CUENTA", cuenta);
    q.abrirPrimera();
    return q["USOS"].asInt();
}

std::optional<FallaCampo> ComprobarCuenta(BaseDatos& db, Transaccion& tr, const QString& cuenta,
                                          const QString& descripcion, const QVariant& codigo,
                                          const QString& cuentaAnterior) {
    if (cuenta.trimmed().isEmpty()) return FallaCampo{"CUENTA", T(TextosCuentas::kFaltan)};
    if (descripcion.trimmed().isEmpty()) return FallaCampo{"DESCRIPCION", T(TextosCuentas::kFaltan)};
    if (CuentaDuplicada(db, tr, cuenta, codigo)) return FallaCampo{"CUENTA", T(TextosCuentas::kExiste)};
    // Only the old number's uses count: renaming an account whose old number still has invoices is
    // refused, while a new account (empty cuentaAnterior) skips this check.
    if (!cuentaAnterior.isEmpty() && cuentaAnterior != cuenta && UsosCuenta(db, tr, cuentaAnterior) > 0)
        return FallaCampo{"CUENTA", T(TextosCuentas::kRenombrarEnUso)};
    return std::nullopt;
}

std::optional<FallaCampo> ComprobarBorradoCuenta(BaseDatos& db, Transaccion& tr, const QString& cuenta) {
    if (UsosCuenta(db, tr, cuenta) > 0) return FallaCampo{"CUENTA", T(TextosCuentas::kEnUso)};
    return std::nullopt;
}

void BorrarCuenta(DatasetEditable& ds, BaseDatos& db, Transaccion& tr) {
    // The number and position are taken before the row is deleted; the position is where the list
    // returns on failure.
    const QString cuenta = ds.valor("CUENTA").toString();
    const int fila = ds.fila();
    try {
        GuardaSavepoint sp(tr);
        Consulta q(db, tr, kBorrarProvisionales);
        q.bind("CUENTA", cuenta);
        q.execute();
        ds.borrar();
        ds.aplicarCambios();
        // Reached only when both deletions succeeded; any exception skips it, and the dataset
        // changes are cancelled before rethrowing.
        sp.confirmar();
    } catch (...) {
        ds.cancelarCambios();
        ds.irA(fila);
        throw;
    }
    // The commit comes only after success and keeps the transaction open.
    tr.commitRetaining();
}

QString SqlBuscarDocumentos() {
    // LIKE on DESCIPCION as stored, bound through kParametro.
    return QString("select * FROM DOCUMENTOS  WHERE descipcion like :%1").arg(SqlDocumentos::kParametro);
}

// For example "iva" gives "%IVA%"; an empty text gives "%%", which matches every non-NULL
// description.
QString PatronDocumentos(const QString& texto) { return "%" + texto.toUpper() + "%"; }
