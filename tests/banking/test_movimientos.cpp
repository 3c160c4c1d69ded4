// The movements of the accounts on a real database: every payment, return, expense, payment on
// account, opening balance and transfer with its movement, running balance and journal row;
// two workstations writing into one account; an older database brought up to date.
#include "../receipts/AyudaRecibos.h"
#include "Esquema.h"
#include "ErrorBD.h"
#include "Procedimiento.h"
#include "ReglasCuentasCli.h"
#include "ReglasCuentasMvto.h"
#include "CuandoAbra.h"
#include "Permisos.h"
#include "Respondedor.h"
#include "entradas_bancos.h"
#include "uCuentasCli.h"
#include "uDarCobro.h"
#include "uEntregas.h"
#include "umensajes.h"
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QElapsedTimer>
#include <atomic>
#include <optional>
#include <thread>

namespace {

// One movement row as the tests compare it: type, amount, date and running balance. The defaulted
// equality lets whole vectors of rows be compared at once.
struct Fila {
    QString tipo;
    Money importe;
    QDate fecha;
    Money saldo;
    bool operator==(const Fila&) const = default;
};

// Prints a row as "type amount date -> balance", so a failing comparison of rows shows readable
// values.
std::ostream& operator<<(std::ostream& o, const Fila& f) {
    return o << f.tipo.toStdString() << " " << f.importe.toString().toStdString() << " "
             << f.fecha.toString(Qt::ISODate).toStdString() << " -> " << f.saldo.toString().toStdString();
}

// Every test date falls in 2024; only month and day vary.
QDate D(int mes, int dia) { return QDate(2024, mes, dia); }
// Builds Money from decimal text for expected values, while M below wraps the same value in a
// QVariant for binding.
Money M2(const char* s) { return Money::of(s); }

class Movimientos : public Recibos {
protected:
    // Community 1 with two properties of coefficients 60 and 40 (a and b), the owner of a with
    // ledger account 4300001 (the account seen in the journal rows of receipt 500), accounts 7 and
    // 8 at zero, receipt 500 of 100 collected into 7, expense 900 of 121 and income 901 of -50.
    // The commit makes all of it visible to the other connections opened by the concurrency tests.
    void SetUp() override {
        Recibos::SetUp();
        comunidad(1);
        tipo(1, 1, "PISO");
        a = finca(1, 1, 1, "60");
        b = finca(1, 2, 1, "40");
        // The client code is 100000 plus the property code, the same form used wherever a test
        // needs the owner of a.
        ejecutar("UPDATE CLIENTES SET CUENTACONTA = '4300001' WHERE CODIGO = :p1", {100000 + a});
        cuenta(7, "0");
        cuenta(8, "0");
        ejecutar("INSERT INTO VOLUNTA (CODRECAUDACION, CODCOMUNIDAD, CODCLIENTE, APEYNOM, REFRECIBO, EUROIMPORTE, "
                 "EUROIVA, EUROPRINCIPAL, FECHAEMISION, CODCUENTACOBRO) VALUES (500, 1, :p1, 'PROPIETARIO 1', "
                 "'0000000500', 100, 0, 100, DATE '2024-03-01', 7)", {100000 + a});
        ejecutar("INSERT INTO GASTOSINGRESOS (CODIGO, TIPO, DESCRIPCION, FECHAALTA, NUMFACTURA, CODCOMUNIDAD, "
                 "CUENTACONTABLE, EUROPRINCIPAL, EUROIVA, EUROIMPORTE) VALUES (900, 'GASTO', 'ASCENSOR', "
                 "DATE '2024-03-01', 'F-1', 1, '6220000', 100, 21, 121)");
        ejecutar("INSERT INTO GASTOSINGRESOS (CODIGO, TIPO, DESCRIPCION, FECHAALTA, NUMFACTURA, CODCOMUNIDAD, "
                 "CUENTACONTABLE, EUROPRINCIPAL, EUROIVA, EUROIMPORTE) VALUES (901, 'INGRESO', 'ALQUILER', "
                 "DATE '2024-03-01', 'I-1', 1, '7520000', -50, 0, -50)");
        commit();
    }
    // A non-zero typed balance becomes the account's opening movement dated at the start date (see
    // SaldoInicialTecleadoCreadoCambiadoYRechazado); the tests here use "0" unless they mean to
    // create one.
    void cuenta(int cod, const char* saldo, const QDate& inicio = D(1, 1)) {
        ejecutar("INSERT INTO COMUN_CUENTASCLIENTE (CODIGO, CODCOMUNIDAD, IBAN, BANCO, SUCURSAL, CUENTA1, CUENTA2, "
                 "CUENTA3, ALIAS, SALDO, FECHAINICIO) VALUES (:p1, 1, 'ES91', '2100', '0418', '4502', '0005', '1332', "
                 "'CUENTA', :p2, :p3)",
                 {cod, QVariant::fromValue(Money::of(saldo)), inicio});
    }
    // Runs a stored procedure by its call text, with positional parameters bound to :p1, :p2 and
    // so on.
    void proc(const QString& llamada, const QVariantList& p = {}) { ejecutar("EXECUTE PROCEDURE " + llamada, p); }
    QVariant M(const char* s) { return QVariant::fromValue(Money::of(s)); }

    // Reads the account's movements in date order, with the row code breaking ties: the same order
    // in which the running balance is kept. The type is trimmed so stored padding cannot break
    // comparison with the literals.
    std::vector<Fila> filas(int cuenta) {
        std::vector<Fila> r;
        auto q = dm->NuevaConsulta("SELECT TIPOMVTO, IMPORTE, FECHAMVTO, SALDO_MOVIMIENTO FROM COMUN_CUENTASCLIENTEMVTO "
                                   "WHERE CODCUENTACLIENTE = :C ORDER BY FECHAMVTO, CODIGO");
        q->bind("C", cuenta);
        for (q->open(); q->next();)
            r.push_back({q->campo(0).asString().trimmed(), q->campo(1).asMoney(), q->campo(2).asDate(),
                         q->campo(3).asMoney()});
        return r;
    }
    // Every running balance is the sum up to its row, and the account's two balances the last.
    void saldosCoherentes(int cuenta) {
        // Starts from zero and adds each amount in the same order as filas; for example 70 then
        // -60.50 must show running balances 70 and 9.50.
        Money s;
        for (const Fila& f : filas(cuenta)) {
            s += f.importe;
            EXPECT_EQ(f.saldo, s) << f;
        }
        EXPECT_EQ(dinero("SELECT SALDO FROM COMUN_CUENTASCLIENTE WHERE CODIGO = :p1", {cuenta}), s);
        EXPECT_EQ(dinero("SELECT SALDO_MOVIMIENTOS FROM COMUN_CUENTASCLIENTE WHERE CODIGO = :p1", {cuenta}), s);
        // Each movement holds its number in the account's order.
        auto q = dm->NuevaConsulta("SELECT POSICION FROM COMUN_CUENTASCLIENTEMVTO WHERE CODCUENTACLIENTE = :C "
                                   "ORDER BY FECHAMVTO, CODIGO");
        q->bind("C", cuenta);
        // Positions start at 0 and rise by one per movement with no gaps, so the n-th row read
        // must hold n.
        int n = 0;
        for (q->open(); q->next(); ++n) EXPECT_EQ(q->campo(0).toVariant(), QVariant(n)) << "movimiento " << n;
    }
    // The journal rows of the account's movements: document, ledger account, debit, credit.
    QStringList asientos(int cuenta) {
        QStringList r;
        // Joins each journal row to its movement so the list follows the movement order and not
        // the journal's own order; a row reads like "0000000500 4300001 0.00/70.00", a credit of
        // 70 to the client's ledger account.
        auto q = dm->NuevaConsulta(
            "SELECT D.DOCUMENTO, D.CUENTACONTABLE, D.DEBE, D.HABER FROM CONTA_DIARIO D JOIN COMUN_CUENTASCLIENTEMVTO M "
            "ON M.CODIGO = D.CODMOVIMIENTO WHERE D.CODCUENTACLIENTE = :C AND D.CODCOMUNIDAD = 1 "
            "ORDER BY M.FECHAMVTO, M.CODIGO");
        q->bind("C", cuenta);
        for (q->open(); q->next();)
            r << QString("%1 %2 %3/%4").arg(q->campo(0).asString(), q->campo(1).asString(),
                                             q->campo(2).asMoney().toString(), q->campo(3).asMoney().toString());
        return r;
    }
    // Reads the first column of a single-row query as an int, meant for COUNT queries.
    int contar(const QString& sql, const QVariantList& p = {}) { return uno(sql, p).toInt(); }
    int a = 0, b = 0;
};

// Covers both receipt payments, a cancellation, a bank return, an expense payment and an income,
// with the running balance and journal checked after each kind.
TEST_F(Movimientos, CadaPagoDevolucionGastoEIngresoTieneSuMovimientoYSuAsiento) {
    // The first payment carries a time of 10:00 and the second midnight; each movement still takes
    // only the date, as the expected rows show.
    proc("DARCOBRO (500, :p1, :p2, 7)", {QDateTime(D(3, 5), QTime(10, 0)), M("70")});
    proc("DARCOBRO (500, :p1, :p2, 7)", {QDateTime(D(3, 6), QTime()), M("30")});
    EXPECT_EQ(filas(7), (std::vector<Fila>{{"COBRO", M2("70"), D(3, 5), M2("70")}, {"COBRO", M2("30"), D(3, 6), M2("100")}}));
    // A cancelled payment takes its movement and its journal row with it.
    proc("ELIMINACOBRO (500, :p1, 'N')", {D(3, 7)});
    EXPECT_EQ(filas(7), (std::vector<Fila>{{"COBRO", M2("70"), D(3, 5), M2("70")}}));
    EXPECT_EQ(asientos(7), QStringList{"0000000500 4300001 0.00/70.00"});
    // A bank return keeps the payment and takes the money out on the return's date.
    proc("ELIMINACOBRO (500, :p1, 'S')", {D(3, 10)});
    // After the return the receipt shows nothing collected, yet the 70 payment movement stays and
    // an ANULACION of -70 is added.
    EXPECT_EQ(dinero("SELECT AEUROIMPORTE FROM VOLUNTA WHERE CODRECAUDACION = 500"), Money());
    // An expense payment and an income dated before the return: they take their place by date.
    proc("DARCOBROGASTO (900, :p1, :p2, 7)", {QDateTime(D(3, 8), QTime()), M("60.50")});
    // The income carries a negative amount, so its movement adds money: -50 becomes +50. Running
    // balance: 70, 70-60.50=9.50, 9.50+50=59.50, 59.50-70=-10.50.
    proc("DARCOBROGASTO (901, :p1, :p2, 7)", {QDateTime(D(3, 9), QTime()), M("-50")});
    EXPECT_EQ(filas(7), (std::vector<Fila>{{"COBRO", M2("70"), D(3, 5), M2("70")},
                                           {"GASTO", M2("-60.50"), D(3, 8), M2("9.50")},
                                           {"GASTO", M2("50"), D(3, 9), M2("59.50")},
                                           {"ANULACION", M2("-70"), D(3, 10), M2("-10.50")}}));
    // The expense goes to the debit of its ledger account and the income to the credit, each with
    // its invoice number as document; the return reverses the payment as a debit of 70 on 4300001.
    EXPECT_EQ(asientos(7), (QStringList{"0000000500 4300001 0.00/70.00", "F-1 6220000 60.50/0.00",
                                        "I-1 7520000 0.00/50.00", "0000000500 4300001 70.00/0.00"}));
    saldosCoherentes(7);
    // Undoing the expense payment (as its own undo does: the payment row goes) removes exactly
    // its movement and journal row.
    ejecutar("DELETE FROM GASTOS_COBRO_BASE WHERE CODIGOGASTO = 900");
    // Of four movements only the expense payment goes; the balance left is 70+50-70 = 50.
    EXPECT_EQ(filas(7).size(), 3u);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CONTA_DIARIO WHERE DOCUMENTO = 'F-1'"), 0);
    saldosCoherentes(7);
    EXPECT_EQ(dinero("SELECT SALDO FROM COMUN_CUENTASCLIENTE WHERE CODIGO = 7"), M2("50"));
}

// The automatic payment of a cash batch lands in each receipt's account too.
TEST_F(Movimientos, ElCobroAutomaticoDeUnaRemesaDejaSusMovimientos) {
    // Batch 60 is marked for automatic payment and the receipt is moved into it with the batch's
    // issue date.
    ejecutar("INSERT INTO REMESAS (CODREMESAS, CODCOMUNIDAD, TEXTOREMESA, FECHAEMISION, PAGOAUTOMATICO) "
             "VALUES (60, 1, 'CAJA', DATE '2024-04-01', 'S')");
    ejecutar("UPDATE VOLUNTA SET CODREMESAS = 60, FECHAEMISION = DATE '2024-04-01' WHERE CODRECAUDACION = 500");
    proc("DARCOBROREMESA (60)");
    // The whole 100 is collected into account 7, the receipt's collection account, dated on the
    // batch's issue date.
    EXPECT_EQ(filas(7), (std::vector<Fila>{{"COBRO", M2("100"), D(4, 1), M2("100")}}));
    // The movement keeps the batch it came from.
    EXPECT_EQ(uno("SELECT CODREMESAS FROM COMUN_CUENTASCLIENTEMVTO").toInt(), 60);
    EXPECT_EQ(asientos(7), QStringList{"0000000500 4300001 0.00/100.00"});
}

// A payment on account, its use against a receipt, moving it between accounts and deleting its
// movement from the movements window.
TEST_F(Movimientos, EntregaACuentaSuCompensacionYF9) {
    // Inserting the payment on account alone creates its movement and its journal row, whose
    // document is the payment's code 40, credited to 4380000.
    ejecutar("INSERT INTO COMPENSACIONES (CODIGO, CODCOMUNIDAD, CODPROPIETARIO, CODINMUEBLE, FECHAENTREGA, "
             "IMPORTEENTREGA, CUENTACONTA, COMENTARIO, CODCUENTACOBRO) VALUES (40, 1, :p1, :p2, DATE '2024-03-04', 80, "
             "'4380000', 'ADELANTO', 7)", {100000 + a, a});
    EXPECT_EQ(filas(7), (std::vector<Fila>{{"ENTREGA", M2("80"), D(3, 4), M2("80")}}));
    EXPECT_EQ(asientos(7), QStringList{"40 4380000 0.00/80.00"});
    // Paying a receipt from it moves no money: no "COBRO" movement is left.
    proc("EJECUTA_COMPENSACION2 (500, 7, 80, 100)");
    EXPECT_EQ(dinero("SELECT AEUROIMPORTE FROM VOLUNTA WHERE CODRECAUDACION = 500"), M2("80"));
    EXPECT_EQ(filas(7).size(), 1u);
    // Undoes that payment before the payment on account is moved.
    proc("ELIMINACOBRO (500, CURRENT_DATE, 'N')");
    // Moving the payment on account to the other account moves its movement.
    ejecutar("UPDATE COMPENSACIONES SET CODCUENTACOBRO = 8 WHERE CODIGO = 40");
    // Account 7 is left empty with its balances back at zero, which saldosCoherentes checks.
    EXPECT_TRUE(filas(7).empty());
    EXPECT_EQ(filas(8).size(), 1u);
    saldosCoherentes(7);
    // F9 in the movements window: the movement only.
    const int mv = uno("SELECT CODIGO FROM COMUN_CUENTASCLIENTEMVTO WHERE CODCUENTACLIENTE = 8").toInt();
    EXPECT_EQ(Clasificar(LeerMovimiento(mv)), ClaseMovimiento::Entrega);
    BorrarMovimiento(mv);
    EXPECT_TRUE(filas(8).empty());
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CONTA_DIARIO"), 0);
    // The payment on account itself stays; only its movement and journal row go.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM COMPENSACIONES"), 1);
    saldosCoherentes(8);
}

// A movement created by a receipt payment is classed as coming from its origin, and deleting it
// here must throw.
TEST_F(Movimientos, LoQueVieneDeUnReciboSoloSeCambiaEnSuOrigen) {
    proc("DARCOBRO (500, :p1, 100, 7)", {QDateTime(D(3, 5), QTime())});
    const int mv = uno("SELECT CODIGO FROM COMUN_CUENTASCLIENTEMVTO WHERE CODCUENTACLIENTE = 7").toInt();
    EXPECT_EQ(Clasificar(LeerMovimiento(mv)), ClaseMovimiento::Origen);
    try {
        BorrarMovimiento(mv);
        FAIL();
    } catch (const ErrorCuentas& e) {
        // The refusal leaves the movement in place, as the count after the catch checks.
        EXPECT_EQ(e.texto(), QString::fromUtf8(TextosMovimientos::kEliminarOrigen));
    }
    EXPECT_EQ(filas(7).size(), 1u);
}

TEST_F(Movimientos, SaldoInicialTecleadoCreadoCambiadoYRechazado) {
    // The balance typed with a new account is its opening movement with its opening entry.
    cuenta(9, "150.25", D(2, 1));
    EXPECT_EQ(filas(9), (std::vector<Fila>{{"SALDO INICIAL", M2("150.25"), D(2, 1), M2("150.25")}}));
    EXPECT_EQ(asientos(9), QStringList{"INICIO 7510001 0.00/150.25"});
    EXPECT_EQ(dinero("SELECT SALDO_MOVIMIENTOS FROM COMUN_CUENTASCLIENTE WHERE CODIGO = 9"), M2("150.25"));
    // A second one is refused.
    for (int c : {9, 9}) {
        try {
            CrearSaldoInicial(c);
            FAIL();
        } catch (const ErrorCuentas& e) {
            EXPECT_EQ(e.texto(), QString::fromUtf8(TextosMovimientos::kYaSaldoInicial));
        }
    }
    // One made in the movements window: 0 today, then changed to -100 and +100.
    proc("DARCOBRO (500, :p1, 30, 8)", {QDateTime(D(3, 5), QTime())});
    // Created with amount 0 on 20 March, so its journal row comes after the payment's and holds
    // zero on both sides.
    const int mv = CrearSaldoInicial(8, D(3, 20));
    EXPECT_EQ(asientos(8).last(), "INICIO 7510001 0.00/0.00");
    // Each case: new amount, expected journal row, expected account balance. Moving the date to 2
    // January puts the opening row first; -100 lands on the debit and gives -100+30 = -70, +100 on
    // the credit gives 130.
    for (auto [importe, asiento, saldo] : {std::tuple{"-100", "INICIO 7510001 -100.00/0.00", "-70"},
                                           std::tuple{"100", "INICIO 7510001 0.00/100.00", "130"}}) {
        ModificarMovimiento(mv, true, M2(importe), D(1, 2));
        EXPECT_EQ(asientos(8).first(), asiento);
        // The journal row's date follows the movement's new date.
        EXPECT_EQ(uno("SELECT FECHA FROM CONTA_DIARIO WHERE CUENTACONTABLE = '7510001' AND CODCUENTACLIENTE = 8")
                      .toDate(), D(1, 2));
        EXPECT_EQ(dinero("SELECT SALDO FROM COMUN_CUENTASCLIENTE WHERE CODIGO = 8"), M2(saldo));
        saldosCoherentes(8);
    }
    // The spread over the properties (60/40 of 250.25) adds up to the accounts' opening balances.
    proc("REPARTE_SALDOINICIAL (1)");
    EXPECT_EQ(dinero("SELECT SUM(SALDO_INICIAL) FROM INMUEBLES WHERE CODCOMUNIDAD = 1"), M2("250.25"));
    // Property a holds 60 of 100 coefficients: 250.25 × 0.60 = 150.15, leaving 100.10 for b.
    EXPECT_EQ(dinero("SELECT SALDO_INICIAL FROM INMUEBLES WHERE CODIGO = :p1", {a}), M2("150.15"));
    // Once the community has a closing, the opening balances stay as they are.
    ejecutar("INSERT INTO LIQUIDACIONES (CODIGO, CODCOMUNIDAD, FECHAINICIO, FECHAFIN, CERRADA) VALUES "
             "(1, 1, DATE '2023-01-01', DATE '2023-12-31', 'S')");
    for (const auto& accion : std::vector<std::function<void()>>{[&] { ModificarMovimiento(mv, true, M2("5"), D(1, 2)); },
                                                                 [&] { BorrarMovimiento(mv); }}) {
        try {
            accion();
            FAIL();
        } catch (const ErrorCuentas& e) {
            EXPECT_EQ(e.texto(), QString::fromUtf8(TextosMovimientos::kCierreSaldoInicial));
        }
    }
    // Without the closing the opening movement can be deleted again.
    ejecutar("DELETE FROM LIQUIDACIONES");
    // Deleting it removes its opening entry too.
    BorrarMovimiento(mv);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CONTA_DIARIO WHERE CODCUENTACLIENTE = 8 AND CUENTACONTABLE = '7510001'"), 0);
    // Only the 30 payment remains in account 8.
    EXPECT_EQ(dinero("SELECT SALDO FROM COMUN_CUENTASCLIENTE WHERE CODIGO = 8"), M2("30"));
}

// Each case gives a total, the coefficients of three properties and the share each must get; in
// every case the shares add up exactly to the total. With all coefficients 0 the split is equal:
// 100 gives 33.33 three times, 99.99, and the left-over cent goes to the first.
TEST_F(Movimientos, ElRepartoDelSaldoInicialCuadraAlCentimo) {
    struct Caso {
        const char* total;
        std::vector<const char*> coeficientes;
        std::vector<const char*> esperado;
    };
    const std::vector<Caso> casos = {
        {"100", {"0", "0", "0"}, {"33.34", "33.33", "33.33"}},
        {"100.01", {"50", "30", "20"}, {"50.01", "30", "20"}},
        {"-100", {"0", "0", "0"}, {"-33.34", "-33.33", "-33.33"}},
        {"10", {"33.3333", "33.3333", "33.3334"}, {"3.33", "3.33", "3.34"}},
        {"0.02", {"1", "1", "1"}, {"0.01", "0.01", "0"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.total);
        // Clears movements, properties, receipts and clients so that only this case's properties
        // share the total.
        ejecutar("DELETE FROM COMUN_CUENTASCLIENTEMVTO");
        ejecutar("DELETE FROM INMUEBLES");
        ejecutar("DELETE FROM VOLUNTA");
        ejecutar("DELETE FROM CLIENTES");
        std::vector<int> fincas;
        for (size_t i = 0; i < c.coeficientes.size(); ++i) fincas.push_back(finca(1, int(i) + 1, 1, c.coeficientes[i], false));
        // Account 8 keeps its zero from SetUp, so the opening movement written next on 7 is the
        // only balance to spread.
        ejecutar("UPDATE COMUN_CUENTASCLIENTE SET SALDO = 0");
        // Writes the opening movement of the given total straight through the movement procedure,
        // on ledger account 7510001 with document INICIO.
        proc("MVTO_ALTA (7, 'SALDO INICIAL', :p1, DATE '2024-01-01', 'INICIO', NULL, NULL, NULL, NULL, 0, '7510001', "
             "'INICIO', 'APERTURA INICIAL')", {M(c.total)});
        proc("REPARTE_SALDOINICIAL (1)");
        for (size_t i = 0; i < fincas.size(); ++i)
            EXPECT_EQ(dinero("SELECT SALDO_INICIAL FROM INMUEBLES WHERE CODIGO = :p1", {fincas[i]}), M2(c.esperado[i]))
                << i;
    }
}

// The checks run before a transfer writes anything, then a transfer is made and deleted once from
// each leg.
TEST_F(Movimientos, TransferenciaSusComprobacionesYSuBorradoDesdeCualquierPata) {
    DatosTransferencia d;
    d.comunidad = 1;
    d.ordenante = 7;
    d.destino = 8;
    d.importe = M2("40");
    d.fecha = D(3, 15);
    // The padding is trimmed: the journal rows are looked up below with the description
    // 'TRASPASO'.
    d.concepto = " TRASPASO ";
    // Each case changes one field of a valid transfer and names the text it must be refused with.
    for (auto [cambio, texto] : std::vector<std::pair<std::function<void(DatosTransferencia&)>, const char*>>{
             {[](DatosTransferencia& x) { x.importe = Money(); }, TextosMovimientos::kSinImporte},
             {[](DatosTransferencia& x) { x.destino = 7; }, TextosMovimientos::kMismaCuenta},
             {[](DatosTransferencia& x) { x.destino = 0; }, TextosMovimientos::kCuentasNulas}}) {
        DatosTransferencia x = d;
        cambio(x);
        try {
            RealizarTransferencia(x);
            FAIL() << texto;
        } catch (const ErrorCuentas& e) {
            EXPECT_EQ(e.texto(), QString::fromUtf8(texto));
        }
    }
    // No refused transfer wrote a movement.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM COMUN_CUENTASCLIENTEMVTO"), 0);
    // Deleting from the origin leg (7) or from the destination leg (8) must remove both legs and
    // both journal rows alike.
    for (int pata : {7, 8}) {
        SCOPED_TRACE(pata);
        const int t = RealizarTransferencia(d);
        EXPECT_EQ(filas(7), (std::vector<Fila>{{"TRANSFERENCIA-", M2("-40"), D(3, 15), M2("-40")}}));
        EXPECT_EQ(filas(8), (std::vector<Fila>{{"TRANSFERENCIA+", M2("40"), D(3, 15), M2("40")}}));
        // One journal row per leg, both tied to the transfer's code.
        EXPECT_EQ(contar("SELECT COUNT(*) FROM CONTA_DIARIO WHERE CODTRANSFERENCIA = :p1 AND DESCRIPCION = 'TRASPASO'", {t}), 2);
        // An account with only transfer movements is kept: the other leg points at it.
        EXPECT_TRUE(CuentaConMovimientos(7));
        // Deletes only the movement of the leg being tested; the other leg goes with it.
        BorrarMovimiento(uno("SELECT CODIGO FROM COMUN_CUENTASCLIENTEMVTO WHERE CODCUENTACLIENTE = :p1", {pata}).toInt());
        EXPECT_EQ(contar("SELECT COUNT(*) FROM COMUN_CUENTASCLIENTEMVTO"), 0);
        EXPECT_EQ(contar("SELECT COUNT(*) FROM CONTA_DIARIO"), 0);
        for (int c : {7, 8}) EXPECT_EQ(dinero("SELECT SALDO FROM COMUN_CUENTASCLIENTE WHERE CODIGO = :p1", {c}), Money());
    }
    // An account of another community is no destination.
    comunidad(2);
    // Account 20 belongs to community 2, while the transfer stays in community 1.
    ejecutar("INSERT INTO COMUN_CUENTASCLIENTE (CODIGO, CODCOMUNIDAD, IBAN) VALUES (20, 2, 'CAJA')");
    d.destino = 20;
    EXPECT_THROW(RealizarTransferencia(d), ErrorCuentas);
}

// Dates and deletions that fall inside a closed closing are refused; the day after its end they
// are allowed.
TEST_F(Movimientos, LosPeriodosCerradosRechazanTransferenciasFechasYBorrados) {
    DatosTransferencia d{1, 7, 8, M2("40"), D(3, 15), "TRASPASO"};
    const int t = RealizarTransferencia(d);
    proc("DARCOBRO (500, :p1, 100, 7)", {QDateTime(D(3, 5), QTime())});
    proc("ELIMINACOBRO (500, :p1, 'S')", {D(3, 20)});
    // The bank return of the 100 paid on 5 March, dated 20 March.
    const int devolucion = uno("SELECT CODIGO FROM COMUN_CUENTASCLIENTEMVTO WHERE TIPOMVTO = 'ANULACION'").toInt();
    // Its date changes with the journal untouched and the amount as it was.
    const QStringList antes = asientos(7);
    // With false the amount passed is ignored: only the date of the return changes.
    ModificarMovimiento(devolucion, false, M2("999"), D(3, 25));
    EXPECT_EQ(asientos(7), antes);
    // Running balance: transfer -40, payment +100, return -100, so -40 on 25 March.
    EXPECT_EQ(filas(7).back(), (Fila{"ANULACION", M2("-100"), D(3, 25), M2("-40")}));
    // The closing runs from 1 January to 21 March inclusive; the transfer (15 March) falls inside
    // it and the return (25 March) after it.
    ejecutar("INSERT INTO LIQUIDACIONES (CODIGO, CODCOMUNIDAD, FECHAINICIO, FECHAFIN, CERRADA) VALUES "
             "(1, 1, DATE '2024-01-01', DATE '2024-03-21', 'S')");
    // Any movement carrying the transfer's code: one of its two legs.
    const int pata = uno("SELECT CODIGO FROM COMUN_CUENTASCLIENTEMVTO WHERE CODTRANSFERENCIA = :p1", {t}).toInt();
    const std::vector<std::pair<const char*, std::function<void()>>> casos = {
        {"transfer into the closed period", [&] { RealizarTransferencia(d); }},
        {"deleting a closed transfer", [&] { BorrarMovimiento(pata); }},
        {"moving a return into the closed period", [&] { ModificarMovimiento(devolucion, false, Money(), D(3, 21)); }},
    };
    for (const auto& [que, accion] : casos) {
        try {
            accion();
            ADD_FAILURE() << que;
        } catch (const ErrorCuentas& e) {
            EXPECT_EQ(e.texto(), QString::fromUtf8(TextosMovimientos::kPeriodoCerrado)) << que;
        }
    }
    // Two transfer legs, the payment and the return: none of the refused actions added or removed
    // one.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM COMUN_CUENTASCLIENTEMVTO"), 4);
    // After the closing's end the same actions work.
    ModificarMovimiento(devolucion, false, Money(), D(3, 22));
    d.fecha = D(3, 22);
    RealizarTransferencia(d);
    saldosCoherentes(7);
    saldosCoherentes(8);
}

// A trigger refuses only the destination leg, so the origin leg is already written when the error
// comes.
TEST_F(Movimientos, UnaSegundaPataQueFallaNoDejaNada) {
    // A destination that disappears under the first leg: the unit takes the first leg back.
    ejecutar("CREATE EXCEPTION E_PRUEBA 'sin destino'");
    // The exception has to be committed before the trigger that raises it can be created.
    commit();
    ejecutar("CREATE TRIGGER PRUEBA_MVTO FOR COMUN_CUENTASCLIENTEMVTO BEFORE INSERT AS BEGIN "
             "IF (NEW.TIPOMVTO = 'TRANSFERENCIA+') THEN EXCEPTION E_PRUEBA; END");
    commit();
    DatosTransferencia d{1, 7, 8, M2("40"), D(3, 15), "TRASPASO"};
    // The error raised by the trigger is a database error, not one of the accounts' own refusals.
    EXPECT_THROW(RealizarTransferencia(d), ErrorBD);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM COMUN_CUENTASCLIENTEMVTO"), 0);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CONTA_DIARIO"), 0);
    // Account 7's balance is back at zero: the origin leg's change did not stay either.
    EXPECT_EQ(dinero("SELECT SALDO FROM COMUN_CUENTASCLIENTE WHERE CODIGO = 7"), Money());
}

// Two connections insert into the same account at once, and every running balance must still be
// right afterwards.
TEST_F(Movimientos, DosPuestosEscribiendoEnUnaCuentaDejanCadaSaldoBien) {
    // A second connection to the same database, standing for the other workstation.
    Tdm& otro = otroPuesto();
    auto escribir = [](Tdm* m, int desde) {
        // Each thread writes 50 movements on its own connection and commits each one, keeping the
        // transaction open.
        for (int i = 0; i < 50; ++i) {
            Procedimiento p(m->datos, m->transacion, "MVTO_ALTA");
            // Dates that jump back and forth, so that many rows are recomputed under the other's feet.
            p.bind("CODCUENTACLIENTE", 7).bind("TIPOMVTO", "ENTREGA").bind("IMPORTE", QVariant::fromValue(Money::fromUnits(desde + i)));
            // Day offsets from 1 January: with desde 1 they are 1, 38, 15 (75 mod 60) and so on,
            // so new rows fall both before and after the other thread's rows.
            p.bind("FECHAMVTO", QDate(2024, 1, 1).addDays((i * 37 + desde) % 60));
            p.ejecutar();
            m->transacion.commitRetaining();
        }
    };
    // The other writer starts at 1000 so its amounts and date offsets differ from this one's.
    std::thread uno_(escribir, dm, 1);
    std::thread dos(escribir, &otro, 1000);
    uno_.join();
    dos.join();
    // Commits this connection's work so the checks read both threads' rows.
    commit();
    EXPECT_EQ(filas(7).size(), 100u);
    saldosCoherentes(7);
}

// Opposite transfers at once. The first workstation holds the account of the lower code, as it
// does half-way through its own transfer, while the second starts the transfer the other way;
// once the second has met that lock (the engine counts the conflict on its connection), the
// first goes on with its transfer and commits. Both are done, neither waits for the lock's
// time-out, and each account keeps the right balance.
TEST_F(Movimientos, TransferenciasOpuestasALaVezNoSeEsperanLaUnaALaOtra) {
    // The second workstation runs the transfer in the opposite direction.
    Tdm& otro = otroPuesto();
    // dm is kept and restored around creating the watcher, so the test's own connection stays the
    // one in dm.
    Tdm* actual = dm;
    Tdm vigia;
    dm = actual;
    // The watcher is a third connection that only reads the engine's monitoring tables.
    vigia.AbrirBasesDatos(carpeta());
    // The attachment id of the second workstation's connection, used to read only its conflicts.
    const QVariant conexion = uno("SELECT CURRENT_CONNECTION FROM RDB$DATABASE", {}, otro);
    auto conflictos = [&] {
        // Commits first so each reading starts a new transaction and sees a fresh monitoring
        // snapshot instead of the previous one.
        vigia.transacion.commit();
        return uno("SELECT COALESCE(SUM(R.MON$RECORD_CONFLICTS), 0) FROM MON$ATTACHMENTS A JOIN MON$RECORD_STATS R "
                   "ON R.MON$STAT_ID = A.MON$STAT_ID WHERE A.MON$ATTACHMENT_ID = :p1",
                   {conexion}, vigia)
            .toLongLong();
    };
    // Conflicts counted before the test starts, so only new ones signal that the lock was met.
    const qint64 antes = conflictos();
    QElapsedTimer reloj;
    reloj.start();
    // The first workstation's unit of work: the lock below stays held until it is confirmed.
    std::optional<GuardaSavepoint> unidad(std::in_place, dm->transacion);
    // Holds account 7, the lower code, as the first workstation does midway through its own
    // transfer.
    proc("CUENTA_BLOQUEA 7");
    std::atomic<bool> terminada{false};
    std::string error;
    // Transfer of 15 from 8 to 7 on the second connection; any error is kept as text for the check
    // after the join.
    std::thread vuelta([&] {
        try {
            RealizarTransferencia(DatosTransferencia{1, 8, 7, M2("15"), D(3, 20), "VUELTA"}, otro);
        } catch (const std::exception& e) {
            error = e.what();
        }
        terminada = true;
    });
    while (!terminada && conflictos() == antes) std::this_thread::yield();
    // The second transfer must not finish while account 7 is still held; if it did, error shows
    // why.
    EXPECT_FALSE(terminada) << error;
    // The first transfer of 40 from 7 to 8 runs inside the unit that already holds 7.
    EXPECT_NO_THROW(RealizarTransferencia(DatosTransferencia{1, 7, 8, M2("40"), D(3, 20), "IDA"}));
    unidad->confirmar();
    unidad.reset();
    commit();
    vuelta.join();
    EXPECT_EQ(error, "");
    // Two transfers with no wait for a lock time-out finish well within 20 seconds.
    EXPECT_LT(reloj.elapsed(), 20000) << "one of them waited for the lock's time-out";
    commit();
    // Account 7: -40 sent, +15 received = -25; account 8 the opposite, +25.
    EXPECT_EQ(dinero("SELECT SALDO FROM COMUN_CUENTASCLIENTE WHERE CODIGO = 7"), M2("-25"));
    EXPECT_EQ(dinero("SELECT SALDO FROM COMUN_CUENTASCLIENTE WHERE CODIGO = 8"), M2("25"));
    // Two transfers, each with one code shared by its two legs.
    EXPECT_EQ(contar("SELECT COUNT(DISTINCT CODTRANSFERENCIA) FROM COMUN_CUENTASCLIENTEMVTO"), 2);
    saldosCoherentes(7);
    saldosCoherentes(8);
}

// An older database (before the movements existed) keeps each account's balance: its typed
// balance, its payments, expense payments and payments on account become movements.
TEST_F(Movimientos, UnaBaseAntiguaConservaSusSaldos) {
    // Made by the program of what came before the movements (every script sorting before
    // 04_bancos/2); the upgrade applies the movements and all that follows.
    RestaurarBaseAnterior("datos_antes_movimientos.fbk.gz", carpeta() + "/vieja.IB");
    // Connects straight to the restored database instead of the test's usual one.
    BaseDatos bd;
    bd.setCadena(carpeta() + "/vieja.IB");
    bd.conectar();
    {
        Transaccion tr({&bd});
        // Data written in the old schema: a typed balance of 100 on account 7, a payment of 70 and
        // a payment of 10 by offset ('S'), an expense payment of 60.50 and a payment on account of
        // 80 into account 8; ACTUALIZA_CUENTAS then computes each account's balance the old way.
        for (const char* sql : {
                 "INSERT INTO COMUNIDAD (CODIGO, NOMBRE, ACTIVA) VALUES (1, 'SOL', 'S')",
                 "INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, CODIGOCLIENTE, APEYNOM, CUENTACONTA, DIR, POB, PROVINCIA, PAIS) "
                 "VALUES (10, 1, 1, 'ANA', '4300010', 'C', 'P', 'V', 'ESPAÑA')",
                 "INSERT INTO COMUN_CUENTASCLIENTE (CODIGO, CODCOMUNIDAD, IBAN, SALDO, FECHAINICIO) VALUES (7, 1, 'ES91', 100, DATE '2024-01-01')",
                 "INSERT INTO COMUN_CUENTASCLIENTE (CODIGO, CODCOMUNIDAD, IBAN, SALDO) VALUES (8, 1, 'CAJA', 0)",
                 "INSERT INTO VOLUNTA (CODRECAUDACION, CODCOMUNIDAD, CODCLIENTE, REFRECIBO, EUROIMPORTE) VALUES (500, 1, 10, 'R500', 100)",
                 "INSERT INTO COBRO_BASE (CODCOBROBASE, CODRECAUDACION, FECHACOBRO, EUROIMPORTE, CODCUENTACOBRO, COMPENSACION) "
                 "VALUES (1, 500, TIMESTAMP '2024-03-05 00:00:00', 70, 7, 'N')",
                 "INSERT INTO COBRO_BASE (CODCOBROBASE, CODRECAUDACION, FECHACOBRO, EUROIMPORTE, CODCUENTACOBRO, COMPENSACION) "
                 "VALUES (2, 500, TIMESTAMP '2024-03-06 00:00:00', 10, 7, 'S')",
                 "INSERT INTO GASTOSINGRESOS (CODIGO, TIPO, DESCRIPCION, CODCOMUNIDAD, CUENTACONTABLE, EUROIMPORTE, NUMFACTURA) "
                 "VALUES (900, 'GASTO', 'LUZ', 1, '6280000', 60.5, 'F-9')",
                 "INSERT INTO GASTOS_COBRO_BASE (CODIGOGASTO, FECHACOBRO, EUROIMPORTE, CODCUENTACOBRO) VALUES (900, DATE '2024-03-02', 60.5, 7)",
                 "INSERT INTO COMPENSACIONES (CODIGO, CODCOMUNIDAD, CODPROPIETARIO, FECHAENTREGA, IMPORTEENTREGA, COMENTARIO, "
                 "CODCUENTACOBRO, CUENTACONTA) VALUES (40, 1, 10, DATE '2024-03-04', 80, 'ADELANTO', 8, '4380000')",
                 "EXECUTE PROCEDURE ACTUALIZA_CUENTAS 7", "EXECUTE PROCEDURE ACTUALIZA_CUENTAS 8"})
            Consulta(bd, tr, QString::fromUtf8(sql)).execute();
        // Committed so the balances read next and the upgrade see the data.
        tr.commit();
    }
    // Each account's balance as the old program computed it, which the upgrade must keep.
    Money antes7, antes8;
    {
        Transaccion tr({&bd});
        Consulta q(bd, tr, "SELECT SALDO_MOVIMIENTOS FROM COMUN_CUENTASCLIENTE ORDER BY CODIGO");
        q.open();
        ASSERT_TRUE(q.next());
        antes7 = q.campo(0).asMoney();
        ASSERT_TRUE(q.next());
        antes8 = q.campo(0).asMoney();
    }
    // 100 + 70 - 60.50 = 109.50: the 10 paid by offset moves no money and is not counted.
    EXPECT_EQ(antes7, M2("109.50"));
    // Applies the schema upgrades, including the movements, to the old database.
    Esquema::actualizar(bd, Esquema::Base::Datos);
    Transaccion tr({&bd});
    // For each account: code, balance, movements balance, number of movements, number of journal
    // rows, and the running balance of its latest movement.
    Consulta q(bd, tr, "SELECT CODIGO, SALDO, SALDO_MOVIMIENTOS, (SELECT COUNT(*) FROM COMUN_CUENTASCLIENTEMVTO M "
                       "WHERE M.CODCUENTACLIENTE = C.CODIGO), (SELECT COUNT(*) FROM CONTA_DIARIO D WHERE "
                       "D.CODCUENTACLIENTE = C.CODIGO), (SELECT FIRST 1 M.SALDO_MOVIMIENTO FROM COMUN_CUENTASCLIENTEMVTO M "
                       "WHERE M.CODCUENTACLIENTE = C.CODIGO ORDER BY M.FECHAMVTO DESC, M.CODIGO DESC) "
                       "FROM COMUN_CUENTASCLIENTE C ORDER BY CODIGO");
    q.open();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.campo(1).asMoney(), antes7);
    EXPECT_EQ(q.campo(2).asMoney(), antes7);
    EXPECT_EQ(q.campo(3).asInt(), 3);   // opening, payment, expense payment
    EXPECT_EQ(q.campo(4).asInt(), 3);
    // The latest running balance matches the balance kept from before the upgrade.
    EXPECT_EQ(q.campo(5).asMoney(), antes7);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.campo(1).asMoney(), antes8);
    EXPECT_EQ(q.campo(3).asInt(), 1);   // the payment on account
    // Account 8 was inserted with balance 0, yet its balance is the payment on account's 80.
    EXPECT_EQ(antes8, M2("80"));
    // Every movement numbered in its account's order.
    Consulta p(bd, tr, "SELECT LIST(POSICION, ',') FROM (SELECT POSICION FROM COMUN_CUENTASCLIENTEMVTO "
                       "ORDER BY CODCUENTACLIENTE, FECHAMVTO, CODIGO)");
    ASSERT_TRUE(p.abrirPrimera());
    // Positions 0, 1 and 2 for account 7's three movements and 0 for account 8's single one.
    EXPECT_EQ(p.campo(0).asString(), "0,1,2,0");
}

// The payment of a receipt and a payment on account choose their bank account through the
// accounts picker; the money lands in the chosen account.
TEST_F(Movimientos, PagosYEntregasEligenSuCuentaConElSelector) {
    // Prepares the bank screens, the company's region and permissions with no prohibitions so the
    // forms can open.
    Entradas::RegistrarEntradasBancos();
    dm->CargarRegionEmpresa();
    PermisosUsuario = PermisosSinProhibiciones();
    // The country is kept and restored at the end so later tests see the region as it was.
    const QString pais = RegionEmpresa.Pais;
    RegionEmpresa.Pais = QString::fromUtf8("España");
    // Answers every dialog the forms raise with acceptance.
    Respondedor r;
    r.aceptarTodo();
    // Picks account 8 in the accounts picker and accepts it; the receipt's own collection account
    // is 7.
    auto elegirLaSegunda = [](TfrmCuentasCli* c) {
        ASSERT_TRUE(c->qryDatos->localizar("CODIGO", 8));
        c->btnAceptar->click();
    };
    // The handler runs when the payment form opens; it registers the picker's handler before
    // clicking the button that opens the picker.
    CuandoAbra<TfrmDarcobro>([&](TfrmDarcobro* f) {
        CuandoAbra<TfrmCuentasCli>(elegirLaSegunda);
        f->btnCuenta->click();
        // The amount is typed with a decimal comma, as the form expects it for Spain.
        f->edtImporte->setText("100,00");
        f->edtFecha->setDate(D(3, 5));
        f->btnCobrar->click();
    });
    // Pays receipt 500 of the owner of a through the form.
    EXPECT_TRUE(DarCobroRecibo(1, 7, 500, 100000 + a));
    EXPECT_EQ(filas(8), (std::vector<Fila>{{"COBRO", M2("100"), D(3, 5), M2("100")}}));
    // Nothing reaches account 7, the receipt's own collection account.
    EXPECT_TRUE(filas(7).empty());

    auto* w = new TfrmEntregas;
    w->AbrirComunidad(1);
    w->show();
    w->btnInsert->trigger();
    // The owner combo holds client codes as item data.
    const int i = w->cmbPropietario->findData(100000 + a);
    w->cmbPropietario->setCurrentIndex(i);
    // setCurrentIndex does not emit activated, so it is emitted by hand as a user's choice would.
    emit w->cmbPropietario->activated(i);
    w->edtFecha->setDate(D(3, 6));
    QTest::keyClicks(w->edtImporte, "25");
    QTest::keyClicks(w->edtComentario, "ADELANTO");
    // The ledger account must exist before it is typed in the form.
    ejecutar("INSERT INTO CONTA_CUENTAS (CUENTA, DESCRIPCION) VALUES ('4380000', 'ANTICIPOS')");
    QTest::keyClicks(w->edtCuenta, "4380000");
    CuandoAbra<TfrmCuentasCli>(elegirLaSegunda);
    w->btnCuentaBancaria->click();
    w->btnpost->trigger();
    // The form leaves edit mode only once the payment on account is saved.
    EXPECT_FALSE(w->EnEdicion());
    delete w;
    // The payment on account follows the receipt payment in account 8: running balance 100 + 25 =
    // 125.
    EXPECT_EQ(filas(8), (std::vector<Fila>{{"COBRO", M2("100"), D(3, 5), M2("100")},
                                           {"ENTREGA", M2("25"), D(3, 6), M2("125")}}));
    RegionEmpresa.Pais = pais;
}

}  // namespace
