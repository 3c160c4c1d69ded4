// The lines that notices and minutes print for the meeting tags.
#include "FormatoRegion.h"
#include "ReglasActas.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ReglasActas;

namespace {
// Rel pads t with spaces to exactly n characters and, with truncation on, cuts anything longer, so
// each expected line has its fixed width; e.g. Rel("ANA RUIZ", 67) is the 8 letters followed by 59
// spaces.
QString Rel(const QString& t, int n) { return t.leftJustified(n, ' ', true); }
}

TEST(LineasActas, AnchosYMarcasDeCadaLinea) {
    // The region and currency are set before any line is built, so the amounts below are formatted
    // under them; the expected texts use a dot and no grouping, e.g. 1234.565 rounded to "1234.57"
    // and padded to 10.
    FormatoRegion::aplicar(QString::fromUtf8("España"), QString::fromUtf8("€"));
    // The name has spaces on both sides; every expected line shows it trimmed to "ANA RUIZ".
    const QString ana = "  ANA RUIZ ";
    struct Caso {
        const char* nombre;
        // obtenido is built when the array is filled, so every line is produced before any
        // comparison runs.
        QString obtenido, esperado;
    } casos[] = {
        {"deudor convocatoria", LineaDeudor(ana, false), Rel("ANA RUIZ", 67) + "\r"},
        {"deudor acta", LineaDeudor(ana, true), Rel("ANA RUIZ", 65) + "\r"},
        {"importe", LineaImporteDeudor(Money::of("1234.565")), Rel("1234.57", 10) + "\r"},
        {"representado", LineaAsistente(ana, " PEDRO ", false, false, "N1"), Rel("ANA RUIZ *Rep.Por(PEDRO)", 75) + "\r"},
        {"representado catalan", LineaAsistente(ana, "PEDRO", true, true, "N1"),
         Rel("ANA RUIZ *Rep.Per(PEDRO)", 75) + "\r"},
        {"sin representante", LineaAsistente(ana, "", false, false, "N1"), Rel("ANA RUIZ", 50) + "\r"},
        {"constitutiva con NIF", LineaAsistente(ana, "  ", false, true, " 123X "), Rel("ANA RUIZ", 50) + " 123X\r"},
        {"nombre largo cortado", LineaAsistente(QString(60, 'X'), "", false, false, ""), QString(50, 'X') + "\r"},
        {"propiedades", LineaPropiedades("1A,2B"), "  " + Rel("1A,2B", 72) + "\r"},
        {"coeficiente", LineaCoeficiente(12.75, false), Rel("12.75", 10) + "\r"},
        {"coeficiente con propiedades", LineaCoeficiente(3.5, true), Rel("3.5", 10) + "\r\r"},
        {"suma", SumaCoeficientes(Money::of("42.755")), "42.76"},
        {"punto", LineaPunto(3, "Cuentas"), "3 Cuentas"},
    };
    // SCOPED_TRACE tags each failure with the case name, and EXPECT_EQ lets the loop go on, so one
    // wrong line does not hide the others.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(c.obtenido, c.esperado);
    }
}

TEST(LimpiarTemporales, VaciaSoloSuCarpetaSinSeguirEnlaces) {
    // Both "run" and "fuera" lie inside this temporary root, which is removed when the test ends,
    // so the links point to a sibling outside the folder being emptied.
    QTemporaryDir raiz;
    const QString tmp = raiz.filePath("run"), fuera = raiz.filePath("fuera");
    QDir().mkpath(tmp + "/sub");
    QDir().mkpath(fuera);
    auto escribir = [](const QString& f) {
        QFile q(f);
        ASSERT_TRUE(q.open(QIODevice::WriteOnly));
        q.write("x");
    };
    escribir(tmp + "/a.docx");
    // A hidden file must go too; the listing below asks for hidden and system entries to prove it.
    escribir(tmp + "/.oculto");
    escribir(tmp + "/sub/b.pdf");
    escribir(fuera + "/ajeno.txt");
    // a.docx is left readable only by its owner; the check below still expects it gone.
    QFile(tmp + "/a.docx").setPermissions(QFileDevice::ReadOwner);
    // Links to a file and to a folder outside: both links must disappear while their targets stay,
    // so the cleaning removes links without entering them.
    ASSERT_TRUE(QFile::link(fuera + "/ajeno.txt", tmp + "/enlace.txt"));
    ASSERT_TRUE(QFile::link(fuera, tmp + "/enlace_carpeta"));
    ReglasActas::LimpiarTemporales(tmp);
    // Only the subfolder is left, and its file survives, so only the entries at the top level of
    // the folder are removed.
    EXPECT_EQ(QDir(tmp).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{"sub"});
    EXPECT_TRUE(QFile::exists(tmp + "/sub/b.pdf"));
    EXPECT_TRUE(QFile::exists(fuera + "/ajeno.txt"));
    ReglasActas::LimpiarTemporales({});   // no folder: nothing
}
