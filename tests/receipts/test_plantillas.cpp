// The receipt layouts rendered to PDF from a real database: each one shows the receipt's
// reference, owner and amount; recibo57 carries a bar code that reads back as CODIGOBARRAS;
// a missing layout is an error naming it; the Catalan folder serves its own copies.
#include "../frame/informes/AyudaInformes.h"
#include "AyudaImpresion.h"
#include "ErrorInforme.h"
#include "ExportarInforme.h"
#include "ReglasImpresionMasiva.h"
#include "uimprimirRecibo.h"

using namespace ayuda;

namespace {

class Plantillas : public Impresion {
protected:
    void SetUp() override {
        Impresion::SetUp();
        instalarPlantillas();
        ejecutar("UPDATE EMPRESA SET NOMBRE = 'ADMINISTRACIONES VELA SL', CIF = 'B12345678'");
        comunidad({1, "RESIDENCIAL SOL", true, false, "87654321", "2", 15, 501});
        const int f = finca(1, 1, "2º B");
        const int c = propietario(1, 3, "MARTINEZ RUIZ, ELENA");
        const int rem = remesa(1, "CUOTAS ABRIL");
        ejecutar("INSERT INTO REMESA_GASTOSCOMUNIDAD (CODREMESAS, CODIGO, CODPRESUPUESTO, CODCOMUNIDAD, CODCONCEPTO, "
                 "TIPO, DESCRIPCION, EUROIMPORTE, CUENTACONTABLE) VALUES (:p1, 1, 1, 1, 1, 'GASTO', 'LIMPIEZA ESCALERA', "
                 "1200, '6220000')", {rem});
        Recibo r{1, rem, c, "MARTINEZ RUIZ, ELENA", "0000004711"};
        r.emision = QDate(2025, 4, 1);
        r.cuentaCobro = 501;
        r.items = {{f, "Cuota ordinaria", "85.40"}, {f, "Derrama fachada", "38.05"}};
        rec = recibo(r);
    }
    int rec = 0;
};

class Cada : public Plantillas, public ::testing::WithParamInterface<const char*> {};

TEST_P(Cada, LayoutShowsReferenceOwnerAndAmount) {
    const QString pdf = carpeta() + "/recibo.pdf";
    const QString formato = GetParam();
    if (formato == "Reciboesp") {
        // Offered by the mass printing only: its item-level dataset comes from the filter.
        FiltroImpresion f;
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
    if (formato != "Reciboesp") EXPECT_TRUE(t.contains("Ingresar en Cuenta: ES91 2100 0418 45")) << t.toStdString();
    if (formato == "recibopresupuesto") {
        EXPECT_TRUE(t.contains("LIMPIEZA ESCALERA")) << t.toStdString();
        EXPECT_TRUE(t.contains("Derrama fachada")) << t.toStdString();
    }
    if (formato == "Reciboesp") EXPECT_TRUE(t.contains("Derrama fachada")) << t.toStdString();
    EXPECT_EQ(resp->numVistos(), 0);
}

INSTANTIATE_TEST_SUITE_P(Recibos, Cada,
                         ::testing::Values("recibo", "recibobordes", "reciboA4", "reciboMatricial", "ReciboSimple",
                                           "recibo57", "recibobordes2", "recibo3en1", "Reciboesp", "reciboA4Tornavela",
                                           "recibopresupuesto"),
                         [](const auto& i) { return std::string(i.param); });

TEST_F(Plantillas, BarCodeReadsBackAsTheTableText) {
    const QString pdf = carpeta() + "/r57.pdf";
    ExportarReciboPDF(rec, "recibo57", pdf);
    const QString barras = uno("SELECT CODIGOBARRAS FROM IMP_RECIBO").toString();
    ASSERT_EQ(barras.size(), 46);
    const QStringList leidos = codigosPdf(pdf);
    bool visto = false;
    for (const QString& l : leidos) visto |= l.startsWith("CODE-128:") && l.endsWith(barras);
    EXPECT_TRUE(visto) << leidos.join('|').toStdString() << " / " << barras.toStdString();
}

TEST_F(Plantillas, ThreeReceiptsOnOneSheet) {
    FiltroImpresion f;
    // Two more receipts of the same owner.
    for (int i = 0; i < 2; ++i) {
        Recibo r{1, int(uno("SELECT MAX(CODREMESAS) FROM REMESAS").toInt()), 1003, "MARTINEZ RUIZ, ELENA",
                 QString("000000480%1").arg(i)};
        r.items = {{1001, "Cuota ordinaria", "10"}};
        recibo(r);
    }
    ASSERT_EQ(ImprimirRecibosMasivos(f, 7, {}), 3);
    ASSERT_EQ(mostrados.size(), 1u);
    EXPECT_EQ(mostrados[0].numPaginas(), 1);
}

// A receipt of a closed year prints as its settlement kept it (owner, address, paid amount),
// never as the live receipt stands now; of two settlements keeping it, the later one.
TEST_F(Plantillas, ClosedYearReceiptPrintsTheSettlementCopy) {
    ejecutar("INSERT INTO LIQUIDACIONES (CODIGO, CODCOMUNIDAD, FECHAINICIO, FECHAFIN, CERRADA) VALUES "
             "(:p1, 1, '2024-01-01', '2024-12-31', 'S')", {7});
    ejecutar("INSERT INTO LIQUIDACIONES (CODIGO, CODCOMUNIDAD, FECHAINICIO, FECHAFIN, CERRADA) VALUES "
             "(:p1, 1, '2023-01-01', '2023-12-31', 'S')", {3});
    const char* columnas =
        "CODRECAUDACION, CODREMESAS, CODCOMUNIDAD, DESCOMUNIDAD, CODCLIENTE, APEYNOM, NIF, DIRSIGLA, DIR, DIRNUM, "
        "DIRPISO, DIRLETRA, POBLACION, PROVINCIA, CODPOSTAL, PAIS, DEPARTAMENTO, CODCUENTACOBRO, IBAN, BANCO, "
        "SUCURSAL, DC, CUENTA, REFRECIBO, FECHAEMISION, FECHACARGO, EUROPRINCIPAL, EUROIVA, EUROIMPORTE, AEUROIMPORTE";
    for (int liq : {7, 3})
        ejecutar(QString("INSERT INTO LIQUIDACIONES_VOLUNTA (CODIGOLIQUIDACION, %1) SELECT :p1, %1 FROM VOLUNTA "
                         "WHERE CODRECAUDACION = :p2").arg(columnas),
                 {liq, rec});
    ejecutar("UPDATE LIQUIDACIONES_VOLUNTA SET APEYNOM = :p1, DIR = 'PLAZA VIEJA', AEUROIMPORTE = :p2 "
             "WHERE CODIGOLIQUIDACION = 7", {"SOLER PONS, JORDI", M("23.45")});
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
    EXPECT_TRUE(t.contains("CUOTA COMUNIDAD 123,45")) << t.toStdString();
    EXPECT_EQ(uno("SELECT CODIGOBARRAS FROM IMP_RECIBO").toString().right(11).left(10), "0000010000");
    EXPECT_EQ(resp->numVistos(), 0);
}

TEST_F(Plantillas, MissingLayoutIsAnErrorNamingIt) {
    resp->responder(mrOk);
    EXPECT_FALSE(ImprimirRecibo(rec, "reciboInexistente"));
    ASSERT_EQ(resp->numVistos(), 1);
    EXPECT_TRUE(resp->ultimo().texto.contains("reciboInexistente"));
    EXPECT_TRUE(mostrados.empty());
    EXPECT_THROW(ExportarReciboPDF(rec, "otroInexistente", carpeta() + "/x.pdf"), ErrorInforme);
    EXPECT_FALSE(QFile::exists(carpeta() + "/x.pdf"));
}

TEST_F(Plantillas, CatalanFolderServesItsOwnCopy) {
    instalarPlantillas(true);
    CarpetaPrograma = carpeta() + "/cat";
    const QString pdf = carpeta() + "/cat.pdf";
    ExportarReciboPDF(rec, "RECIBOSIMPLE", pdf);
    EXPECT_TRUE(textoPdf(pdf).contains("REBUT")) << textoPdf(pdf).toStdString();
}

}  // namespace
