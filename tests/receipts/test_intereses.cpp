// Late interest over a real database: who is subject to it, the worked figures of the rule,
// charging twice, the run over every community, and the question of the receipt printing.
#include "AyudaImpresion.h"
#include "Procedimiento.h"
#include "uimprimirRecibo.h"

namespace {

// Checks late interest on receipts through the database's own procedures. SetUp gives community 1
// interest at 10 % a year, 30 days of grace and a first issue date, and sets the interest concept
// text. nuevo makes a receipt of one 100 item with a fresh ten-digit reference. tiene and cargar
// run TIENE_INT_RECIBO and CALCULA_INT_RECIBO in the data module's transaction, so they see
// uncommitted test rows. total and lineasInteres then read the receipt's amount and its interest
// lines (concept and item code 99). The last test goes through the printing and export calls,
// which ask before charging.
class Intereses : public Impresion {
protected:
    void SetUp() override {
        Impresion::SetUp();
        comunidad({1, "SOL"});
        // 10 % a year, 30 days of grace, receipts issued from 01.01.2024.
        ejecutar("UPDATE COMUNIDAD SET INTERESES_COBRAR = 'S', PORCENTAJE = 10, INTERESES_DIAS = 30, "
                 "INTERESES_FECHA_DESDE = DATE '2024-01-01' WHERE CODIGO = 1");
        ejecutar("UPDATE CONFIGURACION SET TEXTO_INTERESES = 'RECARGO DEMORA'");
        f = finca(1, 1, "1º A");
        c = propietario(1, 1, "GARCIA, ANA");
        rem = remesa(1, "CUOTAS");
    }
    int nuevo(QDate emision = QDate(2025, 1, 1), const char* pagado = "0", bool baja = false) {
        // The pre-increment gives every receipt its own reference, starting at 1.
        Recibo r{1, rem, c, "GARCIA, ANA", QString("%1").arg(++ref, 10, 10, QChar('0'))};
        r.emision = emision;
        r.pagado = pagado;
        r.baja = baja;
        r.items = {{f, "Cuota", "100"}};
        return recibo(r);
    }
    int tiene(int rec, QDate d) {
        Procedimiento p(dm->datos, dm->transacion, "TIENE_INT_RECIBO");
        p.bind("CCODRECAUDACION", rec).bind("FECHA", d);
        p.ejecutar();
        // RESULTADO is 1 when the receipt is subject to interest and 0 otherwise.
        return p.salida("RESULTADO").asInt();
    }
    void cargar(int rec, QDate d) {
        Procedimiento p(dm->datos, dm->transacion, "CALCULA_INT_RECIBO");
        p.bind("CCODRECAUDACION", rec).bind("FECHA", d);
        p.ejecutar();
    }
    Money total(int rec) { return uno("SELECT EUROIMPORTE FROM VOLUNTA WHERE CODRECAUDACION = :p1", {rec}).value<Money>(); }
    int lineasInteres(int rec) {
        return uno("SELECT COUNT(*) FROM ATRIVAR_R R JOIN ATRIVAR_GASTOS G ON G.CODTRIVAR_R = R.CODTRIVAR_R "
                   "WHERE R.CODRECAUDACION = :p1 AND R.CODCONCEPTO = 99 AND G.CODGASTO = 99", {rec}).toInt();
    }
    int f = 0, c = 0, rem = 0, ref = 0;
};

TEST_F(Intereses, WhoIsSubjectToIt) {
    struct Caso { const char* nombre; int recibo; QDate dia; int esperado; };
    const QDate abril(2025, 4, 11);
    // The grace day is counted from the issue: 30 days after it still gives 0, and the 31st day
    // gives 1.
    const Caso casos[] = {
        {"pendiente y vencido", nuevo(), abril, 1},
        {"dentro de los dias de gracia", nuevo(), QDate(2025, 1, 31), 0},
        {"primer dia con interes", nuevo(), QDate(2025, 2, 1), 1},
        {"pagado", nuevo(QDate(2025, 1, 1), "100"), abril, 0},
        {"pagado en parte", nuevo(QDate(2025, 1, 1), "40"), abril, 1},
        {"anulado", nuevo(QDate(2025, 1, 1), "0", true), abril, 0},
        {"emitido antes de la fecha desde", nuevo(QDate(2023, 12, 31)), abril, 0},
    };
    for (const Caso& k : casos) EXPECT_EQ(tiene(k.recibo, k.dia), k.esperado) << k.nombre;
    const int otro = nuevo();
    // With the community's flag off, a receipt that would qualify is not subject.
    ejecutar("UPDATE COMUNIDAD SET INTERESES_COBRAR = 'N' WHERE CODIGO = 1");
    EXPECT_EQ(tiene(otro, abril), 0) << "comunidad que no cobra intereses";
}

TEST_F(Intereses, WorkedFiguresAndChargingTwiceLeavesOneLine) {
    const int rec = nuevo();
    cargar(rec, QDate(2025, 4, 11));   // 70 days: 100 * 10 * 70 / 36500 = 1.9178
    // 1.9178 rounds to 1.92 on the 100.00 receipt.
    EXPECT_EQ(total(rec), Money::of("101.92"));
    cargar(rec, QDate(2025, 4, 11));
    // Charging again on the same day recomputes rather than adds.
    EXPECT_EQ(total(rec), Money::of("101.92"));
    EXPECT_EQ(lineasInteres(rec), 1);
    EXPECT_EQ(uno("SELECT DESCONCEPTO FROM ATRIVAR_R WHERE CODRECAUDACION = :p1 AND CODCONCEPTO = 99", {rec}).toString(),
              "RECARGO DEMORA");
    cargar(rec, QDate(2025, 7, 1));    // 151 days: 4.1369
    // A later date recomputes the one line on 151 days: 4.1369 rounds to 4.14.
    EXPECT_EQ(total(rec), Money::of("104.14"));
    EXPECT_EQ(lineasInteres(rec), 1);
    // Part paid: the interest runs on what is still due (60.00 for 70 days: 1.1507).
    const int parte = nuevo(QDate(2025, 1, 1), "40");
    cargar(parte, QDate(2025, 4, 11));
    // The total stays the full 100 plus 1.15. Only the interest base was reduced.
    EXPECT_EQ(total(parte), Money::of("101.15"));
    // Not subject: nothing changes.
    const int pagado = nuevo(QDate(2025, 1, 1), "100");
    cargar(pagado, QDate(2025, 4, 11));
    EXPECT_EQ(total(pagado), Money::of("100"));
    EXPECT_EQ(lineasInteres(pagado), 0);
}

TEST_F(Intereses, TheRunOverEveryCommunityIsSafeToRepeat) {
    const int a = nuevo(), b = nuevo(QDate(2025, 1, 1), "100");
    for (int vez = 0; vez < 2; ++vez) {
        Procedimiento p(dm->datos, dm->transacion, "CALCULAR_INTERES");
        // The run takes a date and time. It charges every subject receipt and skips the paid one.
        p.bind("FECHA", QDateTime(QDate(2025, 4, 11), QTime(10, 30)));
        p.ejecutar();
    }
    // Two runs leave the same figure as one charge for 70 days.
    EXPECT_EQ(total(a), Money::of("101.92"));
    EXPECT_EQ(lineasInteres(a), 1);
    EXPECT_EQ(total(b), Money::of("100"));
}

TEST_F(Intereses, PrintingAsksOnlyWhenDueAndYesChargesBeforePreparing) {
    instalarPlantillas();
    // Issued long ago, so it is subject to interest today.
    const int viejo = nuevo(QDate(2024, 1, 1));
    const int sin = nuevo(QDate::currentDate());
    EXPECT_TRUE(TieneInteresRecibo(viejo));
    EXPECT_FALSE(TieneInteresRecibo(sin));

    EXPECT_TRUE(ImprimirRecibo(sin, "recibo"));
    // A receipt with no interest is printed without asking.
    EXPECT_EQ(resp->numVistos(), 0);

    resp->responder(mrNo);
    EXPECT_TRUE(ImprimirRecibo(viejo, "RECIBO"));
    ASSERT_EQ(resp->numVistos(), 1);
    EXPECT_EQ(resp->ultimo().texto, QString::fromUtf8(ImprimirRecibos::kPreguntaIntereses));
    // Answering no prints the receipt at its 100 without charging.
    EXPECT_EQ(uno("SELECT IMPORTE FROM IMP_RECIBO").value<Money>(), Money::of("100"));

    resp->responder(mrSi);
    EXPECT_TRUE(ImprimirRecibo(viejo, "recibo"));
    EXPECT_EQ(lineasInteres(viejo), 1);
    EXPECT_GT(uno("SELECT IMPORTE FROM IMP_RECIBO").value<Money>(), Money::of("100"));
    // The second print replaced the earlier row rather than adding one.
    EXPECT_EQ(uno("SELECT COUNT(*) FROM IMP_RECIBO").toInt(), 1);
    // Each of the three prints shows one report.
    EXPECT_EQ(mostrados.size(), 3u);

    // The export asks as well.
    resp->responder(mrNo);
    ExportarReciboPDF(viejo, "recibo", carpeta() + "/r.pdf");
    // The export asked the same question, the third message in all.
    EXPECT_EQ(resp->numVistos(), 3);
    EXPECT_TRUE(QFile::exists(carpeta() + "/r.pdf"));
}

}  // namespace
