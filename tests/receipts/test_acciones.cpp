// The shared actions on one receipt, on a real database: payment from payments on account,
// cancellation of payments, bank return, return costs, split, judicial mark, late interest and
// deletion, with their refusals.
#include "AccionesRecibo.h"
#include "AyudaRecibos.h"
#include "ErrorBD.h"
#include "HiloEnEspera.h"
#include "Permisos.h"
#include "Procedimiento.h"
#include "ReglasCobros.h"
#include "Respondedor.h"
#include "entradas_recibos.h"
#include "uHistoricoVolunta.h"
#include "umensajes.h"
#include <gtest/gtest.h>

namespace {

// Fixture for the receipt actions: community 1 with properties a, b and c (coefficients 30, 30 and
// 40), collecting account 7, and receipt 500 of 100.00 debited at bank 2100 with a 60.00 line on a
// and a 40.00 line on b. It answers the dialogs other units own.
class Acciones : public Recibos {
protected:
    void SetUp() override {
        Recibos::SetUp();
        // Loads the company's regional settings, which the amount texts in messages depend on.
        dm->CargarRegionEmpresa();
        PermisosUsuario = PermisosSinProhibiciones();
        comunidad(1);
        tipo(1, 1, "PISO");
        a = finca(1, 1, 1, "30");
        b = finca(1, 2, 1, "30");
        c = finca(1, 3, 1, "40");
        // The owner of property a, by the Recibos::finca key rule.
        cliente = 100000 + a;
        // Account 7 is the collecting account that recibo, pago and the compensation procedures
        // use.
        ejecutar("INSERT INTO COMUN_CUENTASCLIENTE (CODIGO, CODCOMUNIDAD, IBAN, BANCO, SUCURSAL, CUENTA1, CUENTA2, "
                 "CUENTA3, ALIAS, SALDO) VALUES (7, 1, 'ES91', '2100', '0418', '4502', '0005', '1332', 'PRINCIPAL', 0)");
        // UPDATE OR INSERT … MATCHING leaves exactly one row for 6260000, whether or not the
        // database already had it. The return costs post to this account.
        ejecutar("UPDATE OR INSERT INTO CONTA_CUENTAS (CUENTA, DESCRIPCION) VALUES ('6260000', 'GASTOS BANCARIOS') "
                 "MATCHING (CUENTA)");
        // Receipt 500 totals 100: its two lines below add 60 + 40.
        recibo(500, "100", "2100");
        linea(500, 5001, a, 1, "60");
        linea(500, 5002, b, 1, "40");
        commit();
        // The responder is created after the setup commit, so it records only the messages the
        // tests cause.
        resp = std::make_unique<Respondedor>();
        // The dialogs other units own, answered here.
        Entradas::PedirEliminarPagos.registrar([this] { return std::pair<bool, bool>{true, todos}; });
        // The return dialog writes 2.50 of costs to 6260000 itself, then returns the date held in
        // fechaDevolucion. A returned 100.00 receipt therefore reads 102.50 unless the action
        // rolls the costs back.
        Entradas::PedirDevolucion.registrar([this](int rec, int com, int cuenta, const QDate& emision) {
            DatosDevolucion d;
            d.recibo = rec;
            d.comunidad = com;
            d.cuentaCobro = cuenta;
            d.fechaEmision = emision;
            d.cuentaContable = "6260000";
            d.importe = Money::of("2.50");
            GrabarGastosDevolucion(d, nullptr);
            return Entradas::DevolucionPedida{true, fechaDevolucion, "MOTIVO BANCO"};
        });
        // Counts how often a payment window is asked for. Returning false means no payment was
        // given.
        Entradas::DarCobroRecibo.registrar([this](int, int, int, int) { ++ventanasPago; return false; });
    }
    void TearDown() override {
        // The entries are removed before the responder and base teardown, because their lambdas
        // capture this fixture.
        Entradas::PedirEliminarPagos.quitar();
        Entradas::PedirDevolucion.quitar();
        Entradas::DarCobroRecibo.quitar();
        resp.reset();
        Recibos::TearDown();
    }
    void recibo(int cod, const char* importe, const char* banco = "", int cl = 0) {
        // EUROIMPORTE and EUROPRINCIPAL both take :p3 and EUROIVA is 0. Every receipt is issued on
        // 2024-03-01 on account 7. An empty bank means the receipt is not debited.
        ejecutar("INSERT INTO VOLUNTA (CODRECAUDACION, CODCOMUNIDAD, CODCLIENTE, APEYNOM, EUROIMPORTE, EUROIVA, "
                 "EUROPRINCIPAL, FECHAEMISION, CODCUENTACOBRO, BANCO) VALUES (:p1, 1, :p2, 'PROPIETARIO 1', :p3, 0, "
                 ":p3, DATE '2024-03-01', 7, :p4)",
                 {cod, cl ? cl : cliente, M(importe), QString(banco)});
    }
    // One ATRIVAR_R line plus its single expense row, both keyed by cod, which must be new for
    // each call.
    void linea(int rec, int cod, int inmueble, int concepto, const char* importe) {
        ejecutar("INSERT INTO ATRIVAR_R (CODTRIVAR_R, CODRECAUDACION, CODINMUEBLE, CODCONCEPTO, DESCONCEPTO, "
                 "EUROIMPORTE) VALUES (:p1, :p2, :p3, :p4, 'CUOTA', :p5)",
                 {cod, rec, inmueble, concepto, M(importe)});
        ejecutar("INSERT INTO ATRIVAR_GASTOS (CODTRIVAR_R, CODGASTO, CUENTACONTABLE, DESCRIPCION, EUROIMPORTE, "
                 "AEUROIMPORTE) VALUES (:p1, 1, '7000000', 'CUOTA', :p2, 0)",
                 {cod, M(importe)});
    }
    void pago(int rec, const char* importe, const char* fecha = "2024-03-05") {
        // DARCOBRO receives the date at midnight, the amount and account 7.
        ejecutar("EXECUTE PROCEDURE DARCOBRO :p1, :p2, :p3, 7",
                 {rec, QDateTime(QDate::fromString(fecha, Qt::ISODate), QTime()), M(importe)});
    }
    void entrega(int cod, const char* fecha, const char* importe) {
        // The remaining balance (SALDO) starts equal to the amount given, because :p4 fills both.
        // The entry belongs to the owner of property a and is active.
        ejecutar("INSERT INTO COMPENSACIONES (CODIGO, CODCOMUNIDAD, CODPROPIETARIO, FECHAENTREGA, IMPORTEENTREGA, "
                 "SALDO, COMENTARIO, DESACTIVADA) VALUES (:p1, 1, :p2, :p3, :p4, :p4, 'ENTREGA', 'N')",
                 {cod, cliente, QDate::fromString(fecha, Qt::ISODate), M(importe)});
    }
    // The paid amount (AEUROIMPORTE) of a receipt.
    Money pagado(int rec = 500) { return dinero("SELECT AEUROIMPORTE FROM VOLUNTA WHERE CODRECAUDACION = :p1", {rec}); }
    // The issued amount (EUROIMPORTE) of a receipt.
    Money emitido(int rec = 500) { return dinero("SELECT EUROIMPORTE FROM VOLUNTA WHERE CODRECAUDACION = :p1", {rec}); }
    Money saldoEntrega(int cod) { return dinero("SELECT SALDO FROM COMPENSACIONES WHERE CODIGO = :p1", {cod}); }
    int contar(const QString& sql, const QVariantList& p = {}) { return uno(sql, p).toInt(); }
    // A fresh read of the receipt, as the actions receive it.
    ReciboActual actual(int rec = 500) { return LeerRecibo(rec); }

    std::unique_ptr<Respondedor> resp;
    int a = 0, b = 0, c = 0, cliente = 0;
    // The second answer of the remove-payments dialog: true removes every payment, false only the
    // last.
    bool todos = true;
    // Incremented each time an action asks for the payment window.
    int ventanasPago = 0;
    QDate fechaDevolucion{2024, 3, 20};   // the return date the dialog gives
};

// The state is decided on cents: 100.004 paid counts as paid, 0.009 as nothing paid and 100.01 as
// overpaid. A cancellation date wins over any paid amount. The last case expects Pendiente even
// though its cancellation date is not null.
TEST_F(Acciones, ElEstadoSeDecideEnCentimosYLaBajaVaPrimero) {
    struct Caso {
        const char* importe;
        const char* pagado;
        QDate baja;
        EstadoRecibo estado;
    } casos[] = {
        {"100", "100", {}, EstadoRecibo::Pagado},
        {"100", "100.004", {}, EstadoRecibo::Pagado},
        {"100", "99.99", {}, EstadoRecibo::Parcial},
        {"100", "0.009", {}, EstadoRecibo::Pendiente},
        {"100", "0", {}, EstadoRecibo::Pendiente},
        {"100", "100.01", {}, EstadoRecibo::Sobrepagado},
        {"100", "100", QDate(2024, 5, 1), EstadoRecibo::Anulado},
        {"100", "40", QDate(2024, 5, 1), EstadoRecibo::Anulado},
        {"100", "0", QDate(1899, 12, 30).addDays(100), EstadoRecibo::Pendiente},
    };
    for (const auto& k : casos)
        EXPECT_EQ(EstadoDeRecibo(Money::of(k.importe), Money::of(k.pagado), k.baja), k.estado)
            << k.importe << " " << k.pagado;
}

TEST_F(Acciones, LaCompensacionEsPrimeroLaMasAntiguaYSuAnulacionDevuelveElSaldo) {
    recibo(501, "20");
    linea(501, 5011, a, 1, "20");
    // The newer one has the lower key: the date decides, not the key.
    entrega(1, "2024-03-01", "50");
    entrega(2, "2024-02-01", "30");
    ejecutar("UPDATE VOLUNTA SET EUROIMPORTE = 45, EUROPRINCIPAL = 45 WHERE CODRECAUDACION = 500");
    ejecutar("UPDATE ATRIVAR_GASTOS SET EUROIMPORTE = 25 WHERE CODTRIVAR_R = 5001");
    ejecutar("UPDATE ATRIVAR_GASTOS SET EUROIMPORTE = 20 WHERE CODTRIVAR_R = 5002");
    commit();
    // Domiciled: asked first. Balance 80 above the debt 45: the offer, then the compensation; no
    // second question.
    resp->responder(mrSi).responder(mrSi).responder(mrOk);
    EXPECT_TRUE(PagarRecibo(VentanaRecibos::ControlCaja, actual()));
    EXPECT_EQ(resp->numVistos(), 3);
    EXPECT_EQ(pagado(), Money::of("45"));
    EXPECT_EQ(saldoEntrega(2), Money());
    EXPECT_EQ(saldoEntrega(1), Money::of("35"));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM COBRO_BASE WHERE CODRECAUDACION = 500 AND COMPENSACION = 'S'"), 2);
    EXPECT_TRUE(CompensarConEntregas(actual(501)));
    EXPECT_EQ(pagado(501), Money::of("20"));
    EXPECT_EQ(saldoEntrega(1), Money::of("15"));
    EXPECT_EQ(SaldoEntregas(cliente), Money::of("15"));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM COMPENSACIONES_DETALLE"), 3);

    // A closed settlement does not stop removing a payment that came from a payment on account.
    ejecutar("INSERT INTO LIQUIDACIONES (CODIGO, CODCOMUNIDAD, FECHAINICIO, FECHAFIN, CERRADA) VALUES "
             "(1, 1, DATE '2024-01-01', DATE '2099-12-31', 'S')");
    commit();
    resp->limpiar();
    todos = true;
    resp->aceptarTodo();
    // Removing the two payments of receipt 500 gives 15 back to entry 1 and 30 to entry 2, and
    // writes one history line per payment.
    EXPECT_TRUE(AnularCobro(VentanaRecibos::ControlCaja, actual(), 1));
    EXPECT_EQ(pagado(), Money());
    EXPECT_EQ(saldoEntrega(1), Money::of("30"));   // 15 left + the 15 given back; 20 stay on receipt 501
    EXPECT_EQ(saldoEntrega(2), Money::of("30"));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM COMPENSACIONES_DETALLE WHERE CODRECAUDACION = 500"), 0);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM VOLUNTA_HISTORICO WHERE CODRECAUDACION = 500 AND MOVIMIENTO = :p1",
                     {QString::fromUtf8(TextosAcciones::kHistAnulacion)}),
              2);
}

// Both workstations pay receipt 500 from the same 150.00 on account: the first is told what it
// applied, the second, from its older copy, that nothing was.
TEST_F(Acciones, LaCompensacionDiceLoQueAplicoONadaSiOtroPuestoSeAdelanto) {
    entrega(1, "2024-02-01", "150");
    commit();
    const ReciboActual antiguo = actual();
    // The global dm points at the other workstation while it pays, so any code that reads dm uses
    // that connection too. It is restored before the checks.
    Tdm* mio = dm;
    Tdm& otro = otroPuesto();
    dm = &otro;
    resp->responder(mrSi).responder(mrSi).responder(mrOk);   // domiciled, the offer, the message
    EXPECT_TRUE(PagarRecibo(VentanaRecibos::ControlCaja, LeerRecibo(500, otro), otro));
    dm = mio;
    EXPECT_TRUE(resp->ultimo().texto.startsWith(QString::fromUtf8(TextosAcciones::kCompensado)));
    // The amount appears in regional format with a decimal comma: 100.00 shows as "100,00".
    EXPECT_TRUE(resp->ultimo().texto.endsWith("Importe compensado: 100,00"))
        << resp->ultimo().texto.toStdString();

    commit();
    resp->limpiar();
    resp->responder(mrSi).responder(mrSi).responder(mrOk);   // domiciled, the offer, the message
    // This workstation's copy still shows 100 pending, but the other workstation has already paid
    // it. The attempt reports that nothing was applied, with a warning, and leaves one payment and
    // a balance of 50 (150 − 100).
    EXPECT_FALSE(PagarRecibo(VentanaRecibos::ControlCaja, antiguo));
    EXPECT_EQ(resp->ultimo().texto, QString::fromUtf8(TextosAcciones::kNadaCompensado));
    EXPECT_EQ(resp->ultimo().tipo, tmAtencion);
    EXPECT_EQ(pagado(), Money::of("100"));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM COBRO_BASE WHERE CODRECAUDACION = 500"), 1);
    EXPECT_EQ(saldoEntrega(1), Money::of("50"));
    // No payment window is opened for the rest, because no debt is left.
    EXPECT_EQ(ventanasPago, 0);
}

// Another workstation compensates receipt `primero` and holds its transaction open; this one
// then compensates `segundo` (the same receipt, or another of the same owner) from its copy read
// before: refused at once with the frame's lock message and nothing applied; once the other has
// committed, it applies only what is still pending and what the balance still holds.
TEST_F(Acciones, DosPuestosCompensandoAplicanCadaEntregaUnaVez) {
    struct Caso {
        int segundo;
        const char* entrega;
        const char* pagadoSegundo;   // after both
        const char* saldo;           // left on account after both
    } casos[] = {
        {500, "150", "100", "50"},   // the same receipt: paid once
        {501, "120", "20", "0"},     // the owner's other receipt: only the 20.00 left
    };
    recibo(501, "60");
    linea(501, 5011, a, 1, "60");
    commit();
    Tdm& otro = otroPuesto();
    for (const Caso& k : casos) {
        // Each case starts from scratch: no detail, no payments, nothing paid on receipts or
        // expense lines, and one new entry of the case's amount.
        ejecutar("DELETE FROM COMPENSACIONES_DETALLE");
        ejecutar("DELETE FROM COBRO_BASE");
        ejecutar("UPDATE VOLUNTA SET AEUROIMPORTE = 0, AEUROPRINCIPAL = 0, AEUROIVA = 0");
        ejecutar("UPDATE ATRIVAR_GASTOS SET AEUROIMPORTE = 0");
        ejecutar("DELETE FROM COMPENSACIONES");
        entrega(1, "2024-02-01", k.entrega);
        commit();
        // Read before the other workstation acts, so its pending amount is stale afterwards.
        const ReciboActual antiguo = actual(k.segundo);
        {
            // The other workstation compensates receipt 500 inside a savepoint that it confirms.
            // Its transaction stays open until the commitRetaining further down, so its rows stay
            // locked.
            GuardaSavepoint abierta(otro.transacion);
            EXPECT_TRUE(CompensarConEntregas(LeerRecibo(500, otro), otro));
            abierta.confirmar();
            resp->limpiar();
            resp->aceptarTodo();
            // Refused at once, with exactly one lock message and no payment row written on this
            // connection.
            EXPECT_FALSE(CompensarConEntregas(antiguo));
            EXPECT_EQ(resp->numVistos(), 1) << k.segundo;
            EXPECT_EQ(resp->ultimo().texto, QString::fromUtf8(TextosErrorBD::kBloqueo)) << k.segundo;
            EXPECT_EQ(resp->ultimo().tipo, tmAtencion);
            EXPECT_EQ(contar("SELECT COUNT(*) FROM COBRO_BASE"), 0) << k.segundo;
            // The procedure itself, from a thread, with the amounts read before: the other
            // workstation commits as soon as this one has ended or waits inside the payment for
            // the bank account's lock; it never goes on with what it read before that commit.
            bool rechazado = false;
            // Runs the compensation procedure on this connection with the stale amount, while the
            // other workstation still holds the lock. commitRetaining and rollbackRetaining keep
            // the transaction open for the rest of the test.
            HiloEnEspera hilo(dm->datos.cadena(), "CUENTA_BLOQUEA", [&] {
                try {
                    Procedimiento p(dm->datos, dm->transacion, "EJECUTA_COMPENSACION2");
                    p.bind("CCODRECAUDACION", k.segundo)
                        .bind("CODCUENTACOBRO", 7)
                        .bind("SALDO", M(k.entrega))
                        .bind("IMPORTE", QVariant::fromValue(antiguo.pendiente()));
                    p.ejecutar();
                    dm->transacion.commitRetaining();
                } catch (const ErrorBD& e) {
                    rechazado = e.esConflictoBloqueo();
                    dm->transacion.rollbackRetaining();
                }
            });
            // The other workstation commits only after the thread has started. The thread must
            // then fail with a lock conflict rather than apply amounts read before that commit.
            otro.transacion.commitRetaining();
            hilo.terminar();
            EXPECT_TRUE(rechazado) << k.segundo;
        }
        resp->limpiar();
        resp->aceptarTodo();
        Money aplicado;
        // After the other commit: in the receipt-500 case nothing is pending, so nothing is
        // applied and a message is shown. With the 120 entry, the other workstation used 100 on
        // receipt 500, so receipt 501 gets the remaining 20 and the balance reaches 0.
        const bool algo = CompensarConEntregas(antiguo, *dm, &aplicado);
        EXPECT_EQ(algo, k.segundo != 500) << k.segundo;
        EXPECT_EQ(aplicado, k.segundo == 500 ? Money() : Money::of(k.pagadoSegundo)) << k.segundo;
        if (!algo) EXPECT_EQ(resp->ultimo().texto, QString::fromUtf8(TextosAcciones::kNadaCompensado));
        EXPECT_EQ(pagado(500), Money::of("100")) << k.segundo;
        EXPECT_EQ(pagado(k.segundo), Money::of(k.pagadoSegundo)) << k.segundo;
        EXPECT_EQ(saldoEntrega(1), Money::of(k.saldo)) << k.segundo;
        // What the details add up to is what left the entry: 150 − 50 = 100, or 120 − 0 = 120.
        EXPECT_EQ(dinero("SELECT SUM(IMPORTECOMPENSADO) FROM COMPENSACIONES_DETALLE"),
                  Money::of(k.entrega) - Money::of(k.saldo))
            << k.segundo;
        // The loose receipt's compensation with the amounts its caller read before: bounded by
        // what is left, nothing goes below zero.
        ejecutar("EXECUTE PROCEDURE EJECUTA_COMPENSACION 501, 7, :p1, 60", {M(k.entrega)});
        commit();
        EXPECT_GE(dinero("SELECT MIN(SALDO) FROM COMPENSACIONES"), Money()) << k.segundo;
        EXPECT_LE(pagado(501), Money::of("60")) << k.segundo;
        // Details plus the remaining balance must still equal the amount given, so no money is
        // created or lost.
        EXPECT_EQ(dinero("SELECT SUM(IMPORTECOMPENSADO) FROM COMPENSACIONES_DETALLE") + saldoEntrega(1),
                  Money::of(k.entrega))
            << k.segundo;
    }
}

TEST_F(Acciones, UnSaldoMenorQueLaDeudaOfreceElPagoDelResto) {
    entrega(1, "2024-02-01", "30");
    commit();
    // Four answers: debited receipt, the offer, the message, and "yes" to paying the remaining 70.
    // That last answer opens the payment window once; it declines, so only the 30 from the entry
    // is paid.
    resp->responder(mrSi).responder(mrSi).responder(mrOk).responder(mrSi);
    EXPECT_TRUE(PagarRecibo(VentanaRecibos::ControlCaja, actual()));
    EXPECT_EQ(pagado(), Money::of("30"));
    EXPECT_TRUE(resp->vio("sigue teniendo deuda"));
    EXPECT_EQ(ventanasPago, 1);
    // Without the right to give payments the balance is not used either.
    ejecutar("UPDATE COMPENSACIONES SET SALDO = 10");
    commit();
    // With PROHIBIR_DAR_PAGOS set, even the 10 left on account is not applied.
    PermisosUsuario.PROHIBIR_DAR_PAGOS = "S";
    resp->limpiar();
    resp->aceptarTodo();
    EXPECT_FALSE(CompensarConEntregas(actual()));
    EXPECT_EQ(pagado(), Money::of("30"));
}

TEST_F(Acciones, AnularTodosLosPagosUnoAUnoYElCierreLoDetiene) {
    // Three payments of 10, 20 and 30 on 2, 3 and 4 March.
    pago(500, "10", "2024-03-02");
    pago(500, "20", "2024-03-03");
    pago(500, "30", "2024-03-04");
    commit();
    // Only the last one: asked, and its amount goes to the history.
    todos = false;
    resp->responder(mrSi);
    EXPECT_TRUE(AnularCobro(VentanaRecibos::ControlCaja, actual(), 1));
    EXPECT_EQ(pagado(), Money::of("30"));
    EXPECT_EQ(dinero("SELECT IMPORTE FROM VOLUNTA_HISTORICO WHERE CODRECAUDACION = 500"), Money::of("30"));
    // A closed settlement covering the payment of 03.03: "all" removes nothing more, one message.
    ejecutar("INSERT INTO LIQUIDACIONES (CODIGO, CODCOMUNIDAD, FECHAINICIO, FECHAFIN, CERRADA) VALUES "
             "(1, 1, DATE '2024-01-01', DATE '2024-03-03', 'S')");
    commit();
    todos = true;
    resp->limpiar();
    resp->aceptarTodo();
    // Removing "all" is refused as a whole with a single message, and the 30 stays paid.
    EXPECT_FALSE(AnularCobro(VentanaRecibos::ControlCaja, actual(), 1));
    EXPECT_EQ(resp->numVistos(), 1);
    EXPECT_TRUE(resp->vio("liquidación de"));
    EXPECT_EQ(pagado(), Money::of("30"));
    // Without the closing: both go, each with its own history line.
    ejecutar("DELETE FROM LIQUIDACIONES");
    commit();
    EXPECT_TRUE(AnularCobro(VentanaRecibos::ControlCaja, actual(), 1));
    EXPECT_EQ(pagado(), Money());
    EXPECT_EQ(contar("SELECT COUNT(*) FROM COBRO_BASE"), 0);
    // Without the closing, the 20 and the 10 go too. The history then adds up to 60 over three
    // lines, one per removed payment.
    EXPECT_EQ(dinero("SELECT SUM(IMPORTE) FROM VOLUNTA_HISTORICO WHERE CODRECAUDACION = 500"), Money::of("60"));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM VOLUNTA_HISTORICO"), 3);
}

TEST_F(Acciones, LaDevolucionQuitaSoloElUltimoPagoYSiFallaNoDejaNada) {
    // Payments of 40 on 5 March and 60 on 6 March.
    pago(500, "40");
    pago(500, "60", "2024-03-06");
    commit();
    // The history line fails: costs, flag, payment and history stay as they were.
    ejecutar("CREATE EXCEPTION E_PRUEBA_HISTORIA 'historia rota'");
    commit();
    ejecutar("CREATE TRIGGER T_PRUEBA_HISTORIA FOR VOLUNTA_HISTORICO BEFORE INSERT AS "
             "BEGIN EXCEPTION E_PRUEBA_HISTORIA; END");
    commit();
    // The failure propagates as ErrorBD. Issued, paid, flag, payments and lines are left as they
    // were, including the 2.50 of costs the dialog wrote.
    EXPECT_THROW(DevolverRecibo(VentanaRecibos::ControlCaja, actual(), 1), ErrorBD);
    EXPECT_EQ(pagado(), Money::of("100"));
    EXPECT_EQ(emitido(), Money::of("100"));
    EXPECT_NE(actual().devuelto, "S");
    EXPECT_EQ(contar("SELECT COUNT(*) FROM COBRO_BASE"), 2);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ATRIVAR_R WHERE CODCONCEPTO = 100000"), 0);
    ejecutar("DROP TRIGGER T_PRUEBA_HISTORIA");
    commit();

    // Only the newest payment of 60 is undone, leaving 40 paid. The dialog's 2.50 of costs raise
    // the receipt to 102.50.
    EXPECT_TRUE(DevolverRecibo(VentanaRecibos::ControlCaja, actual(), 1));
    const ReciboActual r = actual();
    EXPECT_TRUE(r.devueltoYa());
    EXPECT_EQ(r.pagado, Money::of("40"));
    EXPECT_EQ(r.importe, Money::of("102.50"));
    EXPECT_EQ(dinero("SELECT IMPORTE FROM VOLUNTA_HISTORICO WHERE MOVIMIENTO = :p1",
                     {QString::fromUtf8(TextosAcciones::kHistDevolucion)}),
              Money::of("60"));
    // Returned once: not again; its costs only go once it is unpaid.
    resp->aceptarTodo();
    EXPECT_FALSE(DevolverRecibo(VentanaRecibos::ControlCaja, r, 1));
    EXPECT_TRUE(resp->vio(TextosAcciones::kYaDevuelto));
    // Its costs can only be taken off once the receipt is unpaid, and 40 is still paid on it.
    EXPECT_FALSE(QuitarGastosDevolucion(r));
    EXPECT_TRUE(resp->vio("debe quitar previamente"));
}

TEST_F(Acciones, LasNegativasDeCadaAccion) {
    // Receipt 502: not debited, unpaid, with one property.
    recibo(502, "50");  // not domiciled, unpaid
    linea(502, 5021, a, 1, "50");
    // Receipt 503: debited but cancelled.
    recibo(503, "50", "2100");  // cancelled
    ejecutar("UPDATE VOLUNTA SET FECHABAJA = DATE '2024-04-01' WHERE CODRECAUDACION = 503");
    // Receipt 500 is paid in full before the cases run.
    pago(500, "100");
    commit();
    struct Caso {
        const char* nombre;
        int recibo;
        const char* prohibir;   // permission column set to "S", or nullptr
        // The action under test. Each one must refuse and return false.
        std::function<bool(const ReciboActual&)> accion;
        const char* mensaje;
    } casos[] = {
        {"pagar anulado", 503, nullptr, [](const ReciboActual& r) { return PagarRecibo(VentanaRecibos::ControlCaja, r); },
         TextosAcciones::kAnulado},
        {"pagar sin deuda", 500, nullptr,
         [](const ReciboActual& r) { return PagarRecibo(VentanaRecibos::RecibosPropietario, r); },
         TextosAcciones::kSinDeuda},
        {"anular sin permiso", 500, "PROHIBIR_ELIMINAR_PAGOS",
         [](const ReciboActual& r) { return AnularCobro(VentanaRecibos::ControlCaja, r, 1); },
         "eliminar pagos"},
        {"anular no cobrado", 502, nullptr,
         [](const ReciboActual& r) { return AnularCobro(VentanaRecibos::ControlCaja, r, 1); },
         TextosAcciones::kNoCobrado},
        {"devolver sin permiso", 500, "PROHIBIR_ELIMINAR_PAGOS",
         [](const ReciboActual& r) { return DevolverRecibo(VentanaRecibos::RecibosPropietario, r, 1); },
         "eliminar pagos"},
        {"devolver no domiciliado", 502, nullptr,
         [](const ReciboActual& r) { return DevolverRecibo(VentanaRecibos::ControlCaja, r, 1); },
         TextosAcciones::kNoDomiciliado},
        {"devolver no cobrado", 503, nullptr,
         [](const ReciboActual& r) { return DevolverRecibo(VentanaRecibos::ControlCaja, r, 1); },
         TextosAcciones::kDevolverNoCobrado},
        {"gastos no devuelto", 500, nullptr, [](const ReciboActual& r) { return AnadirGastosDevolucion(r); },
         TextosAcciones::kGastosNoDevuelto},
        {"quitar gastos no devuelto", 502, nullptr, [](const ReciboActual& r) { return QuitarGastosDevolucion(r); },
         TextosAcciones::kNoDevuelto},
        {"dividir pagado", 500, nullptr, [](const ReciboActual& r) { return DividirReciboTodo(r); },
         TextosAcciones::kDividirPagado},
        {"dividir una propiedad", 502, nullptr, [](const ReciboActual& r) { return DividirReciboTodo(r); },
         TextosAcciones::kUnaPropiedad},
        {"judicial pagado", 500, nullptr, [](const ReciboActual& r) { return MarcarJudicial(r); }, "judicialmente"},
        {"interes pagado", 500, nullptr, [](const ReciboActual& r) { return QuitarInteresRecibo(r); },
         TextosAcciones::kInteresPagado},
        {"sin interes", 502, nullptr, [](const ReciboActual& r) { return QuitarInteresRecibo(r); },
         TextosAcciones::kSinInteres},
        {"borrar sin permiso", 502, "PROHIBIR_ELIMINAR_RECIBO", [](const ReciboActual& r) { return BorrarRecibo(r); },
         "eliminar recibos"},
        {"borrar cobrado", 500, nullptr, [](const ReciboActual& r) { return BorrarRecibo(r); },
         "anular antes el cobro"},
        {"titular pagado", 500, nullptr, [](const ReciboActual& r) { return CambiarTitular(r); },
         TextosAcciones::kTitularPagado},
    };
    for (const auto& k : casos) {
        // Permissions are reset on every case, so at most one prohibition is active at a time.
        // Only the two names checked here are handled.
        PermisosUsuario = PermisosSinProhibiciones();
        if (k.prohibir && QString(k.prohibir) == "PROHIBIR_ELIMINAR_PAGOS") PermisosUsuario.PROHIBIR_ELIMINAR_PAGOS = "S";
        if (k.prohibir && QString(k.prohibir) == "PROHIBIR_ELIMINAR_RECIBO") PermisosUsuario.PROHIBIR_ELIMINAR_RECIBO = "S";
        resp->limpiar();
        resp->aceptarTodo();
        EXPECT_FALSE(k.accion(actual(k.recibo))) << k.nombre;
        // Each refusal shows exactly one message, which must contain the case's text.
        EXPECT_EQ(resp->numVistos(), 1) << k.nombre;
        EXPECT_TRUE(resp->vio(QString::fromUtf8(k.mensaje))) << k.nombre;
    }
    // None of the refusals changed any data: receipt 500 still has 100 paid, three receipts exist
    // and there is no history.
    EXPECT_EQ(pagado(), Money::of("100"));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM VOLUNTA"), 3);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM VOLUNTA_HISTORICO"), 0);
}

TEST_F(Acciones, MarcaJudicialConUnCentimoPendienteYCambioDeTitularPagadoEnParte) {
    // Leaves one cent pending.
    pago(500, "99.99");
    commit();
    resp->aceptarTodo();
    EXPECT_TRUE(MarcarJudicial(actual()));
    EXPECT_TRUE(actual().reclamado());
    // A second call clears the mark, so the action toggles it.
    EXPECT_TRUE(MarcarJudicial(actual()));
    EXPECT_FALSE(actual().reclamado());
    int titulares = 0;
    // The partly paid receipt accepts a change of holder, which goes through the registered entry
    // exactly once.
    Entradas::CambiarTitularRecibo.registrar([&](int, int) { ++titulares; });
    EXPECT_TRUE(CambiarTitular(actual()));
    Entradas::CambiarTitularRecibo.quitar();
    EXPECT_EQ(titulares, 1);
}

TEST_F(Acciones, DividirQuitarInteresesGastosYBorrar) {
    // A one-cent line on property c makes three properties and a total of 100.01.
    linea(500, 5003, c, 1, "0.01");
    ejecutar("UPDATE VOLUNTA SET EUROIMPORTE = 100.01, EUROPRINCIPAL = 100.01 WHERE CODRECAUDACION = 500");
    commit();
    resp->aceptarTodo();
    // One receipt per property. The three add up to the original 100.01, and receipt 500 keeps
    // only property a's 60.
    EXPECT_TRUE(DividirReciboTodo(actual()));
    EXPECT_TRUE(resp->vio("dividir este recibo en 3 recibos"));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM VOLUNTA"), 3);
    EXPECT_EQ(dinero("SELECT SUM(EUROIMPORTE) FROM VOLUNTA"), Money::of("100.01"));
    EXPECT_EQ(emitido(), Money::of("60"));
    EXPECT_EQ(NumeroPropiedades(500), 1);

    // Late interest: removed from one receipt, then from every unpaid receipt of the owner.
    const int otro = uno("SELECT MIN(CODRECAUDACION) FROM VOLUNTA WHERE CODRECAUDACION <> 500").toInt();
    // Lines with concept 99 are added, and each header is raised by the same amount so the totals
    // stay consistent.
    linea(500, 5004, a, 99, "1.92");
    linea(otro, 5005, b, 99, "0.50");
    ejecutar("UPDATE VOLUNTA SET EUROIMPORTE = EUROIMPORTE + 1.92 WHERE CODRECAUDACION = 500");
    ejecutar("UPDATE VOLUNTA SET EUROIMPORTE = EUROIMPORTE + 0.50 WHERE CODRECAUDACION = :p1", {otro});
    commit();
    EXPECT_TRUE(TieneInteresDemora(500));
    EXPECT_TRUE(QuitarInteresRecibo(actual()));
    EXPECT_FALSE(TieneInteresDemora(500));
    EXPECT_EQ(emitido(), Money::of("60"));
    // Every receipt now belongs to the same owner, so the owner-wide removal reaches the 0.50 on
    // `otro`.
    ejecutar("UPDATE VOLUNTA SET CODCLIENTE = :p1", {cliente});
    commit();
    resp->limpiar();
    resp->aceptarTodo();
    EXPECT_TRUE(QuitarInteresPropietario(actual()));
    EXPECT_EQ(emitido(otro), Money::of("40"));
    resp->limpiar();
    resp->aceptarTodo();
    // A second run finds no interest left and says so.
    EXPECT_FALSE(QuitarInteresPropietario(actual()));
    EXPECT_TRUE(resp->vio(TextosAcciones::kSinInteresPropietario));

    // Return costs of a returned, unpaid receipt.
    ejecutar("UPDATE VOLUNTA SET DEVUELTO = 'S', BANCO = '2100' WHERE CODRECAUDACION = 500");
    commit();
    // The dialog entry adds 2.50: 60 + 2.50 = 62.50.
    EXPECT_TRUE(AnadirGastosDevolucion(actual()));
    EXPECT_EQ(emitido(), Money::of("62.50"));
    EXPECT_TRUE(QuitarGastosDevolucion(actual()));
    EXPECT_EQ(emitido(), Money::of("60"));
    EXPECT_FALSE(QuitarGastosDevolucion(actual()));
    EXPECT_TRUE(resp->vio(TextosAcciones::kSinGasto));

    // Deletion: refused inside a closed settlement; otherwise lines and history go with it and
    // the pending balance follows.
    ejecutar("INSERT INTO LIQUIDACIONES (CODIGO, CODCOMUNIDAD, FECHAINICIO, FECHAFIN, CERRADA) VALUES "
             "(1, 1, DATE '2024-01-01', DATE '2024-12-31', 'S')");
    ejecutar("INSERT INTO LIQUIDACIONES_VOLUNTA (CODIGOLIQUIDACION, CODRECAUDACION, CODCOMUNIDAD) VALUES (1, :p1, 1)",
             {otro});
    // Gives receipt 500 a history line, so its deletion can be shown to take the history with it.
    ejecutar("EXECUTE PROCEDURE SPVOLUNTA_HIST 500, CURRENT_TIMESTAMP, 'X', 'ALGO', 1, 0");
    commit();
    resp->limpiar();
    resp->aceptarTodo();
    EXPECT_FALSE(BorrarRecibo(actual(otro)));
    EXPECT_TRUE(resp->vio(TextosAcciones::kBorrarCerrado));
    EXPECT_TRUE(BorrarRecibo(actual()));
    // Reading a deleted receipt gives an empty result.
    EXPECT_TRUE(actual().vacio());
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ATRIVAR_R WHERE CODRECAUDACION = 500"), 0);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM VOLUNTA_HISTORICO WHERE CODRECAUDACION = 500"), 0);
}

}  // namespace

#include "ExportarInforme.h"
#include "FormatoRegion.h"
#include "AjusteVentanas.h"
#include "uControlCaja.h"
#include "utiles.h"
#include <QHeaderView>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace {

// Ledger fixture: batch 1 ("MARZO") holds receipt 500 and receipt 504 of 50.00, which belongs to
// 'OTRO' and is dated 1 April. Receipt 500 has 40 paid.
class Libro : public Acciones {
protected:
    void SetUp() override {
        Acciones::SetUp();
        ejecutar("INSERT INTO REMESAS (CODREMESAS, CODCOMUNIDAD, TEXTOREMESA, FECHAEMISION) "
                 "VALUES (1, 1, 'MARZO', DATE '2024-03-01')");
        // Runs before receipt 504 exists, so 504 gets its batch in the separate update below.
        ejecutar("UPDATE VOLUNTA SET CODREMESAS = 1");
        recibo(504, "50.00");
        ejecutar("UPDATE VOLUNTA SET CODREMESAS = 1, APEYNOM = 'OTRO', FECHAEMISION = DATE '2024-04-01' "
                 "WHERE CODRECAUDACION = 504");
        pago(500, "40");
        commit();
    }
};

// The colour is checked in this order: cancellation gives gray, ahead of returned and judicial. A
// judicial receipt with debt is dark green. A returned paid receipt is blue. Other debt is red.
TEST_F(Libro, LineaDeEstadoYColorPorCentimosConLaBajaPrimero) {
    struct Caso {
        const char* importe;
        const char* pagado;
        QDate baja;
        const char* devuelto;
        const char* judicial;
        const char* linea;
        QColor color;
    } casos[] = {
        {"100", "100", {}, "", "", "RECIBO PAGADO TOTALMENTE", Qt::black},
        {"100", "100.004", {}, "", "", "RECIBO PAGADO TOTALMENTE", Qt::black},
        {"100", "40", {}, "", "", "DEUDA PENDIENTE: 60", Qt::red},
        {"100", "100.50", {}, "", "", "DEUDA PENDIENTE: -0", Qt::red},
        {"100", "40", QDate(2024, 5, 2), "S", "S", "RECIBO DADO DE BAJA: 02/05/2024", Qt::gray},
        {"100", "40", {}, "S", "S", "DEUDA PENDIENTE: 60", Qt::darkGreen},
        {"100", "100", {}, "S", "", "RECIBO PAGADO TOTALMENTE", Qt::blue},
    };
    for (const auto& k : casos) {
        const Money i = Money::of(k.importe), p = Money::of(k.pagado);
        EXPECT_TRUE(LineaEstadoRecibo(i, p, k.baja).startsWith(QString::fromUtf8(k.linea)))
            << LineaEstadoRecibo(i, p, k.baja).toStdString();
        EXPECT_EQ(ColorRecibo(i, p, k.baja, k.devuelto, k.judicial), k.color) << k.importe << " " << k.pagado;
    }
}

TEST_F(Libro, ElLibroConSusSumasSuFiltroYSuRefresco) {
    // Created on the heap and closed through CerrarVentana at the end. The event loop is then run
    // so the close takes effect.
    auto* w = new TfrmControlCaja;
    w->show();
    w->AbrirComunidad(1);
    EXPECT_EQ(w->grTabla->model()->rowCount(), 2);
    // Totals are 100 + 50 issued and 40 paid.
    EXPECT_EQ(w->Sumas(), std::make_pair(Money::of("150"), Money::of("40")));
    EXPECT_TRUE(w->edObserva->text().startsWith("DEUDA PENDIENTE: 60"));
    EXPECT_EQ(w->grCobros->model()->rowCount(), 1);
    // The filter narrows the list and the sums, with the community parameter kept.
    CondicionRecibos c;
    // The filter adds SQL with its own named parameter. The community parameter is still bound
    // alongside it.
    c.sql = " and V.APEYNOM = :FAPE";
    c.parametros.push_back({"FAPE", QString("OTRO")});
    w->AplicarFiltro(c);
    EXPECT_EQ(w->grTabla->model()->rowCount(), 1);
    EXPECT_EQ(w->Sumas().first, Money::of("50"));
    EXPECT_EQ(w->ReciboActual(), 504);
    // Found by name and refreshed from elsewhere: the filter holds and a payment shows.
    pago(504, "50");
    commit();
    EXPECT_EQ(VentanaAbierta(Entradas::kVentanaControlCaja), w);
    // The window is found by its registered name. Refreshing it keeps the filter and shows 504's
    // new payment.
    EXPECT_TRUE(RefrescarVentana(Entradas::kVentanaControlCaja));
    EXPECT_EQ(w->grTabla->model()->rowCount(), 1);
    EXPECT_EQ(w->edObserva->text(), "RECIBO PAGADO TOTALMENTE");
    // Another community drops it.
    comunidad(2);
    commit();
    w->AbrirComunidad(2);
    // Opening another community clears the filter.
    EXPECT_TRUE(w->filtro.vacia());
    EXPECT_EQ(w->grTabla->model()->rowCount(), 0);
    w->AbrirComunidad(1);
    EXPECT_EQ(w->grTabla->model()->rowCount(), 2);
    QString abierto;
    // The opener is replaced, so no file is actually opened. The exported path is recorded
    // instead, and the default is restored after.
    InstalarAbridorFicheros([&](const QString& f) { abierto = f; });
    const QString fichero = w->Exportar();
    InstalarAbridorFicheros(nullptr);
    EXPECT_EQ(abierto, fichero);
    EXPECT_TRUE(fichero.endsWith(".xlsx"));
    EXPECT_GT(QFileInfo(fichero).size(), 0);
    // The actions on the current row reopen the list on it.
    w->qryDatos->localizar(500);
    resp->aceptarTodo();
    // The anular action removes only the newest payment, here the only one. The list reopens on
    // receipt 500, which has 100 pending again.
    todos = false;
    w->acciones->ejecutar(w->acciones->anular());
    EXPECT_EQ(w->ReciboActual(), 500);
    EXPECT_EQ(w->grCobros->model()->rowCount(), 0);
    EXPECT_TRUE(w->edObserva->text().startsWith("DEUDA PENDIENTE: 100"));
    CerrarVentana(Entradas::kVentanaControlCaja);
    QApplication::processEvents();
}

// The payments of the current receipt and its detail read as the rest of the program: the
// amount as money, the collecting account by its number, a mark as a check box, and every
// detail field wide enough for its text.
TEST_F(Libro, LosPagosYElDetalleSeLeenEnteros) {
    // Long address values test that the detail fields are wide enough for their text.
    ejecutar("UPDATE VOLUNTA SET DIR = 'AVENIDA DE LOS DESCUBRIDORES', DIRNUM = '127', "
             "POBLACION = 'SAN BARTOLOME DE TIRAJANA', PROVINCIA = 'LAS PALMAS' WHERE CODRECAUDACION = 500");
    commit();
    TfrmControlCaja w;
    w.show();
    w.AbrirComunidad(1);
    ASSERT_TRUE(w.qryDatos->localizar(500));
    QApplication::processEvents();
    QAbstractItemModel* m = w.grCobros->model();
    ASSERT_EQ(m->rowCount(), 1);
    // Finds a column by its header title and returns -1 when no header matches, which the
    // ASSERT_GE below catches.
    auto columna = [&](const char* titulo) {
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == QString::fromUtf8(titulo)) return c;
        return -1;
    };
    const struct {
        const char* titulo;
        QString texto;
        QVariant marca;
    } casos[] = {
        {"Fecha de cobro", FormatoRegion::fecha(QDate(2024, 3, 5)), {}},
        {"Importe", FormatoRegion::importe(Money::of("40")), {}},
        {"Cuenta de cobro", "ES91 2100 0418 4502 0005 1332", {}},
        {"Entrega a cuenta", "", Qt::Unchecked},
    };
    for (const auto& c : casos) {
        const int col = columna(c.titulo);
        ASSERT_GE(col, 0) << c.titulo;
        EXPECT_EQ(m->index(0, col).data().toString(), c.texto) << c.titulo;
        EXPECT_EQ(m->index(0, col).data(Qt::CheckStateRole), c.marca) << c.titulo;
    }
    EXPECT_TRUE(w.edDireccion->text().contains("SAN BARTOLOME DE TIRAJANA"));
    for (QLineEdit* e : {w.edDireccion, w.edCuentaRecibo, w.edCuentaCobro, w.edObserva, w.edRemesa}) {
        // Each field must fit its whole text, show it from the start, and carry it as a tooltip
        // too.
        EXPECT_GE(e->contentsRect().width(), e->fontMetrics().horizontalAdvance(e->text())) << e->text().toStdString();
        EXPECT_EQ(e->cursorPosition(), 0) << e->text().toStdString();
        EXPECT_EQ(e->toolTip(), e->text());
    }
}

// Just opened, a key does not wait for the ledger's copy in memory: it is answered from the
// database off the user's thread, within the filter in force.
TEST_F(Libro, RecienAbiertoLaBusquedaNoEsperaALaCopiaYRespetaElFiltro) {
    TfrmControlCaja w;
    w.show();
    w.AbrirComunidad(1);
    w.pmbuscar->show();
    // Typing right after opening starts a search in the background instead of waiting for the
    // in-memory copy. It is given up to 20 seconds to finish.
    w.edBuscar->setText("OTRO");
    EXPECT_TRUE(w.qryDatos->buscandoEnFondo());
    QTRY_VERIFY_WITH_TIMEOUT(!w.qryDatos->buscandoEnFondo(), 20000);
    ASSERT_EQ(w.grTabla->model()->rowCount(), 1);
    EXPECT_EQ(w.ReciboActual(), 504);
    w.edBuscar->clear();
    CondicionRecibos c;
    c.sql = " and V.APEYNOM = :FAPE";
    c.parametros.push_back({"FAPE", QString("OTRO")});
    w.AplicarFiltro(c);
    // With the OTRO filter on, "PROPIETARIO" finds nothing even though receipt 500 matches it,
    // while "OTR" finds receipt 504.
    for (const auto& [texto, filas] : {std::pair{"PROPIETARIO", 0}, std::pair{"OTR", 1}}) {
        SCOPED_TRACE(texto);
        w.edBuscar->setText(texto);
        QTRY_VERIFY_WITH_TIMEOUT(!w.qryDatos->buscandoEnFondo(), 20000);
        EXPECT_EQ(w.grTabla->model()->rowCount(), filas);
    }
}

// At 1366 pixels: every item of the bar on it or behind "»", one menu at a right click on the
// ledger, the ledger taller than the panel below it, and the payments with titles of their own.
TEST_F(Libro, LaBarraSeAlcanzaEnteraYElLibroTomaElAlto) {
    TfrmControlCaja w;
    w.show();
    w.resize(1366, 700);
    w.AbrirComunidad(1);
    QApplication::processEvents();
    // Two passes of the event loop, so the layout and toolbar overflow settle before measuring.
    QApplication::processEvents();
    const QList<QAction*> fuera = AjusteVentanas::AccionesDesbordadas(w.menuBar1);
    QStringList alcanzables;
    for (QAction* a : w.menuBar1->actions()) {
        auto* b = qobject_cast<QToolButton*>(w.menuBar1->widgetForAction(a));
        if (!a->isVisible() || !b) continue;
        // An item counts as reachable when its button lies wholly inside the bar or when the bar
        // has moved it behind the overflow button.
        if ((b->isVisible() && w.menuBar1->rect().contains(b->geometry())) || fuera.contains(a)) alcanzables << b->text();
    }
    for (const char* t : {"Ver Propietario", "Pagos", "Filtrar", "Excel", "Entregas", "Segregar", "Historico",
                          "Enviar por Mail", "Titular", "Judicial", "Cerrar"})
        EXPECT_TRUE(alcanzables.contains(QString::fromUtf8(t))) << t;
    if (!fuera.isEmpty()) {
        // "qt_toolbar_ext_button" is the object name Qt gives the QToolBar's overflow button.
        auto* ext = w.menuBar1->findChild<QToolButton*>("qt_toolbar_ext_button");
        ASSERT_NE(ext, nullptr);
        EXPECT_TRUE(ext->isVisible() && ext->isEnabled());
    }
    // One menu for a right click on the rows.
    emit w.grTabla->customContextMenuRequested(QPoint(5, 5));
    int menus = 0;
    // Counts visible menus among top-level widgets and hides each one it finds, so none stay open
    // after the test.
    for (QWidget* t : QApplication::topLevelWidgets())
        if (qobject_cast<QMenu*>(t) && t->isVisible()) {
            ++menus;
            t->hide();
        }
    EXPECT_EQ(menus, 1);
    EXPECT_GT(w.grTabla->height(), w.pnInferior->height());
    // The ledger must show at least eight rows at the default row height.
    EXPECT_GE(w.grTabla->height(), 8 * w.grTabla->verticalHeader()->defaultSectionSize());
    QStringList titulos;
    for (int c = 0; c < w.grCobros->model()->columnCount(); ++c)
        titulos << w.grCobros->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    EXPECT_EQ(titulos, QStringList({"Fecha de cobro", "Importe", "Cuenta de cobro", "Entrega a cuenta",
                                    "Fecha de la entrega"}));
    // The buttons of the panel: the direct-debit account's and, below the payments, their
    // history of the current receipt.
    EXPECT_EQ(w.cxButton1->toolTip(), QString::fromUtf8("Cambiar domiciliación"));
    EXPECT_EQ(w.cxButton2->toolTip(), QString::fromUtf8("Consultar histórico de movimientos"));
    EXPECT_TRUE(w.cxButton2->isVisible());
    EXPECT_GT(w.cxButton2->geometry().top(), w.grCobros->geometry().top());
    int historial = 0;
    Entradas::AbrirHistorialPagos.registrar([&](int recibo) { historial = recibo; });
    ASSERT_GT(w.ReciboActual(), 0);
    w.cxButton2->click();
    // The program's own handler is registered again once the click has been captured.
    Entradas::AbrirHistorialPagos.registrar(&::AbrirHistorialPagos);
    EXPECT_EQ(historial, w.ReciboActual());
}

// Builds the footer text, with each amount in regional format and three spaces between the two
// parts.
QString pie(const char* importe, const char* pagado) {
    return QString("Importe: %1   Pagado: %2")
        .arg(FormatoRegion::importe(Money::of(importe)), FormatoRegion::importe(Money::of(pagado)));
}

TEST_F(Libro, ElPieSumaLoListadoLeidoAlMargenOAlMomentoConEscriturasPendientes) {
    // A receipt without a batch is not in the ledger, nor in its sums; receipts of one day come
    // by key.
    recibo(503, "7.00");
    recibo(502, "1.00");
    ejecutar("UPDATE VOLUNTA SET CODREMESAS = 1 WHERE CODRECAUDACION = 502");
    commit();
    TfrmControlCaja w;
    w.show();
    w.AbrirComunidad(1);
    // Rows are 500, 502 and 504: the two receipts of 1 March in key order, then the one of 1
    // April.
    ASSERT_EQ(w.grTabla->model()->rowCount(), 3);
    EXPECT_EQ(w.grTabla->model()->columnCount(), 7);
    EXPECT_GE(w.qryDatos->origen()->columnaDe("APEYNOM"), 0);
    // The ledger's query does not carry NIF.
    EXPECT_EQ(w.qryDatos->origen()->columnaDe("NIF"), -1);
    EXPECT_EQ(w.qryDatos->valor(0, "CODRECAUDACION").toInt(), 500);
    EXPECT_EQ(w.qryDatos->valor(1, "CODRECAUDACION").toInt(), 502);
    EXPECT_EQ(w.qryDatos->valor(2, "CODRECAUDACION").toInt(), 504);
    // The footer is filled asynchronously. The sums are 100 + 1 + 50 = 151 issued and 40 paid.
    QTRY_COMPARE_WITH_TIMEOUT(w.lbSumas->text(), pie("151", "40"), 20000);
    EXPECT_EQ(w.Sumas(), std::make_pair(Money::of("151"), Money::of("40")));
    // A filter on the batch's text: the sums read the batch too.
    CondicionRecibos c;
    // The aliases r and v name the batch and the receipts. The filter on the batch text only works
    // if the sums query joins the batch as well.
    c.sql = " and r.TEXTOREMESA = :FREM and v.APEYNOM = :FAPE";
    c.parametros = {{"FREM", QString("MARZO")}, {"FAPE", QString("OTRO")}};
    w.AplicarFiltro(c);
    EXPECT_EQ(w.grTabla->model()->rowCount(), 1);
    EXPECT_EQ(w.Sumas(), std::make_pair(Money::of("50"), Money()));
    QTRY_COMPARE_WITH_TIMEOUT(w.lbSumas->text(), pie("50", "0"), 20000);
    // Writes not yet committed are invisible to another connection: the footer sums them here.
    w.QuitarFiltro();
    // Not committed, so another connection cannot see it yet. The footer still reads 40 + 20 = 60
    // at once.
    pago(504, "20");
    w.RefrescarDatos();
    EXPECT_EQ(w.lbSumas->text(), pie("151", "60"));
    commit();
    // An answer for an earlier opening never overwrites the one of the current opening.
    w.AbrirComunidad(2);
    w.AbrirComunidad(1);
    QTRY_COMPARE_WITH_TIMEOUT(w.lbSumas->text(), pie("151", "60"), 20000);
    w.AbrirComunidad(2);
    QTRY_COMPARE_WITH_TIMEOUT(w.lbSumas->text(), pie("0", "0"), 20000);
}

}  // namespace

#include "uGeneraRecibo.h"

namespace {

using ReciboSuelto = Acciones;

TEST_F(ReciboSuelto, ParaElPropietarioYParaElInquilinoFacturadoTodoONada) {
    ejecutar("INSERT INTO CONTA_CUENTAS (CUENTA, DESCRIPCION) VALUES ('7000000', 'CUOTAS')");
    ejecutar("UPDATE COMUNIDAD SET CODCUENTACOBRO = 7 WHERE CODIGO = 1");
    ejecutar("UPDATE INMUEBLES SET TIENEINQUILINO = 'S', FACTURAINQUILINO = 'S', INQ_APEYNOM = 'INQUILINO B', "
             "INQ_BANCO = '0049', BANCO = '2100', TITULAR = NULL WHERE CODIGO = :p1", {b});
    commit();
    DatosReciboSuelto d;
    d.comunidad = 1;
    d.inmueble = a;
    d.nombreCliente = "PROPIETARIO 1";
    d.textoRemesa = "DERRAMA ASCENSOR";
    d.fecha = QDate(2024, 6, 1);
    // The three concepts write expense codes 1 and 3. The empty middle concept is skipped, and the
    // receipt totals 120.50 + 30 = 150.50.
    d.conceptos[0] = {"ASCENSOR", "7000000", Money::of("120.50")};
    d.conceptos[1] = {"SIN IMPORTE", "7000000", Money()};
    d.conceptos[2] = {"PINTURA", "7000000", Money::of("30")};
    // No CUENTAS_COMUNIDAD row yet: it is created; the batch recompute leaves the whole pending
    // balance of the community (receipt 500 of 100.00 included).
    const int r1 = GrabarReciboSuelto(d);
    EXPECT_EQ(emitido(r1), Money::of("150.50"));
    EXPECT_EQ(uno("SELECT LIST(G.CODGASTO) FROM ATRIVAR_GASTOS G JOIN ATRIVAR_R R ON R.CODTRIVAR_R = G.CODTRIVAR_R "
                  "WHERE R.CODRECAUDACION = :p1", {r1}).toString(), "1,3");
    // The community's pending balance is this receipt plus receipt 500: 150.50 + 100 = 250.50.
    EXPECT_EQ(dinero("SELECT SALDOPENDIENTE FROM CUENTAS_COMUNIDAD WHERE CODCOMUNIDAD = 1"), Money::of("250.50"));
    EXPECT_EQ(uno("SELECT R.TEXTOREMESA FROM REMESAS R JOIN VOLUNTA V ON V.CODREMESAS = R.CODREMESAS "
                  "WHERE V.CODRECAUDACION = :p1", {r1}).toString().trimmed(), "DERRAMA ASCENSOR");
    EXPECT_EQ(actual(r1).apeynom, "PROPIETARIO 1");
    // The billed tenant: his name and bank, the owner's key.
    d.inmueble = b;
    // The tenant is billed everything, so he is the recipient. The receipt carries his name and
    // bank but the owner's client key.
    EXPECT_EQ(DestinatarioReciboSuelto(b), "INQUILINO B");
    const int r2 = GrabarReciboSuelto(d);
    const ReciboActual t = actual(r2);
    EXPECT_EQ(t.apeynom, "INQUILINO B");
    EXPECT_EQ(t.banco, "0049");
    EXPECT_EQ(t.cliente, 100000 + b);
    // 250.50 + 150.50 = 401.
    EXPECT_EQ(dinero("SELECT SALDOPENDIENTE FROM CUENTAS_COMUNIDAD WHERE CODCOMUNIDAD = 1"), Money::of("401"));
    // A failure on the last line leaves no batch, receipt nor balance change; a closed period is refused.
    const int remesas = contar("SELECT COUNT(*) FROM REMESAS");
    // A 40-character account makes the last line fail. The whole receipt is undone with it: no new
    // batch, no new receipt, no balance change.
    d.conceptos[2].cuenta = QString(40, 'X');
    EXPECT_THROW(GrabarReciboSuelto(d), ErrorBD);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM REMESAS"), remesas);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM VOLUNTA"), 3);
    EXPECT_EQ(dinero("SELECT SALDOPENDIENTE FROM CUENTAS_COMUNIDAD WHERE CODCOMUNIDAD = 1"), Money::of("401"));
    // Closed until 30 June, which covers the receipt's date of 1 June.
    ejecutar("INSERT INTO LIQUIDACIONES (CODIGO, CODCOMUNIDAD, FECHAINICIO, FECHAFIN, CERRADA) VALUES "
             "(1, 1, DATE '2024-01-01', DATE '2024-06-30', 'S')");
    commit();
    d.conceptos[2].cuenta = "7000000";
    try {
        ValidarReciboSuelto(d);
        ADD_FAILURE();
    } catch (const ErrorReciboSuelto& e) {
        EXPECT_EQ(e.texto, QString::fromUtf8(TextosReciboSuelto::kCerrada));
    }
    // The payments on account against the new receipt, only with the right to give payments.
    entrega(1, "2024-01-15", "100");
    commit();
    resp->aceptarTodo();
    PermisosUsuario.PROHIBIR_DAR_PAGOS = "S";
    // The owner's 100 on account cannot be applied without the right to give payments. Once
    // allowed, it pays 100 of the 150.50.
    EXPECT_FALSE(CompensarConEntregas(cliente, r1, 7, Money::of("150.50")));
    PermisosUsuario.PROHIBIR_DAR_PAGOS = "N";
    EXPECT_TRUE(CompensarConEntregas(cliente, r1, 7, Money::of("150.50")));
    EXPECT_EQ(pagado(r1), Money::of("100"));
}

}  // namespace

#include "DatosLista.h"
#include "uRecibosInmueble.h"

namespace {

using RecibosDelPropietario = Acciones;

TEST_F(RecibosDelPropietario, BusquedaDePropietariosYSusRecibosEnUnaComunidad) {
    ejecutar("UPDATE CLIENTES SET APEYNOM = 'GARCIA LOPEZ' WHERE CODIGO = :p1", {cliente});
    ejecutar("UPDATE CLIENTES SET APEYNOM = 'martinez' WHERE CODIGO = :p1", {100000 + b});
    comunidad(2);
    // A receipt of the same owner in community 2, which neither window below may list.
    ejecutar("INSERT INTO VOLUNTA (CODRECAUDACION, CODCOMUNIDAD, CODCLIENTE, APEYNOM, EUROIMPORTE, AEUROIMPORTE) "
             "VALUES (600, 2, :p1, 'GARCIA LOPEZ', 10, 0)", {cliente});
    recibo(505, "30");
    commit();
    Tfrmlistado l(1);
    EXPECT_EQ(l.grTabla->model()->rowCount(), 3);
    struct Caso {
        const char* texto;
        int filas;
    } casos[] = {{"lopez", 1}, {" garcia ", 1}, {"MARTINEZ", 0}, {"", 3}};
    for (const auto& k : casos) {
        l.Buscar(k.texto);
        EXPECT_EQ(l.grTabla->model()->rowCount(), k.filas) << k.texto;
    }
    // The owner's receipts of community 1 only, newest first; an action reopens on the receipt.
    TfrmRecibosInmueble w(cliente, a, "GARCIA LOPEZ", 1);
    EXPECT_EQ(w.grTabla->model()->rowCount(), 2);
    EXPECT_EQ(w.ReciboActual(), 505);
    w.qryDatos->localizar(500);
    resp->aceptarTodo();
    // The judicial action marks receipt 500 and reopens the list on it.
    w.acciones->ejecutar(w.acciones->judicial());
    EXPECT_EQ(w.ReciboActual(), 500);
    EXPECT_TRUE(actual().reclamado());
    // This window has no change of holder nor of account.
    EXPECT_FALSE(w.acciones->titular()->isVisible());
}

}  // namespace

// A settlement closed from 01/01 to 10/03 and a receipt paid on 15/03: a return dated 05/03
// (or on the closing's last day) is refused with the closed-period message and writes nothing,
// not even the costs the dialog wrote; dated 11/03 it goes through.
TEST_F(Acciones, LaDevolucionNoSeFechaEnUnPeriodoCerrado) {
    pago(500, "100", "2024-03-15");
    ejecutar("INSERT INTO LIQUIDACIONES (CODIGO, CODCOMUNIDAD, FECHAINICIO, FECHAFIN, CERRADA) VALUES "
             "(1, 1, DATE '2024-01-01', DATE '2024-03-10', 'S')");
    commit();
    // The history count before the refusals must be unchanged after them.
    const int historia = contar("SELECT COUNT(*) FROM VOLUNTA_HISTORICO");
    // Both the 5th and the closing's last day, the 10th, lie inside the closed period.
    for (const QDate fecha : {QDate(2024, 3, 5), QDate(2024, 3, 10)}) {
        SCOPED_TRACE(fecha.toString(Qt::ISODate).toStdString());
        fechaDevolucion = fecha;
        resp->limpiar();
        resp->responder(mrOk);
        EXPECT_FALSE(DevolverRecibo(VentanaRecibos::ControlCaja, actual(), 1));
        ASSERT_EQ(resp->numVistos(), 1);
        // Compared after TextoSinSaltos, which removes the line breaks from the closed-period
        // text.
        EXPECT_EQ(resp->ultimo().texto, TfrmMensajes::TextoSinSaltos(QString::fromUtf8(TextosCobros::kCerrada)));
        EXPECT_EQ(resp->ultimo().tipo, tmError);
        commit();
        const ReciboActual r = actual();
        EXPECT_FALSE(r.devueltoYa());
        // Payment, amount and history stay as they were, so the 2.50 the dialog wrote was rolled
        // back too.
        EXPECT_EQ(r.pagado, Money::of("100"));
        EXPECT_EQ(r.importe, Money::of("100"));
        EXPECT_EQ(contar("SELECT COUNT(*) FROM COBRO_BASE WHERE CODRECAUDACION = 500"), 1);
        EXPECT_EQ(contar("SELECT COUNT(*) FROM VOLUNTA_HISTORICO"), historia);
    }
    fechaDevolucion = QDate(2024, 3, 11);
    resp->limpiar();
    // Outside the period the return shows no message. The receipt ends unpaid at 102.50, with the
    // return dated 11 March.
    EXPECT_TRUE(DevolverRecibo(VentanaRecibos::ControlCaja, actual(), 1));
    EXPECT_EQ(resp->numVistos(), 0);
    const ReciboActual r = actual();
    EXPECT_TRUE(r.devueltoYa());
    EXPECT_EQ(r.pagado, Money());
    EXPECT_EQ(r.importe, Money::of("102.50"));
    EXPECT_EQ(uno("SELECT FECHADEVOLUCION FROM VOLUNTA WHERE CODRECAUDACION = 500").toDate(), QDate(2024, 3, 11));
}
