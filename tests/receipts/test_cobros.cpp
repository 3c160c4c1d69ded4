// Payments by hand, the excess as a payment on account, payments on account, return costs, the
// changes of holder and account, and the split of a receipt, on a real database.
#include "../frame/informes/AyudaInformes.h"
#include "AyudaRecibos.h"
#include "CuandoAbra.h"
#include "ErrorBD.h"
#include "Permisos.h"
#include "ReglasCobros.h"
#include "ReglasPresupuestos.h"
#include "ModeloDataset.h"
#include "ReglasRecibo.h"
#include "Respondedor.h"
#include "defines.h"
#include "uDarCobro.h"
#include "uDevolucion.h"
#include "uEntregasAutomaticas.h"
#include "DatasetEditable.h"
#include "ExportarInforme.h"
#include "FormatoRegion.h"
#include "RejillaDataset.h"
#include "uCambiaTitular.h"
#include "uDomiRecibo.h"
#include "uEntregas.h"
#include "udivide.h"
#include "uimprimir.h"
#include "ulistadodetallado.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class Cobros : public Recibos {
protected:
    // Runs the base setup first, loads the company region and lifts every prohibition. It then
    // builds community 1 with two properties of type PISO, bank account 7, ledger accounts 4380000
    // and 6260000, and receipt 500. All of this is committed before the responder is made.
    void SetUp() override {
        Recibos::SetUp();
        dm->CargarRegionEmpresa();
        PermisosUsuario = PermisosSinProhibiciones();
        comunidad(1);
        tipo(1, 1, "PISO");
        a = finca(1, 1, 1, "50");
        b = finca(1, 2, 1, "50");
        // Account 7 is stored as an IBAN prefix and five groups; the payment windows later show it
        // joined as ES91 2100 0418 4502 0005 1332.
        ejecutar("INSERT INTO COMUN_CUENTASCLIENTE (CODIGO, CODCOMUNIDAD, IBAN, BANCO, SUCURSAL, CUENTA1, CUENTA2, "
                 "CUENTA3, ALIAS, SALDO) VALUES (7, 1, 'ES91', '2100', '0418', '4502', '0005', '1332', 'PRINCIPAL', 0)");
        ejecutar("INSERT INTO CONTA_CUENTAS (CUENTA, DESCRIPCION) VALUES ('4380000', 'ANTICIPOS')");
        // UPDATE OR INSERT with MATCHING lets this row already exist, while 4380000 above is a
        // plain insert.
        ejecutar("UPDATE OR INSERT INTO CONTA_CUENTAS (CUENTA, DESCRIPCION) VALUES ('6260000', 'GASTOS BANCARIOS') "
                 "MATCHING (CUENTA)");
        // Receipt 500 of owner of property a: 100.00 (VAT 10.00) in two lines 60.00 (a) and 40.00 (b).
        recibo(500, 100000 + a, "100", "10", "2024-03-01");
        // Lines split receipt 500 by property: 60 for a and 40 for b, which together make the 100
        // of the receipt.
        linea(500, 5001, a, "60");
        linea(500, 5002, b, "40");
        commit();
        resp = std::make_unique<Respondedor>();
    }
    void TearDown() override {
        // The responder is released here, before the base class tears down, mirroring its creation
        // after the base setup.
        resp.reset();
        Recibos::TearDown();
    }
    // Inserts a receipt of community 1 on bank account 7; the principal is importe minus iva, so
    // receipt 500 gets 100 - 10 = 90 of principal.
    void recibo(int cod, int cliente, const char* importe, const char* iva, const char* emision) {
        ejecutar("INSERT INTO VOLUNTA (CODRECAUDACION, CODCOMUNIDAD, CODCLIENTE, APEYNOM, EUROIMPORTE, EUROIVA, "
                 "EUROPRINCIPAL, FECHAEMISION, CODCUENTACOBRO) VALUES (:p1, 1, :p2, 'PROPIETARIO 1', :p3, :p4, :p5, "
                 ":p6, 7)",
                 {cod, cliente, M(importe), M(iva), QVariant::fromValue(Money::of(importe) - Money::of(iva)),
                  QDate::fromString(emision, Qt::ISODate)});
    }
    // Adds a line of receipt `rec` for one property: its concept row in ATRIVAR_R and its expense
    // row, whose AEUROIMPORTE starts at 0 and is the paid part that item() reads.
    void linea(int rec, int cod, int inmueble, const char* importe) {
        ejecutar("INSERT INTO ATRIVAR_R (CODTRIVAR_R, CODRECAUDACION, CODINMUEBLE, CODCONCEPTO, DESCONCEPTO, "
                 "EUROIMPORTE) VALUES (:p1, :p2, :p3, 1, 'CUOTA', :p4)",
                 {cod, rec, inmueble, M(importe)});
        ejecutar("INSERT INTO ATRIVAR_GASTOS (CODTRIVAR_R, CODGASTO, CUENTACONTABLE, DESCRIPCION, EUROIMPORTE, "
                 "AEUROIMPORTE) VALUES (:p1, 1, '7000000', 'CUOTA', :p2, 0)",
                 {cod, M(importe)});
    }
    // Builds a payment of receipt 500 by the owner of property a into bank account 7; the default
    // date 2024-03-05 falls after the 2024-03-01 issue date.
    PeticionCobro pago(const char* importe, const QDate& fecha = QDate(2024, 3, 5)) {
        PeticionCobro p;
        p.recibo = 500;
        p.comunidad = 1;
        p.cliente = 100000 + a;
        p.cuenta = 7;
        p.fecha = fecha;
        p.importe = Money::of(importe);
        return p;
    }
    // Paid total of a receipt as stored in VOLUNTA.AEUROIMPORTE; receipt 500 unless another is
    // given.
    Money pagado(int rec = 500) { return dinero("SELECT AEUROIMPORTE FROM VOLUNTA WHERE CODRECAUDACION = :p1", {rec}); }
    Money item(int linea) {
        return dinero("SELECT AEUROIMPORTE FROM ATRIVAR_GASTOS WHERE CODTRIVAR_R = :p1", {linea});
    }
    // Reads a single-value query as an int, for the COUNT(*) checks.
    int contar(const QString& sql) { return uno(sql).toInt(); }
    std::unique_ptr<Respondedor> resp;
    // Property codes from finca() in SetUp; owner keys are written as 100000 plus these codes
    // throughout the tests.
    int a = 0, b = 0;
};

TEST_F(Cobros, PagosParcialYCompletoSeRepartenPorLasPartidasConSuLineaDeHistoria) {
    EXPECT_TRUE(DarCobro(pago("70"), nullptr));
    EXPECT_EQ(pagado(), Money::of("70"));
    EXPECT_EQ(item(5001), Money::of("60"));
    EXPECT_EQ(item(5002), Money::of("10"));
    EXPECT_EQ(PendienteRecibo(500), Money::of("30"));
    EXPECT_EQ(dinero("SELECT AEUROPRINCIPAL FROM VOLUNTA WHERE CODRECAUDACION = 500"), Money::of("70"));
    EXPECT_TRUE(DarCobro(pago("30"), nullptr));
    EXPECT_EQ(item(5002), Money::of("40"));
    EXPECT_EQ(dinero("SELECT AEUROIVA FROM VOLUNTA WHERE CODRECAUDACION = 500"), Money::of("10"));
    // Each payment leaves one COBRO_BASE row and one 'Cobro manual' history row on account 7, so
    // two of each.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM COBRO_BASE WHERE CODRECAUDACION = 500"), 2);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM VOLUNTA_HISTORICO WHERE CODRECAUDACION = 500 AND MOVIMIENTO = "
                     "'Cobro manual' AND CODCUENTACOBRO = 7"),
              2);
    // Committed: another workstation sees it.
    Tdm& otro = otroPuesto();
    // A second connection sees nothing pending, which it can only see once the payments are
    // committed.
    EXPECT_EQ(PendienteRecibo(500, otro), Money());
    // Nothing left to pay.
    EXPECT_THROW(DarCobro(pago("1"), nullptr), ErrorCobro);
}

// The settlement closed up to 2024-03-10 makes that day refused for payments and 2024-03-11 the
// first allowed day.
TEST_F(Cobros, LasNegativasDelCobro) {
    ejecutar("INSERT INTO LIQUIDACIONES (CODIGO, CODCOMUNIDAD, FECHAINICIO, FECHAFIN, CERRADA) VALUES "
             "(1, 1, DATE '2024-01-01', DATE '2024-03-10', 'S')");
    commit();
    // Each case must throw exactly its own message. 0.004 is below a cent and is refused as no
    // amount, like 0. 2024-02-29 is before the receipt's issue date.
    struct Caso {
        const char* importe;
        QDate fecha;
        bool prohibido;
        const char* mensaje;
    } casos[] = {
        {"10", QDate(2024, 3, 11), true, TextosCobros::kSinPermiso},
        {"10", QDate(2024, 2, 29), false, TextosCobros::kAnteriorEmision},
        {"0", QDate(2024, 3, 11), false, TextosCobros::kSinImporte},
        {"-5", QDate(2024, 3, 11), false, TextosCobros::kNegativo},
        {"0.004", QDate(2024, 3, 11), false, TextosCobros::kSinImporte},
        {"10", QDate(2024, 3, 10), false, TextosCobros::kCerrada},
    };
    // The prohibition is set per case, so only the first case is refused for permission; its date
    // and amount are otherwise valid.
    for (const auto& c : casos) {
        PermisosUsuario.PROHIBIR_DAR_PAGOS = c.prohibido ? "S" : "N";
        try {
            DarCobro(pago(c.importe, c.fecha), nullptr);
            // Reached only if DarCobro returned without throwing; the message names the case that
            // got through.
            ADD_FAILURE() << c.mensaje;
        } catch (const ErrorCobro& e) {
            EXPECT_EQ(e.texto(), QString::fromUtf8(c.mensaje));
        }
    }
    // Refused payments leave neither a paid amount nor any history line.
    EXPECT_EQ(pagado(), Money());
    EXPECT_EQ(contar("SELECT COUNT(*) FROM VOLUNTA_HISTORICO"), 0);
    // The day after the closing, and the issue date itself, are allowed.
    PermisosUsuario.PROHIBIR_DAR_PAGOS = "N";
    // With the right restored, 10 on 2024-03-11, the day after the closed settlement, is accepted.
    EXPECT_TRUE(DarCobro(pago("10", QDate(2024, 3, 11)), nullptr));
}

// When the amount exceeds the debt, the callback is asked with the debt; returning false makes
// DarCobro return false with nothing written, not even a payment on account.
TEST_F(Cobros, ElExcesoPasaAEntregaACuentaOCanceladoNoDejaNada) {
    // Cancelled: not done and nothing written.
    EXPECT_FALSE(DarCobro(pago("150"), [](const Money&) { return false; }));
    EXPECT_EQ(pagado(), Money());
    EXPECT_EQ(contar("SELECT COUNT(*) FROM COMPENSACIONES"), 0);
    // Accepted: the debt of 100.00 paid, 50.00 on account for the receipt's highest property.
    Money deudaVista;
    // The callback records the excess itself through GrabarEntregaAutomatica with the whole 150
    // typed; the payment on account then holds 150 - 100 = 50.
    EXPECT_TRUE(DarCobro(pago("150"), [&](const Money& deuda) {
        deudaVista = deuda;
        GrabarEntregaAutomatica(500, 100000 + a, 1, 7, QDate(2024, 3, 5), Money::of("150"), "4380000");
        return true;
    }));
    EXPECT_EQ(deudaVista, Money::of("100"));
    EXPECT_EQ(pagado(), Money::of("100"));
    EXPECT_EQ(dinero("SELECT IMPORTE FROM VOLUNTA_HISTORICO WHERE MOVIMIENTO = 'Cobro manual'"), Money::of("100"));
    auto q = dm->NuevaConsulta("SELECT IMPORTEENTREGA, SALDO, CODINMUEBLE, CONTABILIZAR, COMENTARIO, CODCUENTACOBRO, "
                               "CODIGO FROM COMPENSACIONES");
    ASSERT_TRUE(q->abrirPrimera());
    EXPECT_EQ(q->campo(0).asMoney(), Money::of("50"));
    EXPECT_EQ(q->campo(1).asMoney(), Money::of("50"));
    // The payment on account goes to the receipt's property with the higher code, here max(a, b).
    EXPECT_EQ(q->campo(2).asInt(), std::max(a, b));
    EXPECT_EQ(q->campo(3).asString(), "S");
    EXPECT_EQ(q->campo(4).asString(), "ENTREGA A CUENTA");
    EXPECT_EQ(q->campo(5).asInt(), 7);
    // One generator behind both key sources.
    const int siguiente = salida("EXECUTE PROCEDURE CODCOMPENSACIONES");
    EXPECT_EQ(siguiente, q->campo(6).asInt() + 1);
    EXPECT_EQ(uno("SELECT NEXT VALUE FOR GEN_COMPENSACIONES_ID FROM RDB$DATABASE").toInt(), siguiente + 1);
}

// Every money field takes whole cents up to 999.999.999,99 and refuses the rest in Spanish.
TEST_F(Cobros, CadaCampoDeDineroAdmiteCentimosHastaElMaximo) {
    // Expected texts: empty for an accepted amount, otherwise the region's message for too many
    // decimals or for going over the maximum.
    const QString decimales = QString::fromUtf8(FormatoRegion::Textos::kDineroDecimales);
    const QString maximo = QString::fromUtf8(FormatoRegion::Textos::kDineroMaximo);
    // Seven amounts against five fields make 35 checks. 999999999.99 is the largest amount
    // accepted and 1000000000 the first refused.
    const std::vector<std::pair<const char*, QString>> importes = {
        {"5.12", ""}, {"5.1", ""}, {"5.123", decimales}, {"5.123456", decimales},
        {"999999999.99", ""}, {"1000000000", maximo}, {"1000000000000", maximo},
    };
    // Turns a check into the text of the ErrorCobro it throws, or an empty string when it passes;
    // any other exception type propagates.
    auto texto = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const ErrorCobro& e) {
            return e.texto();
        }
        return QString();
    };
    // A grid column declared as money (the quotas, the concept table, the budget lines).
    DatasetEditable ds(dm->datos, dm->transacion);
    ds.setSelectSql("SELECT CODRECAUDACION, EUROIMPORTE FROM VOLUNTA");
    ds.open();
    ModeloDataset rejilla(ds);
    rejilla.agregarColumna("EUROIMPORTE", "Importe", ModeloDataset::Tipo::Dinero);
    const std::vector<std::pair<const char*, std::function<QString(Money)>>> campos = {
        {"pago", [&](Money m) { return texto([&] { PeticionCobro p = pago("1"); p.importe = m; ComprobarCobro(p); }); }},
        {"entrega a cuenta", [&](Money m) {
             // A valid payment on account in every field but the amount, so only the amount check
             // can fail.
             DatosEntrega d;
             d.fechaTexto = "05/03/2024";
             d.propietario = 100000 + a;
             d.propiedad = a;
             d.comentario = "ADELANTO";
             d.importe = m;
             d.cuentaContable = "4380000";
             return texto([&] { ValidarEntrega(d); });
         }},
        {"gastos de devolución", [&](Money m) {
             // A return with valid date, account, description and expense date, so only the amount
             // is under test.
             DatosDevolucion d;
             d.recibo = 500;
             d.fechaTexto = "05/03/2024";
             d.cuentaContable = "6260000";
             d.grabarGasto = true;
             d.descripcion = "GASTOS";
             d.fechaAlta = QDate(2024, 3, 5);
             d.importe = m;
             return texto([&] { ValidarDevolucion(d); });
         }},
        {"reparto de un importe", [](Money m) { return Presupuestos::ComprobarReparto(true, m).value_or(QString()); }},
        {"rejilla de importes", [&](Money m) {
             // Clears earlier messages and accepts any new one, so a refusal shows as exactly one
             // message and no stale text is read.
             resp->limpiar();
             resp->aceptarTodo();
             // The amount is typed as its two-decimal edit text; the edit must succeed exactly
             // when no message was shown.
             const bool ok = rejilla.setData(rejilla.index(0, 0), FormatoRegion::textoEdicion(m, 2));
             EXPECT_EQ(ok, resp->numVistos() == 0);
             return ok ? QString() : resp->ultimo().texto;
         }},
    };
    for (const auto& [campo, comprobar] : campos)
        for (const auto& [importe, fallo] : importes) {
            SCOPED_TRACE(std::string(campo) + " " + importe);
            EXPECT_EQ(comprobar(Money::of(importe)), fallo);
        }
    // The last accepted grid write was 999999999.99; the two refused amounts after it left the
    // field unchanged.
    EXPECT_EQ(ds.valor("EUROIMPORTE").value<Money>(), Money::of("999999999.99"));
}

// An older receipt that owes 4.8965: offered and compared in whole cents, so that 4.90 pays its
// 4.89 and leaves 0.01 on account, adding up to what was typed.
TEST_F(Cobros, LoPendienteYElExcesoSeCuentanEnCentimosEnteros) {
    // The receipt is set to 10.0165 with 5.12 already paid, so 10.0165 - 5.12 = 4.8965 is pending,
    // with four decimals.
    ejecutar("UPDATE VOLUNTA SET EUROIMPORTE = 10.0165, EUROPRINCIPAL = 10.0165, EUROIVA = 0 WHERE CODRECAUDACION = 500");
    ejecutar("UPDATE ATRIVAR_GASTOS SET EUROIMPORTE = 5.0165 WHERE CODTRIVAR_R = 5001");
    ejecutar("UPDATE ATRIVAR_GASTOS SET EUROIMPORTE = 5 WHERE CODTRIVAR_R = 5002");
    ejecutar("UPDATE VOLUNTA SET AEUROIMPORTE = 5.12 WHERE CODRECAUDACION = 500");
    commit();
    ASSERT_EQ(PendienteRecibo(500), Money::of("4.8965"));
    Money vista;
    // 4.8965 is offered as 489 cents, not rounded up to 490, so 4.90 exceeds it by one cent. Paid
    // becomes 5.12 + 4.89 = 10.01, and the 0.01 left over goes on account.
    EXPECT_TRUE(DarCobro(pago("4.90"), [&](const Money& deuda) {
        vista = deuda;
        GrabarEntregaAutomatica(500, 100000 + a, 1, 7, QDate(2024, 3, 5), Money::of("4.90"), "4380000");
        return true;
    }));
    EXPECT_EQ(vista.cents(), 489);
    EXPECT_EQ(pagado(), Money::of("10.01"));
    EXPECT_EQ(dinero("SELECT IMPORTEENTREGA FROM COMPENSACIONES"), Money::of("0.01"));
}

// The queued answer closes the cancellation message. The excess window's handler is registered
// inside the payment window's handler, before Cobrar is clicked, so it is in place when that
// window opens.
TEST_F(Cobros, LaVentanaDeCobroConExcesoYCancelacion) {
    // Through the windows: 150 typed, the excess window cancelled.
    resp->responder(mrOk);
    CuandoAbra<TfrmDarcobro>([](TfrmDarcobro* f) {
        f->edtImporte->setText("150,00");
        f->edtFecha->setDate(QDate(2024, 3, 5));
        CuandoAbra<TfrmEntregaAutomatica>([](TfrmEntregaAutomatica* e) { e->btnCancelar->click(); });
        f->btnCobrar->click();
    });
    // Cancelling the excess window makes the whole payment fail with its message, and nothing is
    // paid.
    EXPECT_FALSE(DarCobroRecibo(1, 7, 500, 100000 + a));
    EXPECT_TRUE(resp->vio("cancelado por el usuario"));
    EXPECT_EQ(pagado(), Money());
    // The excess accepted with the proposed account typed in.
    resp->responder(mrOk);
    CuandoAbra<TfrmDarcobro>([](TfrmDarcobro* f) {
        // The payment window opens on the receipt's bank account, shown in groups of four.
        EXPECT_EQ(f->edtCuenta->text(), "ES91 2100 0418 4502 0005 1332");
        f->edtImporte->setText("150,00");
        f->edtFecha->setDate(QDate(2024, 3, 5));
        CuandoAbra<TfrmEntregaAutomatica>([](TfrmEntregaAutomatica* e) {
            e->edtCuenta->setText("4380000");
            e->btnCobrar->click();
        });
        f->btnCobrar->click();
    });
    // Accepted with ledger account 4380000: the 100 debt is paid and 50 remains on account.
    EXPECT_TRUE(DarCobroRecibo(1, 7, 500, 100000 + a));
    EXPECT_TRUE(resp->vio("Entrega grabada correctamente"));
    EXPECT_EQ(pagado(), Money::of("100"));
    EXPECT_EQ(dinero("SELECT SALDO FROM COMPENSACIONES"), Money::of("50"));
}

// The savepoint keeps the other workstation's unit open, so its payment holds receipt 500 without
// committing.
TEST_F(Cobros, DosPuestosCobrandoElMismoReciboNoLoCobranDosVeces) {
    Tdm& otro = otroPuesto();
    // The other workstation is inside its unit (row locked, not yet committed).
    GuardaSavepoint suyo(otro.transacion);
    EXPECT_TRUE(DarCobro(pago("100"), nullptr, otro));
    try {
        // This connection must be refused with the other-workstation message instead of paying the
        // receipt a second time.
        DarCobro(pago("100"), nullptr);
        ADD_FAILURE();
    } catch (const ErrorCobro& e) {
        EXPECT_EQ(e.texto(), QString::fromUtf8(TextosCobros::kOtroPuesto));
    }
    // Confirming the savepoint and committing publishes the other payment; from then on the
    // refusal is the already-paid one.
    suyo.confirmar();
    otro.CommitRetaining();
    // Once it has committed the receipt is paid: a second payment is refused on the fresh amount.
    try {
        DarCobro(pago("100"), nullptr);
        ADD_FAILURE();
    } catch (const ErrorCobro& e) {
        EXPECT_EQ(e.texto(), QString::fromUtf8(TextosCobros::kYaPagado));
    }
    EXPECT_EQ(pagado(), Money::of("100"));
    // Only the other workstation's payment was recorded.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM COBRO_BASE"), 1);
}

// Expense 900: 100 principal, 21 VAT and 121 total, dated 2024-03-01.
TEST_F(Cobros, PagoDeUnGastoSinPasarDelPendienteNiCambiarDeSigno) {
    ejecutar("INSERT INTO GASTOSINGRESOS (CODIGO, TIPO, DESCRIPCION, FECHAALTA, CODCOMUNIDAD, CUENTACONTABLE, "
             "EUROPRINCIPAL, EUROIVA, EUROIRPF, EUROIMPORTE) VALUES (900, 'GASTO', 'LUZ', DATE '2024-03-01', 1, "
             "'6260000', 100, 21, 0, 121)");
    commit();
    PeticionCobro p;
    p.gasto = 900;
    p.comunidad = 1;
    p.cuenta = 7;
    p.fecha = QDate(2024, 2, 28);
    p.importe = Money::of("60.50");
    // Each case changes the date or amount of the same request. 2024-02-28 is before the expense
    // date, 121.01 is one cent over the 121 pending, and -1 has the wrong sign for an expense.
    for (auto [fecha, importe, mensaje] :
         {std::tuple{QDate(2024, 2, 28), "60.50", TextosCobros::kAnteriorAlta},
          std::tuple{QDate(2024, 3, 2), "121.01", TextosCobros::kMayorPendiente},
          std::tuple{QDate(2024, 3, 2), "-1", TextosCobros::kSignoGasto}}) {
        p.fecha = fecha;
        p.importe = Money::of(importe);
        try {
            DarCobro(p, nullptr);
            ADD_FAILURE() << mensaje;
        } catch (const ErrorCobro& e) {
            EXPECT_EQ(e.texto(), QString::fromUtf8(mensaje));
        }
    }
    // Through the window of the expenses' entry.
    CuandoAbra<TfrmDarcobro>([](TfrmDarcobro* f) {
        // The window is opened with the 121 pending passed to DarPagoGasto.
        EXPECT_EQ(f->ImportePendiente, Money::of("121"));
        f->edtImporte->setText("60,50");
        f->edtFecha->setDate(QDate(2024, 3, 2));
        f->btnCobrar->click();
    });
    EXPECT_TRUE(DarPagoGasto(1, 7, 900, Money::of("121")));
    auto q = dm->NuevaConsulta("SELECT AEUROIMPORTE, AEUROPRINCIPAL, AEUROIVA, FECHACOBRO FROM GASTOSINGRESOS");
    ASSERT_TRUE(q->abrirPrimera());
    EXPECT_EQ(q->campo(0).asMoney(), Money::of("60.50"));
    // 60.50 is half of 121, so the payment splits as 50 of principal and 10.50 of VAT, in the
    // expense's own proportion.
    EXPECT_EQ(q->campo(1).asMoney(), Money::of("50"));
    EXPECT_EQ(q->campo(2).asMoney(), Money::of("10.50"));
    EXPECT_EQ(q->campo(3).asDate(), QDate(2024, 3, 2));
    EXPECT_EQ(PendienteGasto(900), Money::of("60.50"));
    // The payment leaves the account: its balance falls by it.
    EXPECT_EQ(dinero("SELECT SALDO_MOVIMIENTOS FROM COMUN_CUENTASCLIENTE WHERE CODIGO = 7"), Money::of("-60.50"));
    // Committed so the other workstation sees the half-paid expense before it competes for it.
    commit();
    // Another workstation paying the same invoice: the refusal speaks of the invoice.
    Tdm& otro = otroPuesto();
    GuardaSavepoint suyo(otro.transacion);
    p.importe = Money::of("10");
    // With the other's 10 uncommitted, this connection's same payment must be refused with the
    // invoice wording.
    EXPECT_TRUE(DarCobro(p, nullptr, otro));
    try {
        DarCobro(p, nullptr);
        ADD_FAILURE();
    } catch (const ErrorCobro& e) {
        EXPECT_EQ(e.texto(), QString::fromUtf8(TextosCobros::kOtroPuestoGasto));
        EXPECT_TRUE(e.texto().contains("esta factura"));
    }
    // Confirmed and committed so the other workstation's unit is not left open after the test.
    suyo.confirmar();
    otro.CommitRetaining();
}

TEST_F(Cobros, EntregaACuentaGrabadaImpresaYBorrada) {
    // A valid payment on account of 80 for property a, community 1 and bank account 7.
    DatosEntrega d;
    d.fechaTexto = "05/03/2024";
    d.propietario = 100000 + a;
    d.propiedad = a;
    d.comentario = "ADELANTO";
    d.importe = Money::of("80");
    d.cuentaContable = "4380000";
    d.comunidad = 1;
    d.cuentaBancaria = 7;
    // The checks in their order.
    for (auto [cambio, mensaje] : std::initializer_list<std::pair<std::function<void(DatosEntrega&)>, const char*>>{
             {[](DatosEntrega& x) { x.fechaTexto = "32/13/2024"; }, TextosCobros::kFechaInvalida},
             {[](DatosEntrega& x) { x.propiedad = 0; }, TextosCobros::kSinPropiedad},
             {[](DatosEntrega& x) { x.importe = Money(); }, TextosCobros::kSinImporteEntrega},
             {[](DatosEntrega& x) { x.importe = Money::of("-1"); }, TextosCobros::kEntregaNegativa},
             {[](DatosEntrega& x) { x.cuentaBancaria = 0; }, TextosCobros::kSinCuentaBancaria}}) {
        // Each case alters its own copy, so one change never carries into the next case and only
        // that check can fail.
        DatosEntrega x = d;
        cambio(x);
        try {
            GrabarEntrega(x, 0);
            ADD_FAILURE() << mensaje;
        } catch (const ErrorCobro& e) {
            EXPECT_EQ(e.texto(), QString::fromUtf8(mensaje));
        }
    }
    // Saving 80 sets the entry's balance to 80 and adds 80 to account 7's movement balance.
    const int codigo = GrabarEntrega(d, 0);
    EXPECT_EQ(dinero("SELECT SALDO FROM COMPENSACIONES WHERE CODIGO = :p1", {codigo}), Money::of("80"));
    EXPECT_EQ(dinero("SELECT SALDO_MOVIMIENTOS FROM COMUN_CUENTASCLIENTE WHERE CODIGO = 7"), Money::of("80"));
    // Applied to a receipt it can no longer be deleted.
    ejecutar("INSERT INTO COMPENSACIONES_DETALLE (CODCOMPENSACION, CODRECAUDACION, IMPORTECOMPENSADO) "
             "VALUES (:p1, 500, 10)", {codigo});
    // A COMPENSACIONES_DETALLE row marks the payment as applied to receipt 500, and deletion then
    // throws.
    EXPECT_THROW(BorrarEntrega(codigo, 1), ErrorCobro);
    ejecutar("DELETE FROM COMPENSACIONES_DETALLE");
    // With no detail rows left, deletion succeeds and account 7's balance returns to zero.
    BorrarEntrega(codigo, 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM COMPENSACIONES"), 0);
    EXPECT_EQ(dinero("SELECT SALDO_MOVIMIENTOS FROM COMUN_CUENTASCLIENTE WHERE CODIGO = 7"), Money());
}

// Return costs are checked against the receipt's issue date: 29/02/2024 is before 01/03/2024 and
// is refused.
TEST_F(Cobros, GastosDeDevolucionConSuNumeroDeDocumentoEnLaUnidadDelLlamador) {
    DatosDevolucion d;
    d.recibo = 500;
    d.comunidad = 1;
    d.cuentaCobro = 7;
    d.fechaEmision = QDate(2024, 3, 1);
    d.fechaTexto = "29/02/2024";
    EXPECT_THROW(ValidarDevolucion(d), ErrorCobro);
    d.fechaTexto = "01/03/2024";
    d.cuentaContable = "6260000";
    d.grabarGasto = true;
    d.descripcion = "GASTOS DEVOLUCION BANCO";
    // Date, account and description are now set but the amount is not, so the refusal must be the
    // missing-amount one.
    try {
        ValidarDevolucion(d);
        ADD_FAILURE();
    } catch (const ErrorCobro& e) {
        EXPECT_EQ(e.texto(), QString::fromUtf8(TextosCobros::kSinImporteDevolucion));
    }
    d.importe = Money::of("3.5");
    d.fechaAlta = QDate(2024, 3, 6);
    // With 3.5 and an expense date the return passes all checks.
    ValidarDevolucion(d);
    // An existing document of the year: the counter follows it.
    ejecutar("INSERT INTO GASTOSINGRESOS (CODIGO, TIPO, DESCRIPCION, FECHAALTA, CODCOMUNIDAD, CUENTACONTABLE, "
             "EUROIMPORTE, CONTADOR_DOCUMENTO) VALUES (9999, 'GASTO', 'X', DATE '2024-01-01', 1, '6260000', 1, '24000041')");
    // A caller's unit rolled back: nothing stays, and the number drawn is not given again.
    {
        // The block ends without confirmar, so the expense numbered 24000042 and its change to the
        // receipt are rolled back; the 100 checked below confirms it.
        GuardaSavepoint llamador(dm->transacion);
        EXPECT_GT(GrabarGastosDevolucion(d, nullptr), 0);
        EXPECT_EQ(contar("SELECT COUNT(*) FROM GASTOSINGRESOS WHERE CONTADOR_DOCUMENTO = '24000042'"), 1);
    }
    EXPECT_EQ(dinero("SELECT EUROIMPORTE FROM VOLUNTA WHERE CODRECAUDACION = 500"), Money::of("100"));
    int pagadoGasto = 0;
    // The callback gets the new expense's code and pays it within the same call. The number is
    // 24000043, because 24000042 was drawn even though it was rolled back.
    const int gasto = GrabarGastosDevolucion(d, [&](int g) {
        pagadoGasto = g;
        PeticionCobro p;
        p.gasto = g;
        p.comunidad = 1;
        p.cuenta = 7;
        p.fecha = QDate(2024, 3, 6);
        p.importe = Money::of("3.5");
        return DarCobro(p, nullptr);
    });
    EXPECT_EQ(pagadoGasto, gasto);
    EXPECT_EQ(uno("SELECT CONTADOR_DOCUMENTO FROM GASTOSINGRESOS WHERE CODIGO = :p1", {gasto}).toString(), "24000043");
    EXPECT_EQ(dinero("SELECT AEUROIMPORTE FROM GASTOSINGRESOS WHERE CODIGO = :p1", {gasto}), Money::of("3.5"));
    // The receipt grows by the cost: 100 + 3.5 = 103.5, through a concept line of its own on
    // ledger account 6260000.
    EXPECT_EQ(dinero("SELECT EUROIMPORTE FROM VOLUNTA WHERE CODRECAUDACION = 500"), Money::of("103.5"));
    auto q = dm->NuevaConsulta("SELECT R.DESCONCEPTO, G.CUENTACONTABLE, G.EUROIMPORTE FROM ATRIVAR_R R JOIN "
                               "ATRIVAR_GASTOS G ON G.CODTRIVAR_R = R.CODTRIVAR_R WHERE R.CODRECAUDACION = 500 AND "
                               "R.CODCONCEPTO = :C");
    q->bind("C", kConceptoGastoDevolucion);
    ASSERT_TRUE(q->abrirPrimera());
    EXPECT_EQ(q->campo(0).asString(), "GASTOS DE DEVOLUCION");
    EXPECT_EQ(q->campo(1).asString(), "6260000");
    EXPECT_EQ(q->campo(2).asMoney(), Money::of("3.5"));
}

TEST_F(Cobros, CambioDeTitularEntreDosPropietariosDelMismoNombre) {
    ejecutar("INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, CODIGOCLIENTE, APEYNOM, DIR, POB, PROVINCIA, PAIS, NIF) "
             "VALUES (801, 1, 81, 'GARCIA ANA', 'C', 'P', 'V', 'ESPAÑA', '1A')");
    ejecutar("INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, CODIGOCLIENTE, APEYNOM, DIR, POB, PROVINCIA, PAIS, NIF) "
             "VALUES (802, 1, 82, 'GARCIA ANA', 'OTRA', 'P', 'V', 'ESPAÑA', '2B')");
    int segunda = 0;
    // Both owners are named GARCIA ANA and the loop keeps the last match, so getting 802 means the
    // list puts 802 after 801.
    for (const auto& p : PropietariosComunidad(1))
        if (p.nombre == "GARCIA ANA") segunda = p.codigo;
    ASSERT_EQ(segunda, 802);
    // The old holder's name is passed padded with spaces and is stored in the history trimmed.
    CambiarTitular(500, segunda, " PROPIETARIO 1 ");
    EXPECT_EQ(uno("SELECT CODCLIENTE FROM VOLUNTA WHERE CODRECAUDACION = 500").toInt(), 802);
    EXPECT_EQ(uno("SELECT NIF FROM VOLUNTA WHERE CODRECAUDACION = 500").toString(), "2B");
    EXPECT_EQ(uno("SELECT MOVIMIENTO FROM VOLUNTA_HISTORICO WHERE MAQUINA = 'CAMBIO TITULAR,ANTERIOR TITULAR:'")
                  .toString(),
              "PROPIETARIO 1");
    // An owner of another community is refused and nothing of the change stays.
    ejecutar("INSERT INTO COMUNIDAD (CODIGO, NOMBRE, ACTIVA) VALUES (2, 'OTRA', 'S')");
    ejecutar("INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, APEYNOM, DIR, POB, PROVINCIA, PAIS) VALUES "
             "(900, 2, 'X', 'C', 'P', 'V', 'ESPAÑA')");
    // Owner 900 belongs to community 2: the change throws ErrorBD, and the history keeps only the
    // first change's row.
    EXPECT_THROW(CambiarTitular(500, 900, "GARCIA ANA"), ErrorBD);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM VOLUNTA_HISTORICO"), 1);
}

TEST_F(Cobros, CambioDeDomiciliacionConSuLineaDeHistoria) {
    // Short groups are padded to four digits: 418 becomes 0418 and 5 becomes 0005.
    CuentaRecibo c{"ES91", "2100", "418", "4502", "5", "1332"};
    ASSERT_TRUE(ValidarCuentaRecibo(c));
    EXPECT_EQ(c.sucursal, "0418");
    EXPECT_EQ(c.cuenta2, "0005");
    // ES00 carries wrong check digits for this account and is refused.
    CuentaRecibo mala{"ES00", "2100", "0418", "4502", "0005", "1332"};
    EXPECT_FALSE(ValidarCuentaRecibo(mala));
    // An all-empty account is accepted.
    CuentaRecibo vacia{"", "", "", "", "", ""};
    EXPECT_TRUE(ValidarCuentaRecibo(vacia));
    GrabarDomiciliacion(500, c);
    // Stored in the older layout: DC 45 is the first two digits of 4502, and CUENTA joins 02, 0005
    // and 1332 into 0200051332.
    auto q = dm->NuevaConsulta("SELECT SUCURSAL, DC, CUENTA, REFDOMICI, TITULAR FROM VOLUNTA WHERE CODRECAUDACION = 500");
    ASSERT_TRUE(q->abrirPrimera());
    EXPECT_EQ(q->campo(0).asString(), "0418");
    EXPECT_EQ(q->campo(1).asString(), "45");
    EXPECT_EQ(q->campo(2).asString(), "0200051332");
    EXPECT_FALSE(q->campo(3).asString().isEmpty());
    EXPECT_EQ(q->campo(4).asString(), "");
    EXPECT_EQ(uno("SELECT MOVIMIENTO FROM VOLUNTA_HISTORICO").toString(),
              QString::fromUtf8("Cambio Domiciliación 2100 0418 4502 0005 1332"));
    // The longest text (a ten-character third group) fits its column.
    CuentaRecibo larga{"DE89", "3704", "0044", "0532", "0130", "0000123456"};
    GrabarDomiciliacion(500, larga);
    // 'Cambio Domiciliación ' is 21 characters and the grouped account is 30 (four groups of four,
    // one of ten and four spaces), so the text is 51 characters long.
    EXPECT_EQ(uno("SELECT FIRST 1 CHAR_LENGTH(MOVIMIENTO) FROM VOLUNTA_HISTORICO ORDER BY CODIGO DESC").toInt(), 51);
}

TEST_F(Cobros, DivisionCuyasPartesSumanElOriginalAlCentimo) {
    // Receipt 600: 100.01 total and 10.01 VAT, with lines of 33.34 for a and 66.67 for b.
    recibo(600, 100000 + a, "100.01", "10.01", "2024-03-01");
    linea(600, 6001, a, "33.34");
    linea(600, 6002, b, "66.67");
    ASSERT_EQ(PropiedadesRecibo(600).size(), 2u);
    EXPECT_EQ(PropiedadDeLinea(LineaPropiedad(PropiedadesRecibo(600)[0])), a);
    // Moving property b to a new receipt leaves 33.34 on 600 and 66.67 on the new one. Totals and
    // VAT must still add up to 100.01 and 10.01.
    const int nuevo = SegregarPropiedad(600, b);
    ASSERT_TRUE(nuevo > 0 && nuevo != 600);
    const Money original = dinero("SELECT EUROIMPORTE FROM VOLUNTA WHERE CODRECAUDACION = 600");
    const Money parte = dinero("SELECT EUROIMPORTE FROM VOLUNTA WHERE CODRECAUDACION = :p1", {nuevo});
    EXPECT_EQ(parte, Money::of("66.67"));
    EXPECT_EQ(original + parte, Money::of("100.01"));
    EXPECT_EQ(dinero("SELECT EUROIVA FROM VOLUNTA WHERE CODRECAUDACION = 600") +
                  dinero("SELECT EUROIVA FROM VOLUNTA WHERE CODRECAUDACION = :p1", {nuevo}),
              Money::of("10.01"));
    EXPECT_EQ(uno("SELECT DEPARTAMENTO FROM VOLUNTA WHERE CODRECAUDACION = :p1", {nuevo}).toString(), "PISO 2");
    // The only property left cannot go, and a paid receipt is not split.
    EXPECT_THROW(SegregarPropiedad(600, a), ErrorBD);
    // A payment of 10 leaves receipt 500 partly paid, and a paid receipt is not split.
    DarCobro(pago("10"), nullptr);
    EXPECT_THROW(SegregarPropiedad(500, b), ErrorBD);
}

TEST_F(Cobros, VentanaDeEntregasACuentaDeLaAltaAlBorrado) {
    // The country is set to España so a point typed into an amount shows as a comma; it is
    // restored at the end of the test.
    const QString pais = RegionEmpresa.Pais;
    RegionEmpresa.Pais = QString::fromUtf8("España");
    ejecutar("INSERT INTO LIQUIDACIONES (CODIGO, CODCOMUNIDAD, FECHAINICIO, FECHAFIN, CERRADA) VALUES "
             "(1, 1, DATE '2024-01-01', DATE '2024-02-29', 'S')");
    ejecutar("INSERT INTO COMUNIDAD (CODIGO, NOMBRE, ACTIVA) VALUES (2, 'OTRA', 'S')");
    commit();
    resp->aceptarTodo();
    // The window is owned by the test and deleted just before the country is restored.
    auto* w = new TfrmEntregas;
    w->AbrirComunidad(1);
    w->show();
    EXPECT_EQ(w->windowTitle(), "Entregas a cuenta COMUNIDAD 1");
    // A new payment on account: the list page is closed while it is typed.
    w->btnInsert->trigger();
    ASSERT_EQ(w->qryDatos->estado(), DatasetEditable::Estado::Insertando);
    EXPECT_FALSE(w->PageControl1->isTabEnabled(w->PageControl1->indexOf(w->tsLista)));
    const int i = w->cmbPropietario->findData(100000 + a);
    w->cmbPropietario->setCurrentIndex(i);
    // setCurrentIndex does not emit activated, so it is emitted by hand to run the owner's
    // handler, which picks the owner's property a.
    emit w->cmbPropietario->activated(i);
    EXPECT_EQ(w->cmbPropiedad->currentData().toInt(), a);
    w->edtFecha->setDate(QDate(2024, 2, 20));
    QTest::keyClicks(w->edtImporte, "80.5");
    EXPECT_EQ(w->edtImporte->text(), "80,5");
    QTest::keyClicks(w->edtComentario, "adelanto");
    // The checks: ledger account, closed settlement (new rows only), bank account.
    w->btnpost->trigger();
    // Each save stops at the first gap in turn: the ledger account, then the date 2024-02-20
    // inside the settlement closed on 2024-02-29, then the bank account.
    EXPECT_TRUE(resp->vio(QString::fromUtf8(TextosCobros::kSinCuentaContable)));
    QTest::keyClicks(w->edtCuenta, "4380000");
    w->btnpost->trigger();
    EXPECT_TRUE(resp->vio("cerrada con fecha posterior"));
    w->edtFecha->setDate(QDate(2024, 3, 5));
    w->btnpost->trigger();
    EXPECT_TRUE(resp->vio(QString::fromUtf8(TextosCobros::kSinCuentaBancaria)));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM COMPENSACIONES"), 0);
    // Choosing the bank account keeps the row first, then puts the account into it.
    w->elegirCuentaBancaria = [](int com) {
        EXPECT_EQ(com, 1);
        return Entradas::CuentaElegida{"7", true};
    };
    w->btnCuentaBancaria->click();
    EXPECT_EQ(contar("SELECT COUNT(*) FROM COMPENSACIONES"), 1);
    EXPECT_EQ(w->edtCuentaBancaria->text(), "ES91 2100 0418 4502 0005 1332");
    w->btnpost->trigger();
    // After the last save the window leaves editing, the amount becomes read-only and the balance
    // label shows 80,50.
    EXPECT_FALSE(w->EnEdicion());
    const int primera = w->Actual();
    auto q = dm->NuevaConsulta("SELECT CODCUENTACOBRO, SALDO, FECHAENTREGA, COMENTARIO, DESACTIVADA, CODINMUEBLE "
                               "FROM COMPENSACIONES WHERE CODIGO = :C");
    q->bind("C", primera);
    ASSERT_TRUE(q->abrirPrimera());
    EXPECT_EQ(q->campo(0).asInt(), 7);
    EXPECT_EQ(q->campo(1).asMoney(), Money::of("80.5"));
    EXPECT_EQ(q->campo(2).asDateTime(), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    EXPECT_EQ(q->campo(3).asString(), "ADELANTO");
    EXPECT_EQ(q->campo(4).asString(), "N");
    EXPECT_EQ(q->campo(5).asInt(), a);
    EXPECT_EQ(dinero("SELECT SALDO_MOVIMIENTOS FROM COMUN_CUENTASCLIENTE WHERE CODIGO = 7"), Money::of("80.5"));
    EXPECT_TRUE(w->edtImporte->isReadOnly());
    EXPECT_TRUE(w->lblSaldo->text().startsWith("Saldo 80,50"));

    // A second owner's deactivated payment: footer sums and the sums per owner.
    DatosEntrega d;
    d.fechaTexto = "06/03/2024";
    d.propietario = 100000 + b;
    d.propiedad = b;
    d.comentario = "OTRA";
    d.importe = Money::of("60");
    d.cuentaContable = "4380000";
    d.comunidad = 1;
    d.cuentaBancaria = 7;
    // A second payment of 60 for property b is saved directly, then deactivated through the window
    // after the community is reopened.
    const int segunda = GrabarEntrega(d, 0);
    w->AbrirComunidad(1);
    ASSERT_TRUE(w->qryDatos->localizar("CODIGO", segunda));
    w->chkDesactivar->click();
    w->btnpost->trigger();
    EXPECT_EQ(uno("SELECT DESACTIVADA FROM COMPENSACIONES WHERE CODIGO = :p1", {segunda}).toString(), "S");
    // Deactivated payments still count in the footer: 80.5 + 60 = 140.5.
    EXPECT_EQ(w->gridLista->total("SALDO"), Money::of("140.5"));
    EXPECT_TRUE(w->gridLista->textoPie().contains("140,50")) << w->gridLista->textoPie().toStdString();
    // Grouped per owner: 80.5 for PROPIETARIO 1 and a balance of 60 for the second owner.
    const auto grupos = w->SumasPorPropietario();
    ASSERT_EQ(grupos.size(), 2);
    EXPECT_EQ(grupos[0].propietario, "PROPIETARIO 1");
    EXPECT_EQ(grupos[0].importe, Money::of("80.5"));
    EXPECT_EQ(grupos[1].saldo, Money::of("60"));
    EXPECT_TRUE(w->lbGrupos->text().contains("PROPIETARIO 2"));
    // "Buscar" goes to the owner's first payment on account.
    w->elegirPropietario = [&](QString& campo, int) {
        campo = QString::number(100000 + a);
        return true;
    };
    w->Buscar();
    EXPECT_EQ(w->Actual(), primera);

    // The spreadsheet carries the comment the grid does not show.
    QString abierto;
    // The file opener is captured to check that the exported spreadsheet is the file that gets
    // opened; it is uninstalled right after.
    InstalarAbridorFicheros([&](const QString& f) { abierto = f; });
    const QString hoja = w->ExportarExcel();
    InstalarAbridorFicheros(nullptr);
    EXPECT_EQ(abierto, hoja);
    EXPECT_TRUE(QFile(hoja).size() > 0);
    EXPECT_TRUE(w->gridLista->vista->isColumnHidden(w->gridLista->modelo->columnaDe("COMENTARIO")));
    QFile::remove(hoja);

    // The printout of the list with the community and the bank account of the current row.
    const QString programa = CarpetaPrograma;
    // plantillas() changes CarpetaPrograma, so the folder is saved before and restored after
    // printing.
    plantillas();
    std::vector<InformePreparado> mostrados;
    // The viewer is replaced to collect the prepared report; the report is then written to PDF and
    // its text searched.
    TfrmImprimir::InstalarVisor(
        [&](const InformePreparado& inf, QWidget*, TfrmImprimir::Repreparar) { mostrados.push_back(inf); });
    w->Imprimir();
    TfrmImprimir::InstalarVisor(nullptr);
    CarpetaPrograma = programa;
    ASSERT_EQ(mostrados.size(), 1u);
    const QString pdf = carpeta() + "/entregas.pdf";
    ExportarInforme::pdf(mostrados[0], pdf);
    const QString t = ayuda::textoPdf(pdf).simplified();
    for (const char* texto : {"ENTREGAS A CUENTA", "COMUNIDAD 1", "PROPIETARIO 1", "ADELANTO", "80,50", "PROPIETARIO 2",
                              "60,00", "ES91 2100 0418 4502 0005 1332"})
        EXPECT_TRUE(t.contains(texto)) << texto << " / " << t.toStdString();

    // Deletion: refused when applied, or without the right; otherwise the account is recalculated.
    ejecutar("INSERT INTO COMPENSACIONES_DETALLE (CODCOMPENSACION, CODRECAUDACION, IMPORTECOMPENSADO) "
             "VALUES (:p1, 500, 10)", {primera});
    // Committed so that the window, reopened, reads the payment as applied.
    commit();
    w->AbrirComunidad(1);
    ASSERT_TRUE(w->qryDatos->localizar("CODIGO", primera));
    EXPECT_FALSE(w->cmbPropietario->isEnabled());   // an applied payment keeps its owner
    resp->limpiar();
    w->btnDelete->trigger();
    EXPECT_TRUE(resp->vio("recibos compensados"));
    ejecutar("DELETE FROM COMPENSACIONES_DETALLE");
    commit();
    // With the delete prohibition on, the refusal is about the right, and both payments stay.
    PermisosUsuario.PROHIBIR_ELIMINAR_PAGOS = "S";
    w->btnDelete->trigger();
    EXPECT_TRUE(resp->vio("eliminar pagos"));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM COMPENSACIONES"), 2);
    PermisosUsuario.PROHIBIR_ELIMINAR_PAGOS = "N";
    const Money antes = dinero("SELECT SALDO_MOVIMIENTOS FROM COMUN_CUENTASCLIENTE WHERE CODIGO = 7");
    w->btnDelete->trigger();
    // Deleting the first payment lowers account 7's balance by the 80.5 it had added.
    EXPECT_EQ(uno("SELECT COUNT(*) FROM COMPENSACIONES WHERE CODIGO = :p1", {primera}).toInt(), 0);
    EXPECT_EQ(dinero("SELECT SALDO_MOVIMIENTOS FROM COMUN_CUENTASCLIENTE WHERE CODIGO = 7"), antes - Money::of("80.5"));

    // Another community.
    w->elegirComunidad = [](QString& campo) {
        campo = "2";
        return true;
    };
    w->bCambiarComunidad->trigger();
    EXPECT_EQ(w->windowTitle(), "Entregas a cuenta OTRA");
    EXPECT_TRUE(w->qryDatos->vacio());
    EXPECT_FALSE(w->edtImporte->isReadOnly());
    delete w;
    RegionEmpresa.Pais = pais;
}

TEST_F(Cobros, VentanaDeDevolucionRechazaYGrabaLosGastos) {
    // The refusal, then "no" to paying the expense at once (its payment is the payment window's).
    resp->responder(mrOk).responder(mrOk).responder(mrNo);
    // A date before the receipt's issue is refused and the window stays open; so is an empty
    // expense date (never taken as today); then accepted.
    int intentos = 0;
    // The same dialog stays open through both refusals, so the handler runs once and intentos ends
    // at 1.
    CuandoAbra<TfrmDevolucion>([&](TfrmDevolucion* f) {
        f->edtFecha->setFecha(QDate(2024, 2, 29));
        f->edtMotivo->setText("SIN FONDOS");
        f->btnAceptar->click();
        ++intentos;
        EXPECT_TRUE(f->isVisible());
        f->edtFecha->setFecha(QDate(2024, 3, 10));
        f->edtCuenta->setText("6260000");
        QTest::keyClicks(f->edtImporte, "3.5");
        f->chkGasto->setChecked(true);
        // Ticking the expense box fills its date with today in the region's format; it is then
        // emptied to draw the refusal.
        EXPECT_EQ(f->edtFechaAlta->text(), FormatoRegion::fecha(QDate::currentDate()));
        f->edtDescripcion->setText("GASTOS DEVOLUCION BANCO");
        f->edtFechaAlta->vaciar();
        f->btnAceptar->click();
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(resp->ultimo().texto, QString::fromUtf8(TextosCobros::kFechaAltaInvalida));
        f->edtFechaAlta->setFecha(QDate(2024, 3, 10));
        f->btnAceptar->click();
    });
    const QString pais = RegionEmpresa.Pais;
    RegionEmpresa.Pais = QString::fromUtf8("España");
    // Receipt issued 2024-03-01 on account 7; the accepted return hands back its date and reason.
    const ResultadoDevolucion r = PedirDevolucion(500, 1, 7, QDate(2024, 3, 1));
    RegionEmpresa.Pais = pais;
    EXPECT_EQ(intentos, 1);
    EXPECT_TRUE(resp->vio(QString::fromUtf8(TextosCobros::kDevolucionAnterior)));
    ASSERT_TRUE(r.aceptado);
    EXPECT_EQ(r.fecha, QDate(2024, 3, 10));
    EXPECT_EQ(r.motivo, "SIN FONDOS");
    // The cost of 3.5 was added to the receipt's 100.
    EXPECT_EQ(dinero("SELECT EUROIMPORTE FROM VOLUNTA WHERE CODRECAUDACION = 500"), Money::of("103.5"));
    // The expense was recorded, left unpaid.
    EXPECT_TRUE(resp->vio(QString::fromUtf8(TextosCobros::kPagarGasto)));
    EXPECT_EQ(dinero("SELECT EUROIMPORTE FROM GASTOSINGRESOS WHERE DESCRIPCION = 'GASTOS DEVOLUCION BANCO'"),
              Money::of("3.5"));
    // Cancelled: nothing more.
    CuandoAbra<TfrmDevolucion>([](TfrmDevolucion* f) { f->btnCancelar->click(); });
    // A cancelled dialog returns not accepted and adds nothing more to the receipt.
    EXPECT_FALSE(PedirDevolucion(500, 1, 7, QDate(2024, 3, 1)).aceptado);
    EXPECT_EQ(dinero("SELECT EUROIMPORTE FROM VOLUNTA WHERE CODRECAUDACION = 500"), Money::of("103.5"));
}

TEST_F(Cobros, VentanasDeTitularDomiciliacionYDivision) {
    // Every message is answered, so each refusal shows and the test goes on.
    resp->aceptarTodo();
    // Holder: nobody chosen is refused; the owner of property b chosen by its key.
    CuandoAbra<TfrmCambiaTitular>([&](TfrmCambiaTitular* f) {
        EXPECT_EQ(f->edtActual->text().trimmed(), "PROPIETARIO 1");
        // Saving with no owner chosen is refused and keeps the dialog open.
        f->btnGrabar->click();
        EXPECT_TRUE(f->isVisible());
        f->cmbPropietario->setCurrentIndex(f->cmbPropietario->findData(100000 + b));
        f->btnGrabar->click();
    });
    CambiarTitularRecibo(500, 1);
    EXPECT_TRUE(resp->vio(QString::fromUtf8(TextosRecibo::kSinPropietario)));
    EXPECT_TRUE(resp->vio(QString::fromUtf8(TextosRecibo::kTitularCambiado)));
    EXPECT_EQ(uno("SELECT CODCLIENTE FROM VOLUNTA WHERE CODRECAUDACION = 500").toInt(), 100000 + b);

    // Account: a wrong IBAN is refused, a right one kept with its history line.
    CuandoAbra<TfrmDomiRecibo>([](TfrmDomiRecibo* f) {
        // ES00 is refused first; the same groups with ES91 are then saved.
        f->edtIban->setText("ES00");
        f->edtBanco->setText("2100");
        f->edtSucursal->setText("0418");
        f->edtCuenta1->setText("4502");
        f->edtCuenta2->setText("0005");
        f->edtCuenta3->setText("1332");
        f->btnGrabar->click();
        EXPECT_TRUE(f->isVisible());
        f->edtIban->setText("ES91");
        f->btnGrabar->click();
    });
    CambiarDomiciliacionRecibo(500);
    EXPECT_TRUE(resp->vio(QString::fromUtf8(TextosRecibo::kIbanIncorrecto)));
    EXPECT_EQ(uno("SELECT CUENTA FROM VOLUNTA WHERE CODRECAUDACION = 500").toString(), "0200051332");
    // Only the accepted save writes a history line.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM VOLUNTA_HISTORICO WHERE MOVIMIENTO STARTING WITH 'Cambio Domicili'"), 1);

    // Split: nothing chosen is refused; a double click chooses the property.
    CuandoAbra<TfrmDivide>([](TfrmDivide* f) {
        // Two properties are listed. Accepting with none chosen is refused; double-clicking the
        // second fills the chosen field.
        ASSERT_EQ(f->lstPropiedades->count(), 2);
        f->btnAceptar->click();
        EXPECT_TRUE(f->isVisible());
        emit f->lstPropiedades->itemDoubleClicked(f->lstPropiedades->item(1));
        EXPECT_FALSE(f->edtElegida->text().isEmpty());
        f->btnAceptar->click();
    });
    EXPECT_TRUE(DividirRecibo(500));
    EXPECT_TRUE(resp->vio(QString::fromUtf8(TextosRecibo::kSinPropiedadDivide)));
    // The split leaves two receipts whose amounts still total 100.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM VOLUNTA"), 2);
    EXPECT_EQ(dinero("SELECT SUM(EUROIMPORTE) FROM VOLUNTA"), Money::of("100"));
}

TEST_F(Cobros, ElListadoDetalladoEnPdf) {
    const QString programa = CarpetaPrograma;
    plantillas();
    const QString pdf = carpeta() + "/detallado.pdf";
    ExportarListadoDetalladoPDF(500, pdf);
    CarpetaPrograma = programa;
    // simplified() flattens the PDF text so words broken across lines still match.
    const QString t = ayuda::textoPdf(pdf).simplified();
    for (const char* texto : {"PROPIETARIO 1", "COMUNIDAD 1", "PISO 1", "PISO 2", "CUOTA", "60,00", "40,00", "100,00", "ES91"})
        EXPECT_TRUE(t.contains(texto)) << texto << " / " << t.toStdString();
}

TEST(ListadoDetallado, TextoDeLasLineasConYSinLecturas) {
    // With readings, the previous, current and difference values are printed with a point and two
    // decimals and padded to 40; with none, the concept alone.
    EXPECT_EQ(DescripcionLineaDetallada("AGUA", QVariant::fromValue(Money::of("10")),
                                        QVariant::fromValue(Money::of("25.5")), QVariant::fromValue(Money::of("15.5"))),
              QString("L.ANT:10.00 L.ACT:25.50=15.50").leftJustified(40, ' '));
    EXPECT_EQ(DescripcionLineaDetallada("CUOTA", QVariant(), QVariant(), QVariant()), "CUOTA");
}

TEST(ModeloLiquidacion, RecuerdaLaUltimaEleccion) {
    QTemporaryDir dir;
    // An empty folder reads as model 1; a saved choice of 3 is read back.
    EXPECT_EQ(LeerModeloLiquidacion(dir.path()), 1);
    GuardarModeloLiquidacion(dir.path(), 3);
    EXPECT_EQ(LeerModeloLiquidacion(dir.path()), 3);
}

}  // namespace

// The return costs typed key by key (in Spain a point typed becomes a comma): a text that is no
// amount, or one with more than two decimals, is refused with the dialog open and nothing
// written; 0 and a negative amount are no costs; an amount is added to the receipt.
TEST_F(Cobros, ImporteDeLosGastosDeDevolucionTecleado) {
    // Each case types into a fresh dialog and then reads the receipt. Only the last case adds
    // 12.50, so every earlier case expects 100.
    struct Caso {
        const char* tecleado;
        const char* refusal;   // nullptr: accepted
        const char* recibo;    // the receipt's amount afterwards
    } casos[] = {
        {"abc", TextosCobros::kImporteNoValido, "100"},
        {"1.234,50", TextosCobros::kImporteNoValido, "100"},
        {"2,505", FormatoRegion::Textos::kDineroDecimales, "100"},
        {"0", nullptr, "100"},
        {"-3", nullptr, "100"},
        {"12,50", nullptr, "112.50"},
    };
    const QString pais = RegionEmpresa.Pais;
    // Spain's region turns a typed point into a comma, which is what the typed cases rely on;
    // restored after the loop.
    RegionEmpresa.Pais = QString::fromUtf8("España");
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.tecleado);
        resp->limpiar();
        // A reply is queued only when a refusal is expected; accepted cases must show no message
        // at all.
        if (k.refusal) resp->responder(mrOk);
        QString escrito;
        bool abierta = false;
        CuandoAbra<TfrmDevolucion>([&](TfrmDevolucion* f) {
            f->edtFecha->setFecha(QDate(2024, 3, 10));
            f->edtCuenta->setFocus();
            QTest::keyClicks(f->edtCuenta, "6260000");
            // Focus moves field by field as a user would, so each field is left the way typing
            // leaves it.
            f->edtImporte->setFocus();
            QTest::keyClicks(f->edtImporte, k.tecleado);
            escrito = f->edtImporte->text();
            // Space presses the focused Aceptar button from the keyboard. A refused amount leaves
            // the dialog open, and it is then cancelled so PedirDevolucion can return.
            QTest::keyClick(f->btnAceptar, Qt::Key_Space);
            abierta = f->isVisible();
            if (abierta) f->btnCancelar->click();
        });
        const ResultadoDevolucion r = PedirDevolucion(500, 1, 7, QDate(2024, 3, 1));
        // A refusal keeps the dialog open and gives no result; 0 and -3 are accepted as no costs
        // and change nothing.
        EXPECT_EQ(abierta, k.refusal != nullptr);
        EXPECT_EQ(r.aceptado, k.refusal == nullptr);
        if (k.refusal) {
            ASSERT_EQ(resp->numVistos(), 1);
            EXPECT_EQ(resp->ultimo().texto, QString::fromUtf8(k.refusal)) << escrito.toStdString();
        } else {
            EXPECT_EQ(resp->numVistos(), 0);
        }
        EXPECT_EQ(dinero("SELECT EUROIMPORTE FROM VOLUNTA WHERE CODRECAUDACION = 500"), Money::of(k.recibo));
    }
    RegionEmpresa.Pais = pais;
}
