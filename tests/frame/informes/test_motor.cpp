// The report engine without a database: expressions and formats, layout over pages (groups,
// sums, page totals, moving bands), master-detail, pictures, QR and bar codes, exports.
#include "AyudaInformes.h"
#include "Codigos.h"
#include "ErrorInforme.h"
#include "Expresion.h"
#include "FormatoInforme.h"
#include "FormatoRegion.h"
#include "Money.h"
#include "VistaPrevia.h"
#include <QBuffer>
#include <functional>
#include <tuple>
#include <QDate>
#include <QImage>
#include <QPixmap>
#include <QLabel>
#include <QListView>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

using namespace ayuda;

namespace {

// Tests the report engine end to end without a database. Each test builds in-memory tables,
// publishes them by name in a ConjuntoDatos and prepares a template with preparar. It then checks
// either the laid-out pages (element rectangles in millimetres) or the exported files, read back
// through helper tools such as textoPdf, palabrasPdf, pdfimages or descomprimir. The fixture
// applies the Spanish region and euro sign before every test, so expected numbers use comma
// decimals and dot thousands, and a test that switches region switches it back. Each test writes
// into its own temporary directory, and pdf() prepares and exports into it in one call.
class Informes : public ::testing::Test {
protected:
    // The region is reapplied here for every test because DineroConLosSeparadoresDeLaRegion
    // changes the global format. A fatal failure on the temporary directory keeps the test body
    // from running.
    void SetUp() override {
        FormatoRegion::aplicar(QString::fromUtf8("España"), QString::fromUtf8("€"));
        ASSERT_TRUE(dir_.isValid());
    }
    // Joins a file name to the test's temporary directory, so every file written through it goes
    // when the QTemporaryDir is destroyed with the fixture.
    QString ruta(const QString& f) const { return dir_.filePath(f); }
    // The temporary directory is handed to preparar as the report's directory. The logo test
    // relies on this to find fichero="sello.png", which it saves there through ruta() before
    // calling pdf().
    QString pdf(const QString& xml, const ConjuntoDatos& d, const QString& nombre = "informe.pdf") {
        const QString f = ruta(nombre);
        ExportarInforme::pdf(preparar(xml, d, dir_.path()), f);
        return f;
    }
    // Created with the fixture and removed with it, together with every report and export the test
    // wrote through ruta() or pdf().
    QTemporaryDir dir_;
};

// ---------------------------------------------------------------- expressions and formats

class ContextoPrueba : public ContextoExpresion {
public:
    // Only the source "T" answers, compared without regard to case. Any other source or unknown
    // field gives an invalid QVariant. Templates name fields both quoted (T."IMPORTE") and bare
    // (T.IMPORTE), and both must reach this method as the same field name.
    QVariant campo(const QString& fuente, const QString& campo) override {
        if (fuente.compare("T", Qt::CaseInsensitive) != 0) return {};
        if (campo == "NOMBRE") return "pepe";
        if (campo == "IMPORTE") return QVariant::fromValue(Money::of("10.05"));
        if (campo == "FECHA") return QDate(2024, 3, 5);
        if (campo == "N") return qint64(7);
        return {};
    }
    // PAGE# is fixed at 3 so "Pág. [PAGE#]" can be checked without laying out pages. Every other
    // variable is invalid.
    QVariant variable(const QString& n) override { return n == "PAGE#" ? QVariant(qint64(3)) : QVariant(); }
    // No aggregate is ever asked for by these cases, so an empty answer is enough.
    QVariant agregado(int) override { return {}; }
};

// An empty formato means the engine's default formatting for the value's type. esperado is the
// exact text the template must give.
struct CasoExpresion {
    const char* texto;     // a template text
    const char* formato;
    const char* esperado;
};

// Traced examples: IMPORTE 10.05 × 3 = 30.15, shown as "30,15 €" under "dinero". × 1000 = 10050,
// shown as "10.050,00" under "importe". N − 7 = 0, and the ";vacio" option turns that zero into
// empty text. "[[" stands for a literal "[". FORMAT with "numero:1" rounds 1234567.891 to one
// decimal, giving "1.234.567,9". A field that is not a date gives nothing under YEAROF, while date
// text typed in the region's order is still read.
TEST_F(Informes, ExpresionesYFormatos) {
    const CasoExpresion casos[] = {
        {"[1.10 + 2.20]", "importe", "3,30"},                  // exact, no binary rounding
        {"[0.1 + 0.2 = 0.3]", "", "S"},
        {"['a' + 'b']", "", "ab"},
        {"[IIF(2 > 1, 'si', 'no')]", "", "si"},
        {"Hola [UPPER(T.\"NOMBRE\")]!", "", "Hola PEPE!"},
        {"[T.\"IMPORTE\" * 3]", "dinero", "30,15 €"},
        {"[T.IMPORTE * 1000]", "importe", "10.050,00"},
        {"[T.\"IMPORTE\" / 0]", "importe", ""},                 // no crash, no infinity
        {"[COPY('abcdef', 2, 3)]", "", "bcd"},
        {"[NOT (1 = 2) AND 3 >= 3]", "", "S"},
        {"[T.\"FECHA\"]", "", "05/03/2024"},
        {"[T.\"FECHA\"]", "fecha:yyyy-MM-dd", "2024-03-05"},
        {"[T.\"N\" - 7]", "importe;vacio", ""},
        {"[T.\"N\"]", "", "7"},
        {"Pág. [PAGE#]", "", "Pág. 3"},
        {"[[literal]", "", "[literal]"},
        {"[FORMAT(1234567.891, 'numero:1')]", "", "1.234.567,9"},
        {"[LENGTH(TRIM('  ab  '))]", "", "2"},
        {"[-T.IMPORTE]", "importe", "-10,05"},
        {"[ABS(0 - 4)]", "", "4"},
        {"[YEAROF(T.FECHA)]/[MONTHOF(T.FECHA)]/[DAYOF(T.FECHA)]", "", "2024/3/5"},
        {"[DAYOFWEEK(T.FECHA)]", "", "3"},                     // a Tuesday; Sunday is 1
        {"[MONTHNAME(T.FECHA)] de [YEAROF(T.FECHA)]", "", "marzo de 2024"},
        {"[YEAROF('31/12/2023')]", "", "2023"},                // a date typed as text
        {"[DATETOSTR(T.FECHA)]", "", "05/03/2024"},
        {"[YEAROF(T.NOMBRE)]", "", ""},                        // not a date: nothing
    };
    // One context serves every case. Each case compiles with its own CompiladorExpresion, and the
    // case's template text is streamed on a mismatch so the failing line is named.
    ContextoPrueba ctx;
    for (const auto& c : casos) {
        CompiladorExpresion comp;
        TextoPlantilla t(QString::fromUtf8(c.texto), comp);
        EXPECT_EQ(t.evaluar(ctx, c.formato).toStdString(), c.esperado) << c.texto;
    }
}

// Every text must be refused while TextoPlantilla is being built, not when it is evaluated, and
// the error must carry some text. ADD_FAILURE rather than FAIL lets the loop try the remaining
// texts.
TEST_F(Informes, ExpresionesIncorrectasDicenDonde) {
    for (const char* mala : {"[SUMA(1)]", "['abc]", "[1 +]", "[T.]", "[(1]", "sin [cerrar"}) {
        CompiladorExpresion comp;
        try {
            TextoPlantilla t(mala, comp);
            ADD_FAILURE() << "aceptada: " << mala;
        } catch (const ErrorInforme& e) {
            EXPECT_FALSE(e.texto().isEmpty());
        }
    }
}

// Under the Dominican region the symbol is prefixed with no space, commas group thousands and a
// dot marks decimals. Without a format name, money still gets two decimals. Back under Spain,
// -1234567.005 rounds its half cent away from zero, giving -1.234.567,01.
TEST_F(Informes, DineroConLosSeparadoresDeLaRegion) {
    FormatoRegion::aplicar("Republica Dominicana", "RD$");
    EXPECT_EQ(FormatoInforme::texto(QVariant::fromValue(Money::of("1234.5")), "dinero"), "RD$1,234.50");
    EXPECT_EQ(FormatoInforme::texto(QVariant::fromValue(Money::of("1234.5"))), "1,234.50");
    FormatoRegion::aplicar(QString::fromUtf8("España"), QString::fromUtf8("€"));
    EXPECT_EQ(FormatoInforme::texto(QVariant::fromValue(Money::of("-1234567.005")), "importe"), "-1.234.567,01");
}

// ---------------------------------------------------------------- template errors

TEST_F(Informes, PlantillaIncorrectaNombraLaPlantillaYLaLinea) {
    // Each string breaks the template in one way: a bad expression inside a band, an unknown
    // element, a group header or footer standing alone, an unknown page size, a data band with no
    // source, an unknown bar code type, truncated XML, and text that is not XML at all. Every one
    // must be refused with the template's name, which is the second argument to desdeTexto, in the
    // message.
    const char* malas[] = {
        "<informe><datos fuente=\"x\" alto=\"5\"><texto>[1 +]</texto></datos></informe>",
        "<informe>\n<banda/></informe>",
        "<informe><cabecera_grupo condicion='[1]' alto='5'/></informe>",
        "<informe><pie_grupo alto='5'/></informe>",
        "<informe><pagina tamano='enorme'/></informe>",
        "<informe><datos alto='5'/></informe>",
        "<informe><datos fuente='x' alto='5'><barras tipo='ean99'>1</barras></datos></informe>",
        "<informe><datos fuente='x' alto='5'>",
        "no es xml",
    };
    for (const char* x : malas) {
        try {
            Plantilla::desdeTexto(x, "listado_malo");
            ADD_FAILURE() << "aceptada: " << x;
        } catch (const ErrorInforme& e) {
            EXPECT_TRUE(e.texto().contains("listado_malo")) << e.texto().toStdString();
        }
    }
}

// A template nested or an expression chained past anything a report writes is refused
// with its line, in Spanish, before anything walks it; the reader's English never shows.
TEST_F(Informes, PlantillaSinFondoSeRechazaSinCaerse) {
    QString honda = "<informe>\n<datos fuente='x' alto='5'>";
    for (int i = 0; i < 200000; ++i) honda += "<hija alto='1'>";
    QString larga = "<informe><datos fuente='x' alto='5'><texto>[";
    for (int i = 0; i < 200000; ++i) larga += "NOT ";
    larga += "1]</texto></datos></informe>";
    // This template lacks only its closing </informe>. It is parsed under the name "honda" too, so
    // its expected message names that template.
    const QString cortada = "<informe>\n<datos fuente='x' alto='5'><texto>[1]</texto></datos>";
    struct Caso {
        QString xml;
        QString texto;
    } casos[] = {
        {honda, QString::fromUtf8("Plantilla de informe \"honda\", línea 2: los elementos están anidados a más de 64 niveles")},
        {cortada, QString::fromUtf8("Plantilla de informe \"honda\", línea 2: el texto XML está cortado antes de su final")},
    };
    // The messages are compared whole, so their Spanish wording, template name and line number
    // must match exactly.
    for (const Caso& c : casos) {
        try {
            Plantilla::desdeTexto(c.xml, "honda");
            ADD_FAILURE() << "aceptada";
        } catch (const ErrorInforme& e) {
            EXPECT_EQ(e.texto(), c.texto);
        }
    }
    // The message may quote part of the long expression, so only the limit's phrase is looked for.
    // Just the first 300 characters are printed on failure.
    try {
        Plantilla::desdeTexto(larga, "larga");
        ADD_FAILURE() << "aceptada";
    } catch (const ErrorInforme& e) {
        EXPECT_TRUE(e.texto().contains(QString::fromUtf8("tiene más de 1000 piezas"))) << e.texto().left(300).toStdString();
    }
}

// One source, fsUno, is published. Asking for an unpublished source, or for a missing field of a
// published one, must stop preparation with that name in the message. FAIL is only reached if
// preparar returns.
TEST_F(Informes, DatosQueFaltanNombranElConjuntoYElCampo) {
    auto t = std::make_shared<TablaInforme>(QStringList{"A"});
    t->agregar({1});
    ConjuntoDatos d;
    d.publicar("fsUno", t);
    try {
        preparar("<informe><datos fuente='fsOtro' alto='5'/></informe>", d);
        FAIL();
    } catch (const ErrorInforme& e) {
        EXPECT_TRUE(e.texto().contains("fsOtro"));
    }
    try {
        preparar("<informe><datos fuente='fsUno' alto='5'><texto>[fsUno.\"NOEXISTE\"]</texto></datos></informe>", d);
        FAIL();
    } catch (const ErrorInforme& e) {
        EXPECT_TRUE(e.texto().contains("NOEXISTE"));
    }
}

// The table is published as FSLISTA and must be found under any case. nombre() gives back the
// spelling it was published under. The field "NOMBRE" also matches the column "Nombre". With two
// rows the page holds one text element per row, and the second one reads "dos".
TEST_F(Informes, ConjuntosPorNombreSinDistinguirMayusculas) {
    auto t = std::make_shared<TablaInforme>(QStringList{"Nombre"});
    t->agregar({"uno"});
    t->agregar({"dos"});
    ConjuntoDatos d;
    d.publicar("FSLISTA", t);
    ASSERT_EQ(d.buscar("fsLista"), t.get());
    EXPECT_EQ(d.nombre("fslista"), "FSLISTA");
    InformePreparado inf = preparar(
        "<informe><datos fuente='fsLista' alto='5'><texto ancho='50' alto='5'>[FsLiStA.\"NOMBRE\"]</texto></datos></informe>", d);
    ASSERT_EQ(inf.numPaginas(), 1);
    ASSERT_EQ(inf.paginas[0].elementos.size(), 2);
    EXPECT_EQ(inf.paginas[0].elementos[1].texto, "dos");
}

// ---------------------------------------------------------------- a multi-page listing

const char* kListado = R"(
<informe titulo="Movimientos">
  <pagina tamano="A4" margenes="10 10 10 10"/>
  <titulo alto="10"><texto x="0" y="0" ancho="190" alto="8" fuente="14 negrita">Listado de movimientos</texto></titulo>
  <cabecera_pagina alto="7">
    <texto x="0" y="0" ancho="100" alto="6" fuente="negrita">Concepto</texto>
    <texto x="100" y="0" ancho="40" alto="6" alinear="derecha" fuente="negrita">Importe</texto>
  </cabecera_pagina>
  <cabecera_grupo condicion='[fsMov."GRUPO"]' alto="7" repetir="S">
    <texto x="0" y="0" ancho="100" alto="6" fuente="negrita">Grupo [fsMov."GRUPO"]</texto>
  </cabecera_grupo>
  <datos fuente="fsMov" alto="6">
    <texto x="0" y="0" ancho="100" alto="6">[fsMov."CONCEPTO"]</texto>
    <texto x="100" y="0" ancho="40" alto="6" alinear="derecha" formato="importe">[fsMov."IMPORTE"]</texto>
  </datos>
  <pie_grupo alto="7">
    <texto x="0" y="0" ancho="60" alto="6">TotalGrupo [fsMov."GRUPO"]</texto>
    <texto x="60" y="0" ancho="30" alto="6">n=[COUNT()]</texto>
    <texto x="100" y="0" ancho="40" alto="6" alinear="derecha" formato="importe">[SUM([fsMov."IMPORTE"])]</texto>
  </pie_grupo>
  <resumen alto="8">
    <texto x="0" y="0" ancho="100" alto="6">TotalGeneral</texto>
    <texto x="100" y="0" ancho="40" alto="6" alinear="derecha" formato="importe">[SUM(fsMov."IMPORTE")]</texto>
  </resumen>
  <pie_pagina alto="10">
    <texto x="0" y="2" ancho="60" alto="6">SumaPagina</texto>
    <texto x="60" y="2" ancho="40" alto="6" alinear="derecha" formato="importe">[SUM(fsMov."IMPORTE")]</texto>
    <texto x="120" y="2" ancho="70" alto="6" alinear="derecha">Página [PAGE#] de [TOTALPAGES#]</texto>
  </pie_pagina>
</informe>)";

// Builds 102 rows (30 in A, 47 in B, 25 in C) and keeps, next to the table, the figures the report
// must print. These are each concept's amount, each group's sum and row count, and the grand
// total. Row n is worth n·125+1 cents, negated when n is a multiple of 7. For example, n=1 gives
// 1,26 and n=7 gives -8,76.
struct Movimientos {
    std::shared_ptr<TablaInforme> tabla = std::make_shared<TablaInforme>(QStringList{"GRUPO", "CONCEPTO", "IMPORTE"});
    QMap<QString, Money> importe;   // concept -> amount
    QMap<QString, Money> porGrupo;
    QMap<QString, int> cuenta;
    Money total;
    Movimientos() {
        const std::pair<const char*, int> grupos[] = {{"A", 30}, {"B", 47}, {"C", 25}};
        int n = 0;
        for (const auto& [g, filas] : grupos)
            for (int i = 0; i < filas; ++i) {
                ++n;
                // Zero-padded to three digits, so the names sort in row order. Mov030 is the last
                // row of group A and Mov031 the first of group B.
                const QString c = QString("Mov%1").arg(n, 3, 10, QChar('0'));
                const Money m = Money::fromCents(n * 125 + 1) * (n % 7 == 0 ? -1 : 1);
                tabla->agregar({g, c, QVariant::fromValue(m)});
                importe[c] = m;
                porGrupo[g] += m;
                cuenta[g]++;
                total += m;
            }
    }
};

// The 102 rows at 6 mm on A4 with 10 mm margins, together with the header, group and footer bands,
// need at least three pages.
TEST_F(Informes, ListadoDeVariasPaginasConGruposSumasYTotalesDePagina) {
    Movimientos mv;
    ConjuntoDatos d;
    d.publicar("fsMov", mv.tabla);
    const QString f = pdf(kListado, d);
    const int paginas = paginasPdf(f);
    ASSERT_GE(paginas, 3);
    const QString todo = textoPdf(f);
    // The title band prints only once, at the top of the first page.
    EXPECT_EQ(todo.count("Listado de movimientos"), 1);   // the title only on the first page

    // Group footers: count and sum of their own rows, after the group's last row.
    for (const QString& g : mv.porGrupo.keys()) {
        // Captures the row count and the formatted sum that follow each group footer's label in
        // the extracted text.
        const QRegularExpression re(QString("TotalGrupo %1\\s+n=(\\d+)\\s+(\\S+)").arg(g));
        auto m = re.match(todo);
        ASSERT_TRUE(m.hasMatch()) << g.toStdString();
        EXPECT_EQ(m.captured(1).toInt(), mv.cuenta[g]);
        EXPECT_EQ(m.captured(2), FormatoRegion::importe(mv.porGrupo[g]));
    }
    // A's footer must come after its last row and before B's first row, not at the end of the
    // report.
    EXPECT_LT(todo.indexOf("Mov030"), todo.indexOf("TotalGrupo A"));
    EXPECT_LT(todo.indexOf("TotalGrupo A"), todo.indexOf("Mov031"));
    // The formatted total contains dots, which the regular expression would otherwise read as any
    // character.
    EXPECT_TRUE(todo.contains(QRegularExpression("TotalGeneral\\s+" + QRegularExpression::escape(FormatoRegion::importe(mv.total)))));

    // Page totals: the rows on each page, and nothing else.
    const QVector<Palabra> palabras = palabrasPdf(f);
    Money suma;
    int filasVistas = 0;
    for (int p = 1; p <= paginas; ++p) {
        const QString texto = textoPdf(f, p);
        // TOTALPAGES# must hold the final page count on every page, so it is resolved only after
        // all pages are laid out.
        EXPECT_TRUE(texto.contains(QString("Página %1 de %2").arg(p).arg(paginas))) << p;
        Money esperado;
        // Recomputes the page's sum from the concepts found on it. The page footer's SUM must
        // cover those rows only, and must not carry a running total from earlier pages.
        for (auto m = QRegularExpression("(Mov\\d{3})").globalMatch(texto); m.hasNext();) {
            esperado += mv.importe[m.next().captured(1)];
            ++filasVistas;
        }
        auto m = QRegularExpression("SumaPagina\\s+(\\S+)").match(texto);
        ASSERT_TRUE(m.hasMatch()) << p;
        EXPECT_EQ(m.captured(1), FormatoRegion::importe(esperado)) << "página " << p;
        suma += esperado;

        // Layout: every row above the page footer, which sits at the bottom of the page;
        // a group that goes on shows its header again at the top.
        double pie = 0, filaMasBaja = 0, primeraFila = 1e9, grupo = 1e9;
        for (const Palabra& w : palabras) {
            if (w.pagina != p) continue;
            if (w.texto == "SumaPagina") pie = w.y0;
            // Both data rows and group footers must end above the page footer.
            if (w.texto.startsWith("Mov") || w.texto.startsWith("Total")) {
                filaMasBaja = std::max(filaMasBaja, w.y1);
                primeraFila = std::min(primeraFila, w.y0);
            }
            if (w.texto == "Grupo") grupo = std::min(grupo, w.y0);
        }
        // 842 pt is the A4 height. Taking off the 10 mm bottom margin and the 10 mm footer height
        // (each 10/25.4·72 ≈ 28.35 pt) and 1 pt of slack gives about 784.3. The footer must start
        // below that, at the page's foot.
        EXPECT_GT(pie, 842 - 10 / 25.4 * 72 - 10 / 25.4 * 72 - 1) << p;
        EXPECT_LT(filaMasBaja, pie) << p;
        // With repetir="S", a group that carries on to a new page prints its header again above
        // that page's first row.
        EXPECT_LT(grupo, primeraFila) << p;
    }
    // Every row is seen exactly once across the pages, and the page sums add up to the grand
    // total.
    EXPECT_EQ(filasVistas, mv.tabla->numFilas());
    EXPECT_EQ(suma, mv.total);
}

// Twelve rows, and rows 0, 3, 6 and 9 carry 60 words each in a 60 mm stretched text. A5 is 210 mm
// tall with 10 mm margins, so nothing may lie outside 10..200 mm.
TEST_F(Informes, BandaQueNoCabeYBandaEstiradaPasanDePagina) {
    auto t = std::make_shared<TablaInforme>(QStringList{"TEXTO"});
    QString largo;
    for (int i = 0; i < 60; ++i) largo += QString("palabra%1 ").arg(i);
    for (int i = 0; i < 12; ++i) t->agregar({QString("Fila%1 %2").arg(i).arg(i % 3 == 0 ? largo : QString())});
    ConjuntoDatos d;
    d.publicar("fsT", t);
    InformePreparado inf = preparar(R"(<informe><pagina tamano="A5" margenes="10"/>
        <datos fuente="fsT" alto="5"><texto x="0" y="0" ancho="60" alto="5" estirar="S">[fsT."TEXTO"]</texto></datos>
        </informe>)", d);
    ASSERT_GT(inf.numPaginas(), 1);
    for (const PaginaInforme& p : inf.paginas)
        for (const ElementoPagina& e : p.elementos) {
            EXPECT_LE(e.r.bottom(), 210 - 10 + 1e-6);
            EXPECT_GE(e.r.top(), 10 - 1e-6);
        }
    // The stretched rows hold their whole text and push the next row down.
    const auto& els = inf.paginas[0].elementos;
    ASSERT_GE(els.size(), 2);
    // Row 0 is one of the long rows. It must have grown well past its 5 mm, and row 1 must start
    // exactly where row 0 ends.
    EXPECT_GT(els[0].r.height(), 20);
    EXPECT_NEAR(els[1].r.top(), els[0].r.bottom(), 1e-6);
    // pdftotext sees the last word of a stretched text: nothing was cut off.
    const QString f = ruta("estirado.pdf");
    ExportarInforme::pdf(inf, f);
    // Each of the four long rows must print its last word, so none was clipped at a page break.
    EXPECT_EQ(textoPdf(f).count("palabra59"), 4);
}

// What lies under a stretched text moves down by what it grew; a box round it grows with it;
// what stands beside it stays.
TEST_F(Informes, LoQueHayDebajoDeUnTextoEstiradoBaja) {
    // Row 0 is a 40-word stretched text. Row 1 is short, so its band keeps its written 12 mm
    // height.
    auto t = std::make_shared<TablaInforme>(QStringList{"TEXTO"});
    QString largo;
    for (int i = 0; i < 40; ++i) largo += QString("palabra%1 ").arg(i);
    t->agregar({largo.trimmed()});
    t->agregar({QString("corto")});
    ConjuntoDatos d;
    d.publicar("fsT", t);
    InformePreparado inf = preparar(R"(<informe>
        <datos fuente="fsT" alto="12">
          <caja x="0" y="0" ancho="130" alto="12"/>
          <texto x="0" y="0" ancho="60" alto="5" ajustar="S" estirar="S">[fsT."TEXTO"]</texto>
          <texto x="80" y="0" ancho="40" alto="5">AlLado</texto>
          <linea x="0" y="5.5" ancho="100" alto="0"/>
          <texto x="0" y="6" ancho="60" alto="5">Debajo</texto>
        </datos></informe>)", d);
    ASSERT_EQ(inf.numPaginas(), 1);
    const auto& els = inf.paginas[0].elementos;
    // Five objects per row across two rows give ten elements, listed in the template's order
    // within each row.
    ASSERT_EQ(els.size(), 10);
    const double arriba = 10;   // page margin
    const ElementoPagina &caja = els[0], &largoEl = els[1], &alLado = els[2], &linea = els[3], &debajo = els[4];
    // crece is how far the 5 mm stretched text grew. The line at 5.5 mm and the text at 6 mm lie
    // below the text's written bottom, so both move down by exactly that amount and keep their
    // heights. AlLado starts at the same height as the stretched text and stays put.
    const double crece = largoEl.r.height() - 5;
    ASSERT_GT(crece, 10);
    EXPECT_NEAR(alLado.r.top(), arriba, 1e-6);
    EXPECT_NEAR(linea.r.top(), arriba + 5.5 + crece, 1e-6);
    EXPECT_NEAR(linea.r.height(), 0, 1e-6);
    EXPECT_NEAR(debajo.r.top(), arriba + 6 + crece, 1e-6);
    EXPECT_NEAR(debajo.r.height(), 5, 1e-6);
    EXPECT_NEAR(caja.r.top(), arriba, 1e-6);
    // The box encloses the stretched text, so its top stays and its bottom grows by crece.
    EXPECT_NEAR(caja.r.bottom(), arriba + 12 + crece, 1e-6);
    // The band grew by as much: the next row starts under the box, as written.
    EXPECT_NEAR(els[5].r.top(), caja.r.bottom(), 1e-6);
    // els[5] is row 1's box, and els[9] is row 1's "Debajo", 6 mm under that row's top because row
    // 1 did not stretch.
    EXPECT_NEAR(els[9].r.top(), els[5].r.top() + 6, 1e-6);

    // And so it prints: the word under the text comes after its last line.
    const QString f = ruta("debajo.pdf");
    ExportarInforme::pdf(inf, f);
    double finLargo = -1, primeraLinea = 1e9, yDebajo = -1, yAlLado = -1;
    for (const Palabra& w : palabrasPdf(f)) {
        if (w.texto.startsWith("palabra")) {
            finLargo = std::max(finLargo, w.y1);
            primeraLinea = std::min(primeraLinea, w.y0);
        }
        if (w.texto == "Debajo" && yDebajo < 0) yDebajo = w.y0;
        if (w.texto == "AlLado" && yAlLado < 0) yAlLado = w.y0;
    }
    ASSERT_GT(finLargo, 0);
    ASSERT_GT(yDebajo, 0);
    EXPECT_GT(yDebajo, finLargo);
    // The 1.5 pt tolerance allows for font metrics between the first line of the long text and
    // AlLado beside it.
    EXPECT_NEAR(yAlLado, primeraLinea, 1.5);
}

// A data band in columns: rows fill a line left to right, the next line starts under the
// tallest cell of the one before, a line that does not fit starts the next page, and a band
// printed in between starts on a line of its own.
TEST_F(Informes, BandaDeDatosEnColumnas) {
    struct Caso {
        const char* nombre;
        const char* datos;                 // the <datos> element's attributes after fuente
        int filas;
        QString largo;                     // text of row 1 (0-based), stretched
        bool pie;                          // a footer band after the rows
        QVector<std::tuple<int, double, double>> esperadas;   // page, x, y of each row (mm)
    };
    QString largo;
    for (int i = 0; i < 12; ++i) largo += QString("palabra%1 ").arg(i);
    // A5 with margins of 10: a body of 128 x 190 mm, four lines of 40 mm to a page.
    const Caso casos[] = {
        {"DosColumnasSaltoDePagina", R"(alto="40" columnas="2")", 9, {}, false,
         {{1, 10, 10}, {1, 74, 10}, {1, 10, 50}, {1, 74, 50}, {1, 10, 90}, {1, 74, 90}, {1, 10, 130}, {1, 74, 130},
          {2, 10, 10}}},
        {"AnchoDeColumnaDado", R"(alto="40" columnas="3" ancho_columna="41")", 4, {}, false,
         {{1, 10, 10}, {1, 51, 10}, {1, 92, 10}, {1, 10, 50}}},
        // The stretched cell makes its line taller; the cell beside it keeps its own top.
        {"CeldaEstiradaAlargaLaLinea", R"(alto="10" columnas="2")", 3, largo, false,
         {{1, 10, 10}, {1, 74, 10}, {1, 10, -1}}},
        {"PieTrasUnaLineaIncompleta", R"(alto="40" columnas="2")", 3, {}, true,
         {{1, 10, 10}, {1, 74, 10}, {1, 10, 50}}},
        {"UnaColumnaComoSiempre", R"(alto="40" columnas="1")", 2, {}, false, {{1, 10, 10}, {1, 10, 50}}},
    };
    for (const Caso& c : casos) {
        auto t = std::make_shared<TablaInforme>(QStringList{"N", "TEXTO"});
        // Row i prints "Fila<i>". Only row 1 gets the long text, and only in the case that has
        // one. Every other row prints "x".
        for (int i = 0; i < c.filas; ++i) t->agregar({qint64(i), i == 1 && !c.largo.isEmpty() ? c.largo : QString("x")});
        ConjuntoDatos d;
        d.publicar("fsT", t);
        const QString xml = QString(R"(<informe><pagina tamano="A5" margenes="10"/>
            <datos fuente="fsT" %1>
              <texto x="0" y="0" ancho="30" alto="5">Fila[fsT."N"]</texto>
              <texto x="0" y="5" ancho="30" alto="5" estirar="S">[fsT."TEXTO"]</texto>
            </datos>%2</informe>)")
                                .arg(c.datos, c.pie ? R"(<pie_datos alto="5"><texto x="0" y="0" ancho="40" alto="5">Pie</texto></pie_datos>)" : "");
        const InformePreparado inf = preparar(xml, d);
        QHash<QString, std::tuple<int, double, double>> vistas;
        double bajoEstirado = 0, yPie = -1;
        for (int p = 0; p < inf.numPaginas(); ++p)
            for (const ElementoPagina& e : inf.paginas[p].elementos) {
                // Keyed by the row's label, with pages counted from 1, to compare against the
                // expected page, x and y.
                if (e.texto.startsWith("Fila")) vistas.insert(e.texto, {p + 1, e.r.left(), e.r.top()});
                // Only row 1 holds the long text, so the bottom of its last word element is the
                // bottom of the stretched cell.
                if (e.texto.startsWith("palabra")) bajoEstirado = e.r.bottom();
                if (e.texto == "Pie") yPie = e.r.top();
            }
        ASSERT_EQ(vistas.size(), c.filas) << c.nombre;
        for (int i = 0; i < c.filas; ++i) {
            const auto [pagina, x, y] = vistas.value(QString("Fila%1").arg(i));
            const auto [ep, ex, ey] = c.esperadas[i];
            EXPECT_EQ(pagina, ep) << c.nombre << " fila " << i;
            EXPECT_NEAR(x, ex, 1e-6) << c.nombre << " fila " << i;
            // -1: right under the stretched text of the line above.
            EXPECT_NEAR(y, ey < 0 ? bajoEstirado : ey, 1e-6) << c.nombre << " fila " << i;
        }
        // 10 mm of margin plus the 10 mm band plus 1 mm: the stretched cell must have grown past
        // its band's written height.
        if (!c.largo.isEmpty()) EXPECT_GT(bajoEstirado, 10 + 10 + 1) << c.nombre;
        // In the footer case, row 2 sits alone at 50 mm on a 40 mm line, so the footer starts at
        // 90 mm, under that line, and not beside row 2.
        if (c.pie) EXPECT_NEAR(yPie, 90, 1e-6) << c.nombre;
    }
    // Columns that cannot be laid out are refused, naming the template.
    for (const char* malo : {R"(columnas="0")", R"(columnas="2.5")", R"(columnas="2" ancho_columna="-3")"}) {
        const QString xml = QString(R"(<informe><datos fuente="fsT" alto="5" %1/></informe>)").arg(malo);
        EXPECT_THROW(Plantilla::desdeTexto(xml, "etiquetas_malas"), ErrorInforme) << malo;
    }
    // A columned data band with a nested child band is refused too.
    EXPECT_THROW(Plantilla::desdeTexto(R"(<informe><datos fuente="fsT" alto="5" columnas="2"><hija alto="3"/></datos></informe>)",
                                       "etiquetas_malas"),
                 ErrorInforme);
}

// Growth adds up down the band, and side by side the one that grew most decides.
TEST_F(Informes, TextosEstiradosUnoBajoOtroYUnoJuntoAOtro) {
    // B has twice as many words as A in the same 50 mm width, so B grows more than A. The checks
    // rely on that.
    auto t = std::make_shared<TablaInforme>(QStringList{"A", "B"});
    QString a, b;
    for (int i = 0; i < 30; ++i) a += QString("uno%1 ").arg(i);
    for (int i = 0; i < 60; ++i) b += QString("dos%1 ").arg(i);
    t->agregar({a, b});
    ConjuntoDatos d;
    d.publicar("fsT", t);
    // Where B's top and "Fin" land, from A's and B's growth (ca, cb); page margin 10.
    struct Caso {
        const char* nombre;
        const char* objetos;
        std::function<double(double, double)> arribaB, arribaFin;
    };
    // "Fin" sits at 30 mm, under both texts. In the first case B lies under A, so B moves by ca
    // and Fin by ca + cb. Side by side, Fin moves by the larger growth only. B starting at 2 mm
    // begins before A's written bottom at 5 mm, so it counts as beside A and stays at 12. B
    // starting at 20 mm is below A, so it moves with A.
    const Caso casos[] = {
        {"uno bajo otro: se suman",
         R"(<texto x="0" y="0" ancho="50" alto="5" estirar="S">[fsT."A"]</texto>
            <texto x="0" y="5" ancho="50" alto="5" estirar="S">[fsT."B"]</texto>)",
         [](double ca, double) { return 10 + 5 + ca; }, [](double ca, double cb) { return 10 + 30 + ca + cb; }},
        {"uno junto a otro: el mayor",
         R"(<texto x="0" y="0" ancho="50" alto="5" estirar="S">[fsT."A"]</texto>
            <texto x="60" y="0" ancho="50" alto="5" estirar="S">[fsT."B"]</texto>)",
         [](double, double) { return 10.0; }, [](double ca, double cb) { return 10 + 30 + std::max(ca, cb); }},
        {"al lado, empezando antes del final del otro: no baja",
         R"(<texto x="0" y="0" ancho="50" alto="5" estirar="S">[fsT."A"]</texto>
            <texto x="60" y="2" ancho="50" alto="5" estirar="S">[fsT."B"]</texto>)",
         [](double, double) { return 12.0; }, [](double ca, double cb) { return 10 + 30 + std::max(ca, cb); }},
        {"al lado y más abajo: baja con el otro",
         R"(<texto x="0" y="0" ancho="50" alto="5" estirar="S">[fsT."A"]</texto>
            <texto x="60" y="20" ancho="50" alto="5" estirar="S">[fsT."B"]</texto>)",
         [](double ca, double) { return 10 + 20 + ca; }, [](double ca, double cb) { return 10 + 30 + ca + cb; }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        InformePreparado inf = preparar(QString(R"(<informe><pagina tamano="A3"/><datos fuente="fsT" alto="30">%1
            <texto x="0" y="30" ancho="50" alto="5">Fin</texto></datos></informe>)").arg(c.objetos), d);
        ASSERT_EQ(inf.numPaginas(), 1);
        const auto& els = inf.paginas[0].elementos;
        // The three elements are A, B and Fin, in the template's order.
        ASSERT_EQ(els.size(), 3);
        const double ca = els[0].r.height() - 5, cb = els[1].r.height() - 5;
        ASSERT_GT(ca, 1);
        ASSERT_GT(cb, ca);
        EXPECT_NEAR(els[0].r.top(), 10, 1e-6);
        EXPECT_NEAR(els[1].r.top(), c.arribaB(ca, cb), 1e-6);
        EXPECT_NEAR(els[2].r.top(), c.arribaFin(ca, cb), 1e-6);
    }
}

// ---------------------------------------------------------------- master and detail

TEST_F(Informes, MaestroDetalle) {
    // Accounts are the master. Entries are linked to them by CUENTA and arrive in a different
    // order, one of them with a trailing space.
    auto cuentas = std::make_shared<TablaInforme>(QStringList{"CUENTA", "NOMBRE"});
    cuentas->agregar({"5720001", "Banco uno"});
    cuentas->agregar({"5720002", "Banco dos"});
    cuentas->agregar({"6290000", "Otros gastos"});
    // CHAR padding and a different order must not break the link.
    auto apuntes = std::make_shared<TablaInforme>(QStringList{"CUENTA", "CONCEPTO", "IMPORTE"});
    apuntes->agregar({"6290000", "ApunteC1", QVariant::fromValue(Money::of("10.10"))});
    apuntes->agregar({"5720001 ", "ApunteA1", QVariant::fromValue(Money::of("1.01"))});
    apuntes->agregar({"5720001", "ApunteA2", QVariant::fromValue(Money::of("2.02"))});
    apuntes->agregar({"6290000", "ApunteC2", QVariant::fromValue(Money::of("20.20"))});
    ConjuntoDatos d;
    d.publicar("fsCuentas", cuentas);
    d.publicar("fsApuntes", apuntes);
    // LINE# counts detail rows within each master, starting again at 1. The footer's SUM and
    // COUNT() cover that master's detail rows only. The summary's COUNT('fsApuntes') counts all
    // four entries.
    const QString f = pdf(R"(<informe>
      <datos fuente="fsCuentas" alto="7"><texto ancho="150" alto="6" fuente="negrita">Cuenta [fsCuentas."CUENTA"] [fsCuentas."NOMBRE"]</texto></datos>
      <detalle fuente="fsApuntes" enlace="CUENTA=CUENTA" alto="5">
        <texto x="10" ancho="60" alto="5">[LINE#] [fsApuntes."CONCEPTO"]</texto>
        <texto x="70" ancho="30" alto="5" alinear="derecha" formato="importe">[fsApuntes."IMPORTE"]</texto>
      </detalle>
      <pie_datos alto="6"><texto x="10" ancho="90" alto="5">Saldo [fsCuentas."CUENTA"] [SUM(fsApuntes."IMPORTE")] ([COUNT()])</texto></pie_datos>
      <resumen alto="6"><texto ancho="100" alto="5">Apuntes: [COUNT('fsApuntes')]</texto></resumen>
    </informe>)", d);
    // Lines are normalised with simplified() so that column spacing in the extracted text does not
    // matter.
    const QStringList lineas = textoPdf(f).split('\n', Qt::SkipEmptyParts);
    QStringList limpias;
    for (const QString& l : lineas)
        if (!l.simplified().isEmpty()) limpias << l.simplified();
    // An account with no entries prints only its own line, and no footer follows it. Entries keep
    // their table order within each account.
    const QStringList esperado = {
        "Cuenta 5720001 Banco uno", "1 ApunteA1 1,01", "2 ApunteA2 2,02", "Saldo 5720001 3,03 (2)",
        "Cuenta 5720002 Banco dos",
        "Cuenta 6290000 Otros gastos", "1 ApunteC1 10,10", "2 ApunteC2 20,20", "Saldo 6290000 30,30 (2)",
        "Apuntes: 4"};
    EXPECT_EQ(limpias.join(" | ").toStdString(), esperado.join(" | ").toStdString());
}

// ---------------------------------------------------------------- pictures and codes

QByteArray png(int w, int h, QColor c) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return b;
}

// The logo comes as PNG bytes from a field. The stamp is a file name, resolved against the
// report's directory, which pdf() passes to preparar.
TEST_F(Informes, LogoDeLaEmpresaDesdeUnCampoYDesdeUnFichero) {
    auto empresa = std::make_shared<TablaInforme>(QStringList{"NOMBRE", "LOGO"});
    empresa->agregar({"Fincas Vela", png(64, 32, Qt::red)});
    ConjuntoDatos d;
    d.publicar("fsEmpresa", empresa);
    QImage(40, 40, QImage::Format_RGB32).save(ruta("sello.png"));
    const QString f = pdf(R"(<informe><titulo alto="40">
        <imagen x="0" y="0" ancho="40" alto="20" campo='[fsEmpresa."LOGO"]'/>
        <imagen x="50" y="0" ancho="20" alto="20" fichero="sello.png"/>
        <texto x="0" y="22" ancho="100" alto="6">[fsEmpresa."NOMBRE"]</texto></titulo></informe>)", d);
    EXPECT_TRUE(textoPdf(f).contains("Fincas Vela"));
    const QString lista = ejecutarPrograma("pdfimages", {"-list", f});
    // pdfimages -list shows each image's width and height. The 64×32 logo and the 40×40 stamp must
    // both be embedded.
    EXPECT_TRUE(lista.contains(QRegularExpression("\\s64\\s+32\\s"))) << lista.toStdString();
    EXPECT_TRUE(lista.contains(QRegularExpression("\\s40\\s+40\\s"))) << lista.toStdString();
}

// The firm's logo on the header of every page is one picture: the PDF holds it once, and every
// page shows it.
TEST_F(Informes, ElLogoDeCadaPaginaVaUnaVezEnElPdf) {
    auto empresa = std::make_shared<TablaInforme>(QStringList{"LOGO"});
    empresa->agregar({png(64, 32, Qt::red)});
    auto filas = std::make_shared<TablaInforme>(QStringList{"N"});
    for (int i = 0; i < 200; ++i) filas->agregar({qint64(i)});
    ConjuntoDatos d;
    d.publicar("fsEmpresa", empresa);
    d.publicar("fsN", filas);
    const QString f = pdf(R"(<informe><pagina tamano="A5" margenes="10"/>
        <cabecera_pagina alto="22"><imagen x="0" y="0" ancho="40" alto="20" campo='[fsEmpresa."LOGO"]'/></cabecera_pagina>
        <datos fuente="fsN" alto="6"><texto x="0" y="0" ancho="50" alto="6">Fila [fsN."N"]</texto></datos></informe>)", d);
    const int paginas = paginasPdf(f);
    ASSERT_GE(paginas, 5);
    const QStringList lista = ejecutarPrograma("pdfimages", {"-list", f}).split('\n', Qt::SkipEmptyParts);
    // One listing line per page on which the image is drawn, after the two heading lines.
    ASSERT_GE(lista.size(), 2 + paginas) << lista.join('\n').toStdString();   // two heading lines
    QSet<QString> objetos;
    // The 11th and 12th columns of each simplified listing line are the object and generation
    // numbers. A single distinct pair means every page draws the same embedded image.
    for (const QString& l : lista.mid(2)) objetos << l.simplified().section(' ', 10, 11);   // object and generation
    EXPECT_EQ(objetos.size(), 1) << lista.join('\n').toStdString();
}

// The check symbol is the weighted sum mod 103: 105 + 12 + 68 + 168 + 312 = 665, and 665 − 6·103 =
// 47.
TEST_F(Informes, Code128ValoresYAnchos) {
    // Digits go in set C: start C, pairs, check (105 + 12 + 2*34 + 3*56 + 4*78) % 103 = 47.
    auto v = Codigo128::codificar("12345678");
    ASSERT_TRUE(v);
    EXPECT_EQ(*v, (QVector<int>{105, 12, 34, 56, 78, 47}));
    // Every symbol is eleven modules wide, the stop thirteen.
    for (int s = 0; s < 106; ++s) {
        // anchos gives the alternating bar and space widths of the symbols passed in. The first
        // six widths of any one symbol must add up to 11 modules.
        QVector<int> a = Codigo128::anchos({s});
        int w = 0;
        for (int i = 0; i < 6; ++i) w += a[i];
        EXPECT_EQ(w, 11) << s;
    }
    // Text that Code 128 cannot encode, and GS1 data with an unbalanced parenthesis, give an empty
    // result instead of a code.
    EXPECT_FALSE(Codigo128::codificar(QString::fromUtf8("año")));
    EXPECT_FALSE(Codigo128::codificarGS1("(01)123(x"));
    // With the GS1 flag, the readable text puts the leading application identifier in parentheses.
    EXPECT_EQ(Codigo128::textoLegible("0112345678901231", true), "(01)12345678901231");
}

// Three codes are drawn on one title band and decoded back from the PDF: a QR built from a
// template expression, a Code 128 with mixed case and a space, and a GS1-128 from a long digit
// field.
TEST_F(Informes, CodigoQRYCodigosDeBarrasSeLeen) {
    auto r = std::make_shared<TablaInforme>(QStringList{"REF", "CODIGOBARRAS"});
    r->agregar({"REC-2024/000123", "90507123456789012345678901234567890123"});
    ConjuntoDatos d;
    d.publicar("fsRecibo", r);
    const QString f = pdf(R"(<informe><titulo alto="120">
        <qr x="0" y="0" ancho="40" alto="40">https://tornavela.example/r?ref=[fsRecibo."REF"]</qr>
        <barras x="0" y="50" ancho="120" alto="20" tipo="code128">Ab-1234567 z</barras>
        <barras x="0" y="80" ancho="150" alto="25" tipo="gs1-128">[fsRecibo."CODIGOBARRAS"]</barras>
      </titulo></informe>)", d);
    const QStringList leidos = codigosPdf(f);
    EXPECT_TRUE(leidos.contains("QR-Code:https://tornavela.example/r?ref=REC-2024/000123")) << leidos.join('|').toStdString();
    EXPECT_TRUE(leidos.contains("CODE-128:Ab-1234567 z")) << leidos.join('|').toStdString();
    bool gs1 = false;
    // For GS1-128, only the presence of the digits in some CODE-128 read is checked, not the
    // read's exact text.
    for (const QString& l : leidos) gs1 |= l.startsWith("CODE-128:") && l.contains("90507123456789012345678901234567890123");
    EXPECT_TRUE(gs1) << leidos.join('|').toStdString();
}

// ---------------------------------------------------------------- exports

TEST_F(Informes, ExportacionXlsxCsvHtmlDelInforme) {
    Movimientos mv;
    ConjuntoDatos d;
    d.publicar("fsMov", mv.tabla);
    // The same prepared listing feeds the three exports, so their contents can be compared with
    // the PDF test's figures.
    InformePreparado inf = preparar(kListado, d);
    ExportarInforme::xlsx(inf, ruta("l.xlsx"));
    const QString hoja = descomprimir(ruta("l.xlsx"), "xl/worksheets/sheet1.xml");
    const QString cadenas = descomprimir(ruta("l.xlsx"), "xl/sharedStrings.xml");
    EXPECT_TRUE(cadenas.contains("Mov001"));
    EXPECT_TRUE(cadenas.contains("Grupo A"));
    // The column titles of the page header head the sheet; page footers are not data.
    EXPECT_TRUE(cadenas.contains("<t>Concepto</t>")) << cadenas.left(400).toStdString();
    EXPECT_TRUE(cadenas.contains("<t>Importe</t>"));
    EXPECT_FALSE(cadenas.contains("SumaPagina"));
    // Amounts are numbers in the sheet, exact to the cent.
    EXPECT_TRUE(hoja.contains("<v>1.26</v>")) << hoja.left(2000).toStdString();
    EXPECT_TRUE(hoja.contains("<v>" + mv.total.toString(2).remove(QRegularExpression("0+$")) + "</v>") ||
                hoja.contains("<v>" + mv.total.toString(2) + "</v>"));
    // The export leaves no ".parcial" file beside its target.
    EXPECT_FALSE(QFile::exists(ruta("l.xlsx.parcial")));

    ExportarInforme::csv(inf, ruta("l.csv"));
    QFile c(ruta("l.csv"));
    ASSERT_TRUE(c.open(QIODevice::ReadOnly));
    const QString csv = QString::fromUtf8(c.readAll());
    // The empty middle field stands for the gap between the Concepto and Importe columns. Amounts
    // keep the region's format in CSV.
    EXPECT_TRUE(csv.contains("Mov001;;1,26\r\n")) << csv.left(300).toStdString();
    // Titles once, right after the report's title and before the first row.
    EXPECT_TRUE(csv.startsWith("Listado de movimientos;;\r\nConcepto;;Importe\r\n")) << csv.left(120).toStdString();
    EXPECT_EQ(csv.count("Concepto;;Importe"), 1);

    ExportarInforme::html(inf, ruta("l.html"));
    QFile h(ruta("l.html"));
    ASSERT_TRUE(h.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(h.readAll()).contains("<td>Mov001</td><td></td><td class=\"n\">1,26</td>"));
}

// A grid export writes the table as it is. setTitulo replaces only column 1's heading, and the
// other headings stay the column names.
TEST_F(Informes, ExportacionDeRejillaSeLeeDeVuelta) {
    TablaInforme t({"CUENTA", "DESCRIPCION", "SALDO", "FECHA"});
    t.setTitulo(1, QString::fromUtf8("Descripción"));
    t.agregar({"5720001", "Banco; \"principal\" <1>", QVariant::fromValue(Money::of("1234.5")), QDate(2024, 3, 5)});
    t.agregar({"6290000", QString::fromUtf8("Señal"), QVariant::fromValue(Money::of("-0.01")), QVariant()});
    ExportarDatos(t, FormatoRejilla::Xlsx, ruta("r.xlsx"));
    const QString hoja = descomprimir(ruta("r.xlsx"), "xl/worksheets/sheet1.xml");
    const QString cadenas = descomprimir(ruta("r.xlsx"), "xl/sharedStrings.xml");
    EXPECT_TRUE(cadenas.contains(QString::fromUtf8("Descripción")));
    EXPECT_TRUE(cadenas.contains(QString::fromUtf8("Señal")));
    // The shared string's quotes may be escaped as entities or left bare, but "<" and ">" must be
    // escaped.
    EXPECT_TRUE(cadenas.contains("Banco; &quot;principal&quot; &lt;1&gt;") || cadenas.contains("Banco; \"principal\" &lt;1&gt;"));
    EXPECT_TRUE(hoja.contains("<v>1234.5</v>"));
    EXPECT_TRUE(hoja.contains("<v>-0.01</v>"));
    EXPECT_TRUE(hoja.contains("<v>45356</v>"));   // 5 March 2024 as a spreadsheet date

    ExportarDatos(t, FormatoRejilla::Csv, ruta("r.csv"));
    QFile c(ruta("r.csv"));
    ASSERT_TRUE(c.open(QIODevice::ReadOnly));
    // Semicolons separate fields. A field holding a semicolon or quotes is quoted, with its quotes
    // doubled. Money uses the region's format, a date its short form, and an empty value gives an
    // empty field.
    EXPECT_EQ(QString::fromUtf8(c.readAll()),
              QString::fromUtf8("CUENTA;Descripción;SALDO;FECHA\r\n5720001;\"Banco; \"\"principal\"\" <1>\";1.234,50;05/03/2024\r\n"
                                "6290000;Señal;-0,01;\r\n"));

    ExportarDatos(t, FormatoRejilla::Html, ruta("r.html"), "Cuentas");
    QFile h(ruta("r.html"));
    ASSERT_TRUE(h.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(h.readAll());
    EXPECT_TRUE(html.contains("Banco; &quot;principal&quot; &lt;1&gt;"));
    // The HTML title is the fourth argument. Cell text is escaped, so the raw "<1>" never appears.
    EXPECT_FALSE(html.contains("<1>"));

    // The routine the windows call writes and hands the file to the desktop.
    QString abierto;
    // The installed opener records the path instead of opening it, so the test can check that
    // ExportarRejilla hands over the very file it wrote.
    InstalarAbridorFicheros([&](const QString& f) { abierto = f; });
    const QString escrito = ExportarRejilla(t, FormatoRejilla::Xlsx, "Cuentas contables");
    EXPECT_EQ(abierto, escrito);
    EXPECT_TRUE(QFile::exists(escrito));
    // The file was not made through ruta(), so it is removed by hand.
    QFile::remove(escrito);
}

// An existing file must keep its old bytes when an export to its path fails, here because the
// report has no pages. A target in a missing directory also throws.
TEST_F(Informes, UnaExportacionFallidaNoDejaNadaAMedias) {
    QFile viejo(ruta("viejo.pdf"));
    ASSERT_TRUE(viejo.open(QIODevice::WriteOnly));
    viejo.write("antiguo");
    viejo.close();
    InformePreparado vacio;
    EXPECT_THROW(ExportarInforme::pdf(vacio, ruta("viejo.pdf")), ErrorInforme);
    QFile v(ruta("viejo.pdf"));
    ASSERT_TRUE(v.open(QIODevice::ReadOnly));
    EXPECT_EQ(v.readAll(), "antiguo");
    TablaInforme t({"A"});
    EXPECT_THROW(ExportarDatos(t, FormatoRejilla::Xlsx, ruta("no/existe/r.xlsx")), ErrorInforme);
}

// ---------------------------------------------------------------- preview

TEST_F(Informes, VistaPreviaNavegaBuscaYAmplia) {
    Movimientos mv;
    ConjuntoDatos d;
    d.publicar("fsMov", mv.tabla);
    InformePreparado inf = preparar(kListado, d);
    // buscar gives the 0-based page holding the text. Group C comes late in the listing, so that
    // page must not be the first.
    const int conC = inf.buscar("TotalGrupo C");
    ASSERT_GT(conC, 0);
    TfrmVistaPrevia w(inf);
    EXPECT_EQ(w.pagina(), 0);
    const int ancho100 = w.imagen->pixmap().width();
    // At 100% zoom the pixmap is an A4 width drawn at 96 dpi: 210 / 25.4 × 96 ≈ 794 px.
    EXPECT_NEAR(ancho100, 210 / 25.4 * 96, 2);
    w.setZoom(2.0);
    EXPECT_NEAR(w.imagen->pixmap().width(), 2 * ancho100, 3);
    // The search ignores case and moves the preview to the page found. Text found nowhere returns
    // false.
    ASSERT_TRUE(w.buscarSiguiente("totalgrupo c"));
    EXPECT_EQ(w.pagina(), conC);
    EXPECT_FALSE(w.buscarSiguiente("no está en ninguna página"));
    // Page numbers out of range are clamped to the first or last page.
    w.irAPagina(1000);
    EXPECT_EQ(w.pagina(), inf.numPaginas() - 1);
    w.irAPagina(-3);
    EXPECT_EQ(w.pagina(), 0);
    w.exportar("pdf", ruta("desde_previa.pdf"));
    // Exporting from the preview writes every page of the report it shows.
    EXPECT_EQ(paginasPdf(ruta("desde_previa.pdf")), inf.numPaginas());
}

// The preview must be shown and exposed before its thumbnail list can be clicked at a real
// position.
TEST_F(Informes, VistaPreviaConMiniaturasDeLasPaginas) {
    Movimientos mv;
    ConjuntoDatos d;
    d.publicar("fsMov", mv.tabla);
    InformePreparado inf = preparar(kListado, d);
    ASSERT_GE(inf.numPaginas(), 3);
    TfrmVistaPrevia w(inf);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // The thumbnail list starts hidden, and the same button shows it and hides it again.
    EXPECT_TRUE(w.lvMiniaturas->isHidden());
    w.btMiniaturas->click();
    EXPECT_TRUE(w.lvMiniaturas->isVisible());

    ASSERT_EQ(w.miniaturas->rowCount(), inf.numPaginas());
    const QImage m = w.miniaturas->data(w.miniaturas->index(0), Qt::DecorationRole).value<QImage>();
    EXPECT_EQ(m.width(), ModeloMiniaturas::kAncho);
    // Thumbnails are kAncho pixels wide, with A4's 297:210 height ratio. Their display text is the
    // 1-based page number, so row 2 reads "3".
    EXPECT_NEAR(m.height(), ModeloMiniaturas::kAncho * 297.0 / 210, 2);
    EXPECT_EQ(w.miniaturas->data(w.miniaturas->index(2), Qt::DisplayRole).toString(), "3");

    // A click on a thumbnail shows its page; turning the page marks its thumbnail.
    const int ultima = inf.numPaginas() - 1;
    // The last thumbnail is scrolled into view first, so that its rectangle is valid for the
    // click.
    w.lvMiniaturas->scrollTo(w.miniaturas->index(ultima));
    const QRect r = w.lvMiniaturas->visualRect(w.miniaturas->index(ultima));
    ASSERT_TRUE(r.isValid());
    const QImage antes = w.imagen->pixmap().toImage();
    QTest::mouseClick(w.lvMiniaturas->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(w.pagina(), ultima);
    // The spin box shows pages from 1, one more than pagina().
    EXPECT_EQ(w.spPagina->value(), ultima + 1);
    EXPECT_NE(w.imagen->pixmap().toImage(), antes);
    w.irAPagina(1);
    // Turning the page through irAPagina also moves the list's current row to that page's
    // thumbnail.
    EXPECT_EQ(w.lvMiniaturas->currentIndex().row(), 1);

    w.btMiniaturas->click();
    EXPECT_TRUE(w.lvMiniaturas->isHidden());
}

}  // namespace

// A band taller than a page goes on over the next pages: a text three pages long prints
// whole, each word once, and nothing is drawn past a page's body.
TEST_F(Informes, TextoDeTresPaginasSeImprimeEntero) {
    QStringList palabras;
    for (int i = 0; i < 900; ++i) palabras << QString("w%1").arg(i);
    auto t = std::make_shared<TablaInforme>(QStringList{"TEXTO"});
    t->agregar({"Antes"});
    t->agregar({palabras.join(' ')});
    t->agregar({"Despues"});
    ConjuntoDatos d;
    d.publicar("fsT", t);
    const char* xml = R"(<informe><pagina tamano="A5" margenes="10"/>
        <pie_pagina alto="8"><texto x="0" y="1" ancho="60" alto="5">Pie [PAGE#]</texto></pie_pagina>
        <datos fuente="fsT" alto="6">
          <texto x="0" y="0" ancho="100" alto="6" estirar="S" fuente="12">[fsT."TEXTO"]</texto>
          <caja x="0" y="0" ancho="100" alto="6"/>
        </datos></informe>)";
    InformePreparado inf = preparar(xml, d);
    ASSERT_GE(inf.numPaginas(), 3);
    for (const PaginaInforme& p : inf.paginas)
        for (const ElementoPagina& e : p.elementos) {
            // Page footer elements are skipped. Everything else must end above the body's bottom:
            // 210 − 10 margin − 8 footer = 192 mm.
            if (e.pie) continue;
            EXPECT_LE(e.r.bottom(), 210 - 10 - 8 + 1e-6) << e.texto.left(20).toStdString();
        }
    const QString f = ruta("largo.pdf");
    ExportarInforme::pdf(inf, f);
    const QStringList leidas = textoPdf(f).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    // Each word printed exactly once means no line was lost or repeated where the text broke
    // across pages.
    for (const QString& w : palabras) EXPECT_EQ(leidas.count(w), 1) << w.toStdString();
    EXPECT_EQ(leidas.count("Despues"), 1);
    // The first of "Antes" and "w0" in the text must be "Antes", so the row before the long text
    // prints first.
    EXPECT_EQ(leidas.indexOf("Antes"), leidas.indexOf(QRegularExpression("Antes|w0")));
}

// Variables set by the calling window, printed by name without regard to case; one that
// the window did not set stops the report naming it.
TEST_F(Informes, VariablesDeLaVentana) {
    // Variable names are set in mixed case and read in other cases. MONTHOF accepts a variable
    // holding a date just as it does a field.
    ConjuntoDatos d;
    d.setVariable("textolistado", "Morosos de la comunidad");
    d.setVariable("FechaDesde", QDate(2025, 1, 1));
    d.setVariable("fechahasta", QDate(2025, 3, 31));
    InformePreparado inf = preparar(R"(<informe><titulo alto="20">
        <texto x="0" y="0" ancho="150" alto="6">[TEXTOLISTADO]</texto>
        <texto x="0" y="7" ancho="150" alto="6">Del [fechadesde] al [FECHAHASTA] ([MONTHOF(fechahasta)])</texto>
        </titulo></informe>)", d);
    ASSERT_EQ(inf.paginas[0].elementos.size(), 2);
    EXPECT_EQ(inf.paginas[0].elementos[0].texto, "Morosos de la comunidad");
    EXPECT_EQ(inf.paginas[0].elementos[1].texto, "Del 01/01/2025 al 31/03/2025 (3)");
    try {
        // A name that is neither a field nor a set variable stops preparation, and the message
        // names it.
        preparar("<informe><titulo alto='10'><texto ancho='50' alto='6'>[comunidad]</texto></titulo></informe>", d);
        ADD_FAILURE() << "sin la variable";
    } catch (const ErrorInforme& e) {
        EXPECT_TRUE(e.texto().contains("comunidad"));
    }
}
