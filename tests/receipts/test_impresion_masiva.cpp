// Mass receipt printing and the ledger filter over a real database: the ranges and status
// filters, cancelling a run, the window's check boxes, and the filter's condition.
#include "AyudaImpresion.h"
#include "ReglasImpresionMasiva.h"
#include "uFiltro.h"
#include "uimprecibos.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <set>

namespace {

// Checks mass receipt printing and the ledger filter against five receipts. R1 is paid and
// debited, R2 pending, R3 cancelled, R4 part paid, claimed and with a foreign account, and R5
// pending and debited in the second community. RecibosImpresion turns a FiltroImpresion into
// receipt codes, and refs maps them back to references so cases compare sets.
// ImprimirRecibosMasivos runs the whole print with an optional progress callback. CondicionLibro
// builds the SQL piece and bindings of the ledger filter. The windows are checked for their
// check-box rules and date check.
class Masiva : public Impresion {
protected:
    void SetUp() override {
        Impresion::SetUp();
        comunidad({1, "SOL"});
        comunidad({2, "SOLANA"});
        const int f1 = finca(1, 1, "1A"), f2 = finca(2, 1, "2A");
        propietario(1, 1, "GARCIA", "garcia@example.com");
        propietario(1, 2, "GARCIA LOPEZ, ANA");
        propietario(2, 1, "PEREZ, LUIS", "luis@example.com");
        // The first remittance text holds "%" and "_" so the ledger test can check that these are
        // matched literally.
        const int r1 = remesa(1, "CUOTAS 100%_ENERO"), r2 = remesa(2, "CUOTAS ENERO");
        // Each receipt gets a single item of 50.
        auto nuevo = [&](int com, int rem, int cli, const QString& nom, const QString& ref, int fin, const char* pagado,
                         const QString& banco = {}, bool baja = false, bool judicial = false, const QString& ext = {}) {
            Recibo r{com, rem, cli, nom, ref};
            r.pagado = pagado;
            r.banco = banco;
            r.baja = baja;
            r.judicial = judicial;
            r.cuentaExterior = ext;
            r.items = {{fin, "Cuota", "50"}};
            return recibo(r);
        };
        // The first three owners are set up here: the first with a mail address, the second
        // without, the third with one.
        nuevo(1, r1, 1001, "GARCIA", "R1", f1, "50", "2100");                 // paid, debited
        nuevo(1, r1, 1002, "GARCIA LOPEZ, ANA", "R2", f1, "0");               // pending, no mail
        nuevo(1, r1, 1002, "GARCIA LOPEZ, ANA", "R3", f1, "0", {}, true);     // cancelled
        nuevo(1, r1, 1002, "GARCIA LOPEZ, ANA", "R4", f1, "20", {}, false, true, "DE89370400440532013000");  // part paid, claimed, foreign account
        nuevo(2, r2, 2001, "PEREZ, LUIS", "R5", f2, "0", "0049");             // pending, debited
        // Committed so that every query in the tests sees the receipts.
        commit();
    }
    std::set<QString> refs(const FiltroImpresion& f) {
        std::set<QString> r;
        for (const QString& c : RecibosImpresion(f))
            r.insert(uno("SELECT REFRECIBO FROM VOLUNTA WHERE CODRECAUDACION = :p1", {c.toInt()}).toString());
        return r;
    }
};

TEST_F(Masiva, RangesAndStatusFilters) {
    struct Caso { const char* nombre; std::function<void(FiltroImpresion&)> f; std::set<QString> esperado; };
    // An owner bound equal to a name prefix still takes longer names starting with it. A part-paid
    // receipt counts as both paid and pending. A receipt with only a foreign account counts as
    // debited. The filter for pending receipts leaves out cancelled ones.
    const std::vector<Caso> casos = {
        {"sin limites: todo", [](FiltroImpresion&) {}, {"R1", "R2", "R3", "R4", "R5"}},
        {"comunidad SOL no toma SOLANA", [](FiltroImpresion& f) { f.desdeComunidad = f.hastaComunidad = "SOL"; },
         {"R1", "R2", "R3", "R4"}},
        {"desde SOLA hasta SOLA", [](FiltroImpresion& f) { f.desdeComunidad = "SOLA"; f.hastaComunidad = "SOLANA"; },
         {"R5"}},
        {"propietario GARCIA toma GARCIA LOPEZ",
         [](FiltroImpresion& f) { f.desdePropietario = f.hastaPropietario = "GARCIA"; }, {"R1", "R2", "R3", "R4"}},
        {"solo cobrados", [](FiltroImpresion& f) { f.pendientes = false; }, {"R1", "R4"}},
        {"solo pendientes sin anulados", [](FiltroImpresion& f) { f.cobrados = false; }, {"R2", "R4", "R5"}},
        {"solo domiciliados", [](FiltroImpresion& f) { f.sinDomiciliar = false; }, {"R1", "R4", "R5"}},
        {"solo sin domiciliar", [](FiltroImpresion& f) { f.domiciliados = false; }, {"R2", "R3"}},
        {"reclamados judicialmente", [](FiltroImpresion& f) { f.judiciales = true; }, {"R4"}},
        {"propietarios sin mail", [](FiltroImpresion& f) { f.sinMail = true; }, {"R2", "R3", "R4"}},
        {"fechas que no llegan", [](FiltroImpresion& f) { f.desde = QDate(2025, 3, 2); }, {}},
    };
    for (const Caso& c : casos) {
        // Each case starts from the default filter, which takes every receipt.
        FiltroImpresion f;
        c.f(f);
        EXPECT_EQ(refs(f), c.esperado) << c.nombre;
    }
    // The chosen order is kept by the print table's keys.
    FiltroImpresion f;
    f.orden = 1;
    // Ordering changes only the order, not the set.
    EXPECT_EQ(RecibosImpresion(f).size(), 5);
}

TEST_F(Masiva, MessagesAndCancellingLeavesNothing) {
    FiltroImpresion f;
    f.desde = QDate(2025, 5, 1);
    f.hasta = QDate(2025, 4, 1);
    // Two OK answers, one for each message that follows.
    resp->responder(mrOk).responder(mrOk);
    // Dates in the wrong order print nothing and raise the message.
    EXPECT_EQ(ImprimirRecibosMasivos(f, 0, {}), 0);
    EXPECT_EQ(resp->vistos()[0].texto, ImpresionMasiva::kFechasInvertidas);
    f.hasta = QDate(2025, 6, 1);
    // A date range with no receipts gives the no-records message.
    EXPECT_EQ(ImprimirRecibosMasivos(f, 0, {}), 0);
    EXPECT_EQ(resp->vistos()[1].texto, ImpresionMasiva::kSinRegistros);

    // Templates must be in place for a full run to show its report.
    instalarPlantillas();
    ProgresoImpresion p;
    int maximo = 0;
    p.inicio = [&](int m) { maximo = m; };
    // The step callback cancels once 3 steps are done.
    p.paso = [](int hechos, int) { return hechos < 3; };
    EXPECT_EQ(ImprimirRecibosMasivos(FiltroImpresion{}, 0, p), 0);
    // Five receipts make the progress maximum 30.
    EXPECT_EQ(maximo, 5 + 25);
    // A cancelled run leaves no rows and shows no report.
    EXPECT_EQ(uno("SELECT COUNT(*) FROM IMP_RECIBO").toInt(), 0);
    EXPECT_TRUE(mostrados.empty());
    p.paso = [](int, int) { return true; };
    EXPECT_EQ(ImprimirRecibosMasivos(FiltroImpresion{}, 0, p), 5);
    EXPECT_EQ(mostrados.size(), 1u);
    // The full run added no message to the two earlier ones.
    EXPECT_EQ(resp->numVistos(), 2);
}

TEST_F(Masiva, WindowKeepsOneBoxOfEachPairAndJudicialChecksAll) {
    Tfrmimprecibos w;
    w.show();
    w.chkCobrado->setChecked(false);
    EXPECT_TRUE(w.chkPendiente->isChecked());
    w.chkPendiente->setChecked(false);
    // Unchecking the second box of a pair when the first is off leaves it checked.
    EXPECT_TRUE(w.chkPendiente->isChecked());
    w.chkJudi->setChecked(true);
    // The judicial box checks and locks all four status boxes.
    for (QCheckBox* c : {w.chkCobrado, w.chkPendiente, w.chkDomiciliado, w.chkNoDomiciliado}) {
        EXPECT_TRUE(c->isChecked());
        EXPECT_FALSE(c->isEnabled());
    }
    w.chkJudi->setChecked(false);
    EXPECT_TRUE(w.chkCobrado->isEnabled());
    const FiltroImpresion f = w.Filtro();
    // The default date in the window gives no lower date limit.
    EXPECT_FALSE(f.desde.isValid());
    EXPECT_EQ(w.cbFormato->currentIndex(), ImpresionMasiva::kFormatoDefecto);
}

TEST_F(Masiva, LedgerFilterConditionAndEscapedPattern) {
    // No boxes and all boxes both give an empty condition.
    EXPECT_TRUE(CondicionLibro(FiltroLibro{}).vacia());
    FiltroLibro todos;
    todos.cobrados = todos.pendientes = todos.domiciliados = todos.noDomiciliados = true;
    EXPECT_TRUE(CondicionLibro(todos).vacia());

    auto contar = [&](const FiltroLibro& f) {
        const CondicionRecibos c = CondicionLibro(f);
        auto q = dm->NuevaConsulta("SELECT COUNT(*) FROM VOLUNTA v JOIN REMESAS r ON r.CODREMESAS = v.CODREMESAS WHERE 1 = 1" +
                                   c.sql);
        // The condition's bindings are put on the query before it opens.
        c.aplicar(*q);
        return q->abrirPrimera() ? q->campo(0).asInt() : -1;
    };
    FiltroLibro f;
    f.remesa = "CUOTAS 100%_";
    // The text is a literal prefix: all four receipts of the first remittance match.
    EXPECT_EQ(contar(f), 4);
    f.remesa = "CUOTAS %";      // a "%" typed by the user is a "%", not a wildcard
    EXPECT_EQ(contar(f), 0);
    f.remesa = "CUOTAS 1_0";
    // "_" is literal as well: no remittance text has "1" then any character then "0" there.
    EXPECT_EQ(contar(f), 0);
    f = {};
    f.cobrados = true;
    // Unlike the mass filter, R4's part payment does not count as paid here.
    EXPECT_EQ(contar(f), 1);
    f = {};
    f.propietario = "GARCIA";
    f.noDomiciliados = true;
    // R2, R3 and R4. Here R4's foreign account counts as not debited.
    EXPECT_EQ(contar(f), 3);

    TfrmFiltro w;
    w.edDesdeFecha->setDate(QDate(2025, 5, 1));
    w.edHastaFecha->setDate(QDate(2025, 4, 1));
    resp->responder(mrOk);
    w.AceptarClick();
    EXPECT_EQ(resp->numVistos(), 1);
    // Dates in the wrong order raise one message and leave the dialog not accepted.
    EXPECT_EQ(w.result(), 0);
}

}  // namespace
