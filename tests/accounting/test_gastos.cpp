// Expense and income invoices: amounts, checks, file numbers, save, duplicate, delete, the
// closed periods, payments and their cancellation, on a real database.
#include "AyudaContabilidad.h"
#include "ErrorBD.h"
#include "FormatoRegion.h"
#include "ReglasCobros.h"
#include "ReglasGastos.h"
#include "umensajes.h"
#include "utiles.h"
#include <functional>

namespace {

// Checks expense and income invoices against a real database: amount arithmetic, the order of the
// checks, file-number proposal and drawing, the closed-period guards, payments and their
// cancellation, and two workstations acting at once through otroPuesto with an uncommitted
// GuardaSavepoint. The Gastos fixture builds a valid invoice of 100 plus 21% VAT for community 1
// in year "24". refusal runs a call and returns the text of its ErrorGasto, or an empty string
// when the call went through. Any other exception passes through refusal to the test.
QString T(const char* s) { return QString::fromUtf8(s); }

// The refusal's text, or empty when the call went through.
QString refusal(const std::function<void()>& f) {
    try {
        f();
    } catch (const ErrorGasto& e) {
        return e.texto();
    }
    return {};
}

}  // namespace

TEST(ImportesGastos, BaseYPorcentajesDanIvaIrpfYTotal) {
    struct Caso {
        const char *base, *iva, *irpf, *eIva, *eIrpf, *eTotal;
    };
    // Worked cases: 100 at 21% and 15% gives 21 and 15, so the total is 100+21-15=106. 0.05 at 10%
    // is 0.005, which rounds to 0.01. 33.33 at 21% is 6.9993, which gives 7, and at 7% it gives
    // 2.33, so the total is 38.
    for (const Caso& c : {Caso{"100", "21", "15", "21", "15", "106"},
                          Caso{"0.05", "10", "0", "0.01", "0", "0.06"},      // a half rounds away from zero
                          Caso{"-0.05", "10", "0", "-0.01", "0", "-0.06"},
                          Caso{"33.33", "21", "7", "7", "2.33", "38"}}) {
        const auto r = CalcularImportesGasto(Money::of(c.base), Money::of(c.iva), Money::of(c.irpf));
        EXPECT_EQ(r.iva, Money::of(c.eIva)) << c.base;
        EXPECT_EQ(r.irpf, Money::of(c.eIrpf)) << c.base;
        EXPECT_EQ(r.total, Money::of(c.eTotal)) << c.base;
    }
    // A typed total moves only the VAT.
    EXPECT_EQ(IvaDesdeTotal(Money::of("107"), Money::of("100"), Money::of("15")), Money::of("22"));
    // An invoice counts as paid once the amount paid reaches the total. A thousandth short is not
    // paid.
    EXPECT_TRUE(GastoPagado(Money::of("121"), Money::of("121.009")));
    EXPECT_FALSE(GastoPagado(Money::of("121"), Money::of("120.999")));
}

class Gastos : public Contabilidad {
protected:
    DatosGasto nuevo() {
        DatosGasto d;
        d.comunidad = 1;
        // The surrounding spaces are trimmed on save, as AltaConPropuestaONumeroEscrito checks.
        d.descripcion = "  RECIBO DE LUZ ";
        d.fechaAlta = QDate(2024, 5, 10);
        d.cuentaContable = "6260000";
        d.base = Money::of("100");
        d.porcentajeIva = Money::of("21");
        const auto r = CalcularImportesGasto(d.base, d.porcentajeIva, d.porcentajeIrpf);
        d.iva = r.iva;
        d.irpf = r.irpf;
        d.total = r.total;
        d.anio = "24";
        // The six-digit number is stored after the year prefix, so "000001" is stored as
        // "24000001".
        d.numero = ProponerNumeroArchivo(1, "24");
        return d;
    }
    // Reads through the given workstation, so the other connection's own uncommitted row can be
    // read.
    QString contador(int codigo, Tdm& m = *dm) {
        return uno("SELECT CONTADOR_DOCUMENTO FROM GASTOSINGRESOS WHERE CODIGO = :p1", {codigo}, m).toString();
    }
};

TEST_F(Gastos, ComprobacionesEnSuOrden) {
    using namespace TextosGastos;
    // As with contracts, each case breaks two fields and expects only the first message. Together
    // the cases fix the order of the checks.
    const std::vector<std::pair<std::function<void(DatosGasto&)>, const char*>> casos = {
        {[](DatosGasto& d) { d.tipo.clear(); d.descripcion.clear(); }, kSinTipo},
        {[](DatosGasto& d) { d.descripcion = "  "; d.cuentaContable.clear(); }, kSinDescripcion},
        {[](DatosGasto& d) { d.cuentaContable.clear(); d.base = Money(); }, kSinCuenta},
        // An IRPF percentage on a zero base is refused for the base first.
        {[](DatosGasto& d) { d.base = Money(); d.irpf = Money::of("15"); }, kSinBase},
        {[](DatosGasto& d) { d.irpf = Money::of("15"); }, kIrpfSinProveedor},
        {[](DatosGasto& d) { d.cuentaContable = "9999999"; }, kCuentaNoExiste},
    };
    for (const auto& [cambio, texto] : casos) {
        DatosGasto d = nuevo();
        cambio(d);
        const auto fallos = ComprobarGasto(d);
        ASSERT_EQ(fallos.size(), 1) << texto;
        EXPECT_EQ(fallos.front().texto(), T(texto));
    }
    // With a supplier the IRPF passes.
    DatosGasto d = nuevo();
    d.irpf = Money::of("15");
    d.proveedor = 5;
    EXPECT_TRUE(ComprobarGasto(d).isEmpty());
    // A missing account does not stop the file-number check: both are reported.
    factura(50, QDate(2024, 1, 1), "10", "24000003");
    d.cuentaContable = "9999999";
    d.numero = "3";
    d.numeroPropuesto = false;
    const auto fallos = ComprobarGasto(d);
    // The account failure does not stop the checks: the file-number clash is reported after it.
    ASSERT_EQ(fallos.size(), 2);
    EXPECT_EQ(fallos[0].campo(), FocoGasto::Cuenta);
    EXPECT_EQ(fallos[1].texto(), T(kArchivoExiste));
    // An older invoice stored with four decimals keeps its amounts while another field changes;
    // an amount changed is held to whole cents.
    ejecutar("UPDATE GASTOSINGRESOS SET EUROIVA = 2.1049, EUROIMPORTE = 12.1049 WHERE CODIGO = 50");
    DatosGasto v = LeerGasto(50);
    v.descripcion = "OTRA";
    EXPECT_TRUE(ComprobarGasto(v).isEmpty());
    // A changed total must be in whole cents, and the error points to the Total field.
    v.total = Money::of("12.1051");
    const auto cambiado = ComprobarGasto(v);
    ASSERT_EQ(cambiado.size(), 1);
    EXPECT_EQ(cambiado.front().texto(), T(FormatoRegion::Textos::kDineroDecimales));
    EXPECT_EQ(cambiado.front().campo(), FocoGasto::Total);
}

TEST_F(Gastos, PropuestaDelNumeroDeArchivo) {
    EXPECT_EQ(ProponerNumeroArchivo(1, "24"), "000001");
    factura(50, QDate(2024, 1, 1), "10", "24000007");
    factura(51, QDate(2023, 1, 1), "10", "23000090");                 // another year
    factura(52, QDate(2024, 1, 1), "10", "24000500", 2);              // another community
    // Only community 1's invoices of year 24 count: the highest is 24000007, so the proposal is
    // 000008.
    EXPECT_EQ(ProponerNumeroArchivo(1, "24"), "000008");
    // The highest number of the year kept by a closed settlement goes on; a provisional one does not count.
    liquidacion(1, QDate(2023, 12, 31), true);
    copiaCerrada(1, 40, "24000020");
    liquidacion(2, QDate(2024, 12, 31), false);
    copiaCerrada(2, 41, "24000090");
    // The closed copy 24000020 raises the proposal to 000021. The provisional settlement's
    // 24000090 is ignored.
    EXPECT_EQ(ProponerNumeroArchivo(1, "24"), "000021");
    EXPECT_EQ(ProponerNumeroArchivo(1, "25"), "000001");
    // Showing the proposal draws nothing; the counter itself draws above the closed copy too.
    EXPECT_EQ(ProponerNumeroArchivo(1, "24"), "000021");
    // Drawing takes 000021, so the next proposal moves on to 000022.
    EXPECT_EQ(DameContadorDocumento(1, "24"), "000021");
    EXPECT_EQ(ProponerNumeroArchivo(1, "24"), "000022");
}

TEST_F(Gastos, AltaConPropuestaONumeroEscrito) {
    liquidacion(1, QDate(2023, 12, 31), true);
    copiaCerrada(1, 40, "24000002");
    commit();
    DatosGasto d = nuevo();
    // The closed copy 24000002 pushes the proposal to 000003.
    EXPECT_EQ(d.numero, "000003");
    const int a = GrabarGasto(d);
    EXPECT_EQ(contador(a), "24000003");
    EXPECT_EQ(uno("SELECT DESCRIPCION FROM GASTOSINGRESOS WHERE CODIGO = :p1", {a}).toString(), "RECIBO DE LUZ");
    EXPECT_EQ(dinero("SELECT EUROIMPORTE FROM GASTOSINGRESOS WHERE CODIGO = :p1", {a}), Money::of("121"));

    // A typed number used live or by a closed copy is refused, and nothing is written.
    for (const char* numero : {"3", "000002"}) {
        DatosGasto t = nuevo();
        t.numero = numero;
        t.numeroPropuesto = false;
        EXPECT_EQ(refusal([&] { GrabarGasto(t); }), T(TextosGastos::kArchivoExiste)) << numero;
    }
    EXPECT_EQ(contar("SELECT COUNT(*) FROM GASTOSINGRESOS"), 1);
    // A free typed number is taken as typed.
    DatosGasto t = nuevo();
    t.numero = "70";
    t.numeroPropuesto = false;
    EXPECT_EQ(contador(GrabarGasto(t)), "24000070");
    // A kept proposal is drawn on save: it continues above the typed number.
    DatosGasto p = nuevo();
    // The next number after the typed 70 is 71.
    EXPECT_EQ(contador(GrabarGasto(p)), "24000071");
}

TEST_F(Gastos, UnNumeroCambiadoAlModificarSeComprueba) {
    factura(50, QDate(2024, 1, 1), "10", "24000001");
    factura(51, QDate(2024, 1, 2), "10", "24000002");
    liquidacion(1, QDate(2023, 12, 31), true);
    copiaCerrada(1, 51, "24000009");   // the invoice's own copy
    copiaCerrada(1, 40, "24000010");   // another invoice's copy
    commit();
    DatosGasto d = LeerGasto(51);
    d.descripcion = "OTRA";
    // The invoice's own number, left unchanged, does not clash with itself.
    GrabarGasto(d);   // the unchanged number is not checked
    // 000001 belongs to invoice 50, and 000010 belongs to another invoice's closed copy.
    for (const char* numero : {"000001", "000010"}) {
        DatosGasto x = LeerGasto(51);
        x.numero = numero;
        EXPECT_EQ(refusal([&] { GrabarGasto(x); }), T(TextosGastos::kArchivoExiste)) << numero;
    }
    // Its own closed copy does not stop it.
    DatosGasto x = LeerGasto(51);
    x.numero = "000009";
    GrabarGasto(x);
    EXPECT_EQ(contador(51), "24000009");
    EXPECT_EQ(uno("SELECT DESCRIPCION FROM GASTOSINGRESOS WHERE CODIGO = 51").toString(), "OTRA");
}

TEST_F(Gastos, DosPuestosGrabandoALaVezNuncaRepitenNumero) {
    Tdm& otro = otroPuesto();
    // Both dialogs show the same proposal; each save draws its own number.
    DatosGasto a = nuevo(), b = nuevo();
    EXPECT_EQ(a.numero, b.numero);
    {
        // Keeps the first save uncommitted while the other workstation saves.
        GuardaSavepoint abierta(dm->transacion);   // the first workstation's save not yet committed
        const int ca = GrabarGasto(a);
        const int cb = GrabarGasto(b, otro);
        // Both started from the same proposal, yet the two saves draw different numbers.
        EXPECT_NE(contador(ca), contador(cb, otro));
        abierta.confirmar();
    }
    commit();
    // A typed number that another workstation is saving at this moment is refused, not saved twice.
    DatosGasto x = nuevo(), y = nuevo();
    x.numero = y.numero = "500";
    x.numeroPropuesto = y.numeroPropuesto = false;
    {
        GuardaSavepoint abierta(dm->transacion);
        GrabarGasto(x);
        // The first workstation's number is not yet committed, and it still blocks the second.
        EXPECT_EQ(refusal([&] { GrabarGasto(y, otro); }), T(TextosGastos::kArchivoExiste));
        abierta.confirmar();
    }
    commit();
    EXPECT_EQ(refusal([&] { GrabarGasto(y, otro); }), T(TextosGastos::kArchivoExiste));
    // Only one row holds 24000500, and no counter appears twice anywhere.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM GASTOSINGRESOS WHERE CONTADOR_DOCUMENTO = '24000500'", {}, otro), 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM (SELECT CONTADOR_DOCUMENTO FROM GASTOSINGRESOS "
                     "GROUP BY CONTADOR_DOCUMENTO HAVING COUNT(*) > 1)", {}, otro),
              0);
}

TEST_F(Gastos, PeriodosCerrados) {
    liquidacion(1, QDate(2023, 12, 31), true);
    factura(50, QDate(2023, 6, 1), "10", "23000001");
    factura(51, QDate(2024, 2, 1), "10", "24000001");
    ejecutar("INSERT INTO TIPO_FINCA (CODIGO, CODCOMUNIDAD, DESCRIPCION) VALUES (1, 1, 'VIVIENDA')");
    ejecutar("INSERT INTO INMUEBLES (CODIGO, CODCOMUNIDAD, CODIGOFINCA, DEPARTAMENTO, CODTIPOFINCA) "
             "VALUES (60, 1, 1, '1A', 1)");
    commit();
    const QString cerrada = T(TextosGastos::kCerrada);
    // A new invoice dated in the closed period.
    DatosGasto d = nuevo();
    // The last day of the closed period is itself closed.
    d.fechaAlta = QDate(2023, 12, 31);
    EXPECT_EQ(refusal([&] { GrabarGasto(d); }), cerrada);
    // Changes of date, amounts, account, type or charged property of a closed invoice, or into
    // the closed period.
    const std::vector<std::pair<int, std::function<void(DatosGasto&)>>> cambios = {
        {50, [](DatosGasto& x) { x.fechaAlta = QDate(2024, 1, 5); }},
        {50, [](DatosGasto& x) { x.total = Money::of("13"); }},
        {50, [](DatosGasto& x) { x.cuentaContable = "6220000"; }},
        {50, [](DatosGasto& x) { x.tipo = kTipoIngreso; }},
        {50, [](DatosGasto& x) { x.inmueble = 60; }},
        {51, [](DatosGasto& x) { x.fechaAlta = QDate(2023, 11, 30); }},
    };
    for (const auto& [codigo, cambio] : cambios) {
        DatosGasto x = LeerGasto(codigo);
        cambio(x);
        EXPECT_EQ(refusal([&] { GrabarGasto(x); }), cerrada) << codigo;
    }
    // None of the refused changes reached invoice 50.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM GASTOSINGRESOS WHERE CODIGO = 50 AND TIPO = 'GASTO' AND CODINMUEBLE IS NULL"),
              1);
    // Its description and supplier may still change.
    DatosGasto x = LeerGasto(50);
    x.descripcion = "CORREGIDA";
    x.proveedor = 5;
    // An empty text means the save went through.
    EXPECT_EQ(refusal([&] { GrabarGasto(x); }), QString());
    // Nor may it be deleted.
    EXPECT_EQ(refusal([&] { EliminarGasto(50); }), cerrada);
    // Invoice 51 is dated in 2024 and may go, which leaves only invoice 50.
    EXPECT_EQ(refusal([&] { EliminarGasto(51); }), QString());
    EXPECT_EQ(contar("SELECT COUNT(*) FROM GASTOSINGRESOS"), 1);
}

TEST_F(Gastos, UnLoteGrabaConLasMismasReglasDentroDeLaUnidad) {
    liquidacion(1, QDate(2023, 12, 31), true);
    copiaCerrada(1, 40, "24000002");
    commit();
    // Reads the last drawn number, or null when the counter has no row.
    auto ultimo = [&] { return uno("SELECT ULTIMO FROM CONTADOR_DOCUMENTO WHERE CODCOMUNIDAD = 1 AND PREFIJO = '24'"); };
    {
        GuardaSavepoint unidad(dm->transacion);
        LoteGastos lote;
        DatosGasto cerrada = nuevo();
        cerrada.fechaAlta = QDate(2023, 12, 31);
        EXPECT_EQ(refusal([&] { lote.grabar(cerrada); }), T(TextosGastos::kCerrada));
        // The caller's guard covers its date and later ones only.
        lote.periodoComprobado(1, QDate(2024, 1, 1));
        EXPECT_EQ(refusal([&] { lote.grabar(cerrada); }), T(TextosGastos::kCerrada));
        DatosGasto sin = nuevo();
        sin.descripcion.clear();
        EXPECT_EQ(refusal([&] { lote.grabar(sin); }), T(TextosGastos::kSinDescripcion));
        DatosGasto a = nuevo(), b = nuevo();
        // Drawn above the closed copy 24000002. The batch also writes the drawn number back into
        // b.numero.
        EXPECT_EQ(contador(lote.grabar(a)), "24000003");
        EXPECT_EQ(contador(lote.grabar(b)), "24000004");
        EXPECT_EQ(b.numero, "000004");
        EXPECT_EQ(ultimo().toInt(), 4);
    }
    // A unit that does not finish gives its numbers back.
    commit();
    EXPECT_EQ(contar("SELECT COUNT(*) FROM GASTOSINGRESOS"), 0);
    EXPECT_TRUE(ultimo().isNull());
    DatosGasto d = nuevo();
    EXPECT_EQ(contador(GrabarGasto(d)), "24000003");
}

TEST_F(Gastos, PagosParcialesYAnulacionDelUltimo) {
    factura(50, QDate(2024, 3, 1), "100", "24000001");
    commit();
    // Half of 121, charged to account 7.
    pagar(50, QDate(2024, 3, 10), "60.50", 7);
    EXPECT_FALSE(GastoPagado(Money::of("121"), dinero("SELECT AEUROIMPORTE FROM GASTOSINGRESOS")));
    pagar(50, QDate(2024, 4, 10), "60.50", 8);
    EXPECT_TRUE(GastoPagado(Money::of("121"), dinero("SELECT AEUROIMPORTE FROM GASTOSINGRESOS")));
    // Each payment keeps its parts, and they add up to the paid columns.
    auto q = dm->NuevaConsulta(
        "SELECT SUM(B.EUROPRINCIPAL) - MAX(G.AEUROPRINCIPAL), SUM(B.EUROIVA) - MAX(G.AEUROIVA), "
        "SUM(B.EUROIRPF) - MAX(G.AEUROIRPF), MIN(B.EUROIVA) FROM GASTOS_COBRO_BASE B "
        "JOIN GASTOSINGRESOS G ON G.CODIGO = B.CODIGOGASTO");
    ASSERT_TRUE(q->abrirPrimera());
    EXPECT_TRUE(q->campo(0).asMoney().isZero());
    EXPECT_TRUE(q->campo(1).asMoney().isZero());
    EXPECT_TRUE(q->campo(2).asMoney().isZero());
    EXPECT_EQ(q->campo(3).asMoney(), Money::of("10.50"));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM GASTOS_COBRO_BASE_MVTO WHERE CODIGOGASTO = 50"), 2);

    // The latest payment goes, with its movement; the date and account go back to the first one.
    AnularPagoGasto(50);
    auto g = dm->NuevaConsulta("SELECT AEUROIMPORTE, AEUROPRINCIPAL, AEUROIVA, FECHACOBRO, CODCUENTACOBRO "
                               "FROM GASTOSINGRESOS WHERE CODIGO = 50");
    ASSERT_TRUE(g->abrirPrimera());
    // Only the first payment is left, with its date and account.
    EXPECT_EQ(g->campo(0).asMoney(), Money::of("60.50"));
    EXPECT_EQ(g->campo(1).asMoney(), Money::of("50"));
    EXPECT_EQ(g->campo(2).asMoney(), Money::of("10.50"));
    EXPECT_EQ(g->campo(3).asDate(), QDate(2024, 3, 10));
    EXPECT_EQ(g->campo(4).asInt(), 7);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM GASTOS_COBRO_BASE_MVTO WHERE CODIGOGASTO = 50"), 1);
    AnularPagoGasto(50);
    ASSERT_TRUE(g->abrirPrimera());
    EXPECT_TRUE(g->campo(0).asMoney().isZero());
    EXPECT_TRUE(g->campo(2).asMoney().isZero());
    EXPECT_TRUE(g->campo(3).isNull());
    EXPECT_TRUE(g->campo(4).isNull());
    // With nothing left to cancel, the cancellation is refused.
    EXPECT_EQ(refusal([&] { AnularPagoGasto(50); }), T(TextosGastos::kNoCobrado));
}

TEST_F(Gastos, LaAnulacionMiraSoloElUltimoPago) {
    factura(50, QDate(2023, 3, 1), "100", "23000001");
    commit();
    pagar(50, QDate(2023, 6, 1), "21");
    pagar(50, QDate(2024, 2, 1), "50");
    // The year is closed after both payments are recorded.
    liquidacion(1, QDate(2023, 12, 31), true);
    commit();
    // The earlier payment lies in the closed year; the latest does not.
    EXPECT_EQ(refusal([&] { AnularPagoGasto(50); }), QString());
    EXPECT_EQ(dinero("SELECT AEUROIMPORTE FROM GASTOSINGRESOS"), Money::of("21"));
    EXPECT_EQ(refusal([&] { AnularPagoGasto(50); }), T(TextosGastos::kPagoEnCierre));
    // The procedure refuses it by itself as well.
    EXPECT_THROW(dm->NuevaConsulta("EXECUTE PROCEDURE ELIMINACOBROGASTO 50")->execute(), ErrorBD);
    EXPECT_EQ(dinero("SELECT AEUROIMPORTE FROM GASTOSINGRESOS"), Money::of("21"));
}

TEST_F(Gastos, UnPagoSinPartesDevuelveSuProporcion) {
    factura(50, QDate(2024, 3, 1), "100", "24000001");
    ejecutar("UPDATE GASTOSINGRESOS SET AEUROIMPORTE = 121, AEUROPRINCIPAL = 100, AEUROIVA = 21, "
             "FECHACOBRO = DATE '2024-03-05' WHERE CODIGO = 50");
    // These payment rows have no principal or VAT parts.
    ejecutar("INSERT INTO GASTOS_COBRO_BASE (CODIGOGASTO, FECHACOBRO, EUROIMPORTE) VALUES (50, DATE '2024-03-02', 60.5)");
    ejecutar("INSERT INTO GASTOS_COBRO_BASE (CODIGOGASTO, FECHACOBRO, EUROIMPORTE) VALUES (50, DATE '2024-03-05', 60.5)");
    commit();
    // The cancelled 60.5 is half of the 121 paid, so half of the 21 VAT comes off, leaving 10.50.
    // The date goes back to the remaining payment's 2024-03-02.
    AnularPagoGasto(50);
    EXPECT_EQ(dinero("SELECT AEUROIMPORTE FROM GASTOSINGRESOS"), Money::of("60.50"));
    EXPECT_EQ(dinero("SELECT AEUROIVA FROM GASTOSINGRESOS"), Money::of("10.50"));
    EXPECT_EQ(uno("SELECT FECHACOBRO FROM GASTOSINGRESOS").toDate(), QDate(2024, 3, 2));
}

TEST_F(Gastos, DosPuestosAnulandoALaVezQuitanUnSoloPago) {
    factura(50, QDate(2024, 3, 1), "100", "24000001");
    commit();
    pagar(50, QDate(2024, 3, 10), "60.50");
    pagar(50, QDate(2024, 4, 10), "60.50");
    Tdm& otro = otroPuesto();
    {
        GuardaSavepoint abierta(dm->transacion);
        AnularPagoGasto(50);
        // While the first cancellation is uncommitted, the second workstation is refused instead
        // of removing a second payment.
        EXPECT_EQ(refusal([&] { AnularPagoGasto(50, otro); }), T(TextosGastos::kOtroPuesto));
        abierta.confirmar();
    }
    commit();
    // Commits while keeping the context, so the other workstation reads the first one's committed
    // work.
    otro.transacion.commitRetaining();
    EXPECT_EQ(contar("SELECT COUNT(*) FROM GASTOS_COBRO_BASE", {}, otro), 1);
    EXPECT_EQ(uno("SELECT AEUROIMPORTE FROM GASTOSINGRESOS", {}, otro).value<Money>(), Money::of("60.50"));
}

TEST_F(Gastos, BorradoDeFacturasPagadasYDeConsumo) {
    factura(50, QDate(2024, 3, 1), "100", "24000001");
    factura(51, QDate(2024, 3, 1), "100", "24000002");
    ejecutar("INSERT INTO CONSUMO (CODIGO, CODCOMUNIDAD, DESCRIPCION) VALUES (3, 1, 'AGUA')");
    ejecutar("UPDATE GASTOSINGRESOS SET CODCONSUMO = 3 WHERE CODIGO = 51");
    commit();
    // Even a partly paid invoice cannot be deleted.
    pagar(50, QDate(2024, 3, 10), "0.01");   // partly paid
    EXPECT_EQ(refusal([&] { EliminarGasto(50); }), T(TextosGastos::kNoEliminarCobrado));
    // Returns 3, which is the invoice's CODCONSUMO.
    EXPECT_EQ(ComprobarEliminarGasto(51), 3);
    EliminarGasto(51);
    // Gone with its consumption batch, and committed: another workstation sees it.
    Tdm& otro = otroPuesto();
    EXPECT_EQ(contar("SELECT COUNT(*) FROM GASTOSINGRESOS WHERE CODIGO = 51", {}, otro), 0);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CONSUMO", {}, otro), 0);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM GASTOSINGRESOS", {}, otro), 1);
}

TEST_F(Gastos, DuplicadoConNumeroDelContadorDeSuAnio) {
    const QDate hoy = QDate::currentDate();
    const QString anio = AnioArchivo(hoy);
    factura(50, QDate(2020, 3, 1), "100", "20000009");
    ejecutar("UPDATE GASTOSINGRESOS SET NUMFACTURA = 'F-1', CODPROVEEDOR = 5, REMESA = 4, DESGRUPO = 'G' WHERE CODIGO = 50");
    // Today's year already has 000004, so a copy gets 000005.
    factura(51, hoy, "10", anio + "000004");
    commit();
    pagar(50, QDate(2020, 3, 2), "121");
    // The copy is dated today and numbered in today's year. It keeps the invoice number, supplier,
    // group and total, and clears the payment and remittance.
    const int copia = DuplicarGasto(50);
    Tdm& otro = otroPuesto();   // committed at once
    auto q = Consulta(otro.datos, otro.transacion,
                      "SELECT CONTADOR_DOCUMENTO, FECHAALTA, AEUROIMPORTE, FECHACOBRO, REMESA, NUMFACTURA, "
                      "CODPROVEEDOR, DESGRUPO, EUROIMPORTE FROM GASTOSINGRESOS WHERE CODIGO = :C");
    q.bind("C", copia);
    ASSERT_TRUE(q.abrirPrimera());
    EXPECT_EQ(q.campo(0).asString(), anio + "000005");
    EXPECT_EQ(q.campo(1).asDate(), hoy);
    EXPECT_TRUE(q.campo(2).asMoney().isZero());
    EXPECT_TRUE(q.campo(3).isNull());
    EXPECT_TRUE(q.campo(4).isNull());
    EXPECT_EQ(q.campo(5).asString(), "F-1");
    EXPECT_EQ(q.campo(6).asInt(), 5);
    EXPECT_EQ(q.campo(7).asString(), "G");
    EXPECT_EQ(q.campo(8).asMoney(), Money::of("121"));
    EXPECT_EQ(contador(DuplicarGasto(50)), anio + "000006");
}

TEST_F(Gastos, GraficoPorCuentaYCarpeta) {
    factura(50, QDate(2024, 3, 1), "100", "24000001");
    factura(51, QDate(2024, 3, 1), "10", "24000002");
    ejecutar("UPDATE GASTOSINGRESOS SET CUENTACONTABLE = '6220000' WHERE CODIGO = 51");
    // Invoice 52 belongs to community 2 and is left out of the per-account totals.
    factura(52, QDate(2024, 3, 1), "10", "24000001", 2);
    const auto r = GastosPorCuenta(1);
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0].first, "luz");
    EXPECT_EQ(r[0].second, Money::of("121"));
    EXPECT_EQ(r[1].first, "reparaciones");
    // A base of 10 plus 21% VAT gives 12.10.
    EXPECT_EQ(r[1].second, Money::of("12.10"));
    CarpetaDocumentos = "/docs";
    // The code is padded to seven digits. Longer codes are used as they are.
    EXPECT_EQ(CarpetaGasto(42), "/docs/ARCHIVOS/GASTOS/0000042");
    EXPECT_EQ(CarpetaGasto(123456789), "/docs/ARCHIVOS/GASTOS/123456789");
}

TEST_F(Gastos, DosPuestosPagandoALaVezNoPaganDosVeces) {
    factura(50, QDate(2024, 3, 1), "100", "24000001");
    commit();
    Tdm& otro = otroPuesto();
    PeticionCobro p;
    p.gasto = 50;
    p.comunidad = 1;
    p.cuenta = 7;
    p.fecha = QDate(2024, 3, 10);
    p.importe = Money::of("121");
    {
        GuardaSavepoint abierta(dm->transacion);
        // The first payment is accepted while the unit is still open.
        ASSERT_TRUE(DarCobro(p, nullptr));
        try {
            DarCobro(p, nullptr, otro);
            ADD_FAILURE() << "paid twice";
        } catch (const ErrorCobro& e) {
            EXPECT_EQ(e.texto(), T(TextosCobros::kOtroPuestoGasto));   // the invoice, not a receipt
        }
        abierta.confirmar();
    }
    commit();
    // Once the first is committed the second sees nothing left to pay.
    EXPECT_THROW(DarCobro(p, nullptr, otro), ErrorCobro);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM GASTOS_COBRO_BASE", {}, otro), 1);
    EXPECT_EQ(uno("SELECT AEUROIMPORTE FROM GASTOSINGRESOS", {}, otro).value<Money>(), Money::of("121"));
}
