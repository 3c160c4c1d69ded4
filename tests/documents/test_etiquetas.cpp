// The label merge file and the certified-letter files, compared byte for byte.
#include "ReglasEtiquetas.h"
#include "ExportarInforme.h"
#include "FuenteInforme.h"
#include "MotorInforme.h"
#include "Plantilla.h"
#include <QDir>
#include <functional>
#include <QProcess>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Converts UTF-8 literals, which the non-ASCII letters in names, countries and expected lines
// need.
QString U8(const char* s) { return QString::fromUtf8(s); }

// The base address. The trailing space in cp, the hyphen and final period in dir, and the Spanish
// country are the inputs the cleaning rules act on.
DireccionEtiqueta ana() {
    DireccionEtiqueta d;
    d.codigo = 1;
    d.apeynom = "ANA RUIZ";
    d.cp = "46001 ";
    d.dir = "SAN VICENTE-MARTIR.";
    d.dirletra = "B";
    d.dirnum = "12";
    d.dirpiso = "3";
    d.dirsigla = "CL";
    d.nif = "11111111H";
    d.pais = U8("ESPAÑA");
    d.pob = "VALENCIA";
    d.provincia = "VALENCIA";
    return d;
}

// Returns an empty array when the file cannot be opened, so a missing file never matches expected
// content.
QByteArray leer(const QString& f) {
    QFile x(f);
    return x.open(QIODevice::ReadOnly) ? x.readAll() : QByteArray();
}

TEST(FicherosEtiquetas, LineasDeEtiqueta) {
    DireccionEtiqueta fuera = ana();
    fuera.pais = "FRANCIA";
    fuera.provincia = "PARIS ";
    DireccionEtiqueta sinProvincia = ana();
    sinProvincia.provincia = "";
    DireccionEtiqueta comillas = ana();
    comillas.apeynom = "\"LA ROSA\" S.L.";
    // Each expected line has ten tab-separated fields: name, an empty field, the cleaned dir,
    // dirletra, dirnum, dirpiso, dirsigla, country, cp trimmed and joined with the town, and
    // province. The hyphen of "SAN VICENTE-MARTIR." becomes "·" and its period a space. Quotes and
    // periods in the name also become spaces, so "\"LA ROSA\" S.L." gives " LA ROSA  S L ". With
    // conPais, a foreign country is added to the trimmed province: "PARIS ( FRANCIA )". An empty
    // province drops the last field together with its tab.
    struct Caso {
        const char* nombre;
        DireccionEtiqueta d;
        bool conPais;
        QString esperada;
    } casos[] = {
        {"Espana", ana(), true, U8("ANA RUIZ\t\tSAN VICENTE·MARTIR \tB\t12\t3\tCL\tESPAÑA\t46001 VALENCIA\tVALENCIA")},
        {"OtroPais", fuera, true,
         U8("ANA RUIZ\t\tSAN VICENTE·MARTIR \tB\t12\t3\tCL\tFRANCIA\t46001 VALENCIA\tPARIS ( FRANCIA )")},
        // Without the owners' country rule the province stays as it is.
        {"Proveedor", fuera, false, U8("ANA RUIZ\t\tSAN VICENTE·MARTIR \tB\t12\t3\tCL\tFRANCIA\t46001 VALENCIA\tPARIS")},
        {"SinProvinciaPierdeElTab", sinProvincia, true,
         U8("ANA RUIZ\t\tSAN VICENTE·MARTIR \tB\t12\t3\tCL\tESPAÑA\t46001 VALENCIA")},
        {"ComillasYPuntos", comillas, true,
         U8(" LA ROSA  S L \t\tSAN VICENTE·MARTIR \tB\t12\t3\tCL\tESPAÑA\t46001 VALENCIA\tVALENCIA")},
    };
    // Streaming the case name labels a failing comparison.
    for (const Caso& c : casos) EXPECT_EQ(LineaEtiqueta(c.d, c.conPais), c.esperada) << c.nombre;
}

TEST(FicherosEtiquetas, CodigoDeVia) {
    // AV, PL and TR map to their own codes. CL, PZ, PS, the unknown RD and the empty string all
    // give C.
    const std::pair<const char*, const char*> casos[] = {
        {"CL", "C"}, {"AV", "AV"}, {"PL", "PLA"}, {"PZ", "C"}, {"PS", "C"}, {"TR", "TRA"}, {"", "C"}, {"RD", "C"}};
    for (const auto& [sigla, codigo] : casos) EXPECT_EQ(CodigoVia(sigla), codigo) << sigla;
}

// The file must be Windows-1252 with CRLF endings, header first. Œ is included because
// Windows-1252 has a single byte for it where Latin-1 has none.
TEST(FicherosEtiquetas, FicheroEtiquetasEnWindows1252ConCrLf) {
    QTemporaryDir dir;
    const QString f = dir.filePath("ETIQUETAS.txt");
    DireccionEtiqueta ivan = ana();
    ivan.apeynom = U8("IVÁN Ñ Œ");
    const ResultadoFichero r = MontarTXT(f, {ana(), ivan}, true);
    ASSERT_TRUE(r.escrito) << r.error.toStdString();
    EXPECT_EQ(r.lineas, 2);
    const QByteArray esperado =
        QByteArray(kCabeceraEtiquetas) + "\r\n" +
        "ANA RUIZ\t\tSAN VICENTE\xB7MARTIR \tB\t12\t3\tCL\tESPA\xD1" "A\t46001 VALENCIA\tVALENCIA\r\n" +
        "IV\xC1N \xD1 \x8C\t\tSAN VICENTE\xB7MARTIR \tB\t12\t3\tCL\tESPA\xD1" "A\t46001 VALENCIA\tVALENCIA\r\n";
    EXPECT_EQ(leer(f), esperado);
    // Only the target file is left in the folder, so no temporary file stays beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"ETIQUETAS.txt"});
}

// With the third argument false, each row has 30 tab-separated fields and ends in CRLF. Splitting
// on '\n' leaves an empty item after the last row, hence four parts for three rows.
TEST(FicherosEtiquetas, FicheroDeCartasCertificadas) {
    QTemporaryDir dir;
    const QString f = dir.filePath("certificadas.txt");
    DireccionEtiqueta sinNif = ana();
    sinNif.nif = " ";
    sinNif.apeynom = "BEATRIZ DE LA FUENTE Y GARCIA DEL CASTILLO";
    DireccionEtiqueta tres = ana();
    tres.dirsigla = "AV";
    const ResultadoFichero r = FicheroCorreos(f, {ana(), sinNif, tres}, false, true);
    ASSERT_TRUE(r.escrito);
    const QList<QByteArray> lineas = leer(f).split('\n');
    ASSERT_EQ(lineas.size(), 4);
    EXPECT_TRUE(lineas[3].isEmpty());
    // Fixed widths of the space-padded fields. The -1 marks field 8, whose street code depends on
    // dirsigla and is checked separately.
    const int anchos[30] = {1, 50, 50, 50, 48, 1, 50, -1, 50, 20, 1, 1, 1, 20, 20, 50, 50, 10, 2, 1, 48, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(lineas[i].endsWith('\r'));
        const QList<QByteArray> c = lineas[i].chopped(1).split('\t');
        ASSERT_EQ(c.size(), 30) << i;
        // The first row is marked C and every following row F.
        EXPECT_EQ(c[0], i == 0 ? "C" : "F");
        for (int k = 0; k < 30; ++k)
            if (anchos[k] > 0) EXPECT_EQ(c[k].size(), anchos[k]) << "line " << i << " field " << k + 1;
        // Field 27 is "2" here, with the last argument true, and "1" when it is false, as checked
        // at the end. Field 30 is E on every row.
        EXPECT_EQ(c[26], "2");
        EXPECT_EQ(c[29], "E");
    }
    const QList<QByteArray> b = lineas[1].chopped(1).split('\t');
    // A blank NIF is written as 00000000T padded to 50.
    EXPECT_EQ(b[6], QByteArray("00000000T").leftJustified(50, ' '));
    // The name is cut to its first 30 characters, "BEATRIZ DE LA FUENTE Y GARCIA " with its
    // trailing space, and then padded to 48.
    EXPECT_EQ(b[20], QByteArray("BEATRIZ DE LA FUENTE Y GARCIA ").leftJustified(48, ' '));
    // The country ESPAÑA is written as the code ES.
    EXPECT_EQ(b[18], "ES");
    // Field 8 holds CodigoVia of dirsigla, which for AV is AV.
    EXPECT_EQ(lineas[2].split('\t')[7], "AV");
    // Writing again to the same path with one owner reports one line. Index 26 of the whole file
    // reaches that new row's "1" only because the three old rows were replaced rather than added
    // to.
    EXPECT_EQ(FicheroCorreos(f, {ana()}, false, false).lineas, 1);
    EXPECT_EQ(leer(f).split('\t')[26], "1");
}

// With the third argument true, the row has 25 fields in this fixed order. The street keeps its
// hyphen and period here, unlike the label file.
TEST(FicherosEtiquetas, FicheroDeIdentificacionEnSuOrden) {
    QTemporaryDir dir;
    const QString f = dir.filePath("identificacion.txt");
    DireccionEtiqueta d = ana();
    d.nif = "";
    ASSERT_TRUE(FicheroCorreos(f, {d}, true, false).escrito);
    const QByteArray l = leer(f);
    ASSERT_TRUE(l.endsWith("\r\n"));
    const QList<QByteArray> c = l.chopped(2).split('\t');
    ASSERT_EQ(c.size(), 25);
    auto p = [](const char* t, int n) { return QByteArray(t).leftJustified(n, ' '); };
    // Field 18 is the full address with a leading space: dirsigla, dir, dirnum, dirpiso and
    // dirletra. The postal code is trimmed and padded to 10.
    const QList<QByteArray> esperado{p("", 50), p("", 50), p("", 50), p("ANA RUIZ", 48), "3", p("00000000T", 50),
                                     " ", " ", " ", "C", p("SAN VICENTE-MARTIR.", 50), p("12", 20), " ", " ", " ",
                                     p("3", 20), p("B", 20), " CL SAN VICENTE-MARTIR. 12 3 B", p("46001", 10),
                                     p("VALENCIA", 50), p("VALENCIA", 50), "ES", " ", " ", "E"};
    EXPECT_EQ(c, esperado);
}

// The Cyrillic letters and the Polish Ł and Ą have no Windows-1252 byte while Ó does, so only Ł
// and Ą are reported for the street. The Polish owner keeps ana's name and is named as "ANA RUIZ
// (9)".
TEST(FicherosEtiquetas, UnNombreQueElCodigoNoAdmiteParaElFicheroYLoNombra) {
    QTemporaryDir dir;
    DireccionEtiqueta ruso = ana();
    ruso.codigo = 7;
    ruso.apeynom = U8("ИВАН ПЕТРОВ");
    DireccionEtiqueta polaco = ana();
    polaco.codigo = 9;
    polaco.dir = U8("ŁÓDZKA ŁĄKA");
    // Every file refuses the owners whose data it cannot hold, naming them and the characters.
    const struct {
        const char* fichero;
        std::function<ResultadoFichero(const QString&)> escribir;
        QStringList partes;
    } casos[] = {
        {"certificadas.txt", [&](const QString& f) { return FicheroCorreos(f, {ana(), ruso}, false, true); },
         {U8("ИВАН ПЕТРОВ (7)"), U8("no admite: И В А Н П Е Т Р О")}},
        {"ETIQUETAS.txt", [&](const QString& f) { return MontarTXT(f, {ana(), ruso, polaco}, true); },
         {U8("ИВАН ПЕТРОВ (7)"), U8("И В А Н П Е Т Р О"), U8("ANA RUIZ (9)"), U8("no admite: Ł Ą")}},
    };
    // Each file is first filled with "anterior", so the test can see the earlier content survive
    // the refused write.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.fichero);
        const QString f = dir.filePath(c.fichero);
        QFile previo(f);
        ASSERT_TRUE(previo.open(QIODevice::WriteOnly));
        previo.write("anterior");
        previo.close();
        const ResultadoFichero r = c.escribir(f);
        EXPECT_FALSE(r.escrito);
        // The error names each owner as "name (code)" and lists each offending character once, in
        // order of appearance. ИВАН ПЕТРОВ has В twice, yet it is listed once, and the space is
        // not listed.
        for (const QString& p : c.partes) EXPECT_TRUE(r.error.contains(p)) << r.error.toStdString();
        EXPECT_FALSE(r.error.contains("ANA RUIZ (1)")) << "the owner whose data fit is not named";
        EXPECT_EQ(leer(f), "anterior") << "no half file";
    }
    // A folder that cannot be written: told, nothing claimed.
    const ResultadoFichero x = MontarTXT("/proc/no/ETIQUETAS.txt", {ana()}, true);
    EXPECT_FALSE(x.escrito);
    EXPECT_FALSE(x.error.isEmpty());
}

// Each sheet of the "Formato" list lays one address a cell, left to right and then down, a
// sheet full of labels to the page, and the next address on the next sheet.
TEST(FicherosEtiquetas, LasSeisHojasDeEtiquetas) {
    struct Caso {
        int formato;
        int columnas, filas;
        double paso, alto;   // mm from one cell to the next, across and down
    } casos[] = {
        {0, 2, 7, 105, 42.4}, {1, 3, 7, 70, 42.4}, {2, 2, 8, 105, 37.1},
        {3, 3, 8, 70, 37.1},  {4, 3, 8, 66, 33.9}, {5, 2, 10, 105, 29.7},
    };
    // The static_assert keeps exactly one case for each entry of kFormatosEtiquetas.
    static_assert(std::size(casos) == std::size(kFormatosEtiquetas));
    QTemporaryDir dir;
    for (const Caso& c : casos) {
        const char* nombre = kFormatosEtiquetas[c.formato].plantilla;
        const int porHoja = c.columnas * c.filas;
        QList<DireccionEtiqueta> filas;
        // porHoja + 1 rows: one full sheet plus one more row that must start the second page.
        for (int i = 0; i <= porHoja; ++i) {
            DireccionEtiqueta d = ana();
            d.apeynom = QString("VECINO%1").arg(i);
            filas << d;
        }
        ConjuntoDatos datos;
        // The rows are published under the name fsEtiquetas, the data set the templates are
        // prepared against.
        datos.publicar("fsEtiquetas", TablaEtiquetas(filas, true));
        auto p = std::make_shared<const Plantilla>(
            Plantilla::leer(QString(TV_SOURCE_DIR) + "/resources/informes/" + nombre + ".xml"));
        const InformePreparado inf = MotorInforme::preparar(p, datos);
        ASSERT_EQ(inf.numPaginas(), 2) << nombre;
        QHash<QString, QPair<int, QPointF>> nombres;
        // Every element's rectangle must stay inside A4, 210 by 297 mm. Each VECINO text is
        // recorded with its page and top-left corner.
        for (int pg = 0; pg < 2; ++pg)
            for (const ElementoPagina& e : inf.paginas[pg].elementos) {
                if (e.texto.startsWith("VECINO")) nombres.insert(e.texto, {pg, e.r.topLeft()});
                EXPECT_LE(e.r.bottom(), 297 + 1e-6) << nombre;
                EXPECT_LE(e.r.right(), 210 + 1e-6) << nombre;
            }
        // Positions are measured from VECINO0, so each template's margins do not matter.
        const QPointF origen = nombres.value("VECINO0").second;
        for (int i = 0; i < porHoja; ++i) {
            const auto [pg, at] = nombres.value(QString("VECINO%1").arg(i));
            EXPECT_EQ(pg, 0) << nombre << " " << i;
            // Cell i sits at column i % columnas and row i / columnas. With three columns of 70 by
            // 42.4 mm, VECINO4 lies 70 across and 42.4 down from VECINO0.
            EXPECT_NEAR(at.x() - origen.x(), (i % c.columnas) * c.paso, 1e-6) << nombre << " " << i;
            EXPECT_NEAR(at.y() - origen.y(), (i / c.columnas) * c.alto, 1e-6) << nombre << " " << i;
        }
        // The extra row is alone on page two, at the same place VECINO0 has on page one.
        EXPECT_EQ(nombres.value(QString("VECINO%1").arg(porHoja)), qMakePair(1, origen)) << nombre;
        // And so it prints: the cleaned address under the name, the postal code with the town.
        const QString pdf = dir.filePath(QString(nombre) + ".pdf");
        ExportarInforme::pdf(inf, pdf);
        QProcess t;
        // -f 2 -l 2 extracts only the second page, and "-" sends the text to standard output.
        t.start("pdftotext", {"-f", "2", "-l", "2", pdf, "-"});
        t.waitForFinished(30000);
        const QString texto = QString::fromUtf8(t.readAllStandardOutput());
        EXPECT_TRUE(texto.contains(QString("VECINO%1").arg(porHoja))) << nombre << texto.toStdString();
        EXPECT_TRUE(texto.contains(U8("CL SAN VICENTE·MARTIR 12 3 B"))) << nombre << texto.toStdString();
        EXPECT_TRUE(texto.contains("46001 VALENCIA")) << nombre << texto.toStdString();
    }
}

// TablaEtiquetas gives the header's columns plus a final DIRECCION column, which the lambda below
// finds by name.
TEST(FicherosEtiquetas, DatosDeLasHojasComoElFicheroDeEtiquetas) {
    DireccionEtiqueta fuera = ana();
    fuera.pais = "FRANCIA";
    fuera.apeynom = "\"LA ROSA\" S.L.";
    const auto t = TablaEtiquetas({ana(), fuera}, true);
    ASSERT_EQ(t->numFilas(), 2);
    auto valor = [&](int fila, const char* campo) {
        const QStringList c = QString(kCabeceraEtiquetas).split('\t') << "DIRECCION";
        return t->valor(fila, int(c.indexOf(campo))).toString();
    };
    // In the sheets' data the street is cleaned and trimmed. CP is empty because the postal code
    // is joined to the town in POB.
    EXPECT_EQ(valor(0, "DIR"), U8("SAN VICENTE·MARTIR"));
    EXPECT_EQ(valor(0, "POB"), "46001 VALENCIA");
    EXPECT_EQ(valor(0, "CP"), "");
    EXPECT_EQ(valor(0, "PROVINCIA"), "VALENCIA");
    // The foreign country is added to the province as in the file.
    EXPECT_EQ(valor(1, "PROVINCIA"), "VALENCIA ( FRANCIA )");
    // The name loses quotes and periods as in the file, but is trimmed here.
    EXPECT_EQ(valor(1, "APEYNOM"), "LA ROSA  S L");
    // DIRECCION joins dirsigla, the cleaned street, dirnum, dirpiso and dirletra.
    EXPECT_EQ(valor(0, "DIRECCION"), U8("CL SAN VICENTE·MARTIR 12 3 B"));
    // Without the owners' country rule the province stays alone.
    EXPECT_EQ(TablaEtiquetas({fuera}, false)->valor(0, 9).toString(), "VALENCIA");
}

}  // namespace

