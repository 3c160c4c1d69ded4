/*
 * Provides the receipt actions: pay, cancel payments, bank return and its costs, split, judicial
 * mark, late interest, delete, change of holder or account, and printing, all on VOLUNTA rows.
 * AccionesRecibo wraps them as QActions and menus for the three receipt windows. Each trigger
 * reads the current receipt again with LeerRecibo, and each action gives a message for each
 * refusal before doing its writes inside unidad, a savepoint with one commit. After an action, the
 * set reloads the window at the receipt or at the list, reopens payments for some actions, and
 * runs the owners file's own refreshes. An exception thrown by an action is shown and treated as a
 * change, so the view reloads what is stored.
 */
#include "AccionesRecibo.h"
#include "Conexion.h"
#include "FormatoRegion.h"
#include "Consulta.h"
#include "ErrorBD.h"
#include "PeriodoCerrado.h"
#include "Permisos.h"
#include "Procedimiento.h"
#include "ReglasCobros.h"
#include "defines.h"
#include "entradas_contabilidad.h"
#include "entradas_documentos.h"
#include "entradas_recibos.h"
#include "moduloDatos.h"
#include "umensajes.h"
#include "utiles.h"
#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

namespace {

// Every query uses the module's connection and transaction, so reads inside a unit see that unit's
// own writes.
Consulta consulta(Tdm& m, const QString& sql) { return Consulta(m.datos, m.transacion, sql); }

int preguntar(const QString& texto, int tipo = tmConfirmacion) { return MostrarMensaje(texto, tipo, bmSi | bmNo); }
void avisar(const QString& texto, int tipo) { MostrarMensaje(texto, tipo, bmOk); }

// Warns and returns true when the permission is denied; callers then return false.
bool prohibido(Permiso p) {
    if (!Prohibido(p)) return false;
    avisar(MensajeProhibido(p), tmAtencion);
    return true;
}

// Writes one history line with the date at midnight, this workstation's name, the movement text,
// the amount and account 0.
void historia(Tdm& m, int recibo, const QDate& fecha, const QString& movimiento, const Money& importe) {
    Procedimiento p(m.datos, m.transacion, "SPVOLUNTA_HIST");
    p.bind("CODRECAUDACION", recibo)
        .bind("FECHA", QDateTime(fecha, QTime(0, 0)))
        .bind("MAQUINA", DameNombreEquipo())
        .bind("MOVIMIENTO", movimiento)
        .bind("IMPORTE", QVariant::fromValue(importe))
        .bind("CODCUENTACLI", 0);
    p.ejecutar();
}

// The paid amount stored now, not the ReciboActual snapshot. A missing receipt gives an empty
// Money.
Money pagadoAhora(Tdm& m, int recibo) {
    Consulta q = consulta(m, "SELECT COALESCE(AEUROIMPORTE, 0) FROM VOLUNTA WHERE CODRECAUDACION = :C");
    q.bind("C", recibo);
    return q.abrirPrimera() ? q.campo(0).asMoney() : Money();
}

// devolucion is passed on as "N" for a cancellation and "S" for a bank return.
void eliminaCobro(Tdm& m, int recibo, const QDate& fecha, const char* devolucion) {
    Procedimiento p(m.datos, m.transacion, "ELIMINACOBRO");
    p.bind("ICODRECAUDACION", recibo).bind("IFECHA", fecha).bind("DEVOLUCION", QString(devolucion));
    p.ejecutar();
}

void ejecutarRecibo(Tdm& m, const char* proc, const char* param, int recibo) {
    Procedimiento p(m.datos, m.transacion, proc);
    p.bind(param, recibo);
    p.ejecutar();
}

// Runs `f` as one unit with one commit at its end (the caller's when it holds a unit).
template <class F>
auto unidad(Tdm& m, F f) {
    GuardaSavepoint u(m.transacion);
    // if constexpr lets void lambdas through, since auto r = f() cannot hold void. The savepoint
    // is confirmed and the commit made only after f returns.
    if constexpr (std::is_void_v<decltype(f())>) {
        f();
        u.confirmar();
        m.transacion.commitRetainingFueraDeUnidad();
    } else {
        auto r = f();
        u.confirmar();
        m.transacion.commitRetainingFueraDeUnidad();
        return r;
    }
}

}  // namespace

// A valid baja later than 1899-12-30 plus 100 days, that is 1900-04-09, cancels the receipt. A
// baja of 1900-04-10 counts as cancelled; 1900-01-01 does not.
bool ReciboActual::anulado() const { return baja.isValid() && baja > QDate(1899, 12, 30).addDays(100); }
bool ReciboActual::domiciliado() const { return !banco.trimmed().isEmpty(); }
// conPagos is true for any nonzero amount, negatives included, but cobrado only for a positive
// one. Pagado of -5 gives conPagos true and cobrado false.
bool ReciboActual::conPagos() const { return !pagado.isZero(); }
bool ReciboActual::cobrado() const { return pagado > Money(); }

// A code of 0 or less, or no row, gives a default ReciboActual. The q.campo indexes follow the
// SELECT column order, so both must change together.
ReciboActual LeerRecibo(int codrecaudacion, Tdm& m) {
    ReciboActual r;
    if (codrecaudacion <= 0) return r;
    Consulta q = consulta(m, "SELECT CODRECAUDACION, CODCLIENTE, CODCOMUNIDAD, CODCUENTACOBRO, CODREMESAS, "
                             "DESCOMUNIDAD, APEYNOM, BANCO, COALESCE(EUROIMPORTE, 0), COALESCE(AEUROIMPORTE, 0), "
                             "FECHAEMISION, FECHABAJA, DEVUELTO, RECLAMADO_JUDICIAL FROM VOLUNTA "
                             "WHERE CODRECAUDACION = :C");
    q.bind("C", codrecaudacion);
    if (!q.abrirPrimera()) return r;
    r.recibo = q.campo(0).asInt();
    r.cliente = q.campo(1).asInt();
    r.comunidad = q.campo(2).asInt();
    r.cuentaCobro = q.campo(3).asInt();
    r.remesa = q.campo(4).asInt();
    r.descomunidad = q.campo(5).asString();
    r.apeynom = q.campo(6).asString();
    r.banco = q.campo(7).asString();
    r.importe = q.campo(8).asMoney();
    r.pagado = q.campo(9).asMoney();
    r.emision = q.campo(10).asDate();
    r.baja = q.campo(11).asDate();
    r.devuelto = q.campo(12).asString();
    r.judicial = q.campo(13).asString();
    return r;
}

EstadoRecibo EstadoDeRecibo(const Money& importe, const Money& pagado, const QDate& baja) {
    ReciboActual r;
    r.baja = baja;
    if (r.anulado()) return EstadoRecibo::Anulado;
    const auto emitido = importe.cents(), cobrado = pagado.cents();
    if (emitido == cobrado) return EstadoRecibo::Pagado;
    if (cobrado > emitido) return EstadoRecibo::Sobrepagado;
    return cobrado != 0 ? EstadoRecibo::Parcial : EstadoRecibo::Pendiente;
}

// Adds the SALDO of the owner's payments on account; a NULL DESACTIVADA counts as active.
Money SaldoEntregas(int cliente, Tdm& m) {
    Consulta q = consulta(m, "SELECT COALESCE(SUM(SALDO), 0) FROM COMPENSACIONES WHERE CODPROPIETARIO = :C "
                             "AND COALESCE(DESACTIVADA, 'N') <> 'S'");
    q.bind("C", cliente);
    return q.abrirPrimera() ? q.campo(0).asMoney() : Money();
}

// True when the receipt has any ATRIVAR_R line with concept 99, the lines the late-interest
// actions work on.
bool TieneInteresDemora(int recibo, Tdm& m) {
    Consulta q = consulta(m, "SELECT COUNT(*) FROM ATRIVAR_R WHERE CODRECAUDACION = :C AND CODCONCEPTO = 99");
    q.bind("C", recibo);
    return q.abrirPrimera() && q.campo(0).asInt() > 0;
}

int NumeroPagos(int recibo, Tdm& m) {
    Consulta q = consulta(m, "SELECT COUNT(*) FROM COBRO_BASE WHERE CODRECAUDACION = :C");
    q.bind("C", recibo);
    return q.abrirPrimera() ? q.campo(0).asInt() : 0;
}

// Counts distinct properties, so two lines on one property count once.
int NumeroPropiedades(int recibo, Tdm& m) {
    Consulta q = consulta(m, "SELECT COUNT(DISTINCT CODINMUEBLE) FROM ATRIVAR_R WHERE CODRECAUDACION = :C");
    q.bind("C", recibo);
    return q.abrirPrimera() ? q.campo(0).asInt() : 0;
}

// Looks only at the latest payment, by highest CODCOBROBASE. No payment, or a compensation, is
// always allowed. Otherwise a payment dated in a closed period is refused, with a warning only
// when avisarlo is set.
bool PermiteQuitarUltimoPago(int recibo, int comunidad, Tdm& m, bool avisarlo) {
    Consulta u = consulta(m, "SELECT FIRST 1 COALESCE(COMPENSACION, 'N'), FECHACOBRO FROM COBRO_BASE "
                             "WHERE CODRECAUDACION = :C ORDER BY CODCOBROBASE DESC");
    u.bind("C", recibo);
    if (!u.abrirPrimera()) return true;
    if (u.campo(0).asString().trimmed() == "S") return true;
    if (FechaEnPeriodoCerrado(m, comunidad, u.campo(1).asDateTime().date())) {
        if (avisarlo) avisar(TextosAcciones::kEnCierre, tmError);
        return false;
    }
    return true;
}

// ---- Pay ----------------------------------------------------------------------------------

bool CompensarConEntregas(const ReciboActual& r, Tdm& m, Money* aplicado) {
    // No debt, or a debt of zero or less, returns false without a message.
    if (r.vacio() || r.pendiente() <= Money()) return false;
    if (prohibido(Permiso::DarPagos)) return false;
    const Money saldo = SaldoEntregas(r.cliente, m);
    // With no positive balance there is nothing to apply, and false is returned without a message.
    if (saldo <= Money()) return false;
    // The receipt is locked before its payments are read, and the procedure locks the owner's
    // payments on account before it reads them: a workstation compensating or paying the same
    // receipt, or spending the same balance, holds one of those rows and this one is refused at
    // once. What the receipt gained under the lock is what was applied: another workstation may
    // have paid the receipt, or spent the balance, since both were read here.
    Money hecho;
    try {
        hecho = unidad(m, [&] {
            Consulta bloqueo = consulta(m, "SELECT CODRECAUDACION FROM VOLUNTA WHERE CODRECAUDACION = :C WITH LOCK");
            bloqueo.bind("C", r.recibo);
            // The row's result is not needed; the lock it takes is held until the unit commits.
            bloqueo.abrirPrimera();
            bloqueo.close();
            const Money antes = pagadoAhora(m, r.recibo);
            Procedimiento p(m.datos, m.transacion, "EJECUTA_COMPENSACION2");
            p.bind("CCODRECAUDACION", r.recibo)
                .bind("CODCUENTACOBRO", r.cuentaCobro)
                .bind("SALDO", QVariant::fromValue(saldo))
                .bind("IMPORTE", QVariant::fromValue(r.pendiente()));
            p.ejecutar();
            // Before 0 and after 30 gives 30, even if the procedure was offered more balance than
            // it could apply.
            return pagadoAhora(m, r.recibo) - antes;
        });
    } catch (const ErrorBD& e) {
        // Only a lock conflict becomes a warning; any other database error goes to the caller.
        if (!e.esConflictoBloqueo()) throw;
        avisar(e.explicacion(), tmAtencion);
        return false;
    }
    // *aplicado is written even when nothing was applied.
    if (aplicado) *aplicado = hecho;
    if (hecho <= Money()) {
        avisar(TextosAcciones::kNadaCompensado, tmAtencion);
        return false;
    }
    return true;
}

bool PagarRecibo(VentanaRecibos v, const ReciboActual& r, Tdm& m) {
    if (r.vacio()) return false;
    if (r.anulado()) {
        avisar(TextosAcciones::kAnulado, tmAtencion);
        return false;
    }
    // A domiciled receipt not paid to the cent needs confirmation, and the wording depends on the
    // window.
    if (r.pagado.cents() != r.importe.cents() && r.domiciliado()) {
        const char* t = v == VentanaRecibos::ControlCaja ? TextosAcciones::kDomiciliadoPago
                                                         : TextosAcciones::kDomiciliadoCobro;
        if (preguntar(t) != mrSi) return false;
    }
    if (r.pendiente().cents() <= 0) {
        avisar(TextosAcciones::kSinDeuda, tmError);
        return false;
    }
    auto abrirPago = [&] { return Entradas::DarCobroRecibo(r.comunidad, r.cuentaCobro, r.recibo, r.cliente); };
    const Money saldo = SaldoEntregas(r.cliente, m);
    // Balance is offered only when it is positive. If the compensation is accepted and then fails,
    // false is returned and no payment dialog opens; declining goes straight to the payment
    // dialog.
    if (saldo > Money() && preguntar(TextosAcciones::kOfrecerSaldo) == mrSi) {
        Money aplicado;
        if (!CompensarConEntregas(r, m, &aplicado)) return false;
        avisar(QString::fromUtf8(TextosAcciones::kCompensado) + QString::fromUtf8(TextosAcciones::kImporteCompensado) +
                   FormatoRegion::importe(aplicado),
               tmInformacion);
        // With a pending 100 and 30 applied, the user is asked about paying the other 70.
        if (aplicado < r.pendiente() && preguntar(TextosAcciones::kSigueDeuda) == mrSi) abrirPago();
        // true because the compensation already changed the receipt, whatever is chosen next.
        return true;
    }
    return abrirPago();
}

// ---- Cancel payments ----------------------------------------------------------------------

bool AnularCobroSinConfirmar(const ReciboActual& r, int comunidad, Tdm& m) {
    // The stored amount is read, not the snapshot, because AnularCobro's loop calls this again
    // after earlier removals.
    const Money antes = pagadoAhora(m, r.recibo);
    if (antes <= Money()) {
        avisar(TextosAcciones::kNoCobrado, tmError);
        return false;
    }
    if (!PermiteQuitarUltimoPago(r.recibo, comunidad, m)) return false;
    unidad(m, [&] {
        eliminaCobro(m, r.recibo, QDate::currentDate(), "N");
        // The history amount is the paid total before less the total after, which is the payment
        // removed.
        historia(m, r.recibo, QDate::currentDate(), TextosAcciones::kHistAnulacion, antes - pagadoAhora(m, r.recibo));
    });
    return true;
}

bool AnularUltimoCobro(const ReciboActual& r, int comunidad, Tdm& m) {
    if (pagadoAhora(m, r.recibo) <= Money()) {
        avisar(TextosAcciones::kNoCobrado, tmError);
        return false;
    }
    if (!PermiteQuitarUltimoPago(r.recibo, comunidad, m)) return false;
    if (preguntar(TextosAcciones::kPreguntaAnular) != mrSi) return false;
    return AnularCobroSinConfirmar(r, comunidad, m);
}

bool AnularCobro(VentanaRecibos v, const ReciboActual& r, int comunidad, Tdm& m) {
    if (r.vacio()) return false;
    if (prohibido(Permiso::EliminarPagos)) return false;
    if (!r.cobrado()) {
        avisar(TextosAcciones::kNoCobrado, tmError);
        return false;
    }
    // The receipts of an owner always take the last payment; the others let the user choose.
    const int pagos = NumeroPagos(r.recibo, m);
    // The count is taken once, before the loop, and bounds the loop. The loop stops when nothing
    // is paid or a removal is refused. With three payments and the second one closed, the first is
    // removed, the loop stops and true is returned.
    if (v != VentanaRecibos::RecibosPropietario && pagos > 1) {
        const auto [aceptado, todos] = Entradas::PedirEliminarPagos();
        if (!aceptado) return false;
        if (todos) {
            bool algo = false;
            for (int i = 0; i < pagos; ++i) {
                if (pagadoAhora(m, r.recibo) <= Money()) break;
                if (!AnularCobroSinConfirmar(r, comunidad, m)) break;
                algo = true;
            }
            return algo;
        }
    }
    return AnularUltimoCobro(r, comunidad, m);
}

// ---- Bank return and its costs --------------------------------------------------------------

bool DevolverRecibo(VentanaRecibos v, const ReciboActual& r, int comunidad, Tdm& m) {
    // In the cash control window the permission is checked before the empty-receipt check, so the
    // refusal shows even with no receipt.
    if (v == VentanaRecibos::ControlCaja && prohibido(Permiso::EliminarPagos)) return false;
    if (r.vacio()) return false;
    if (v != VentanaRecibos::ControlCaja && prohibido(Permiso::EliminarPagos)) return false;
    if (r.devueltoYa()) {
        avisar(TextosAcciones::kYaDevuelto, tmInformacion);
        return false;
    }
    if (!r.domiciliado()) {
        avisar(TextosAcciones::kNoDomiciliado, tmInformacion);
        return false;
    }
    if (!r.cobrado()) {
        avisar(TextosAcciones::kDevolverNoCobrado, tmInformacion);
        return false;
    }
    if (!PermiteQuitarUltimoPago(r.recibo, comunidad, m)) return false;
    // The costs, the returned flag, the payment removal and the history line stand or fall together.
    struct FechaEnCierre {};
    try {
        return unidad(m, [&] {
            const Entradas::DevolucionPedida d =
                Entradas::PedirDevolucion(r.recibo, r.comunidad, r.cuentaCobro, r.emision);
            // A cancelled dialog returns false from inside the unit.
            if (!d.aceptado) return false;
            // The return's movements take its date: never inside a closed settlement. Asked in
            // this unit, so a closing at another workstation cannot come in between; a refusal
            // takes back the costs the dialog wrote.
            if (FechaEnPeriodoCerrado(m, r.comunidad, d.fecha)) throw FechaEnCierre{};
            const Money antes = pagadoAhora(m, r.recibo);
            Consulta u = consulta(m, "UPDATE VOLUNTA SET DEVUELTO = 'S', FECHADEVOLUCION = :F, MOTIVODEVOLUCION = :MOT "
                                     "WHERE CODRECAUDACION = :C");
            // The reason is stored as its first 45 characters.
            u.bind("F", d.fecha).bind("MOT", d.motivo.left(45)).bind("C", r.recibo);
            u.execute();
            eliminaCobro(m, r.recibo, d.fecha, "S");
            historia(m, r.recibo, d.fecha, TextosAcciones::kHistDevolucion, antes - pagadoAhora(m, r.recibo));
            return true;
        });
    } catch (const FechaEnCierre&) {
        avisar(TextosCobros::kCerrada, tmError);
        return false;
    }
}

bool AnadirGastosDevolucion(const ReciboActual& r, Tdm& m) {
    if (r.vacio()) return false;
    if (!r.devueltoYa()) {
        avisar(TextosAcciones::kGastosNoDevuelto, tmInformacion);
        return false;
    }
    if (!r.domiciliado()) {
        avisar(TextosAcciones::kNoDomiciliado, tmInformacion);
        return false;
    }
    if (r.conPagos()) {
        avisar(TextosAcciones::kGastosPagado, tmInformacion);
        return false;
    }
    // The costs the dialog writes are committed as one unit.
    return unidad(m, [&] {
        return Entradas::PedirDevolucion(r.recibo, r.comunidad, r.cuentaCobro, r.emision).aceptado;
    });
}

bool QuitarGastosDevolucion(const ReciboActual& r, Tdm& m) {
    if (!r.devueltoYa()) {
        avisar(TextosAcciones::kNoDevuelto, tmInformacion);
        return false;
    }
    if (r.conPagos()) {
        avisar(TextosAcciones::kQuitarGastoPagado, tmInformacion);
        return false;
    }
    if (preguntar(TextosAcciones::kPreguntaQuitarGasto, tmAtencion) != mrSi) return false;
    // SALIDA 1 means a charge was there and is now gone.
    const bool habia = unidad(m, [&] {
        Procedimiento p(m.datos, m.transacion, "SP_QUITAGASTODEV");
        p.bind("CODRECAUDACION", r.recibo);
        p.ejecutar();
        return p.salida("SALIDA").asInt() == 1;
    });
    avisar(habia ? TextosAcciones::kGastoQuitado : TextosAcciones::kSinGasto, tmInformacion);
    return habia;
}

// ---- Split --------------------------------------------------------------------------------

namespace {
// Returns the number of properties, or 0 after telling why the receipt cannot be split.
int propiedadesParaDividir(const ReciboActual& r, Tdm& m) {
    if (r.vacio()) return 0;
    if (r.conPagos()) {
        avisar(TextosAcciones::kDividirPagado, tmInformacion);
        return 0;
    }
    const int n = NumeroPropiedades(r.recibo, m);
    if (n < 2) {
        avisar(TextosAcciones::kUnaPropiedad, tmInformacion);
        return 0;
    }
    return n;
}
}  // namespace

bool DividirReciboTodo(const ReciboActual& r, Tdm& m) {
    const int n = propiedadesParaDividir(r, m);
    if (n == 0) return false;
    // A receipt over 3 properties asks about, and reports, 3 receipts.
    if (preguntar(QString("¿Está seguro de dividir este recibo en %1 recibos?").arg(n)) != mrSi) return false;
    unidad(m, [&] { ejecutarRecibo(m, "SEGREGAR", "CODRECAUDACION", r.recibo); });
    avisar(QString("El recibo se ha dividido en %1 recibos").arg(n), tmInformacion);
    return true;
}

bool DividirReciboUna(const ReciboActual& r, Tdm& m) {
    if (propiedadesParaDividir(r, m) == 0) return false;
    // Splitting off one property is left to the dialog, whose result is returned.
    return Entradas::DividirRecibo(r.recibo);
}

// ---- Judicial mark, late interest, delete ----------------------------------------------------

bool MarcarJudicial(const ReciboActual& r, Tdm& m) {
    // A receipt with no debt (pagado at least importe in cents) cannot be marked or unmarked.
    if (r.vacio() || r.pagado.cents() >= r.importe.cents()) {
        avisar(TextosAcciones::kJudicialSinDeuda, tmInformacion);
        return false;
    }
    // The action toggles, so a receipt already claimed is unmarked.
    const bool marcar = !r.reclamado();
    if (preguntar(marcar ? TextosAcciones::kMarcarJudicial : TextosAcciones::kDesmarcarJudicial) != mrSi) return false;
    unidad(m, [&] {
        Consulta u = consulta(m, "UPDATE VOLUNTA SET RECLAMADO_JUDICIAL = :J WHERE CODRECAUDACION = :C");
        u.bind("J", QString(marcar ? "S" : "N")).bind("C", r.recibo);
        u.execute();
    });
    avisar(TextosAcciones::kAccionHecha, tmInformacion);
    return true;
}

bool QuitarInteresRecibo(const ReciboActual& r, Tdm& m) {
    if (r.vacio()) return false;
    if (r.conPagos()) {
        avisar(TextosAcciones::kInteresPagado, tmError);
        return false;
    }
    if (!TieneInteresDemora(r.recibo, m)) {
        avisar(TextosAcciones::kSinInteres, tmError);
        return false;
    }
    unidad(m, [&] { ejecutarRecibo(m, "QUITAR_INT_RECIBO", "CCODRECAUDACION", r.recibo); });
    avisar(TextosAcciones::kProcesoFinalizado, tmInformacion);
    return true;
}

bool QuitarInteresPropietario(const ReciboActual& r, Tdm& m) {
    if (r.vacio()) return false;
    if (preguntar(QString("¿Está seguro de quitar los intereses de demora a  todos los recibos de %1?")
                      .arg(r.apeynom.trimmed())) != mrSi)
        return false;
    const int cuantos = unidad(m, [&] {
        QList<int> recibos;
        // Takes the owner's receipts with nothing paid and with interest lines. Every code is read
        // before any procedure runs on them.
        Consulta q = consulta(m, "SELECT V.CODRECAUDACION FROM VOLUNTA V WHERE V.CODCLIENTE = :C "
                                 "AND COALESCE(V.AEUROIMPORTE, 0) = 0 AND EXISTS (SELECT 1 FROM ATRIVAR_R R "
                                 "WHERE R.CODRECAUDACION = V.CODRECAUDACION AND R.CODCONCEPTO = 99)");
        q.bind("C", r.cliente);
        q.open();
        while (q.next()) recibos << q.campo(0).asInt();
        for (int rec : recibos) ejecutarRecibo(m, "QUITAR_INT_RECIBO", "CCODRECAUDACION", rec);
        return int(recibos.size());
    });
    // 0 receipts gives its own message and returns false, so nothing is reloaded.
    avisar(cuantos == 0 ? TextosAcciones::kSinInteresPropietario : TextosAcciones::kProcesoFinalizado, tmInformacion);
    return cuantos > 0;
}

bool BorrarRecibo(const ReciboActual& r, Tdm& m) {
    if (prohibido(Permiso::EliminarRecibos)) return false;
    if (r.vacio()) return false;
    // A receipt with any nonzero payment cannot be deleted.
    if (r.conPagos()) {
        MostrarMensaje(TextosAcciones::kBorrarCobrado, tmConfirmacion, bmOk);
        return false;
    }
    // A receipt in any closed settlement cannot be deleted.
    Consulta c = consulta(m, "SELECT 1 FROM LIQUIDACIONES_VOLUNTA LV JOIN LIQUIDACIONES L ON L.CODIGO = "
                             "LV.CODIGOLIQUIDACION WHERE LV.CODRECAUDACION = :C AND L.CERRADA = 'S'");
    c.bind("C", r.recibo);
    if (c.abrirPrimera()) {
        avisar(TextosAcciones::kBorrarCerrado, tmError);
        return false;
    }
    if (preguntar(TextosAcciones::kPreguntaBorrar) != mrSi) return false;
    unidad(m, [&] {
        // Lines, items, payments and history go with the receipt (their keys cascade).
        Consulta d = consulta(m, "DELETE FROM VOLUNTA WHERE CODRECAUDACION = :C");
        d.bind("C", r.recibo);
        d.execute();
        // A receipt in a remittance updates that remittance's totals; otherwise the community's
        // totals are filled in again.
        if (r.remesa > 0) {
            Procedimiento a(m.datos, m.transacion, "ACTUREMESAS");
            a.bind("ICODREMESAS", r.remesa);
            a.ejecutar();
        } else {
            Procedimiento s(m.datos, m.transacion, "SPRELLENA_TOTAL");
            s.bind("CODCOMUNIDAD", r.comunidad);
            s.ejecutar();
        }
    });
    return true;
}

bool CambiarTitular(const ReciboActual& r) {
    if (r.vacio()) return false;
    // Only a receipt paid to the cent is refused; one partly paid can change holder.
    if (r.pagado.cents() == r.importe.cents()) {
        avisar(TextosAcciones::kTitularPagado, tmInformacion);
        return false;
    }
    Entradas::CambiarTitularRecibo(r.recibo, r.comunidad);
    return true;
}

bool CambiarDomiciliacion(const ReciboActual& r) {
    if (r.vacio()) return false;
    Entradas::CambiarDomiciliacionRecibo(r.recibo);
    return true;
}

bool ImprimirEnFormato(const ReciboActual& r, const QString& formato) {
    if (r.vacio()) return false;
    return Entradas::ImprimirRecibo(r.recibo, formato);
}

// ---- The action set -----------------------------------------------------------------------

AccionesRecibo::AccionesRecibo(VentanaRecibos v, Enlace enlace, QWidget* padre)
    : QObject(padre), v_(v), e_(std::move(enlace)) {
    // Builds every action with its window-dependent text, then visibility, then the print,
    // payment, split and general menus. Menus are parented to padre, not to this object.
    const bool caja = v_ == VentanaRecibos::ControlCaja;
    const bool ficha = v_ == VentanaRecibos::FichaPropietarios;
    // The link's community wins when it gives a positive code; otherwise the receipt's own
    // community is used.
    auto com = [this](const ReciboActual& r) {
        const int c = e_.comunidad ? e_.comunidad() : 0;
        return c > 0 ? c : r.comunidad;
    };
    // The third argument, true here and for cancelling and returning, reopens the payments view
    // after the action.
    pagar_ = nueva(caja ? "Dar como cobrado el recibo" : ficha ? "Da el Cobro al registro actual" : "Dar el pago al registro actual",
                   [this](const ReciboActual& r) { return PagarRecibo(v_, r); }, true);
    anular_ = nueva("Anula el cobro del registro actual",
                    [this, com](const ReciboActual& r) { return AnularCobro(v_, r, com(r)); }, true);
    devolver_ = nueva(caja ? "Devolución bancaria del Recibo" : "Devolución bancaria del recibo",
                      [this, com](const ReciboActual& r) { return DevolverRecibo(v_, r, com(r)); }, true);
    anadirGastos_ = nueva("Añadir gastos de devolución", [](const ReciboActual& r) { return AnadirGastosDevolucion(r); });
    quitarGastos_ = nueva("Quitar gastos de devolución", [](const ReciboActual& r) { return QuitarGastosDevolucion(r); });
    // The fourth argument sends a split back to the list rather than to the receipt.
    dividirTodo_ = nueva("Dividir en tantos recibos como propiedades incluya",
                         [](const ReciboActual& r) { return DividirReciboTodo(r); }, false, true);
    dividirUna_ = nueva("Elegir la propiedad que deseo extraer del recibo",
                        [](const ReciboActual& r) { return DividirReciboUna(r); }, false, true);
    judicial_ = nueva("Judicial", [](const ReciboActual& r) { return MarcarJudicial(r); });
    quitarInteres_ = nueva(caja ? "Quitar Interés de demora de este recibo" : "Quitar Intereses de demora a este recibo",
                           [](const ReciboActual& r) { return QuitarInteresRecibo(r); });
    quitarIntereses_ = nueva("Quitar Intereses de demora a todos los recibos de este propietario",
                             [](const ReciboActual& r) { return QuitarInteresPropietario(r); });
    borrar_ = nueva("Borrar", [](const ReciboActual& r) { return BorrarRecibo(r); });
    titular_ = nueva("Titular", [](const ReciboActual& r) { return CambiarTitular(r); });
    domiciliacion_ = nueva("Cambiar domiciliación", [](const ReciboActual& r) { return CambiarDomiciliacion(r); });
    // Returning false means opening a history never reloads the window.
    historico_ = nueva("Historico", [](const ReciboActual& r) {
        if (!r.vacio()) Entradas::AbrirHistoricoRecibo(r.recibo);
        return false;
    });
    historialPagos_ = nueva("Consultar histórico de movimientos", [](const ReciboActual& r) {
        if (!r.vacio()) Entradas::AbrirHistorialPagos(r.recibo);
        return false;
    });
    masiva_ = nueva("Impresión masiva de recibos", [caja, ficha](const ReciboActual& r) {
        Entradas::AbrirImpresionRecibos(ficha ? NombreComunidadActual : r.descomunidad, caja ? QString() : r.apeynom);
        return false;
    });
    detallada_ = nueva("Copia detallada del recibo", [](const ReciboActual& r) {
        if (r.vacio()) return false;
        Entradas::ImprimirListadoDetallado(r.recibo, false);
        // Returns true, so the window is reloaded after the copy prints.
        return true;
    });
    mail_ = nueva("Enviar por Mail", [](const ReciboActual& r) {
        if (!r.vacio()) Entradas::EnviarReciboPorMail(QStringList{QString::number(r.remesa)}, r.recibo, false);
        return false;
    });
    // The action stays disabled when its entry point is not available.
    mail_->setEnabled(Entradas::EnviarReciboPorMail.disponible());
    pendientes_ = nueva("Listado de recibos pendientes", [](const ReciboActual& r) {
        if (!r.vacio()) Entradas::ImprimirPendientesPropietario(r.comunidad, r.cliente);
        return false;
    });
    pendientes_->setEnabled(Entradas::ImprimirPendientesPropietario.disponible());
    pendientes_->setVisible(ficha);
    // The owners file has no change of holder or account, no histories and no mail.
    titular_->setVisible(caja);
    domiciliacion_->setVisible(caja);
    historico_->setVisible(!ficha);
    historialPagos_->setVisible(caja);
    detallada_->setVisible(v_ != VentanaRecibos::RecibosPropietario);
    mail_->setVisible(!ficha);

    menuImprimir_ = new QMenu(padre);
    // Gives the cash control text, the text for the other windows (nullptr leaves it out there)
    // and the template name.
    struct Formato { const char* caja; const char* propietario; const char* plantilla; };
    static const Formato formatos[] = {
        {"Imprimir Recibo formato A4Tornavela", "Imprimir Recibo formato A4Tornavela", "reciboA4Tornavela"},
        {"Imprimir Recibo formato CSB.57", "Imprimir Recibo en formato CSB 57", "recibo57"},
        {"Imprimir Recibo formato Detalle", nullptr, "recibopresupuesto"},
        {"Imprimir Recibo en formato Simple", "Imprimir Recibo en formato Simple", "recibo"},
        {"Imprimir Recibo con bordes", "Imprimir Recibo con bordes", "recibobordes"},
        {"Imprimir Recibo con bordes m2", "Imprimir Recibos con Bordes m2", "recibobordes2"},
        {"Imprimir Recibo Simple", nullptr, "recibosimple"},
        {"Imprimir Recibo formato A4", "Imprimir Recibo formato A4", "reciboA4"},
        {"Imprimir Recibo Matricial", "Imprimir Recibo Matricial", "reciboMatricial"},
    };
    for (const Formato& f : formatos) {
        // Both non-cash windows use the propietario texts, so "Imprimir Recibo Simple" and the
        // detail format appear only in cash control.
        const char* texto = caja ? f.caja : f.propietario;
        if (!texto) continue;
        const QString plantilla = f.plantilla;
        QAction* a = nueva(texto, [plantilla](const ReciboActual& r) { return ImprimirEnFormato(r, plantilla); });
        // The detail format's action is built but never shown.
        a->setVisible(plantilla != "recibopresupuesto");
        a->setEnabled(Entradas::ImprimirRecibo.disponible());
        menuImprimir_->addAction(a);
    }
    menuImprimir_->addSeparator();
    // In the owners file the detailed copy comes before bulk printing and the pending listing is
    // added; other windows get bulk, then detailed.
    if (ficha) {
        for (QAction* a : {detallada_, masiva_, pendientes_}) menuImprimir_->addAction(a);
    } else {
        menuImprimir_->addAction(masiva_);
        menuImprimir_->addAction(detallada_);
    }
    menuImprimir_->addAction(quitarInteres_);
    menuImprimir_->addAction(quitarIntereses_);
    menuCobros_ = new QMenu(padre);
    // The payments menu has return and costs before cancel; the general menu below has cancel
    // second.
    for (QAction* a : {pagar_, devolver_, anadirGastos_, quitarGastos_, anular_}) menuCobros_->addAction(a);
    menuSegregar_ = new QMenu(padre);
    menuSegregar_->addAction(dividirTodo_);
    menuSegregar_->addAction(dividirUna_);

    menuAcciones_ = new QMenu(padre);
    // The general menu holds 16 actions and no print formats, bulk printing, detailed copy or
    // pending listing.
    for (QAction* a : {pagar_, anular_, devolver_, anadirGastos_, quitarGastos_, dividirTodo_, dividirUna_,
                       quitarInteres_, quitarIntereses_, judicial_, borrar_, titular_, domiciliacion_, historico_,
                       historialPagos_, mail_})
        menuAcciones_->addAction(a);
    // Only the owners file gets after-action refreshes.
    if (ficha) RefrescosFichaPropietarios();
}

void AccionesRecibo::RefrescosFichaPropietarios() {
    auto diario = [] { RefrescarVentana(Entradas::kVentanaDiario); };
    auto ambas = [] {
        RefrescarVentana(Entradas::kVentanaControlCaja);
        RefrescarVentana(Entradas::kVentanaDiario);
    };
    // Pay: the journal once the action got past its refusals (a payment may have been made).
    despues_[pagar_] = [diario](const ReciboActual& r, bool cambiado) {
        // A receipt that was not empty, not cancelled and still owed got past the refusals, so the
        // journal refreshes even if nothing is reported as changed.
        if (cambiado || (!r.vacio() && !r.anulado() && r.pendiente().cents() > 0)) diario();
    };
    despues_[anular_] = [ambas](const ReciboActual&, bool cambiado) {
        if (cambiado) ambas();
    };
    // A bank return of a domiciled receipt not yet returned, whether or not it was recorded.
    despues_[devolver_] = [ambas](const ReciboActual& r, bool) {
        if (!r.vacio() && r.domiciliado() && !r.devueltoYa()) ambas();
    };
    // Adding and removing costs get copies of the cancel handler, so both windows refresh only on
    // a change.
    despues_[anadirGastos_] = despues_[quitarGastos_] = despues_[anular_];
}

QAction* AccionesRecibo::nueva(const QString& texto, std::function<bool(const ReciboActual&)> f, bool reabrePagos,
                               bool reabreLista) {
    auto* a = new QAction(texto, this);
    connect(a, &QAction::triggered, this, [this, a, f, reabrePagos, reabreLista] {
        // The receipt is read at trigger time. No link, or no current receipt, gives code 0 and so
        // an empty receipt.
        const ReciboActual r = LeerRecibo(e_.reciboActual ? e_.reciboActual() : 0);
        bool cambiado = false;
        try {
            cambiado = f(r);
        } catch (const std::exception& ex) {
            MostrarMensaje(QString::fromUtf8(ex.what()), tmError, bmOk);
            cambiado = true;
        }
        if (cambiado && !r.vacio()) {
            // Read again after the action: a receipt that no longer exists, a split, or a missing
            // reabrirEnRecibo all reload the list instead.
            const bool existe = !LeerRecibo(r.recibo).vacio();
            if (existe && !reabreLista && e_.reabrirEnRecibo) e_.reabrirEnRecibo(r.recibo);
            else if (e_.reabrirLista) e_.reabrirLista();
        }
        // Payments reopen whether or not anything changed.
        if (reabrePagos && e_.reabrirPagos) e_.reabrirPagos();
        // The handler gets the snapshot from before the action, together with whether it changed
        // anything.
        if (const auto h = despues_.value(a)) h(r, cambiado);
    });
    return a;
}

void AccionesRecibo::ejecutar(QAction* a) {
    // A null action is ignored.
    if (a) a->trigger();
}

// The link has no comunidad and no reabrirPagos, so actions use the receipt's own community and
// the payments view is never reopened.
AccionesRecibo* PonerAccionesFichaPropietario(QToolBar* barra, QWidget* rejilla,
                                              const Entradas::PaginaRecibosPropietario& pagina) {
    AccionesRecibo::Enlace e;
    e.reciboActual = pagina.reciboActual;
    e.reabrirEnRecibo = pagina.reabrirEnRecibo;
    e.reabrirLista = pagina.reabrirLista;
    auto* acciones = new AccionesRecibo(VentanaRecibos::FichaPropietarios, e, barra);
    acciones->setObjectName("accionesRecibos");
    auto boton = [barra](const QString& texto, const QString& pista, QMenu* menu) {
        auto* b = new QToolButton(barra);
        b->setText(texto);
        b->setToolTip(pista);
        b->setMenu(menu);
        b->setPopupMode(QToolButton::InstantPopup);
        barra->addWidget(b);
        return b;
    };
    acciones->borrar()->setToolTip("Elimina el recibo actual");
    barra->addAction(acciones->borrar());
    boton("Cobros", "Dar el Cobro", acciones->menuCobros());
    boton("Imprimir", QString(), acciones->menuImprimir());
    acciones->judicial()->setToolTip("Marcar como recibo reclamado judicialmente");
    barra->addAction(acciones->judicial());
    boton("Dividir", "Dividir el recibo en tantas partes como propiedades", acciones->menuSegregar());
    // A right-click on the grid opens the payments menu at the cursor.
    if (rejilla) {
        rejilla->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(rejilla, &QWidget::customContextMenuRequested, acciones,
                         [acciones] { acciones->menuCobros()->popup(QCursor::pos()); });
    }
    return acciones;
}
