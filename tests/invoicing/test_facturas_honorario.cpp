// One fee invoice: the editor's save and lines, the browser's blocks, delete and paid mark, and
// the checks of the mass print, on a real database.
#include "AyudaVerifactu.h"
#include "InformePreparado.h"
#include "ReglasFacturaHonorario.h"
#include "Respondedor.h"
#include "Verifactu.h"
#include "uimprimir.h"
#include <functional>

using namespace AyudaVerifactu;
namespace F = TextosFacturaHonorario;

namespace {

// Turns the UTF-8 message constants into QString so that they compare equal to the text carried by
// the exception.
QString T(const char* s) { return QString::fromUtf8(s); }

// Runs f and returns the text of the ErrorContabilidad it throws, or an empty string when f
// returns normally; any other exception type propagates out of the test.
QString refusal(const std::function<void()>& f) {
    try {
        f();
    } catch (const ErrorContabilidad& e) {
        return e.texto();
    }
    return {};
}

}  // namespace

TEST(ReglasFacturaHonorario, NumeroYLimitesDeNombre) {
    // A typed number is left-padded with zeros to five digits: "42" gives "00042".
    EXPECT_EQ(NumeroFacturaHonorarioTecleado("42"), "00042");
    // Spaces and non-digit characters are dropped before padding, so " 4a2 " also gives "00042".
    EXPECT_EQ(NumeroFacturaHonorarioTecleado(" 4a2 "), "00042");
    EXPECT_EQ(NumeroFacturaHonorarioTecleado("00007"), "00007");
    // Only the exact text "correcto" counts as presented; a capital letter or a trailing space
    // does not.
    for (const char* estado : {"correcto", "Correcto "})
        EXPECT_EQ(FacturaPresentada(estado), QString(estado) == "correcto") << estado;
    EXPECT_FALSE(FacturaPresentada("aceptadoconerrores"));
    EXPECT_FALSE(FacturaPresentada(""));

    // With an empty upper name, the lower bound is the trimmed name padded to 40 characters, and
    // the upper bound is 40 copies of one fixed character.
    const auto [d1, h1] = LimitesNombreComunidad(" SOL ", "");
    EXPECT_EQ(d1, QString("SOL").leftJustified(40, ' '));
    EXPECT_EQ(h1, QString(40, QChar(0xDA)));
    // The same name given as both bounds yields equal bounds, so the range holds just that
    // community.
    const auto [d2, h2] = LimitesNombreComunidad("SOL", "SOL");
    EXPECT_EQ(h2, d2);
}

// Adds community 2 on top of the base fixture and swaps the print viewer for one that only records
// each prepared report in mostrados.
class FacturaHonorario : public PruebaVerifactu {
protected:
    void SetUp() override {
        PruebaVerifactu::SetUp();
        Ejecutar("INSERT INTO COMUNIDAD (CODIGO, NOMBRE, ACTIVA) VALUES (2, 'CDAD. PROP. LUNA 1', 'S')");
        commit();
        TfrmImprimir::InstalarVisor([this](const InformePreparado& inf, QWidget*, TfrmImprimir::Repreparar) {
            mostrados.push_back(inf);
        });
    }
    void TearDown() override {
        // Removes the viewer before the base teardown, so the lambda that captures this cannot be
        // called after the fixture is gone.
        TfrmImprimir::InstalarVisor(nullptr);
        PruebaVerifactu::TearDown();
    }
    // Counts QR elements over every page whose qr member tests true.
    int qrs(const InformePreparado& inf) {
        int n = 0;
        for (const auto& p : inf.paginas)
            for (const auto& e : p.elementos) n += e.tipo == ObjetoPlantilla::QR && e.qr ? 1 : 0;
        return n;
    }
    std::vector<InformePreparado> mostrados;
};

TEST_F(FacturaHonorario, GrabarLaFacturaYSusLineas) {
    Factura(1, "00001", QDate(2025, 11, 3), {{"21", "100", "21"}});
    Factura(2, "00002", QDate(2025, 11, 4), {});
    // The stored total 121 is the line's base 100 plus its IVA 21.
    DatosFacturaHonorario d = LeerFacturaHonorario(1);
    EXPECT_EQ(d.importe, Money::of("121"));

    // The checks in their order.
    for (const auto& [cambio, texto] : std::vector<std::pair<std::function<void(DatosFacturaHonorario&)>, const char*>>{
             {[](DatosFacturaHonorario& x) { x.fecha = QDate(); x.descripcion.clear(); }, F::kSinFecha},
             {[](DatosFacturaHonorario& x) { x.descripcion = " "; x.comunidad = 0; }, F::kSinDescripcion},
             {[](DatosFacturaHonorario& x) { x.comunidad = 0; }, F::kSinComunidad}}) {
        // Each case breaks two fields, and the message expected is the earlier check's: date, then
        // description, then community.
        DatosFacturaHonorario x = d;
        cambio(x);
        EXPECT_EQ(refusal([&] { GrabarFacturaHonorario(x); }), T(texto));
    }

    // The register answers meanwhile (another workstation's send) with a state that still lets
    // it change: the save keeps that state.
    Ejecutar("UPDATE HONORARIO_FACTURAS SET VERIFACTU_ESTADO = 'aceptadoconerrores' WHERE CODFACTURA = 1");
    commit();
    // Community 2 exists from SetUp, so this save may move invoice 1 to it.
    d.numero = "42";
    d.comunidad = 2;
    GrabarFacturaHonorario(d);
    EXPECT_EQ(d.numero, "00042");
    // The record read into d has its state replaced by the one stored at save time.
    EXPECT_EQ(d.estado, "aceptadoconerrores");
    EXPECT_EQ(Estado(1), "aceptadoconerrores");
    EXPECT_EQ(valor("SELECT CODCOMUNIDAD FROM HONORARIO_FACTURAS WHERE CODFACTURA = 1").toInt(), 2);

    // A number of the same year held by another invoice.
    DatosFacturaHonorario otra = LeerFacturaHonorario(2);
    // Both invoices are dated 2025, so "42" clashes with invoice 1's "00042".
    otra.numero = "42";
    EXPECT_EQ(refusal([&] { GrabarFacturaHonorario(otra); }), T(F::kNumeroExiste));
    // The refused save leaves the stored number untouched.
    EXPECT_EQ(valor("SELECT NUMEROFACTURA FROM HONORARIO_FACTURAS WHERE CODFACTURA = 2").toString(), "00002");

    // Lines: 50 at 21 % is 10.50; at 10 % it is 5.00; the total follows.
    LineaHonorario l;
    l.factura = 2;
    l.base = Money::of("50");
    GrabarLineaHonorario(l);
    EXPECT_EQ(l.iva, Money::of("10.5"));
    // A line saved with an empty description gets the default text.
    EXPECT_EQ(l.descripcion, T(F::kLineaSinTexto));
    EXPECT_EQ(LeerFacturaHonorario(2).importe, Money::of("60.5"));
    l.porcentajeIva = Money::of("10");
    // The first save gave l its codigo, so this second save updates that line instead of adding
    // one; the single line read back confirms it.
    GrabarLineaHonorario(l);
    const auto lineas = LeerLineasHonorario(2);
    ASSERT_EQ(lineas.size(), 1);
    EXPECT_EQ(lineas[0].iva, Money::of("5"));
    EXPECT_EQ(LeerFacturaHonorario(2).importe, Money::of("55"));
    EliminarLineaHonorario(l.codigo);
    // Deleting the only line brings the total back to zero.
    EXPECT_EQ(LeerFacturaHonorario(2).importe, Money());
}

// Registered by the agency, or sent and waiting for its lost answer, as stored when the change
// is saved (the editor may have read it before): nothing of the invoice or its lines changes.
TEST_F(FacturaHonorario, PresentadaOSinRespuestaNoCambia) {
    const struct {
        const char* estado;
        const char* mensaje;
        const char* borrar;
    } casos[] = {
        {"correcto", F::kNoEditable, F::kNoEliminable},
        {TextosVerifactu::kEstadoSinRespuesta, F::kEsperandoRespuesta, F::kEsperandoRespuesta},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.estado);
        Factura(1, "00001", QDate(2025, 11, 3), {{"21", "100", "21"}});
        DatosFacturaHonorario d = LeerFacturaHonorario(1);
        const QVector<LineaHonorario> lineas = LeerLineasHonorario(1);
        ASSERT_EQ(lineas.size(), 1);
        // The state is bound as a parameter because the waiting state is a named constant, not a
        // literal.
        auto q = dm->NuevaConsulta("UPDATE HONORARIO_FACTURAS SET VERIFACTU_ESTADO = :E WHERE CODFACTURA = 1");
        q->bind("E", QString::fromUtf8(c.estado)).execute();
        commit();
        // Snapshot of the stored invoice, compared after all the refused writes.
        const QString antes = FacturaGuardada(1);
        d.numero = "77";
        d.descripcion = "OTRA";
        EXPECT_EQ(refusal([&] { GrabarFacturaHonorario(d); }), T(c.mensaje));
        LineaHonorario cambiada = lineas[0];
        cambiada.base = Money::of("500");
        EXPECT_EQ(refusal([&] { GrabarLineaHonorario(cambiada); }), T(c.mensaje));
        LineaHonorario nueva;
        nueva.factura = 1;
        nueva.base = Money::of("10");
        EXPECT_EQ(refusal([&] { GrabarLineaHonorario(nueva); }), T(c.mensaje));
        EXPECT_EQ(refusal([&] { EliminarLineaHonorario(lineas[0].codigo); }), T(c.mensaje));
        // For a "correcto" invoice the delete has its own message; while waiting for an answer,
        // every change gets the same message.
        EXPECT_EQ(refusal([&] { EliminarFacturaHonorario(1); }), T(c.borrar));
        // Committing after the refusals shows that none of them left a pending write.
        commit();
        EXPECT_EQ(FacturaGuardada(1), antes);
        EXPECT_EQ(Estado(1), QString::fromUtf8(c.estado));
        // Cleared so that the next case can create invoice 1 again.
        Ejecutar("DELETE FROM HONORARIO_FACTURAS");
        commit();
    }
}

TEST_F(FacturaHonorario, BorrarYCobrada) {
    Factura(1, "00001", QDate(2025, 11, 3), {{"21", "100", "21"}});
    Factura(2, "00002", QDate(2025, 11, 3), {{"21", "100", "21"}});
    Factura(3, "00003", QDate(2025, 11, 3), {{"21", "100", "21"}});
    Ejecutar("UPDATE HONORARIO_FACTURAS SET VERIFACTU_ESTADO = 'correcto' WHERE CODFACTURA = 1");
    // Accepted with errors: a record of the register exists, the invoice stays.
    Ejecutar("UPDATE HONORARIO_FACTURAS SET VERIFACTU_ESTADO = 'aceptadoconerrores' WHERE CODFACTURA = 2");
    // A stored fingerprint row blocks deletion with kConHuellas even though invoice 2's state
    // still allows changes.
    Ejecutar("INSERT INTO HUELLAS (CODFACTURA, HUELLA, EMISORCIF) VALUES (2, 'ABC', 'B12345678')");
    commit();
    EXPECT_EQ(refusal([&] { EliminarFacturaHonorario(1); }), T(F::kNoEliminable));
    EXPECT_EQ(refusal([&] { EliminarFacturaHonorario(2); }), T(F::kConHuellas));
    // Invoice 3 has no state, so it can be deleted; its concept lines go with it.
    EliminarFacturaHonorario(3);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM HONORARIO_FACTURAS").toInt(), 2);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM HONORARIO_CONCEPTOS WHERE CODFACTURA = 3").toInt(), 0);
    EXPECT_EQ(Huellas(2), 1);

    // The paid flag is stored as "S" or "N", and it can be set back.
    MarcarCobradaHonorario(2, true);
    EXPECT_EQ(valor("SELECT COBRADA FROM HONORARIO_FACTURAS WHERE CODFACTURA = 2").toString(), "S");
    MarcarCobradaHonorario(2, false);
    EXPECT_EQ(valor("SELECT COBRADA FROM HONORARIO_FACTURAS WHERE CODFACTURA = 2").toString(), "N");
}

TEST_F(FacturaHonorario, EmisionMasivaSoloConTodasEnviadas) {
    Factura(1, "00001", QDate(2025, 9, 30), {{"21", "100", "21"}});
    Factura(2, "00002", QDate(2025, 11, 3), {{"21", "100", "21"}});
    // Invoice 3 belongs to community 2 and is the only one marked "correcto".
    Factura(3, "00003", QDate(2025, 11, 4), {{"21", "100", "21"}}, 2);
    Ejecutar("UPDATE HONORARIO_FACTURAS SET VERIFACTU_ESTADO = 'correcto' WHERE CODFACTURA = 3");
    commit();
    const QVector<int> todas = FacturasEmision({});
    EXPECT_EQ(todas, (QVector<int>{1, 2, 3}));
    // Invoices 1 and 2 have no register state, so the whole selection is refused.
    EXPECT_EQ(refusal([&] { ComprobarEmisionMasiva(todas); }), T(F::kSinEnviar));
    // Before the start, or already registered, or the company not obliged: it prints.
    EXPECT_EQ(refusal([&] { ComprobarEmisionMasiva(FacturasEmision({{}, QDate(2025, 10, 31), {}, {}})); }), "");
    // Giving the same name as both ends of the range selects only community 2's invoice.
    const QVector<int> luna = FacturasEmision({{}, {}, "CDAD. PROP. LUNA 1", "CDAD. PROP. LUNA 1"});
    EXPECT_EQ(luna, (QVector<int>{3}));
    EXPECT_EQ(refusal([&] { ComprobarEmisionMasiva(luna); }), "");
    // Once the company is not obliged, the full selection passes, including the unsent invoices.
    Ejecutar("UPDATE VERIFACTU SET EMPRESA_OBLIGADA = 'N'");
    commit();
    EXPECT_EQ(refusal([&] { ComprobarEmisionMasiva(todas); }), "");
}
