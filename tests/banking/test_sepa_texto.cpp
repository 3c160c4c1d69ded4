// The SEPA text rules without the database: the normaliser's pairs and file rewrite, the
// Windows-1252 code page, the remittance information and the amount and date texts.
#include "ReglasSepa.h"
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Sepa;

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }

QByteArray leer(const QString& f) {
    QFile q(f);
    q.open(QIODevice::ReadOnly);
    return q.readAll();
}
void escribir(const QString& f, const QByteArray& b) {
    QFile q(f);
    q.open(QIODevice::WriteOnly);
    q.write(b);
}
}  // namespace

TEST(NormalizarSepa, LosCincuentaYCincoParesEnOrden) {
    // Each character of the table alone, in table order, with what it becomes.
    const QString de = T("°_*€º°ª\u00AD%Çç¿!·$%&\\|#~¬[]^{}ñÑÁÉÍÓÚÄËÏÖÜáéíóúÀÈÌÒÙàèìòù´¡");
    const QString a = QString(26, ' ') + "nNAEIOUAEIOUaeiouAEIOUaeiou I";
    // "°_" is one pair: one blank for the two characters.
    ASSERT_EQ(de.size() - 1, a.size());
    EXPECT_EQ(NormalizarTextoSepa(de), a);
    // What the table does not name passes unchanged.
    EXPECT_EQ(NormalizarTextoSepa(T("äëïöü?<>é")), T("äëïöü?<>e"));
    EXPECT_EQ(NormalizarTextoSepa(T("Comunidad Nuñez & Cía.")), T("Comunidad Nunez   Cia."));
    EXPECT_EQ(NormalizarTextoSepa(T("10,5€")), T("10,5 "));
}

TEST(NormalizarSepa, RespetaLasReferenciasDeEntidadDelEscritor) {
    EXPECT_EQ(NormalizarTextoSepa(T("<Nm>A &lt;B&gt; &amp; C & D &x; Ñ</Nm>"), true),
              T("<Nm>A &lt;B&gt; &amp; C   D  x; N</Nm>"));
    EXPECT_EQ(NormalizarTextoSepa(T("&lt;"), false), T(" lt;"));
}

TEST(Windows1252, CodificaYDecodifica) {
    const QString t = T("Añó € ‰ Œ ž ÿ");
    const QByteArray b = CodificarWindows1252(t);
    EXPECT_EQ(b, QByteArray("A\xF1\xF3 \x80 \x89 \x8C \x9E \xFF"));
    EXPECT_EQ(DecodificarWindows1252(b), t);
    // A Polish letter, a Greek one and a character outside the BMP: one "?" each.
    EXPECT_EQ(CodificarWindows1252(T("Łódź α 😀")), QByteArray("?\xF3""d? ? ?"));
    // Every byte reads back as itself.
    QByteArray todos;
    for (int i = 0; i < 256; ++i) todos.append(char(i));
    EXPECT_EQ(CodificarWindows1252(DecodificarWindows1252(todos)), todos);
}

TEST(ConvertirFicheroSepa, ReescribeEnUtf8ConBomYCrLf) {
    QTemporaryDir dir;
    const QString f = dir.filePath("sepa.xml");
    struct Caso { QByteArray entrada; QByteArray salida; };
    const Caso casos[] = {
        // Windows-1252 in, normalised UTF-8 out, every line ended by CR LF, the last included.
        {QByteArray("<Nm>Nu\xF1""ez & C\xED""a.</Nm>\r\n<Ustrd>10,5\x80</Ustrd>"),
         QByteArray("\xEF\xBB\xBF<Nm>Nunez   Cia.</Nm>\r\n<Ustrd>10,5 </Ustrd>\r\n")},
        {QByteArray("a\r\n\r\nb\r\n"), QByteArray("\xEF\xBB\xBF""a\r\n\r\nb\r\n")},
        // The question mark the code page left stays; "ä" is not in the table.
        {QByteArray("?\xE4"), QByteArray("\xEF\xBB\xBF?\xC3\xA4\r\n")},
        {QByteArray(), QByteArray("\xEF\xBB\xBF")},
    };
    for (const Caso& c : casos) {
        escribir(f, c.entrada);
        ConvertirFicheroSepaUTF8(f);
        EXPECT_EQ(leer(f), c.salida) << c.entrada.toStdString();
    }
    EXPECT_THROW(ConvertirFicheroSepaUTF8(dir.filePath("no-existe.xml")), std::runtime_error);
    EXPECT_FALSE(QFile::exists(dir.filePath("no-existe.xml")));
}

TEST(TextosSepa, ImportesFechasYLecturas) {
    EXPECT_EQ(TextoImporteSepa(Money::of("12")), "12.00");
    EXPECT_EQ(TextoImporteSepa(Money::of("45.5")), "45.50");
    EXPECT_EQ(TextoImporteSepa(Money::of("10.3333")), "10.33");
    EXPECT_EQ(TextoImporteSepa(Money::of("10.335")), "10.34");
    EXPECT_EQ(TextoDineroSepa(Money::of("45.5"), ','), "45,5");
    EXPECT_EQ(TextoDineroSepa(Money::of("12.00"), ','), "12");
    EXPECT_EQ(TextoDineroSepa(Money::of("10.339"), '.'), "10.33");   // truncated, not rounded
    EXPECT_EQ(TextoLectura(Money::of("12.5"), ','), "12,50");
    EXPECT_EQ(TextoFechaSepa(QDate(2024, 3, 5)), "2024-03-05");
    EXPECT_EQ(TextoFechaSepa(QDate(987, 3, 5)), "987-03-05");
    EXPECT_EQ(TextoFechaSepa(QDate(987, 3, 5), true), "0987-03-05");
}

TEST(TextoUstrd, PropiedadesConsumosYLimite) {
    const QString eur = T("€");
    // Two properties, the second with a water item.
    std::vector<PropiedadUstrd> dos = {
        {"PISO 1A", Money::of("45.5"), {}},
        {"LOCAL", Money::of("30"), {{"AGUA", Money::of("12.345"), Money::of("100"), Money::of("112.5"), Money::of("12.5")}}},
    };
    EXPECT_EQ(TextoUstrd(" CUOTA MARZO ", dos, eur, ','),
              T("CUOTA MARZO PISO 1A 45,5€ LOCAL 30€ AGUA 12,34€ (l.ant:100,00 l.act:112,50=12,50)"));

    // Six items: the first property is written with all five of its items, then k is 6 and
    // no further property is listed; the text is cut to 140 characters.
    PropiedadUstrd muchas{"PISO 2", Money::of("10"), {}};
    for (int i = 0; i < 5; ++i) muchas.consumos.push_back({QString("C%1").arg(i), Money::of("1"), {}, {}, {}});
    std::vector<PropiedadUstrd> seis = {muchas, {"GARAJE", Money::of("5"), {}}};
    const QString u = TextoUstrd("CUOTA", seis, "E", ',');
    EXPECT_GE(u.size(), 135);
    EXPECT_LE(u.size(), 140);
    EXPECT_TRUE(u.startsWith("CUOTA PISO 2 10E C0 1E (l.ant:0,00 l.act:0,00=0,00) C1 1E")) << u.toStdString();
    EXPECT_FALSE(u.contains("GARAJE"));
    // Properties without consumption items do not count: six short ones are all listed.
    std::vector<PropiedadUstrd> cortas;
    for (int i = 1; i <= 6; ++i) cortas.push_back({QString("P%1").arg(i), Money::of("1"), {}});
    EXPECT_EQ(TextoUstrd("C", cortas, "", ','), "C P1 1 P2 1 P3 1 P4 1 P5 1 P6 1");

    // Double blanks inside names are closed up; trailing blanks go.
    EXPECT_EQ(TextoUstrd("CUOTA  2024", {{"PISO    3", Money::of("1"), {}}}, "", ','), "CUOTA 2024 PISO 3 1");
    EXPECT_EQ(TextoUstrd("CUOTA", {}, "", ','), "CUOTA");
}

TEST(EscribirSepa, DireccionExtranjeraRecortadaYBloquesVacios) {
    TransaccionSepa t;
    t.referencia = "0000000001";
    t.importe = Money::of("10.005");
    t.mandato = "000000000013";
    t.fechaMandato = QDate(2009, 10, 31);
    t.bic = "CGDIPTPLXXX";
    t.nombre = "NOME";
    t.iban = "PT50000201231234567890154";
    t.direccion = "RUA";
    t.numero = "12345678901234567890";
    t.poblacion = QString(40, 'L');
    t.provincia = QString(40, 'P');
    t.ustrd = "CUOTA";
    DocumentoSepa d;
    d.idMensaje = "PRE1";
    d.hoy = QDate(2024, 3, 1);
    BloqueSepa vacio;
    vacio.cuentaCorta = "VACIO00000";
    BloqueSepa b;
    b.cuentaCorta = "0200051332";
    b.transacciones = {t};
    d.bloques = {vacio, b};
    const QString x = QString::fromLatin1(EscribirDocumentoSepa(d));
    EXPECT_TRUE(x.contains("<BldgNb>1234567890123456</BldgNb>"));
    EXPECT_TRUE(x.contains("<TwnNm>" + QString(35, 'L') + "</TwnNm>"));
    EXPECT_TRUE(x.contains("<CtrySubDvsn>" + QString(35, 'P') + "</CtrySubDvsn>"));
    EXPECT_FALSE(x.contains("<PstCd>"));
    EXPECT_FALSE(x.contains("VACIO"));
    EXPECT_EQ(x.count("<PmtInf>"), 1);
    // The amount written and the sums agree, rounded to cents.
    EXPECT_TRUE(x.contains("<InstdAmt Ccy=\"EUR\">10.01</InstdAmt>"));
    EXPECT_EQ(x.count("<CtrlSum>10.01</CtrlSum>"), 2);
    EXPECT_TRUE(x.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<Document"));
}
