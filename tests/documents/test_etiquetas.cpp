// The label merge file and the certified-letter files, compared byte for byte.
#include "ReglasEtiquetas.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString U8(const char* s) { return QString::fromUtf8(s); }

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
    for (const Caso& c : casos) EXPECT_EQ(LineaEtiqueta(c.d, c.conPais), c.esperada) << c.nombre;
}

TEST(FicherosEtiquetas, CodigoDeVia) {
    const std::pair<const char*, const char*> casos[] = {
        {"CL", "C"}, {"AV", "AV"}, {"PL", "PLA"}, {"PZ", "C"}, {"PS", "C"}, {"TR", "TRA"}, {"", "C"}, {"RD", "C"}};
    for (const auto& [sigla, codigo] : casos) EXPECT_EQ(CodigoVia(sigla), codigo) << sigla;
}

TEST(FicherosEtiquetas, FicheroEtiquetasEnWindows1252ConCrLf) {
    QTemporaryDir dir;
    const QString f = dir.filePath("ETIQUETAS.txt");
    DireccionEtiqueta ruso = ana();
    ruso.apeynom = U8("ИВАН Ñ");
    const ResultadoFichero r = MontarTXT(f, {ana(), ruso}, true);
    ASSERT_TRUE(r.escrito) << r.error.toStdString();
    EXPECT_EQ(r.lineas, 2);
    const QByteArray esperado =
        QByteArray(kCabeceraEtiquetas) + "\r\n" +
        "ANA RUIZ\t\tSAN VICENTE\xB7MARTIR \tB\t12\t3\tCL\tESPA\xD1" "A\t46001 VALENCIA\tVALENCIA\r\n" +
        "???? \xD1\t\tSAN VICENTE\xB7MARTIR \tB\t12\t3\tCL\tESPA\xD1" "A\t46001 VALENCIA\tVALENCIA\r\n";
    EXPECT_EQ(leer(f), esperado);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"ETIQUETAS.txt"});
}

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
    const int anchos[30] = {1, 50, 50, 50, 48, 1, 50, -1, 50, 20, 1, 1, 1, 20, 20, 50, 50, 10, 2, 1, 48, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(lineas[i].endsWith('\r'));
        const QList<QByteArray> c = lineas[i].chopped(1).split('\t');
        ASSERT_EQ(c.size(), 30) << i;
        EXPECT_EQ(c[0], i == 0 ? "C" : "F");
        for (int k = 0; k < 30; ++k)
            if (anchos[k] > 0) EXPECT_EQ(c[k].size(), anchos[k]) << "line " << i << " field " << k + 1;
        EXPECT_EQ(c[26], "2");
        EXPECT_EQ(c[29], "E");
    }
    const QList<QByteArray> b = lineas[1].chopped(1).split('\t');
    EXPECT_EQ(b[6], QByteArray("00000000T").leftJustified(50, ' '));
    EXPECT_EQ(b[20], QByteArray("BEATRIZ DE LA FUENTE Y GARCIA ").leftJustified(48, ' '));
    EXPECT_EQ(b[18], "ES");
    EXPECT_EQ(lineas[2].split('\t')[7], "AV");
    EXPECT_EQ(FicheroCorreos(f, {ana()}, false, false).lineas, 1);
    EXPECT_EQ(leer(f).split('\t')[26], "1");
}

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
    const QList<QByteArray> esperado{p("", 50), p("", 50), p("", 50), p("ANA RUIZ", 48), "3", p("00000000T", 50),
                                     " ", " ", " ", "C", p("SAN VICENTE-MARTIR.", 50), p("12", 20), " ", " ", " ",
                                     p("3", 20), p("B", 20), " CL SAN VICENTE-MARTIR. 12 3 B", p("46001", 10),
                                     p("VALENCIA", 50), p("VALENCIA", 50), "ES", " ", " ", "E"};
    EXPECT_EQ(c, esperado);
}

TEST(FicherosEtiquetas, UnNombreQueElCodigoNoAdmiteParaElFicheroYLoNombra) {
    QTemporaryDir dir;
    const QString f = dir.filePath("certificadas.txt");
    QFile previo(f);
    ASSERT_TRUE(previo.open(QIODevice::WriteOnly));
    previo.write("anterior");
    previo.close();
    DireccionEtiqueta ruso = ana();
    ruso.codigo = 7;
    ruso.apeynom = U8("ИВАН ПЕТРОВ");
    const ResultadoFichero r = FicheroCorreos(f, {ana(), ruso}, false, true);
    EXPECT_FALSE(r.escrito);
    EXPECT_TRUE(r.error.contains(U8("ИВАН ПЕТРОВ"))) << r.error.toStdString();
    EXPECT_TRUE(r.error.contains("7"));
    EXPECT_EQ(leer(f), "anterior") << "no half file";
    // A folder that cannot be written: told, nothing claimed.
    const ResultadoFichero x = MontarTXT("/proc/no/ETIQUETAS.txt", {ana()}, true);
    EXPECT_FALSE(x.escrito);
    EXPECT_FALSE(x.error.isEmpty());
}

}  // namespace
