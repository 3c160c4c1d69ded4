// The receipt layouts rendered to PDF from a real database: each one shows the receipt's
// reference, owner and amount; recibo57 carries a bar code that reads back as CODIGOBARRAS;
// a missing layout is an error naming it; with Catalan chosen every receipt layout and
// listing prints from its Catalan copy, which keeps the Spanish template's layout and fields.
#include "../frame/informes/AyudaInformes.h"
#include "AyudaImpresion.h"
#include "ErrorInforme.h"
#include "ExportarInforme.h"
#include "ReglasImpresionMasiva.h"
#include "uimprimirRecibo.h"
#include "ReglasListados.h"
#include "ReglasRemesaImpresion.h"
#include "ulistadoRecibos.h"
#include <QXmlStreamReader>

using namespace ayuda;

namespace {

// Fixture shared by every test in the file. It installs the templates, names the company and adds
// one community, property and owner. It also adds a batch with one budget expense line and one
// receipt of two items: 85.40 + 38.05 = 123.45, printed as "123,45".
class Plantillas : public Impresion {
protected:
    // The base SetUp runs first because the helpers below work on what it prepares; the receipt is
    // created last, once its community, property, owner and batch exist.
    void SetUp() override {
        Impresion::SetUp();
        instalarPlantillas();
        ejecutar("UPDATE EMPRESA SET NOMBRE = 'ADMINISTRACIONES VELA SL', CIF = 'B12345678'");
        // The last value, 501, is the same account code the receipt's cuentaCobro is given below.
        comunidad({1, "RESIDENCIAL SOL", true, false, "87654321", "2", 15, 501});
        const int f = finca(1, 1, "2º B");
        const int c = propietario(1, 3, "MARTINEZ RUIZ, ELENA");
        const int rem = remesa(1, "CUOTAS ABRIL");
        // This budget expense line is the "LIMPIEZA ESCALERA" that the recibopresupuesto layout
        // and the Catalan liquidacion case look for.
        ejecutar("INSERT INTO REMESA_GASTOSCOMUNIDAD (CODREMESAS, CODIGO, CODPRESUPUESTO, CODCOMUNIDAD, CODCONCEPTO, "
                 "TIPO, DESCRIPCION, EUROIMPORTE, CUENTACONTABLE) VALUES (:p1, 1, 1, 1, 1, 'GASTO', 'LIMPIEZA ESCALERA', "
                 "1200, '6220000')", {rem});
        // The reference 0000004711 is the text most layout and Catalan cases search the PDF for.
        Recibo r{1, rem, c, "MARTINEZ RUIZ, ELENA", "0000004711"};
        r.emision = QDate(2025, 4, 1);
        r.cuentaCobro = 501;
        // Both items go on the same property. Their sum of 123.45 is the amount the layouts must
        // show.
        r.items = {{f, "Cuota ordinaria", "85.40"}, {f, "Derrama fachada", "38.05"}};
        rec = recibo(r);
    }
    // Code of the receipt made in SetUp; 0 until SetUp has run.
    int rec = 0;
};

// Parameterised by layout name; the instantiation below also uses that name as the test's suffix.
class Cada : public Plantillas, public ::testing::WithParamInterface<const char*> {};

TEST_P(Cada, LayoutShowsReferenceOwnerAndAmount) {
    const QString pdf = carpeta() + "/recibo.pdf";
    const QString formato = GetParam();
    // Reciboesp is printed through the mass-printing path with mode 8 and then exported from the
    // shown report; every other layout goes straight to a PDF.
    if (formato == "Reciboesp") {
        // Offered by the mass printing only: its item-level dataset comes from the filter.
        FiltroImpresion f;
        // The database holds one receipt, so exactly one is printed and one report is shown.
        ASSERT_EQ(ImprimirRecibosMasivos(f, 8, {}), 1);
        ASSERT_EQ(mostrados.size(), 1u);
        ExportarInforme::pdf(mostrados[0], pdf);
    } else {
        ExportarReciboPDF(rec, formato, pdf);
    }
    const QString t = textoPdf(pdf).simplified();
    EXPECT_TRUE(t.contains("0000004711")) << t.toStdString();
    EXPECT_TRUE(t.contains("MARTINEZ RUIZ, ELENA")) << t.toStdString();
    EXPECT_TRUE(t.contains("123,45")) << t.toStdString();
    EXPECT_TRUE(t.contains("RESIDENCIAL SOL")) << t.toStdString();
    // The collection-account line is checked for every layout except Reciboesp.
    if (formato != "Reciboesp") EXPECT_TRUE(t.contains("Ingresar en Cuenta: ES91 2100 0418 45")) << t.toStdString();
    // Only the budget layout shows the batch's expense lines; it must also show the receipt's own
    // items.
    if (formato == "recibopresupuesto") {
        EXPECT_TRUE(t.contains("LIMPIEZA ESCALERA")) << t.toStdString();
        EXPECT_TRUE(t.contains("Derrama fachada")) << t.toStdString();
    }
    if (formato == "Reciboesp") EXPECT_TRUE(t.contains("Derrama fachada")) << t.toStdString();
    // Printing must not raise any message to the user.
    EXPECT_EQ(resp->numVistos(), 0);
}

// Each instance is named after its layout, so a failing case names the template.
INSTANTIATE_TEST_SUITE_P(Recibos, Cada,
                         ::testing::Values("recibo", "recibobordes", "reciboA4", "reciboMatricial", "ReciboSimple",
                                           "recibo57", "recibobordes2", "recibo3en1", "Reciboesp", "reciboA4Tornavela",
                                           "recibopresupuesto"),
                         [](const auto& i) { return std::string(i.param); });

// The bar code that recibo57 draws must decode back to the CODIGOBARRAS value stored in
// IMP_RECIBO, which has 46 characters.
TEST_F(Plantillas, BarCodeReadsBackAsTheTableText) {
    const QString pdf = carpeta() + "/r57.pdf";
    ExportarReciboPDF(rec, "recibo57", pdf);
    const QString barras = uno("SELECT CODIGOBARRAS FROM IMP_RECIBO").toString();
    ASSERT_EQ(barras.size(), 46);
    const QStringList leidos = codigosPdf(pdf);
    bool visto = false;
    // The flag is OR-ed, so one decoded code anywhere in the PDF is enough. It matches when it
    // starts with "CODE-128:" and ends with the table text.
    for (const QString& l : leidos) visto |= l.startsWith("CODE-128:") && l.endsWith(barras);
    EXPECT_TRUE(visto) << leidos.join('|').toStdString() << " / " << barras.toStdString();
}

TEST_F(Plantillas, ThreeReceiptsOnOneSheet) {
    FiltroImpresion f;
    // Two more receipts of the same owner.
    for (int i = 0; i < 2; ++i) {
        // The only batch is the one made in SetUp, so MAX picks it. arg(i) gives the references
        // 0000004800 and 0000004801.
        Recibo r{1, int(uno("SELECT MAX(CODREMESAS) FROM REMESAS").toInt()), 1003, "MARTINEZ RUIZ, ELENA",
                 QString("000000480%1").arg(i)};
        r.items = {{1001, "Cuota ordinaria", "10"}};
        recibo(r);
    }
    // Mode 7 prints the SetUp receipt plus these two, three in all. They must come out as one
    // shown report on a single page.
    ASSERT_EQ(ImprimirRecibosMasivos(f, 7, {}), 3);
    ASSERT_EQ(mostrados.size(), 1u);
    EXPECT_EQ(mostrados[0].numPaginas(), 1);
}

// A receipt of a closed year prints as its settlement kept it (owner, address, paid amount),
// never as the live receipt stands now; of two settlements keeping it, the later one.
TEST_F(Plantillas, ClosedYearReceiptPrintsTheSettlementCopy) {
    // Two closed settlements of community 1. Number 7 covers 2024 and number 3 covers 2023, so 7
    // is the later one by dates even though its code is higher.
    ejecutar("INSERT INTO LIQUIDACIONES (CODIGO, CODCOMUNIDAD, FECHAINICIO, FECHAFIN, CERRADA) VALUES "
             "(:p1, 1, '2024-01-01', '2024-12-31', 'S')", {7});
    ejecutar("INSERT INTO LIQUIDACIONES (CODIGO, CODCOMUNIDAD, FECHAINICIO, FECHAFIN, CERRADA) VALUES "
             "(:p1, 1, '2023-01-01', '2023-12-31', 'S')", {3});
    const char* columnas =
        "CODRECAUDACION, CODREMESAS, CODCOMUNIDAD, DESCOMUNIDAD, CODCLIENTE, APEYNOM, NIF, DIRSIGLA, DIR, DIRNUM, "
        "DIRPISO, DIRLETRA, POBLACION, PROVINCIA, CODPOSTAL, PAIS, DEPARTAMENTO, CODCUENTACOBRO, IBAN, BANCO, "
        "SUCURSAL, DC, CUENTA, REFRECIBO, FECHAEMISION, FECHACARGO, EUROPRINCIPAL, EUROIVA, EUROIMPORTE, AEUROIMPORTE";
    // The same column list fills both the INSERT and the SELECT through the two %1, so each
    // settlement gets a copy of the live receipt row.
    for (int liq : {7, 3})
        ejecutar(QString("INSERT INTO LIQUIDACIONES_VOLUNTA (CODIGOLIQUIDACION, %1) SELECT :p1, %1 FROM VOLUNTA "
                         "WHERE CODRECAUDACION = :p2").arg(columnas),
                 {liq, rec});
    // Only settlement 7 is altered: a new owner, a new address and 23.45 paid. What is left to pay
    // is 123.45 − 23.45 = 100.00, the "100,00" checked below.
    ejecutar("UPDATE LIQUIDACIONES_VOLUNTA SET APEYNOM = :p1, DIR = 'PLAZA VIEJA', AEUROIMPORTE = :p2 "
             "WHERE CODIGOLIQUIDACION = 7", {"SOLER PONS, JORDI", M("23.45")});
    // Settlement 3 differs only in its owner, so that owner appearing in the PDF would show that
    // the earlier settlement was used.
    ejecutar("UPDATE LIQUIDACIONES_VOLUNTA SET APEYNOM = 'ANTERIOR, NADIE' WHERE CODIGOLIQUIDACION = 3");

    ASSERT_TRUE(ImprimirReciboHistorico(rec, "recibo57"));
    ASSERT_EQ(mostrados.size(), 1u);
    const QString pdf = carpeta() + "/historico.pdf";
    ExportarInforme::pdf(mostrados[0], pdf);
    const QString t = textoPdf(pdf).simplified();
    EXPECT_TRUE(t.contains("0000004711")) << t.toStdString();
    EXPECT_TRUE(t.contains("SOLER PONS, JORDI")) << t.toStdString();
    EXPECT_TRUE(t.contains("PLAZA VIEJA")) << t.toStdString();
    EXPECT_TRUE(t.contains("100,00")) << t.toStdString();
    EXPECT_FALSE(t.contains("MARTINEZ RUIZ")) << t.toStdString();
    EXPECT_FALSE(t.contains("ANTERIOR, NADIE")) << t.toStdString();
    // The item line still carries the full 123.45, while the amount due shown is the 100.00 left
    // after the payment kept in settlement 7.
    EXPECT_TRUE(t.contains("CUOTA COMUNIDAD 123,45")) << t.toStdString();
    // Reads the ten characters before the last one of the stored bar code.
    EXPECT_EQ(uno("SELECT CODIGOBARRAS FROM IMP_RECIBO").toString().right(11).left(10), "0000010000");
    EXPECT_EQ(resp->numVistos(), 0);
}

TEST_F(Plantillas, MissingLayoutIsAnErrorNamingIt) {
    // Queues the OK answer for the error message the failed print raises.
    resp->responder(mrOk);
    // ImprimirRecibo reports a missing layout by returning false and showing one message that
    // names it. ExportarReciboPDF throws ErrorInforme instead and leaves no file behind.
    EXPECT_FALSE(ImprimirRecibo(rec, "reciboInexistente"));
    ASSERT_EQ(resp->numVistos(), 1);
    EXPECT_TRUE(resp->ultimo().texto.contains("reciboInexistente"));
    EXPECT_TRUE(mostrados.empty());
    EXPECT_THROW(ExportarReciboPDF(rec, "otroInexistente", carpeta() + "/x.pdf"), ErrorInforme);
    EXPECT_FALSE(QFile::exists(carpeta() + "/x.pdf"));
}

// With Catalan chosen every printout comes from the Catalan folder: each copy loads, prints
// its data through the engine and shows its Catalan captions, not the Spanish ones.
struct CasoCatalan {
    const char* plantilla;   // as the callers name it (case does not matter)
    const char* catalan;     // a caption of the Catalan copy
    const char* castellano;  // the Spanish caption it replaces
    const char* dato;        // data the printout shows
};
// Makes gtest print a case as just its template name.
void PrintTo(const CasoCatalan& c, std::ostream* os) { *os << c.plantilla; }

// Catalan variant of the fixture: it runs the same data set-up and then switches printing to the
// Catalan templates.
class Catala : public Plantillas, public ::testing::WithParamInterface<CasoCatalan> {
protected:
    void SetUp() override {
        Plantillas::SetUp();
        // Installs the Catalan copies and points the program folder at them. It then marks Catalan
        // as the chosen language.
        instalarPlantillas(true);
        CarpetaPrograma = carpeta() + "/cat";
        IdiomaCatalan = "S";
        // A 20.00 payment and the judicial-claim mark give the "cobrados" and "_judi" listings a
        // row to print. The "20,00" of RecibosCobrado comes from here.
        ejecutar("INSERT INTO COBRO_BASE (CODCOBROBASE, CODRECAUDACION, FECHACOBRO, EUROIMPORTE) VALUES (1, :p1, "
                 "TIMESTAMP '2025-04-20 10:00:00', 20)", {rec});
        ejecutar("UPDATE VOLUNTA SET AEUROIMPORTE = 20, RECLAMADO_JUDICIAL = 'S' WHERE CODRECAUDACION = :p1", {rec});
        commit();
    }
    void TearDown() override {
        // Clears the Catalan choice before the base teardown; the variable is not a member of this
        // fixture.
        IdiomaCatalan.clear();
        Plantillas::TearDown();
    }
    // The settlement sheets of a batch without budget: its concepts, and the expense detail
    // when a model asks for it.
    QString liquidacionManual(int modelo) {
        // Removing the budget expense lines leaves the batch without budget lines, so its concepts
        // are the rows inserted next. Models above 1 also get one expense-detail line on a new
        // account.
        ejecutar("DELETE FROM REMESA_GASTOSCOMUNIDAD");
        ejecutar("INSERT INTO REMESA_COMUNIDAD_CONCEPTOS (CODREMESAS, CODCOMUNIDAD, CODIGO, DESCONCEPTO, TOTAL) VALUES "
                 "(:p1, 1, 1, 'CUOTA ORDINARIA', 200)", {rem()});
        if (modelo > 1) {
            ejecutar("INSERT INTO CONTA_CUENTAS (CODIGO, CUENTA, DESCRIPCION) VALUES (9901, '6299001', 'REPARACIONS')");
            ejecutar("INSERT INTO REMESA_COMUNIDAD_CONCEPTOS_DET (CODREMESAS, LINEA, FECHA, GRUPO, DESCONCEPTO, "
                     "DESGASTO, CUENTACONTABLE, IMPORTE) VALUES (:p1, 1, DATE '2025-03-01', 1, 'GENERAL', 'ASCENSOR', "
                     "'6299001', 150)", {rem()});
        }
        // The lambda answers the model choice with the given number; the returned report name is
        // compared by the caller.
        return ImprimirLiquidaciones(rem(), false, [modelo] { return modelo; });
    }
    // Batch of the SetUp receipt, looked up from VOLUNTA.
    int rem() { return uno("SELECT CODREMESAS FROM VOLUNTA WHERE CODRECAUDACION = :p1", {rec}).toInt(); }
    // Prints the template the way its window does; the PDF's text.
    QString imprimir(const QString& plantilla) {
        const QString pdf = carpeta() + "/cat.pdf";
        // Names are matched in lower case, so "RECIBOSIMPLE" and "ReciboSimple" take the same
        // branch.
        const QString p = plantilla.toLower();
        bool hecho = true;
        mostrados.clear();
        if (p == "reciboesp") {
            FiltroImpresion f;
            hecho = ImprimirRecibosMasivos(f, 8, {}) == 1;
        } else if (QStringList{"recibo", "recibobordes", "reciboa4", "recibomatricial", "recibosimple", "recibo57",
                               "recibobordes2", "recibo3en1", "reciboa4tornavela", "recibopresupuesto"}
                       .contains(p)) {
            // Receipt layouts export directly and return early; they skip the shown-report checks
            // at the end.
            ExportarReciboPDF(rec, plantilla, pdf);
            return textoPdf(pdf).simplified();
        } else if (p == "recibos_deuda_propiedad") {
            // The certificate asks a question first; answering Yes is why this case expects one
            // message.
            resp->responder(mrSi);
            hecho = ImprimirCertificado(1, uno("SELECT CODIGO FROM INMUEBLES").toInt()) == plantilla;
        } else if (p.startsWith("recibos_propiedad")) {
            FiltroRecibosPropiedad rp;
            rp.comunidad = 1;
            RellenarRecibosPropiedad(rp);
            hecho = ImprimirConsulta(ConsultaRecibosPropiedad(rp), "fsDatosRec", plantilla, nullptr);
        } else if (p.startsWith("reciboscobrado")) {
            hecho = ImprimirConsulta(ConsultaRecibosCobrados({}), "fsDatos", plantilla, nullptr);
        } else if (p.startsWith("recibospendientes")) {
            // A name ending in '2' selects the second pending-receipts listing.
            hecho = ImprimirPendientes(ConsultaPendientesComunidad(1), p.endsWith('2'));
        } else if (p.startsWith("recibos")) {
            hecho = ImprimirConsulta(ConsultaListadoRecibos({}), "fsDatos", plantilla, nullptr);
        } else if (p.startsWith("liquidacionrecpend")) {
            // Yes for the "2" variant and No otherwise pick which debts listing is opened. hecho
            // stays true because nothing is returned to check.
            resp->responder(p.endsWith('2') ? mrSi : mrNo);
            AbrirLiquidacionesComunidad(1, "RESIDENCIAL SOL");
        } else if (p == "liquidacion") {
            hecho = ImprimirLiquidaciones(rem(), false, [] { return 1; }) == plantilla;
        } else if (p.startsWith("liquidacionmanuales")) {
            // "det" is tested before "det2", but "liquidacionmanualesdet2" does not end in "det".
            // Traced: "…det" gives 2, "…det2" gives 3 and the plain name gives 1.
            const int modelo = p.endsWith("det") ? 2 : p.endsWith("det2") ? 3 : 1;
            hecho = liquidacionManual(modelo).toLower() == p;
        } else if (p == "movi_propi") {
            RellenarPagos(1, 0, QDate(2025, 1, 1));
            hecho = ImprimirConsulta(ConsultaSaldos(1, 0, QDate()), "fsDatos", plantilla, nullptr);
        } else if (p == "comunidades") {
            hecho = ImprimirConsulta(ConsultaComunidades("", "", OrdenComunidades::Nombre), "fsDatos", plantilla, nullptr);
        } else if (p == "comunidadescuentas") {
            hecho = ImprimirConsulta(ConsultaComunidadesCuentas("", "", false, false), "fsDatos", plantilla, nullptr);
        } else {
            // An unknown name fails the test and returns empty text, so the caller's checks fail
            // too.
            ADD_FAILURE() << "no way to print " << plantilla.toStdString();
            return {};
        }
        EXPECT_TRUE(hecho) << plantilla.toStdString();
        if (mostrados.size() != 1) {
            ADD_FAILURE() << plantilla.toStdString() << ": " << mostrados.size() << " reports shown";
            return {};
        }
        // The shown report must be the requested template, ignoring case.
        EXPECT_EQ(mostrados[0].nombre.toLower(), p);
        ExportarInforme::pdf(mostrados[0], pdf);
        return textoPdf(pdf).simplified();
    }
};

// Each case needs its Catalan caption present, the Spanish one absent and its data shown.
TEST_P(Catala, CopyPrintsItsDataWithCatalanCaptions) {
    const CasoCatalan& c = GetParam();
    const QString t = imprimir(c.plantilla);
    EXPECT_TRUE(t.contains(QString::fromUtf8(c.catalan))) << t.toStdString();
    EXPECT_FALSE(t.contains(QString::fromUtf8(c.castellano))) << t.toStdString();
    EXPECT_TRUE(t.contains(QString::fromUtf8(c.dato))) << t.toStdString();
    // Only the debts listings ask their question first.
    const QString n = c.plantilla;
    EXPECT_EQ(resp->numVistos(), n.startsWith("liquidacionRecPend") || n == "recibos_deuda_propiedad" ? 1 : 0);
}

// Cases are named after their template; names differing only in case (Recibos and
// recibos_propiedad) still give distinct test names.
INSTANTIATE_TEST_SUITE_P(
    Plantillas, Catala,
    ::testing::Values(
        // The receipt layouts.
        CasoCatalan{"RECIBOSIMPLE", "REBUT", "RECIBO", "MARTINEZ RUIZ, ELENA"},
        CasoCatalan{"recibo", "Data d'emissió", "Fecha de emisión", "0000004711"},
        CasoCatalan{"recibobordes", "REBUT", "RECIBO", "0000004711"},
        CasoCatalan{"reciboA4", "REBUT", "RECIBO", "0000004711"},
        CasoCatalan{"reciboMatricial", "REBUT", "RECIBO", "0000004711"},
        CasoCatalan{"recibo57", "REBUT", "RECIBO", "0000004711"},
        CasoCatalan{"recibobordes2", "REBUT", "RECIBO", "0000004711"},
        CasoCatalan{"recibo3en1", "REBUT", "RECIBO", "0000004711"},
        CasoCatalan{"Reciboesp", "DETALL DEL REBUT", "DETALLE DEL RECIBO", "Derrama fachada"},
        CasoCatalan{"reciboA4Tornavela", "REBUT", "RECIBO", "0000004711"},
        CasoCatalan{"recibopresupuesto", "REBUT", "RECIBO", "LIMPIEZA ESCALERA"},
        // The receipt listings.
        CasoCatalan{"Recibos", "Informe de Rebuts", "Informe de Recibos", "0000004711"},
        CasoCatalan{"Recibos2", "Propietari", "Propietario", "CUOTAS ABRIL"},
        CasoCatalan{"Recibos_judi", "Rebuts reclamats judicialment", "reclamados judicialmente", "0000004711"},
        CasoCatalan{"Recibos2_judi", "Rebuts reclamats judicialment", "reclamados judicialmente", "CUOTAS ABRIL"},
        CasoCatalan{"recibos_propiedad", "Rebuts per propietat", "Recibos por propiedad", "123,45"},
        CasoCatalan{"recibos_propiedad2", "Deute", "Deuda", "CUOTAS ABRIL"},
        CasoCatalan{"RecibosCobrado", "Llistat de rebuts cobrats entre dates", "Listado de recibos cobrados", "20,00"},
        CasoCatalan{"RecibosCobrado2", "Cobrat", "Cobrado", "CUOTAS ABRIL"},
        // Pending receipts, debts and the certificate's debts.
        CasoCatalan{"RecibosPendientes", "Informe de Rebuts pendents", "Recibos pendientes", "0000004711"},
        CasoCatalan{"RecibosPendientes2", "Pagat", "Pagado", "CUOTAS ABRIL"},
        CasoCatalan{"liquidacionRecPend", "Deutes per propietat", "Deudas por propiedad", "123,45"},
        CasoCatalan{"liquidacionRecPend2", "Propietari", "Propietario", "123,45"},
        CasoCatalan{"recibos_deuda_propiedad", "Relació de deutes pendents", "Relación de deudas", "123,45"},
        // Settlement sheets of a batch.
        CasoCatalan{"liquidacion", "Despeses del pressupost", "Gastos del presupuesto", "LIMPIEZA ESCALERA"},
        CasoCatalan{"liquidacionmanuales", "Conceptes de la remesa", "Conceptos de la remesa", "CUOTA ORDINARIA"},
        CasoCatalan{"liquidacionmanualesDet", "Relació de despeses per grups", "Relación de gastos", "ASCENSOR"},
        CasoCatalan{"liquidacionmanualesDet2", "Relació de despeses per comptes", "Relación de gastos", "REPARACIONS"},
        // Owner balances and community listings.
        CasoCatalan{"movi_propi", "Saldo i moviments dels propietaris", "movimientos", "MARTINEZ RUIZ, ELENA"},
        CasoCatalan{"comunidades", "Informe de Comunitats", "Informe de Comunidades", "RESIDENCIAL SOL"},
        CasoCatalan{"comunidadescuentas", "comunitats i comptes bancaris", "comunidades y cuentas", "RESIDENCIAL SOL"}),
    [](const auto& i) { return std::string(i.param.plantilla); });

// Every Catalan copy keeps its original's layout: the same elements with the same attributes
// and the same fields and sums in each text; only the words (and the report title) differ.
TEST(CopiasCatalanas, KeepTheLayoutAndFieldsOfTheSpanishTemplate) {
    const QString cat = QString(TV_SOURCE_DIR) + "/resources/cat/informes";
    const QString esp = QString(TV_SOURCE_DIR) + "/resources/informes";
    // A template's elements, attributes and the bracketed expressions of its texts, in order.
    auto forma = [](const QString& fichero) {
        QFile f(fichero);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << fichero.toStdString();
        QXmlStreamReader x(&f);
        QStringList r;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement()) {
                QString e = x.name().toString();
                for (const QXmlStreamAttribute& a : x.attributes())
                    if (!(e == "informe" && a.name() == QLatin1String("titulo")))
                        e += ' ' + a.name().toString() + '=' + a.value().toString();
                r << e;
            } else if (x.isCharacters() && !x.isWhitespace()) {
                QString campos;
                int nivel = 0;
                for (const QChar ch : x.text()) {
                    // The level rises before the character is kept, so the opening bracket is
                    // included. The '|' is added only when the outermost ']' closes.
                    if (ch == '[') ++nivel;
                    if (nivel > 0) campos += ch;
                    if (ch == ']' && --nivel == 0) campos += '|';
                }
                r << campos;
            }
        }
        EXPECT_FALSE(x.hasError()) << fichero.toStdString() << ": " << x.errorString().toStdString();
        return r;
    };
    const QStringList copias = QDir(cat).entryList({"*.xml"});
    // These names must be among the Catalan copies.
    for (const char* n : {"Recibos", "RecibosCobrado2", "liquidacionmanualesDet2", "movi_propi", "comunidadescuentas",
                          "recibos_deuda_propiedad", "ReciboSimple", "PrespuestoColumna", "PrespuestoCuentas",
                          "CoeficientesPresu", "consumos", "consumos2", "presupuesto"})
        EXPECT_TRUE(copias.contains(QString(n) + ".xml")) << n;
    for (const QString& c : copias) {
        SCOPED_TRACE(c.toStdString());
        // Every Catalan copy needs a Spanish file of the same name; without one the remaining
        // checks for it are skipped.
        ASSERT_TRUE(QFile::exists(esp + "/" + c));
        EXPECT_EQ(forma(cat + "/" + c), forma(esp + "/" + c));
        // A copy must not be empty.
        EXPECT_NE(QFile(cat + "/" + c).size(), 0);
    }
    // Exactly 38 copies; one added or removed changes this count.
    EXPECT_EQ(copias.size(), 38);
}

}  // namespace
