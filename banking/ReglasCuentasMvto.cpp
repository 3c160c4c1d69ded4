/*
 * Carries out the movement actions on the data module's own connection and transaction. Each
 * action first reads what it needs and refuses with ErrorCuentas (closed period, closing, class of
 * movement, account of another community), then opens a GuardaSavepoint, locks or runs the stored
 * procedures and plain SQL, and only after every step calls confirmar and
 * commitRetainingFueraDeUnidad. LeerMovimiento and Clasificar together decide which checks and
 * which deletion path a movement takes.
 */
#include "ReglasCuentasMvto.h"
#include "FormatoRegion.h"
#include "Procedimiento.h"
#include "moduloDatos.h"
#include "umensajes.h"
#include "utiles.h"
#include <algorithm>

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }

// Binds each name and value in the order given and runs the procedure; any output it returns is
// not read.
void Ejecutar(Tdm& m, const QString& nombre, std::initializer_list<std::pair<const char*, QVariant>> args) {
    Procedimiento p(m.datos, m.transacion, nombre);
    for (const auto& [n, v] : args) p.bind(n, v);
    p.ejecutar();
}

QVariant V(const Money& x) { return QVariant::fromValue(x); }

// The closed-period guard of one community on this data module's transaction.
bool FechaCerrada(int comunidad, const QDate& fecha, Tdm& m) {
    // A date counts as closed when any closed settlement of the community ends on it or later:
    // with a closed settlement ending on day D, every date up to D is refused.
    Consulta q(m.datos, m.transacion,
               "SELECT COUNT(*) FROM LIQUIDACIONES WHERE CODCOMUNIDAD = :C AND CERRADA = 'S' AND FECHAFIN >= :F");
    q.bind("C", comunidad).bind("F", fecha);
    return q.abrirPrimera() && q.campo(0).asInt() > 0;
}

void ComprobarFecha(int comunidad, const QDate& fecha, Tdm& m) {
    // An invalid date skips the query and is never refused here.
    if (fecha.isValid() && FechaCerrada(comunidad, fecha, m)) throw ErrorCuentas(T(TextosMovimientos::kPeriodoCerrado), tmError);
}

void ComprobarSinCierre(int comunidad, Tdm& m) {
    if (ComunidadConCierre(comunidad, m)) throw ErrorCuentas(T(TextosMovimientos::kCierreSaldoInicial), tmAtencion);
}

int ComunidadDeCuenta(int cuenta, Tdm& m) {
    Consulta q(m.datos, m.transacion, "SELECT CODCOMUNIDAD FROM COMUN_CUENTASCLIENTE WHERE CODIGO = :C");
    q.bind("C", cuenta);
    // An unknown account gives community 0.
    return q.abrirPrimera() ? q.campo(0).asInt() : 0;
}
}  // namespace

MovimientoCuenta LeerMovimiento(int codigo, Tdm& m) {
    Consulta q(m.datos, m.transacion,
               "SELECT M.CODIGO, M.CODCUENTACLIENTE, C.CODCOMUNIDAD, M.TIPOMVTO, M.REFRECIBO, M.IMPORTE, M.FECHAMVTO, "
               "M.CODTRANSFERENCIA FROM COMUN_CUENTASCLIENTEMVTO M JOIN COMUN_CUENTASCLIENTE C "
               "ON C.CODIGO = M.CODCUENTACLIENTE WHERE M.CODIGO = :C");
    q.bind("C", codigo);
    MovimientoCuenta r;
    // A missing movement comes back with codigo 0, which callers test.
    if (!q.abrirPrimera()) return r;
    r.codigo = q.campo(0).asInt();
    r.cuenta = q.campo(1).asInt();
    r.comunidad = q.campo(2).asInt();
    r.tipo = q.campo(3).asString().trimmed();
    r.referencia = q.campo(4).asString().trimmed();
    r.importe = q.campo(5).asMoney();
    r.fecha = q.campo(6).asDate();
    // A null transfer code reads as 0, which Clasificar treats as no transfer.
    r.transferencia = q.campo(7).isNull() ? 0 : q.campo(7).asInt();
    return r;
}

ClaseMovimiento Clasificar(const MovimientoCuenta& mv) {
    // The order decides ties: an opening type with a reference other than INICIO falls through,
    // and a transfer code of 1 or more wins over ANULACION or ENTREGA.
    if (mv.tipo == "SALDO INICIAL" && mv.referencia == "INICIO") return ClaseMovimiento::SaldoInicial;
    if (mv.transferencia >= 1) return ClaseMovimiento::Transferencia;
    if (mv.tipo == "ANULACION") return ClaseMovimiento::Devolucion;
    if (mv.tipo == "ENTREGA") return ClaseMovimiento::Entrega;
    return ClaseMovimiento::Origen;
}

bool ComunidadConCierre(int comunidad, Tdm& m) {
    // Any closed settlement at all, whatever its dates.
    Consulta q(m.datos, m.transacion, "SELECT COUNT(*) FROM LIQUIDACIONES WHERE CODCOMUNIDAD = :C AND CERRADA = 'S'");
    q.bind("C", comunidad);
    return q.abrirPrimera() && q.campo(0).asInt() > 0;
}

int CrearSaldoInicial(int cuenta, const QDate& hoy, Tdm& m) {
    const int comunidad = ComunidadDeCuenta(cuenta, m);
    Consulta e(m.datos, m.transacion,
               "SELECT COUNT(*) FROM COMUN_CUENTASCLIENTEMVTO WHERE CODCUENTACLIENTE = :C AND TIPOMVTO = 'SALDO INICIAL'");
    e.bind("C", cuenta);
    // Any existing SALDO INICIAL movement of the account refuses, whatever its reference, and this
    // is tested before the closing check.
    if (e.abrirPrimera() && e.campo(0).asInt() > 0)
        throw ErrorCuentas(T(TextosMovimientos::kYaSaldoInicial), tmInformacion);
    ComprobarSinCierre(comunidad, m);
    GuardaSavepoint unidad(m.transacion);
    Procedimiento p(m.datos, m.transacion, "MVTO_ALTA");
    p.bind("CODCUENTACLIENTE", cuenta).bind("TIPOMVTO", "SALDO INICIAL").bind("IMPORTE", V(Money()));
    p.bind("FECHAMVTO", hoy).bind("REFRECIBO", "INICIO").bind("CODTRANSFERENCIA", 0);
    p.bind("CUENTACONTABLE", "7510001").bind("DOCUMENTO", "INICIO").bind("DESCRIPCION", "APERTURA INICIAL");
    // The movement is created with amount 0 on the given day together with its opening entry on
    // 7510001; output 0 is its new code.
    p.ejecutar();
    const int codigo = p.salida(0).asInt();
    // The spread over the community runs after the movement exists, inside the same savepoint.
    Ejecutar(m, "REPARTE_SALDOINICIAL", {{"CODCOMUNIDAD", comunidad}});
    unidad.confirmar();
    m.transacion.commitRetainingFueraDeUnidad();
    return codigo;
}

void ModificarMovimiento(int movimiento, bool importeEditable, const Money& importe, const QDate& fecha, Tdm& m) {
    // The date is checked first, then the amount only when editable, before anything is read.
    if (EsFechaVacia(fecha)) throw ErrorCuentas(T(TextosMovimientos::kFechaInvalida), tmError);
    if (importeEditable)
        if (const QString f = FormatoRegion::FalloDinero(importe); !f.isEmpty()) throw ErrorCuentas(f, tmError);
    const MovimientoCuenta mv = LeerMovimiento(movimiento, m);
    if (mv.codigo == 0) throw ErrorCuentas(T(TextosMovimientos::kNoRealizado), tmError);
    const bool inicial = Clasificar(mv) == ClaseMovimiento::SaldoInicial;
    if (inicial) {
        ComprobarSinCierre(mv.comunidad, m);
    } else {
        // Both the stored date and the new one must lie outside closed periods, so a movement can
        // neither leave nor enter one.
        ComprobarFecha(mv.comunidad, mv.fecha, m);
        ComprobarFecha(mv.comunidad, fecha, m);
    }
    GuardaSavepoint unidad(m.transacion);
    // The account is locked before its movement row changes.
    Ejecutar(m, "CUENTA_BLOQUEA", {{"CODCUENTACLIENTE", mv.cuenta}});
    Consulta u(m.datos, m.transacion,
               importeEditable ? "UPDATE COMUN_CUENTASCLIENTEMVTO SET FECHAMVTO = :F, IMPORTE = :I WHERE CODIGO = :C"
                               : "UPDATE COMUN_CUENTASCLIENTEMVTO SET FECHAMVTO = :F WHERE CODIGO = :C");
    u.bind("F", fecha).bind("C", movimiento);
    if (importeEditable) u.bind("I", V(importe));
    u.execute();
    if (importeEditable) {
        // The opening entry mirrors the opening balance: 0 or below on DEBE with its sign.
        const bool debe = importe <= Money();
        Consulta d(m.datos, m.transacion,
                   "UPDATE CONTA_DIARIO SET FECHA = :F, DEBE = :D, HABER = :H WHERE CODCUENTACLIENTE = :C "
                   "AND CUENTACONTABLE = '7510001' AND DESCRIPCION = 'APERTURA INICIAL'");
        // Example: amount -150 writes DEBE -150 and HABER 0; amount 200 writes DEBE 0 and HABER
        // 200.
        d.bind("F", fecha).bind("D", V(debe ? importe : Money())).bind("H", V(debe ? Money() : importe));
        d.bind("C", mv.cuenta);
        d.execute();
        // With no opening entry to update, one is inserted for this movement with transfer code 0.
        if (d.filasAfectadas() == 0) {
            Consulta i(m.datos, m.transacion,
                       "INSERT INTO CONTA_DIARIO (FECHA, DOCUMENTO, DESCRIPCION, CUENTACONTABLE, DEBE, HABER, "
                       "CODCUENTACLIENTE, CODCOMUNIDAD, CODTRANSFERENCIA, CODMOVIMIENTO) VALUES (:F, 'INICIO', "
                       "'APERTURA INICIAL', '7510001', :D, :H, :C, :COM, 0, :M)");
            i.bind("F", fecha).bind("D", V(debe ? importe : Money())).bind("H", V(debe ? Money() : importe));
            i.bind("C", mv.cuenta).bind("COM", mv.comunidad).bind("M", movimiento);
            i.execute();
        }
    }
    // Runs after the rows change so the account's balances take the new date and amount.
    Ejecutar(m, "ACTUALIZA_CUENTAS2", {{"CODCUENTACLIENTE", mv.cuenta}});
    unidad.confirmar();
    m.transacion.commitRetainingFueraDeUnidad();
}

void BorrarMovimiento(int movimiento, Tdm& m) {
    const MovimientoCuenta mv = LeerMovimiento(movimiento, m);
    // A movement that no longer exists is a silent no-op.
    if (mv.codigo == 0) return;
    const ClaseMovimiento clase = Clasificar(mv);
    if (clase == ClaseMovimiento::Origen || clase == ClaseMovimiento::Devolucion)
        throw ErrorCuentas(T(TextosMovimientos::kEliminarOrigen), tmInformacion);
    if (clase == ClaseMovimiento::SaldoInicial) {
        ComprobarSinCierre(mv.comunidad, m);
    } else if (clase == ClaseMovimiento::Transferencia) {
        Consulta f(m.datos, m.transacion, "SELECT FECHAMVTO FROM COMUN_CUENTASCLIENTEMVTO WHERE CODTRANSFERENCIA = :T");
        f.bind("T", mv.transferencia);
        // Every leg of the transfer, on either account, must lie outside closed periods of the
        // movement's community.
        for (f.open(); f.next();) ComprobarFecha(mv.comunidad, f.campo(0).asDate(), m);
    } else {
        ComprobarFecha(mv.comunidad, mv.fecha, m);
    }
    GuardaSavepoint unidad(m.transacion);
    if (clase == ClaseMovimiento::Transferencia) {
        // Removes both legs by their shared transfer code.
        Ejecutar(m, "TRANSFERENCIA_BORRA", {{"CODTRANSFERENCIA", mv.transferencia}});
    } else {
        Ejecutar(m, "MVTO_BORRA", {{"CODIGO", movimiento}});
        if (clase == ClaseMovimiento::SaldoInicial) {
            // The opening entry goes with its movement; one written by another hand too.
            Consulta d(m.datos, m.transacion,
                       "DELETE FROM CONTA_DIARIO WHERE CODCUENTACLIENTE = :C AND CUENTACONTABLE = '7510001' "
                       "AND DESCRIPCION = 'APERTURA INICIAL'");
            d.bind("C", mv.cuenta);
            d.execute();
            // The spread is run again once the opening movement and entry are gone.
            Ejecutar(m, "REPARTE_SALDOINICIAL", {{"CODCOMUNIDAD", mv.comunidad}});
        }
    }
    unidad.confirmar();
    m.transacion.commitRetainingFueraDeUnidad();
}

void ValidarTransferencia(const DatosTransferencia& d) {
    if (d.importe <= Money()) throw ErrorCuentas(T(TextosMovimientos::kSinImporte), tmError);
    if (d.importe > kImporteMaximoTransferencia) throw ErrorCuentas(T(TextosMovimientos::kMaximoTransferencia), tmError);
    if (const QString f = FormatoRegion::FalloDinero(d.importe); !f.isEmpty()) throw ErrorCuentas(f, tmError);
    // Same account is tested before null accounts, so ordenante 0 and destino 0 report
    // kMismaCuenta.
    if (d.ordenante == d.destino) throw ErrorCuentas(T(TextosMovimientos::kMismaCuenta), tmError);
    if (d.ordenante <= 0 || d.destino <= 0) throw ErrorCuentas(T(TextosMovimientos::kCuentasNulas), tmError);
    if (EsFechaVacia(d.fecha)) throw ErrorCuentas(T(TextosMovimientos::kFechaInvalida), tmError);
}

int RealizarTransferencia(const DatosTransferencia& d, Tdm& m) {
    ValidarTransferencia(d);
    ComprobarFecha(d.comunidad, d.fecha, m);
    // Both accounts must be the community's: a code from elsewhere is not a transfer of it.
    for (int c : {d.ordenante, d.destino})
        if (ComunidadDeCuenta(c, m) != d.comunidad) throw ErrorCuentas(T(TextosMovimientos::kCuentasNulas), tmError);
    GuardaSavepoint unidad(m.transacion);
    // Both accounts are locked before either leg, the lower code first: two opposite transfers
    // at once then queue on the same account instead of each holding one and waiting for the
    // other's. The legs' own locks are this transaction's already.
    for (int c : {std::min(d.ordenante, d.destino), std::max(d.ordenante, d.destino)})
        Ejecutar(m, "CUENTA_BLOQUEA", {{"CODCUENTACLIENTE", c}});
    // One new generator value is shared by both legs.
    const int codigo = static_cast<int>(NuevaClave(m.datos, m.transacion, "COD_TRANSFERENCIA"));
    // The debit leg goes to the ordering account and the credit leg to the destination, with the
    // concept trimmed and cut to 50 characters.
    for (auto [tipo, cuenta] : {std::pair{"TRANSFERENCIA-", d.ordenante}, std::pair{"TRANSFERENCIA+", d.destino}}) {
        Procedimiento p(m.datos, m.transacion, "TRANSFERENCIA");
        p.bind("ITIPOMVTO", tipo).bind("IIMPORTE", V(d.importe)).bind("ICODCUENTACLIENTE", cuenta);
        p.bind("FECHAMVTO", d.fecha).bind("CODTRANSFERENCIA", codigo).bind("CONCEPTO", d.concepto.trimmed().left(50));
        p.ejecutar();
    }
    unidad.confirmar();
    m.transacion.commitRetainingFueraDeUnidad();
    return codigo;
}

QVector<QPointF> PuntosSaldo(int cuenta, int maximo, Tdm& m) {
    // Thinned by the engine, reached by the movements' numbers: only the points drawn are read.
    Consulta q(m.datos, m.transacion, "SELECT POSICION, SALDO FROM MVTO_PUNTOS_GRAFICO(:C, :M)");
    q.bind("C", cuenta).bind("M", maximo);
    QVector<QPointF> r;
    // X is the position, Y the movement balance converted to double.
    for (q.open(); q.next();) r.push_back(QPointF(q.campo(0).asInt(), q.campo(1).asMoney().toDouble()));
    return r;
}

QVector<CuentaTransferencia> CuentasTransferencia(int comunidad, bool espana, Tdm& m) {
    Consulta q(m.datos, m.transacion, SqlMovimientos::kCuentasComunidad);
    q.bind("C", comunidad);
    QVector<CuentaTransferencia> r;
    for (q.open(); q.next();) {
        CuentaTransferencia c;
        c.codigo = q.campo(0).asInt();
        if (espana) {
            QStringList partes;
            // Columns 1 to 7 are IBAN, bank, branch, the three groups and the alias, each trimmed;
            // an empty one still leaves its separating blank.
            for (int i = 1; i <= 7; ++i) partes << q.campo(i).asString().trimmed();
            c.texto = partes.join(' ');
        } else {
            // The free number is taken untrimmed.
            c.texto = q.campo(8).asString();
        }
        r.push_back(c);
    }
    return r;
}
