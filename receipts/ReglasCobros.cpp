/*
 * Enforces and records the money that comes in: a payment by hand of a receipt or an expense, the
 * excess of a receipt payment kept as a payment on account, the payments on account themselves and
 * a receipt's bank return costs. Each writing routine validates first, then opens a
 * GuardaSavepoint, writes through stored procedures and SQL on the given module's connection and
 * transaction, confirms, and ends with commitRetainingFueraDeUnidad. Rows that two workstations
 * could pay at once are locked with a no-wait read, and pending amounts are read again after the
 * lock. Refusals are ErrorCobro carrying the text, message kind and field to focus.
 */
#include "ReglasCobros.h"
#include "ErrorBD.h"
#include "FormatoRegion.h"
#include "Permisos.h"
#include "PeriodoCerrado.h"
#include "moduloDatos.h"
#include "umensajes.h"
#include "utiles.h"

namespace {

// Every query here runs on the module's own connection and transaction, so the lock, the reads and
// the writes of one action share that transaction.
Consulta consulta(Tdm& m, const QString& sql) { return Consulta(m.datos, m.transacion, sql); }

bool periodoCerrado(Tdm& m, int comunidad, const QDate& fecha) {
    // The closed-period guard of the frame, on the given data module.
    return FechaEnPeriodoCerrado(m, comunidad, fecha);
}

// Writes one history line for a receipt through SPVOLUNTA_HIST; the date is passed as midnight of
// that day.
void historia(Tdm& m, int recibo, const QDate& fecha, const QString& maquina, const QString& movimiento,
              const Money& importe, int cuenta) {
    Procedimiento p(m.datos, m.transacion, "SPVOLUNTA_HIST");
    p.bind("CODRECAUDACION", recibo)
        .bind("FECHA", QDateTime(fecha, QTime(0, 0)))
        .bind("MAQUINA", maquina)
        .bind("MOVIMIENTO", movimiento)
        .bind("IMPORTE", QVariant::fromValue(importe))
        .bind("CODCUENTACLI", cuenta);
    p.ejecutar();
}

// DARCOBRO records the payment and the history line follows it in the same transaction, tagged
// with this workstation's name and the manual-payment text.
void darCobroRecibo(Tdm& m, int recibo, const QDate& fecha, const Money& importe, int cuenta) {
    Procedimiento p(m.datos, m.transacion, "DARCOBRO");
    p.bind("CODRECAUDACION", recibo)
        .bind("FECHACOBRO", QDateTime(fecha, QTime(0, 0)))
        .bind("EUROIMPORTE", QVariant::fromValue(importe))
        .bind("CODCUENTACLI", cuenta);
    p.ejecutar();
    historia(m, recibo, fecha, DameNombreEquipo(), TextosCobros::kCobroManual, importe, cuenta);
}

// Locks the row (no wait): another workstation holding it is a refusal, not a database error.
void bloquear(Tdm& m, const QString& sql, int codigo, const char* ocupado = TextosCobros::kOtroPuesto) {
    try {
        Consulta q = consulta(m, sql);
        q.bind("C", codigo);
        // The row is locked by reading it; only the lock conflict becomes a refusal, and any other
        // database error goes up unchanged.
        q.abrirPrimera();
    } catch (const ErrorBD& e) {
        if (e.esConflictoBloqueo()) throw ErrorCobro(ocupado, tmAtencion);
        throw;
    }
}

// Runs the procedure for one code and returns its DEUROIMPORTE output, the pending amount that the
// payment rules compare against.
Money salidaDinero(Tdm& m, const char* proc, const char* param, int codigo) {
    Procedimiento p(m.datos, m.transacion, proc);
    p.bind(param, codigo);
    p.ejecutar();
    return p.salida("DEUROIMPORTE").asMoney();
}

}  // namespace

Money PendienteRecibo(int recibo, Tdm& m) { return salidaDinero(m, "DAMEDATOS", "ICODRECAUDACION", recibo); }
Money PendienteGasto(int gasto, Tdm& m) { return salidaDinero(m, "DAMEDATOSGASTOS", "ICODGASTO", gasto); }

namespace {

// The expense amount against its pending amount, in whole cents and with the sign of the debt.
void comprobarImporteGasto(const Money& importe, const Money& pendiente) {
    // Compared in whole cents; a zero pending amount is refused first, then a sign mismatch, then
    // a larger absolute amount. Example: pending -50.00 with -20.00 passes (2000 ≤ 5000), +20.00
    // is refused for its sign, and -60.00 for exceeding.
    const qint64 a = importe.cents(), p = pendiente.cents();
    if (p == 0) throw ErrorCobro(TextosCobros::kGastoPagado, tmInformacion, FocoCobro::Importe);
    if ((a < 0) != (p < 0)) throw ErrorCobro(TextosCobros::kSignoGasto, tmInformacion, FocoCobro::Importe);
    if ((a < 0 ? -a : a) > (p < 0 ? -p : p))
        throw ErrorCobro(TextosCobros::kMayorPendiente, tmInformacion, FocoCobro::Importe);
}

}  // namespace

// Reads only; the first failed check throws, so the order decides which message the user sees.
void ComprobarCobro(const PeticionCobro& p, Tdm& m) {
    if (Prohibido(Permiso::DarPagos)) throw ErrorCobro(TextosCobros::kSinPermiso, tmAtencion);
    if (!p.fecha.isValid()) throw ErrorCobro(TextosCobros::kFechaInvalida, tmError, FocoCobro::Fecha);
    // The date must not precede the expense's or the receipt's start date; a row that is missing
    // or has a null date lets the check pass.
    if (p.gasto > 0) {
        Consulta q = consulta(m, "SELECT FECHAALTA FROM GASTOSINGRESOS WHERE CODIGO = :C");
        q.bind("C", p.gasto);
        if (q.abrirPrimera() && !q.campo(0).isNull() && p.fecha < q.campo(0).asDate())
            throw ErrorCobro(TextosCobros::kAnteriorAlta, tmError, FocoCobro::Fecha);
    } else {
        Consulta q = consulta(m, "SELECT FECHAEMISION FROM VOLUNTA WHERE CODRECAUDACION = :C");
        q.bind("C", p.recibo);
        if (q.abrirPrimera() && !q.campo(0).isNull() && p.fecha < q.campo(0).asDate())
            throw ErrorCobro(TextosCobros::kAnteriorEmision, tmError, FocoCobro::Fecha);
    }
    // Zero is refused for both kinds, but only a receipt refuses a negative amount, since an
    // expense may be pending with a negative sign.
    if (p.importe.cents() == 0) throw ErrorCobro(TextosCobros::kSinImporte, tmInformacion, FocoCobro::Importe);
    if (const QString f = FormatoRegion::FalloDinero(p.importe); !f.isEmpty())
        throw ErrorCobro(f, tmError, FocoCobro::Importe);
    // A receipt is paid with a positive amount; cancelling a payment is the receipt actions' own.
    if (p.gasto <= 0 && p.importe.cents() < 0)
        throw ErrorCobro(TextosCobros::kNegativo, tmInformacion, FocoCobro::Importe);
    if (periodoCerrado(m, p.comunidad, p.fecha)) throw ErrorCobro(TextosCobros::kCerrada, tmError, FocoCobro::Fecha);
    // Outside any lock this pending amount can change; DarCobro reads it again after locking.
    if (p.gasto > 0) comprobarImporteGasto(p.importe, PendienteGasto(p.gasto, m));
}

// The read-only checks run before the savepoint opens, so a refusal there leaves no unit to undo.
bool DarCobro(const PeticionCobro& p, const AtenderExceso& exceso, Tdm& m) {
    ComprobarCobro(p, m);
    GuardaSavepoint unidad(m.transacion);
    // Again inside the unit, under the community's lock: a closing that ran meanwhile wins.
    if (periodoCerrado(m, p.comunidad, p.fecha)) throw ErrorCobro(TextosCobros::kCerrada, tmError, FocoCobro::Fecha);
    if (p.gasto > 0) {
        bloquear(m, "SELECT CODIGO FROM GASTOSINGRESOS WHERE CODIGO = :C WITH LOCK", p.gasto,
                 TextosCobros::kOtroPuestoGasto);
        // The expense's amount is checked again under the lock, against what DAMEDATOSGASTOS gives
        // now.
        comprobarImporteGasto(p.importe, PendienteGasto(p.gasto, m));
        Procedimiento d(m.datos, m.transacion, "DARCOBROGASTO");
        d.bind("CODGASTO", p.gasto)
            .bind("FECHACOBRO", QDateTime(p.fecha, QTime(0, 0)))
            .bind("EUROIMPORTE", QVariant::fromValue(p.importe))
            .bind("CODCUENTACLI", p.cuenta);
        d.ejecutar();
    } else {
        bloquear(m, "SELECT CODRECAUDACION FROM VOLUNTA WHERE CODRECAUDACION = :C WITH LOCK", p.recibo);
        // Read after the lock, so a payment another workstation committed is already subtracted;
        // zero or less is refused as already paid.
        const Money pendiente = PendienteRecibo(p.recibo, m);
        if (pendiente.cents() <= 0) throw ErrorCobro(TextosCobros::kYaPagado, tmInformacion);
        // Only an amount strictly above the debt goes to the excess callback, which records both
        // parts itself; a null callback counts as a cancel.
        if (p.importe.cents() > pendiente.cents()) {
            if (!exceso || !exceso(pendiente)) return false;   // the unit is rolled back
        } else {
            darCobroRecibo(m, p.recibo, p.fecha, p.importe, p.cuenta);
        }
    }
    // The unit is confirmed only on the paths that wrote; the early return above leaves it
    // unconfirmed.
    unidad.confirmar();
    m.transacion.commitRetainingFueraDeUnidad();
    return true;
}

// The community's highest ledger account among its payments on account, trimmed; an empty string
// when the query yields no row.
QString ProponerCuentaEntrega(int comunidad, Tdm& m) {
    Consulta q = consulta(m, "SELECT MAX(CUENTACONTA) FROM COMPENSACIONES WHERE CODCOMUNIDAD = :C");
    q.bind("C", comunidad);
    return q.abrirPrimera() ? q.campo(0).asString().trimmed() : QString();
}

// The account is trimmed before lookup, so blanks around a typed account do not cause a refusal.
bool ExisteCuentaContable(const QString& cuenta, Tdm& m) {
    Consulta q = consulta(m, "SELECT 1 FROM CONTA_CUENTAS WHERE CUENTA = :C");
    q.bind("C", cuenta.trimmed());
    return q.abrirPrimera();
}

// MAX picks one property when the receipt's lines span several; 0 when no row comes back.
int DamePropiedadRecibo(int recibo, Tdm& m) {
    Consulta q = consulta(m, "SELECT MAX(CODINMUEBLE) FROM ATRIVAR_R WHERE CODRECAUDACION = :C");
    q.bind("C", recibo);
    return q.abrirPrimera() ? q.campo(0).asInt() : 0;
}

// Called from the excess path while DarCobro's unit may still be open, so its own savepoint nests
// inside it.
int GrabarEntregaAutomatica(int recibo, int cliente, int comunidad, int cuenta, const QDate& fecha,
                            const Money& importeTotal, const QString& cuentaContable, Tdm& m) {
    if (cuentaContable.trimmed().isEmpty())
        throw ErrorCobro(TextosCobros::kSinCuentaContable, tmError, FocoCobro::Cuenta);
    if (const QString f = FormatoRegion::FalloDinero(importeTotal); !f.isEmpty())
        throw ErrorCobro(f, tmError, FocoCobro::Importe);
    GuardaSavepoint unidad(m.transacion);
    // The debt in whole cents, as DarCobro compared it: what is over it goes on account, and
    // the two parts add up to the amount typed.
    const Money deuda = Money::fromCents(PendienteRecibo(recibo, m).cents());
    const Money sobrante = importeTotal - deuda;
    // With no excess nothing is written and the call is refused; a debt of zero or less skips the
    // receipt payment and puts the whole amount on account.
    if (sobrante.cents() <= 0) throw ErrorCobro(TextosCobros::kMayorPendiente, tmInformacion);
    if (deuda.cents() > 0) darCobroRecibo(m, recibo, fecha, deuda, cuenta);

    // CODCOMPENSACIONES hands out the new key through its first output.
    Procedimiento cod(m.datos, m.transacion, "CODCOMPENSACIONES");
    cod.ejecutar();
    const int codigo = cod.salida(0).asInt();
    Consulta ins = consulta(
        m, "INSERT INTO COMPENSACIONES (CODIGO, CODCOMUNIDAD, CODPROPIETARIO, FECHAENTREGA, IMPORTEENTREGA, SALDO, "
           "CUENTACONTA, CONTABILIZAR, COMENTARIO, CODCUENTACOBRO, DESACTIVADA, CODINMUEBLE) VALUES (:CODIGO, :COM, "
           ":PROP, :FECHA, :IMPORTE, :IMPORTE, :CUENTA, 'S', :COMENTARIO, :BANCO, 'N', :INMUEBLE)");
    // A zero property or a zero bank account is stored as null rather than as 0.
    const int inmueble = DamePropiedadRecibo(recibo, m);
    ins.bind("CODIGO", codigo)
        .bind("COM", comunidad)
        .bind("PROP", cliente)
        .bind("FECHA", fecha)
        .bind("IMPORTE", QVariant::fromValue(sobrante))
        .bind("CUENTA", cuentaContable.trimmed())
        .bind("COMENTARIO", TextosCobros::kComentarioEntrega)
        .bind("BANCO", cuenta ? QVariant(cuenta) : QVariant())
        .bind("INMUEBLE", inmueble ? QVariant(inmueble) : QVariant());
    ins.execute();
    unidad.confirmar();
    m.transacion.commitRetainingFueraDeUnidad();
    return codigo;
}

// ---- Payments on account file --------------------------------------------------------------

void ValidarEntrega(const DatosEntrega& d, Tdm& m) {
    // The date is parsed from the typed text here and again when saving; every check below throws
    // on its own failure, in this order.
    const auto fecha = FormatoRegion::leerFecha(d.fechaTexto);
    if (!fecha) throw ErrorCobro(TextosCobros::kFechaInvalida, tmError, FocoCobro::Fecha);
    if (d.propietario <= 0) throw ErrorCobro(TextosCobros::kSinCliente, tmError, FocoCobro::Cliente);
    if (d.propiedad <= 0) throw ErrorCobro(TextosCobros::kSinPropiedad, tmError, FocoCobro::Propiedad);
    if (d.comentario.trimmed().isEmpty())
        throw ErrorCobro(TextosCobros::kSinComentario, tmError, FocoCobro::Comentario);
    if (d.importeVacio || d.importe.cents() == 0)
        throw ErrorCobro(TextosCobros::kSinImporteEntrega, tmError, FocoCobro::Importe);
    if (const QString f = FormatoRegion::FalloDinero(d.importe); !f.isEmpty())
        throw ErrorCobro(f, tmError, FocoCobro::Importe);
    if (d.importe.cents() < 0) throw ErrorCobro(TextosCobros::kEntregaNegativa, tmError, FocoCobro::Importe);
    if (d.cuentaContable.trimmed().isEmpty())
        throw ErrorCobro(TextosCobros::kSinCuentaContable, tmError, FocoCobro::Cuenta);
    // Only a new payment on account is held to the closed-period rule; editing an existing one
    // skips it.
    if (d.nueva && periodoCerrado(m, d.comunidad, *fecha))
        throw ErrorCobro(TextosCobros::kCerrada, tmError, FocoCobro::Fecha);
}

// The bank account is required only when its field is shown.
void ValidarCuentaBancariaEntrega(const DatosEntrega& d) {
    if (d.cuentaBancariaVisible && d.cuentaBancaria <= 0)
        throw ErrorCobro(TextosCobros::kSinCuentaBancaria, tmError);
}

// Whether the row is new is decided by the code given, not by the caller's flag, before
// validating.
int GrabarEntrega(const DatosEntrega& d, int codigo, Tdm& m) {
    DatosEntrega v = d;
    v.nueva = codigo <= 0;
    ValidarEntrega(v, m);
    ValidarCuentaBancariaEntrega(v);
    const QDate fecha = *FormatoRegion::leerFecha(d.fechaTexto);
    GuardaSavepoint unidad(m.transacion);
    if (codigo <= 0) {
        // A new key comes from the GEN_COMPENSACIONES_ID generator, read in the same transaction
        // as the insert.
        Consulta n = consulta(m, "SELECT NEXT VALUE FOR GEN_COMPENSACIONES_ID FROM RDB$DATABASE");
        n.abrirPrimera();
        codigo = n.campo(0).asInt();
        Consulta i = consulta(m, "INSERT INTO COMPENSACIONES (CODIGO, CODCOMUNIDAD, CODPROPIETARIO, CODINMUEBLE, "
                                 "FECHAENTREGA, IMPORTEENTREGA, CUENTACONTA, CONTABILIZAR, COMENTARIO, CODCUENTACOBRO, "
                                 "DESACTIVADA) VALUES (:CODIGO, :COM, :PROP, :INM, :FECHA, :IMPORTE, :CUENTA, 'N', "
                                 ":COMENTARIO, :BANCO, 'N')");
        i.bind("CODIGO", codigo).bind("COM", d.comunidad);
        i.bind("PROP", d.propietario).bind("INM", d.propiedad).bind("FECHA", fecha);
        i.bind("IMPORTE", QVariant::fromValue(d.importe)).bind("CUENTA", d.cuentaContable.trimmed());
        // The comment is trimmed and cut to forty characters; the same cut applies when updating.
        i.bind("COMENTARIO", d.comentario.trimmed().left(40));
        i.bind("BANCO", d.cuentaBancaria ? QVariant(d.cuentaBancaria) : QVariant());
        i.execute();
    } else {
        // An update leaves the amount and the community as they were; only owner, property, date,
        // ledger account, comment and bank account change.
        Consulta u = consulta(m, "UPDATE COMPENSACIONES SET CODPROPIETARIO = :PROP, CODINMUEBLE = :INM, "
                                 "FECHAENTREGA = :FECHA, CUENTACONTA = :CUENTA, COMENTARIO = :COMENTARIO, "
                                 "CODCUENTACOBRO = :BANCO WHERE CODIGO = :CODIGO");
        u.bind("CODIGO", codigo).bind("PROP", d.propietario).bind("INM", d.propiedad).bind("FECHA", fecha);
        u.bind("CUENTA", d.cuentaContable.trimmed()).bind("COMENTARIO", d.comentario.trimmed().left(40));
        u.bind("BANCO", d.cuentaBancaria ? QVariant(d.cuentaBancaria) : QVariant());
        u.execute();
    }
    // ACTUALIZA_CUENTAS recalculates the bank account passed in, even when it is 0.
    Procedimiento a(m.datos, m.transacion, "ACTUALIZA_CUENTAS");
    a.bind("CODCUENTACLIENTE", d.cuentaBancaria);
    a.ejecutar();
    unidad.confirmar();
    m.transacion.commitRetainingFueraDeUnidad();
    return codigo;
}

void ComprobarBorrarEntrega(int entrega, int comunidad, Tdm& m) {
    // Refused while the payment on account appears in the auxiliary moves of a closed settlement
    // of this community.
    Consulta c = consulta(m, "SELECT 1 FROM COMUN_CUENTASCLIENTEMVTOAUX A JOIN LIQUIDACIONES L "
                             "ON L.CODIGO = A.CODIGOLIQUIDACION WHERE A.CODENTREGA = :E AND L.CODCOMUNIDAD = :C "
                             "AND L.CERRADA = 'S'");
    c.bind("E", entrega).bind("C", comunidad);
    if (c.abrirPrimera()) throw ErrorCobro(TextosCobros::kEntregaEnCierre, tmInformacion);
    // Also refused once any compensation detail points at it.
    Consulta d = consulta(m, "SELECT 1 FROM COMPENSACIONES_DETALLE WHERE CODCOMPENSACION = :E");
    d.bind("E", entrega);
    if (d.abrirPrimera()) throw ErrorCobro(TextosCobros::kEntregaCompensada, tmInformacion);
}

void BorrarEntrega(int entrega, int comunidad, Tdm& m) {
    ComprobarBorrarEntrega(entrega, comunidad, m);
    GuardaSavepoint unidad(m.transacion);
    // The bank account is read before the delete because the row is gone afterwards; a missing row
    // gives 0.
    Consulta c = consulta(m, "SELECT CODCUENTACOBRO FROM COMPENSACIONES WHERE CODIGO = :E");
    c.bind("E", entrega);
    const int cuenta = c.abrirPrimera() ? c.campo(0).asInt() : 0;
    Consulta del = consulta(m, "DELETE FROM COMPENSACIONES WHERE CODIGO = :E");
    del.bind("E", entrega);
    del.execute();
    Procedimiento a(m.datos, m.transacion, "ACTUALIZA_CUENTAS");
    a.bind("CODCUENTACLIENTE", cuenta);
    a.ejecutar();
    unidad.confirmar();
    m.transacion.commitRetainingFueraDeUnidad();
}

// ---- Bank return costs ---------------------------------------------------------------------

void ValidarDevolucion(const DatosDevolucion& d, Tdm& m) {
    // Checks in order: date readable and not before the receipt's issue, a typed ledger account
    // that exists, a readable amount, and then the extra fields needed to record the expense.
    const auto fecha = FormatoRegion::leerFecha(d.fechaTexto);
    if (!fecha) throw ErrorCobro(TextosCobros::kFechaInvalida, tmError, FocoCobro::Fecha);
    if (d.fechaEmision.isValid() && *fecha < d.fechaEmision)
        throw ErrorCobro(TextosCobros::kDevolucionAnterior, tmError, FocoCobro::Fecha);
    if (!d.cuentaContable.trimmed().isEmpty() && !ExisteCuentaContable(d.cuentaContable, m))
        throw ErrorCobro(TextosCobros::kCuentaNoExiste, tmError, FocoCobro::Cuenta);
    // An unreadable amount is refused before the amount's own checks, so it is never treated as
    // zero.
    if (!d.importeLeido) throw ErrorCobro(TextosCobros::kImporteNoValido, tmError, FocoCobro::Importe);
    if (const QString f = FormatoRegion::FalloDinero(d.importe); !f.isEmpty())
        throw ErrorCobro(f, tmError, FocoCobro::Importe);
    if (d.grabarGasto) {
        if (d.cuentaContable.trimmed().isEmpty())
            throw ErrorCobro(TextosCobros::kSinCuentaContable, tmError, FocoCobro::Cuenta);
        if (d.importe.cents() <= 0) throw ErrorCobro(TextosCobros::kSinImporteDevolucion, tmError, FocoCobro::Importe);
        if (d.descripcion.trimmed().isEmpty())
            throw ErrorCobro(TextosCobros::kSinDescripcion, tmError, FocoCobro::Descripcion);
        // The expense's date also picks the year of its document number: never guessed.
        if (!d.fechaAlta.isValid()) throw ErrorCobro(TextosCobros::kFechaAltaInvalida, tmError, FocoCobro::FechaAlta);
    }
}

// Repeats the amount and account checks it relies on but not the expense fields, which are left to
// ValidarDevolucion.
int GrabarGastosDevolucion(const DatosDevolucion& d, const PagarGasto& pagar, Tdm& m) {
    if (!d.importeLeido) throw ErrorCobro(TextosCobros::kImporteNoValido, tmError, FocoCobro::Importe);
    // A zero or negative amount returns 0 before the savepoint, so nothing at all is written.
    if (d.importe.cents() <= 0) return 0;
    if (const QString f = FormatoRegion::FalloDinero(d.importe); !f.isEmpty())
        throw ErrorCobro(f, tmError, FocoCobro::Importe);
    if (d.cuentaContable.trimmed().isEmpty())
        throw ErrorCobro(TextosCobros::kSinCuentaContable, tmError, FocoCobro::Cuenta);
    GuardaSavepoint unidad(m.transacion);
    Procedimiento g(m.datos, m.transacion, "SPGASTO_DEVOLUCION");
    g.bind("ICODRECAUDACION", d.recibo)
        .bind("IMPORTE_GASTO", QVariant::fromValue(d.importe))
        .bind("CUENTA_GASTO", d.cuentaContable.trimmed());
    g.ejecutar();
    int gasto = 0;
    if (d.grabarGasto) {
        // The current day is used only when no valid start date was given.
        const QDate alta = d.fechaAlta.isValid() ? d.fechaAlta : QDate::currentDate();
        // The two digits are the year minus 2000, left-padded with '0', so a year ending in 07
        // gives "07"; the counter is padded to six, and the stored document number is the two
        // joined, such as "07000123".
        const QString yy = RellenarIzquierda(QString::number(alta.year() - 2000), 2, '0');
        // Drawn in a transaction of its own: a return rolled back leaves its number unused.
        const QString contador = RellenarIzquierda(DameContadorDocumento(m, d.comunidad, yy).trimmed(), 6, '0');
        // The expense key comes from GEN_GASTOS; the principal equals the amount, and the tax
        // fields and percentages are stored as 0.
        Consulta n = consulta(m, "SELECT NEXT VALUE FOR GEN_GASTOS FROM RDB$DATABASE");
        n.abrirPrimera();
        gasto = n.campo(0).asInt();
        Consulta ins = consulta(
            m, "INSERT INTO GASTOSINGRESOS (CODIGO, TIPO, DESCRIPCION, EUROIMPORTE, EUROPRINCIPAL, EUROIVA, EUROIRPF, "
               "AEUROIMPORTE, AEUROPRINCIPAL, AEUROIVA, AEUROIRPF, PAGADO_CIERRE, FECHAALTA, CODCOMUNIDAD, "
               "CODCUENTACOBRO, CODINMUEBLE, CUENTACONTABLE, NUMFACTURA, PORCENTAJEIVA, PORCENTAJEIRPF, "
               "CONTADOR_DOCUMENTO) VALUES (:CODIGO, 'GASTO', :DESCRIPCION, :IMPORTE, :IMPORTE, 0, 0, 0, 0, 0, 0, 0, "
               ":ALTA, :COM, :COBRO, :INMUEBLE, :CUENTA, :FACTURA, 0, 0, :CONTADOR)");
        ins.bind("CODIGO", gasto)
            .bind("DESCRIPCION", d.descripcion.trimmed().left(40))
            .bind("IMPORTE", QVariant::fromValue(d.importe))
            .bind("ALTA", alta)
            .bind("COM", d.comunidad)
            .bind("COBRO", d.cuentaCobro ? QVariant(d.cuentaCobro) : QVariant())
            .bind("INMUEBLE", d.propiedad ? QVariant(d.propiedad) : QVariant())
            .bind("CUENTA", d.cuentaContable.trimmed())
            .bind("FACTURA", d.factura.trimmed().left(20))
            .bind("CONTADOR", RellenarIzquierda(yy, 2, '0') + contador);
        ins.execute();
        // The callback gets the new expense's code inside this unit; its answer is not used here.
        if (pagar) pagar(gasto);
    }
    unidad.confirmar();
    m.transacion.commitRetainingFueraDeUnidad();
    return gasto;
}
