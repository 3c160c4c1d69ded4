// The shared routines: texts, rounding, mail checks, SQL texts and date literals, lookups in
// the database, the document counter, temporary files, folder clean-up, bank return files,
// windows found by name and the refreshing of datasets and grids.
#include "BdPrueba.h"
#include "DatasetEditable.h"
#include "ModeloConsulta.h"
#include "defines.h"
#include "utildb.h"
#include "utiles.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QCloseEvent>
#include <QPointer>
#include <QTableView>
#include <QTemporaryDir>
#include <set>
#include <stdexcept>

namespace {

// ---- Texts -------------------------------------------------------------------------------

struct CasoRelleno {
    const char* texto;
    int n;
    char c;
    const char* izquierda;
    const char* derecha;
};

// Both padding routines trim the text first and then either fill up to n or cut down to n. For
// example, "  1234567  " trimmed is "1234567", which has seven characters, so both directions keep
// the first six, "123456". Neither keeps the last six.
TEST(Utiles, RellenarTablaDeCasos) {
    // In each row, izquierda is the expected result of RellenarIzquierda and derecha the expected
    // result of RellenarDerecha. A width of zero or a negative width gives an empty text in both
    // directions.
    const CasoRelleno casos[] = {
        {"7", 6, '0', "000007", "700000"},
        {"  1234567  ", 6, '0', "123456", "123456"},   // trimmed, then cut to the first n
        {"AB", 4, ' ', "  AB", "AB  "},
        {"", 3, '*', "***", "***"},
        {"ABC", 3, '0', "ABC", "ABC"},
        {"ABC", 0, '0', "", ""},
        {"ABC", -2, '0', "", ""},
        {" ñá ", 4, '.', "..ñá", "ñá.."},
    };
    // SCOPED_TRACE adds the input text to any failure report, so a failing row can be found in the
    // table.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        // The texts are decoded as UTF-8, so " ñá " trims to two characters, not four bytes. With
        // width 4, exactly two dots are added: "..ñá" on the left and "ñá.." on the right.
        EXPECT_EQ(RellenarIzquierda(QString::fromUtf8(c.texto), c.n, QChar(c.c)), QString::fromUtf8(c.izquierda));
        EXPECT_EQ(RellenarDerecha(QString::fromUtf8(c.texto), c.n, QChar(c.c)), QString::fromUtf8(c.derecha));
    }
    // The spaces on both sides are dropped before counting, so a text made only of spaces counts
    // as 0.
    EXPECT_EQ(LongitudRecortada("  abc  "), 3);
    EXPECT_EQ(LongitudRecortada("   "), 0);
    EXPECT_EQ(Espacios(3), "   ");
    EXPECT_EQ(Espacios(0), "");
    // A negative count gives an empty text rather than an error.
    EXPECT_EQ(Espacios(-1), "");
}

// ---- Rounding ----------------------------------------------------------------------------

struct CasoRedondeo {
    // The number of decimal places to round to. The cases include 255 and -3 to check how counts
    // out of the normal range are handled.
    int decimales;
    double valor;
    // The expected value is kept as text and parsed by Money::of. The comparison is then against
    // an exact decimal, not against another double that carries its own binary error.
    const char* esperado;
};

class RedondearDouble : public ::testing::TestWithParam<CasoRedondeo> {};

// 1.005 has no exact binary form and is stored just below the half. It is still expected to round
// to 1.01, and -1.005 to -1.01. The routine therefore treats near-halves as halves and rounds them
// away from zero.
TEST_P(RedondearDouble, MitadesLejosDeCero) {
    const auto& c = GetParam();
    EXPECT_EQ(Redondear(c.decimales, c.valor), Money::of(c.esperado))
        << c.decimales << " decimales de " << c.valor;
}

// The results keep at most four decimal places: 1.23456 with 255 decimals gives 1.2346, the same
// as with 4. A negative count acts as zero, so 7.5 with -3 rounds to 8.
INSTANTIATE_TEST_SUITE_P(
    Casos, RedondearDouble,
    ::testing::Values(
        CasoRedondeo{2, 1.005, "1.01"}, CasoRedondeo{2, -1.005, "-1.01"}, CasoRedondeo{0, 2.5, "3"},
        CasoRedondeo{0, -2.5, "-3"}, CasoRedondeo{2, 2.345, "2.35"}, CasoRedondeo{2, -2.345, "-2.35"},
        CasoRedondeo{2, 2.344, "2.34"}, CasoRedondeo{0, 0.4999, "0"},
        // A fraction that stands for a half (binary noise below the fourth place) is a half.
        CasoRedondeo{0, 100.4999999, "101"}, CasoRedondeo{0, -100.4999999, "-101"},
        CasoRedondeo{1, 0.05, "0.1"}, CasoRedondeo{3, 1.0005, "1.001"},
        CasoRedondeo{4, 1.23456, "1.2346"}, CasoRedondeo{255, 1.23456, "1.2346"},
        CasoRedondeo{-3, 7.5, "8"},
        // Beyond the 32-bit limit of the units scaled by the decimals.
        CasoRedondeo{2, 21474836.475, "21474836.48"}, CasoRedondeo{2, -21474836.475, "-21474836.48"},
        CasoRedondeo{2, 123456789012.345, "123456789012.35"}, CasoRedondeo{0, 3000000000.5, "3000000001"},
        CasoRedondeo{0, 900000000000000.5, "900000000000001"}));

// This is the same table shape as CasoRedondeo, but the input is text, so Money::of parses it into
// an exact amount.
struct CasoRedondeoMoney {
    int decimales;
    const char* valor;
    const char* esperado;
};

// On exact decimals the same rule holds: 2.3449 at two places stays 2.34, 2.345 rises to 2.35, and
// -0.05 at one place becomes -0.1. A decimal count of 200 leaves -1.2345 unchanged.
TEST(Utiles, RedondearMoneyTodoElRango) {
    const CasoRedondeoMoney casos[] = {
        {2, "1.005", "1.01"},   {2, "-1.005", "-1.01"}, {0, "2.5", "3"},     {0, "-2.5", "-3"},
        {2, "2.3449", "2.34"},  {2, "2.345", "2.35"},   {1, "-0.05", "-0.1"}, {0, "0.4999", "0"},
        {4, "1.2345", "1.2345"}, {200, "-1.2345", "-1.2345"},
        {2, "21474836.475", "21474836.48"},
        {2, "922337203685477.5807", "922337203685477.58"},
        {2, "-922337203685477.5807", "-922337203685477.58"},
        {0, "922337203685476.4999", "922337203685476"},
    };
    // Unlike the double overload, an exact 922337203685476.4999 at zero places is below the half
    // and goes down. No half is assumed for it.
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.valor) + " a " + std::to_string(c.decimales));
        EXPECT_EQ(Redondear(c.decimales, Money::of(c.valor)), Money::of(c.esperado));
    }
    // A result that Money cannot hold is refused, never wrapped into another amount.
    EXPECT_THROW(Redondear(0, Money::of("922337203685477.5807")), std::out_of_range);
    // A double far beyond anything Money can hold is refused with the same exception that an
    // overflowing Money result gets.
    EXPECT_THROW(Redondear(2, 1e300), std::out_of_range);
    // NaN has no amount at all, so it is refused in the same way rather than turned into some
    // value.
    EXPECT_THROW(Redondear(2, std::nan("")), std::out_of_range);
}

// ---- Dates, colours ----------------------------------------------------------------------

TEST(Utiles, EsFechaSegunElFormato) {
    EXPECT_TRUE(EsFecha("15/03/2025"));
    // Spaces around the date are allowed. The day/month/year order with slashes is required.
    EXPECT_TRUE(EsFecha(" 01/01/2000 "));
    // The calendar is checked, so 31 February fails even though the day and month are each in
    // range.
    EXPECT_FALSE(EsFecha("31/02/2025"));
    EXPECT_FALSE(EsFecha("15/13/2025"));
    EXPECT_FALSE(EsFecha("abc"));
    EXPECT_FALSE(EsFecha(""));
}

// An invalid QColor is named "Automatic". The sixteen colours below are named by their fixed RGB
// values, and any other colour is written as "#" followed by six hex digits.
TEST(Utiles, NombreColor) {
    EXPECT_EQ(NombreColor(QColor()), "Automatic");
    const struct { QColor c; const char* nombre; } casos[] = {
        {QColor(0, 0, 0), "Black"},      {QColor(128, 0, 0), "Maroon"},   {QColor(0, 128, 0), "Green"},
        {QColor(128, 128, 0), "Olive"},  {QColor(0, 0, 128), "Navy"},     {QColor(128, 0, 128), "Purple"},
        {QColor(0, 128, 128), "Teal"},   {QColor(128, 128, 128), "Gray"}, {QColor(192, 192, 192), "Silver"},
        {QColor(255, 0, 0), "Red"},      {QColor(0, 255, 0), "Lime"},     {QColor(255, 255, 0), "Yellow"},
        {QColor(0, 0, 255), "Blue"},     {QColor(255, 0, 255), "Fuchsia"}, {QColor(0, 255, 255), "Aqua"},
        {QColor(255, 255, 255), "White"}, {QColor(0x12, 0x34, 0x56), "#123456"},
    };
    for (const auto& c : casos) EXPECT_EQ(NombreColor(c.c), c.nombre);
}

// ---- Mail addresses ----------------------------------------------------------------------

TEST(Utiles, EsMailValidoTablaDeCasos) {
    // Each row pairs an address with whether EsMailValido should accept it. The rejected rows
    // cover the at sign and the dots in bad places, spaces, repeated at signs, quotes, commas,
    // backticks and characters above code 127.
    const struct { const char* dir; bool valido; } casos[] = {
        {"juan@dominio.es", true},
        {"a.b-c_d@sub.dominio.com", true},
        {"x@y.zz", true},
        {"juan@.es", false},          // the dot right after the at sign
        {"juan@dominio", false},      // no dot in the domain
        {"juan@dominio.", false},     // the dot last
        {"@dominio.es", false},       // the at sign first
        {"juan@", false},             // the at sign last
        {"ju an@dominio.es", false},  // a space
        {"juan@@dominio.es", false},
        {"a@b@dominio.es", false},
        {"muñoz@dominio.es", false},  // above code 127
        {"juan,p@dominio.es", false},
        {"o'hara@dominio.es", false},
        {"\"juan\"@dominio.es", false},
        {"juan`@dominio.es", false},
        {"juan.perez@dominio", false},  // the last dot before the at sign
        {"", false},
    };
    // The address is decoded as UTF-8, so "muñoz" reaches the check as a character above code 127,
    // not as two bytes.
    for (const auto& c : casos) EXPECT_EQ(EsMailValido(QString::fromUtf8(c.dir)), c.valido) << c.dir;
}

// A list is split on ";" and spaces after a separator are tolerated. An empty list counts as
// valid, but an empty item, including one at the start, makes the whole list invalid.
TEST(Utiles, SonMailsValidosTablaDeCasos) {
    const struct { const char* lista; bool validos; } casos[] = {
        {"a@b.es; c@d.com", true},
        {"a@b.es;c@d.com", true},
        {"a@b.es", true},
        {"", true},
        {"a@b.es;;c@d.com", false},     // an empty item between two ";"
        {"a@b.es c@d.com", false},      // a space does not split
        {"a@b.es; malo", false},
        {";a@b.es", false},
    };
    for (const auto& c : casos) EXPECT_EQ(SonMailsValidos(c.lista), c.validos) << c.lista;
}

// ---- SQL texts ---------------------------------------------------------------------------

TEST(Utiles, FechasComoLiteralesSql) {
    // The literal is always quoted and written as dd.MM.yyyy with zero-padded day and month.
    EXPECT_EQ(FechaSQL(QDate(2025, 3, 15)), "'15.03.2025'");
    EXPECT_EQ(FechaSQL(QDate(2025, 12, 1)), "'01.12.2025'");
    EXPECT_EQ(FechaSQL(QDate(1900, 4, 9)), "'09.04.1900'");    // 100: a real date
    // The QDateTime overload uses only the date part, so 23:59 does not move the day.
    EXPECT_EQ(FechaSQL(QDateTime(QDate(2024, 2, 29), QTime(23, 59))), "'29.02.2024'");
    // For a real date, the lower-bound form gives the same literal as FechaSQL. The two forms
    // differ only on empty dates.
    EXPECT_EQ(FechaSQLMinima(QDate(2025, 3, 15)), "'15.03.2025'");

    // Empty dates (below 100): an open upper bound about fifty years ahead, or 1900 below.
    const QString alto = "'" + QDate::currentDate().addDays(18250).toString("dd.MM.yyyy") + "'";
    // The four empty dates are an invalid QDate, 1899-12-30, 1900-04-08 and 1800-01-01. Counted
    // from 1899-12-30, 1900-04-08 is day 99 and 1900-04-09 is day 100, which is the first real
    // date.
    for (const QDate& vacia : {QDate(), QDate(1899, 12, 30), QDate(1900, 4, 8), QDate(1800, 1, 1)}) {
        SCOPED_TRACE(vacia.toString().toStdString());
        EXPECT_TRUE(EsFechaVacia(vacia));
        EXPECT_EQ(FechaSQL(vacia), alto);
        EXPECT_EQ(FechaSQLMinima(vacia), "'01.01.1900'");
    }
    // A null QDateTime is treated as an empty date in both the upper and the lower form.
    EXPECT_EQ(FechaSQL(QDateTime()), alto);
    EXPECT_EQ(FechaSQLMinima(QDateTime()), "'01.01.1900'");
}

// The clause is inserted with a space on each side at the first ORDER that belongs to the outer
// query. If there is no such ORDER, it is appended after one space. For "... COMUNIDAD ORDER BY
// NOMBRE", the existing space plus the inserted one give two spaces before AND.
TEST(Utiles, InsertarAntesDeOrderSoloEnLaConsultaPropia) {
    const QString c = "AND ACTIVA = 'S'";
    const struct { const char* sql; const char* esperado; } casos[] = {
        {"SELECT * FROM COMUNIDAD ORDER BY NOMBRE", "SELECT * FROM COMUNIDAD  AND ACTIVA = 'S' ORDER BY NOMBRE"},
        {"select * from comunidad order by nombre", "select * from comunidad  AND ACTIVA = 'S' order by nombre"},
        {"SELECT * FROM COMUNIDAD", "SELECT * FROM COMUNIDAD AND ACTIVA = 'S'"},
        // An ORDER inside a sub-query, a quoted text, a quoted name or a longer word is not it.
        {"SELECT * FROM (SELECT FIRST 1 * FROM T ORDER BY A) X",
         "SELECT * FROM (SELECT FIRST 1 * FROM T ORDER BY A) X AND ACTIVA = 'S'"},
        {"SELECT * FROM T WHERE TEXTO = 'ORDER' ORDER BY A",
         "SELECT * FROM T WHERE TEXTO = 'ORDER'  AND ACTIVA = 'S' ORDER BY A"},
        {"SELECT \"ORDER\" FROM T", "SELECT \"ORDER\" FROM T AND ACTIVA = 'S'"},
        {"SELECT ORDEN, NUMORDER, ORDER_N FROM T", "SELECT ORDEN, NUMORDER, ORDER_N FROM T AND ACTIVA = 'S'"},
        {"SELECT T.ORDER FROM T WHERE A = :ORDER", "SELECT T.ORDER FROM T WHERE A = :ORDER AND ACTIVA = 'S'"},
        {"SELECT A FROM T -- ORDER BY A\n", "SELECT A FROM T -- ORDER BY A\n AND ACTIVA = 'S'"},
        {"SELECT A FROM T /* ORDER */ WHERE 1=1 ORDER BY A",
         "SELECT A FROM T /* ORDER */ WHERE 1=1  AND ACTIVA = 'S' ORDER BY A"},
        {"SELECT 'it''s ORDER' FROM T ORDER\nBY 1", "SELECT 'it''s ORDER' FROM T  AND ACTIVA = 'S' ORDER\nBY 1"},
    };
    // Each row compares the full rewritten text, so the exact spacing is pinned down too.
    for (const auto& k : casos) EXPECT_EQ(InsertarAntesDeOrder(k.sql, c), k.esperado) << k.sql;
}

// Only a WHERE of the outer query counts. A WHERE inside a derived table, inside a subquery in the
// select list, or in quotes, comments and longer words does not. A top-level WHERE that contains a
// subquery still counts.
TEST(Utiles, TieneWhereSoloEnLaConsultaPropia) {
    const struct { const char* sql; bool tiene; } casos[] = {
        {"SELECT * FROM T WHERE A = 1", true},
        {"select * from t where a = 1", true},
        {"SELECT * FROM T\nWHERE\tA = 1", true},
        {"SELECT * FROM T", false},
        {"SELECT * FROM T T1 WHERE EXISTS (SELECT 1 FROM U WHERE U.A = T1.A)", true},
        {"SELECT * FROM (SELECT * FROM T WHERE A = 1) X", false},
        {"SELECT (SELECT MAX(B) FROM U WHERE U.A = T.A) FROM T", false},
        {"SELECT * FROM T ORDER BY 'WHERE'", false},
        {"SELECT \"WHERE\" FROM T", false},
        {"SELECT NOWHERE, WHERE_X FROM T", false},
        {"SELECT * FROM T -- WHERE A = 1", false},
    };
    // Newlines and tabs around WHERE count as word breaks, as in the third row.
    for (const auto& k : casos) EXPECT_EQ(TieneWhere(k.sql), k.tiene) << k.sql;
}

// ---- Fee-period texts --------------------------------------------------------------------

TEST(Utiles, TextoPeriodoCuotaTablaDeCasos) {
    // The types run from 1, monthly, to 6, yearly. Type 4 splits the year into January–April,
    // May–August and September–December, so month 4 is the first period and month 5 the second.
    // Types 0 and 7 give an empty text.
    const struct { int tipo; int mes; const char* texto; } casos[] = {
        {1, 1, "CUOTA ENERO"},        {1, 9, "CUOTA SEPTIEMBRE"},  {1, 12, "CUOTA DICIEMBRE"},
        {2, 1, "ENERO-FEBRERO"},      {2, 4, "MARZO-ABRIL"},       {2, 5, "MAYO-JUNIO"},
        {2, 8, "JULIO-AGOSTO"},       {2, 9, "SEPT.-OCTUBRE"},     {2, 12, "NOV.-DICIEMBRE"},
        {3, 3, "CUOTA 1º TRIM."},     {3, 5, "CUOTA 2º TRIM."},    {3, 9, "CUOTA 3º TRIM."},
        {3, 10, "CUOTA 4º TRIM."},    {4, 4, "CUOTA 1º CUATRIM."}, {4, 5, "CUOTA 2º CUATRIM."},
        {4, 12, "CUOTA 3º CUATRIM."}, {5, 6, "CUOTA 1º SEMESTRE"}, {5, 7, "CUOTA 2º SEMESTRE"},
        {6, 5, "CUOTA 2025"},         {0, 5, ""},                  {7, 5, ""},
    };
    // The day is always 10 and the year 2025, so only the month and the type change. The yearly
    // text takes 2025 from the date.
    for (const auto& c : casos)
        EXPECT_EQ(TextoPeriodoCuota(c.tipo, QDate(2025, c.mes, 10)), QString::fromUtf8(c.texto))
            << c.tipo << "/" << c.mes;
}

// ---- Bank return files, temporary files, folders -----------------------------------------

void escribir(const QString& ruta, const QByteArray& contenido) {
    // The QFile is closed and flushed when it goes out of scope at the end of this helper.
    QFile f(ruta);
    // A failed ASSERT here returns only from this helper. The calling test goes on, but it is
    // still marked as failed.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << ruta.toStdString();
    f.write(contenido);
}

// Only a text whose start holds 2119 is taken as a 2119 return file: the file with 2119 on its
// second line is refused. The XML return document is recognised only by the SEPA check.
TEST(Utiles, FicherosDeDevoluciones) {
    QTemporaryDir d;
    const QString n19 = d.filePath("dev.txt"), sepa = d.filePath("dev.xml"), otro = d.filePath("otro.txt");
    escribir(n19, "21190000123\r\n5690resto\r\n");
    escribir(sepa, "<?xml version=\"1.0\"?>\n<Document>\n<TxInfAndSts><OrgnlEndToEndId>R1</OrgnlEndToEndId>\n");
    escribir(otro, "0119 algo\n2119 en la segunda linea\n");
    EXPECT_TRUE(EsFichero2119(n19));
    EXPECT_FALSE(EsFichero2119(sepa));
    EXPECT_FALSE(EsFichero2119(otro));
    EXPECT_TRUE(EsFicheroSepaDevolucion(sepa));
    EXPECT_FALSE(EsFicheroSepaDevolucion(n19));
    // A missing file is the caller's to report.
    EXPECT_THROW(EsFichero2119(d.filePath("no_existe")), std::runtime_error);
    // A missing file throws instead of reading as "not this kind", so the caller has to handle the
    // error.
    EXPECT_THROW(EsFicheroSepaDevolucion(d.filePath("no_existe")), std::runtime_error);
}

// Each call creates an empty file with a unique name. The name starts with the first three letters
// of the prefix and ends with the whole prefix as its extension, so "html" gives "htm…" ending in
// ".html".
TEST(Utiles, FicherosTemporalesNuevosYReservadosBajoTmp) {
    // /tmp itself: the name holds "tmp" in its folder, which must not be touched.
    std::set<QString> vistos;
    // "xls" is requested twice, so the set below catches the same name being handed out twice.
    for (const char* prefijo : {"xls", "xls", "html", "docx", "pdf"}) {
        const QString f = DameFicheroTemporalEn("/tmp", prefijo);
        SCOPED_TRACE(f.toStdString());
        ASSERT_FALSE(f.isEmpty());
        const QFileInfo fi(f);
        EXPECT_EQ(fi.absolutePath(), "/tmp");
        EXPECT_TRUE(fi.fileName().startsWith(QString(prefijo).left(3)));
        EXPECT_TRUE(f.endsWith(QString(".") + prefijo));
        EXPECT_TRUE(fi.exists());    // reserved: nobody else can take the name
        EXPECT_EQ(fi.size(), 0);
        // insert() returns false as its second member when the name is already in the set, which
        // would mean a repeated name.
        EXPECT_TRUE(vistos.insert(f).second);
    }
    // A folder whose own path holds "tmp" several times.
    QTemporaryDir d(QDir::tempPath() + "/tmp_tmpXXXXXX");
    const QString f = DameFicheroTemporalEn(d.path(), "tmp");
    // Both sides are made absolute, so the check compares the same folder however the temporary
    // path is written.
    EXPECT_EQ(QFileInfo(f).absolutePath(), QFileInfo(d.path()).absoluteFilePath());
    EXPECT_TRUE(f.endsWith(".tmp"));
    EXPECT_TRUE(QFileInfo::exists(f));

    const QString g = DameFicheroTemporal("xls");
    EXPECT_TRUE(g.startsWith(DameCarpetaTemporal()));
    // The temporary folder ends with '/', so joining it with a file name needs no extra separator.
    EXPECT_TRUE(DameCarpetaTemporal().endsWith('/'));
    EXPECT_TRUE(QFileInfo::exists(g));

    // An empty folder or a folder that does not exist gives an empty name, and nothing is created.
    EXPECT_EQ(DameFicheroTemporalEn("", "xls"), "");
    EXPECT_EQ(DameFicheroTemporalEn(d.filePath("no_existe"), "xls"), "");
    // These files are outside any QTemporaryDir, so the test deletes them itself.
    for (const auto& x : vistos) QFile::remove(x);
    QFile::remove(g);
}

TEST(Utiles, BorrarCarpetaSoloQuitaCarpetasVacias) {
    QTemporaryDir d;
    QDir r(d.path());
    // mkpath creates the parent folders as well, so "solocarpetas/a/b" gives a chain of three
    // folders that are empty apart from each other.
    for (const char* c : {"vacia", "confichero", "mixta/vacia", "mixta/oculto", "solocarpetas/a/b", ".oculta"})
        ASSERT_TRUE(r.mkpath(c));
    escribir(r.filePath("confichero/dato.txt"), "x");
    escribir(r.filePath("mixta/oculto/.secreto"), "x");
    escribir(r.filePath("raiz.txt"), "x");
    // A link to a folder elsewhere is not walked: its empty folder there stays.
    QTemporaryDir fuera;
    ASSERT_TRUE(QDir(fuera.path()).mkpath("ajena"));
    // On Unix this makes a symbolic link inside the tree that points to a folder outside it.
    ASSERT_TRUE(QFile::link(fuera.path(), r.filePath("enlace")));

    BorrarCarpeta(d.path(), false);
    EXPECT_TRUE(r.exists("vacia"));   // without the flag nothing goes

    // Emptiness is judged from the deepest folder upward, so the whole "solocarpetas" chain goes.
    // "mixta" stays because its "oculto" folder holds a hidden file, and hidden folders such as
    // ".oculta" are removed like any other.
    BorrarCarpeta(d.path(), true);
    EXPECT_TRUE(r.exists(d.path()));
    EXPECT_FALSE(r.exists("vacia"));
    EXPECT_FALSE(r.exists("solocarpetas"));
    EXPECT_FALSE(r.exists(".oculta"));
    EXPECT_FALSE(r.exists("mixta/vacia"));
    EXPECT_TRUE(r.exists("confichero/dato.txt"));
    EXPECT_TRUE(r.exists("mixta/oculto/.secreto"));
    EXPECT_TRUE(r.exists("raiz.txt"));
    EXPECT_TRUE(QDir(fuera.path()).exists("ajena"));

    // A missing path and an empty path are both accepted without an exception.
    BorrarCarpeta(d.filePath("no_existe"), true);   // nothing to report
    BorrarCarpeta("", true);
}

// ---- Windows found by name ---------------------------------------------------------------

class VentanaRefrescable : public QWidget {
    Q_OBJECT
public:
    // This counts how many times the slot below has run.
    int refrescos = 0;
public slots:
    // This is a slot, so the class needs Q_OBJECT and the moc include at the end of this file.
    void RefrescarDatos() { ++refrescos; }
};

// Windows are looked up by their exact object name among the subwindows of the registered work
// area.
TEST(Utiles, VentanasPorNombre) {
    QMdiArea area;
    // Lookups go through the registered area, and registering nullptr at the end leaves nothing to
    // find.
    RegistrarAreaMdi(&area);
    auto* a = new VentanaRefrescable;
    a->setObjectName("frmCobros");
    auto* b = new VentanaRefrescable;   // the same class under another name
    b->setObjectName("frmCobros2");
    auto* c = new QWidget;
    c->setObjectName("frmSinRefresco");
    // The casts give the list one element type. Each widget is wrapped in a subwindow and shown.
    for (QWidget* w : {static_cast<QWidget*>(a), static_cast<QWidget*>(b), c}) area.addSubWindow(w)->show();
    area.show();

    EXPECT_TRUE(FormularioAbierto("frmCobros"));
    EXPECT_FALSE(FormularioAbierto("frmcobros"));   // case-sensitive
    EXPECT_FALSE(FormularioAbierto("frmOtro"));
    EXPECT_EQ(VentanaAbierta("frmCobros2"), b);

    // Only a window whose class has RefrescarDatos is refreshed. A plain QWidget with a matching
    // name returns false, like a name that is not found.
    EXPECT_TRUE(RefrescarVentana("frmCobros"));
    EXPECT_EQ(a->refrescos, 1);
    EXPECT_EQ(b->refrescos, 0);
    EXPECT_FALSE(RefrescarVentana("frmSinRefresco"));
    EXPECT_FALSE(RefrescarVentana("frmOtro"));

    CerrarVentana("frmCobros2");
    // Processing events lets the close take effect before the subwindows are counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(area.subWindowList().size(), 2);
    // After the close, the name either finds nothing or finds a hidden window.
    EXPECT_FALSE(VentanaAbierta("frmCobros2") && VentanaAbierta("frmCobros2")->isVisible());

    RegistrarAreaMdi(nullptr);
    EXPECT_FALSE(FormularioAbierto("frmCobros"));
}

// A module window in the work area takes its frame with it however it closes: its own button
// (which closes only the window), the frame's close, or not at all when the window refuses.
class VentanaQueSePuedeNegar : public QWidget {
public:
    // When this is set, closeEvent ignores the close, so close() returns false.
    bool negar = false;

protected:
    void closeEvent(QCloseEvent* e) override {
        if (negar) e->ignore();
        else QWidget::closeEvent(e);
    }
};

// AnadirVentanaMdi returns the frame it creates around the window. Closing the window from inside
// has to remove that frame as well.
TEST(Utiles, LaVentanaCerradaSeLlevaSuMarco) {
    QMdiArea area;
    area.show();
    // processEvents does not deliver deferred deletions outside an event loop, so they are sent
    // explicitly. The three rounds allow one deletion to schedule another.
    auto esperar = [] {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    };
    auto* propia = new VentanaQueSePuedeNegar;
    AnadirVentanaMdi(&area, propia)->show();
    auto* otra = new VentanaQueSePuedeNegar;
    QMdiSubWindow* marco = AnadirVentanaMdi(&area, otra);
    marco->show();
    ASSERT_EQ(area.subWindowList().size(), 2);

    propia->negar = true;
    EXPECT_FALSE(propia->close());
    esperar();
    // The refused close left both subwindows in place.
    EXPECT_EQ(area.subWindowList().size(), 2);   // refused: window and frame stay

    propia->negar = false;
    EXPECT_TRUE(propia->close());   // its "Cerrar"
    esperar();
    ASSERT_EQ(area.subWindowList().size(), 1);
    EXPECT_EQ(area.subWindowList().front(), marco);

    // QPointer becomes null when the widget is destroyed, which shows the window was deleted
    // together with its frame.
    QPointer<VentanaQueSePuedeNegar> vigilada(otra);
    EXPECT_TRUE(marco->close());   // the frame's own close
    esperar();
    EXPECT_TRUE(area.subWindowList().isEmpty());
    EXPECT_TRUE(vigilada.isNull());
}

// The computer name must not be empty and is limited to 31 characters. The longer machine name is
// limited to 79.
TEST(Utiles, NombreDelEquipo) {
    const QString n = DameNombreEquipo();
    EXPECT_FALSE(n.isEmpty());
    EXPECT_LE(n.size(), 31);
    EXPECT_LE(DameNombreOrdenador().size(), 79);
}

// ---- In the database ---------------------------------------------------------------------

class UtilesBD : public BdPrueba {
protected:
    // If the base setup failed fatally there is no usable database, so the rows are not inserted.
    void SetUp() override {
        BdPrueba::SetUp();
        if (HasFatalFailure()) return;
        // A single prepared insert is rebound for each row. bind returns the query itself, so the
        // calls can be chained.
        auto q = dm->NuevaConsulta(
            "insert into comunidad (codigo, nombre, activa, tipofacturacion, codcuentacobro) "
            "values (:c, :n, :a, :t, :cc)");
        // ALFA appears three times: codes 1 and 4 are active and code 2 is not. This lets the
        // lookups show which of the duplicates they pick. O'HARA carries a quote.
        const struct { int c; const char* n; const char* a; int t; int cc; } filas[] = {
            {1, "ALFA", "S", 3, 7}, {2, "ALFA", "N", 1, 0}, {3, "BETA", "S", 6, 0}, {4, "ALFA", "S", 9, 0},
            {5, "O'HARA", "S", 1, 0},
        };
        for (const auto& f : filas) {
            q->bind("c", f.c).bind("n", f.n).bind("a", f.a).bind("t", f.t).bind("cc", f.cc);
            q->execute();
        }
        // The properties below name type 1 of community 1.
        dm->NuevaConsulta("insert into tipo_finca (codigo, codcomunidad, descripcion) values (1, 1, 'PISO')")->execute();
        // The rows are committed before each test starts.
        commit();
    }

    // The counter is a QVariant, so a NULL can be stored as well as an empty text.
    void gasto(int codigo, int comunidad, const QVariant& contador) {
        auto q = dm->NuevaConsulta(
            "insert into gastosingresos (codigo, tipo, descripcion, codcomunidad, cuentacontable, "
            "contador_documento) values (:c, 'GASTO', 'PRUEBA', :com, '6000000', :cont)");
        q->bind("c", codigo).bind("com", comunidad).bind("cont", contador);
        q->execute();
    }

    void inmueble(int codigo, const QString& departamento, const QString& ref, const QDate& mandato) {
        auto q = dm->NuevaConsulta(
            "insert into inmuebles (codigo, codcomunidad, departamento, codtipofinca, refdomici, "
            "fecha_mandato) values (:c, 1, :d, 1, :r, :f)");
        q->bind("c", codigo).bind("d", departamento).bind("r", ref);
        // An invalid date is stored as NULL, the "no date" case.
        q->bind("f", mandato.isValid() ? QVariant(mandato) : QVariant());
        q->execute();
    }
};

TEST_F(UtilesBD, BusquedasDeComunidad) {
    EXPECT_EQ(DameNombreComunidad(1), "ALFA");
    EXPECT_EQ(DameNombreComunidad(99), "");
    // Spaces around the name are trimmed, but case still matters, as "alfa" shows.
    EXPECT_TRUE(ExisteComunidad(" ALFA "));
    EXPECT_TRUE(ExisteComunidad("O'HARA"));    // a name with a quote is a value, not SQL
    EXPECT_FALSE(ExisteComunidad("GAMMA"));
    EXPECT_FALSE(ExisteComunidad("alfa"));
    // ALFA codes 1 and 4 are active and 2 is not, so the highest active code, 4, is returned.
    EXPECT_EQ(DameCodigoComunidad("ALFA"), 4);  // the highest active one
    EXPECT_EQ(DameCodigoComunidad("BETA "), 3);
    EXPECT_EQ(DameCodigoComunidad("GAMMA"), 0);
    EXPECT_EQ(DameCuentaCobroComunidad(1), 7);
    EXPECT_EQ(DameCuentaCobroComunidad(3), 0);
    EXPECT_EQ(DameCuentaCobroComunidad(99), 0);
    EXPECT_EQ(DameCifEmpresa(), "00000000T");
}

// The server itself parses these texts, which shows it accepts the literal format and the position
// of the inserted clause.
TEST_F(UtilesBD, LiteralesQueFirebirdLee) {
    // The literals and the inserted clause as the server reads them.
    EXPECT_EQ(valor("select cast(" + FechaSQL(QDate(2025, 3, 15)) + " as date) from rdb$database").toDate(),
              QDate(2025, 3, 15));
    EXPECT_EQ(valor("select cast(" + FechaSQLMinima(QDate()) + " as date) from rdb$database").toDate(),
              QDate(1900, 1, 1));
    const QString sql = InsertarAntesDeOrder(
        "select count(*) from comunidad where exists (select 1 from rdb$database order by 1) order by 1",
        "and activa = 'S'");
    // The clause goes before the outer "order by 1", not the one inside the EXISTS. The active
    // rows are codes 1, 3, 4 and 5, so the count is 4.
    EXPECT_EQ(valor(sql).toInt(), 4);
}

// The period comes from the community's billing type: community 1 is type 3 (quarters), community
// 3 is type 6 (year), community 2 is type 1 (month) and community 4 is type 9, which is unknown.
// Code 0 gives the bare word "CUOTA".
TEST_F(UtilesBD, PeriodoCuotaDeLaComunidad) {
    const QDate d(2025, 5, 10);
    EXPECT_EQ(DamePeriodoCuota(1, d), QString::fromUtf8("CUOTA 2º TRIM."));
    EXPECT_EQ(DamePeriodoCuota(3, d), "CUOTA 2025");
    EXPECT_EQ(DamePeriodoCuota(2, d), "CUOTA MAYO");
    EXPECT_EQ(DamePeriodoCuota(0, d), "CUOTA");
    EXPECT_EQ(DamePeriodoCuota(4, d), "");     // unknown period code
    EXPECT_EQ(DamePeriodoCuota(99, d), "");    // no such community
}

// For each reference, the latest mandate date is taken. Going by these cases, a latest date from
// 2014-08-25 on gives the day before it, while an earlier date or no date gives 2009-10-31.
TEST_F(UtilesBD, FechaMandato) {
    inmueble(1, "1A", "R1", QDate(2014, 9, 1));
    inmueble(2, "1B", "R1", QDate(2013, 1, 1));
    inmueble(3, "2A", "R2", QDate(2012, 1, 1));
    inmueble(4, "2B", "R3", QDate(2014, 8, 25));
    inmueble(5, "3A", "R4", QDate());
    // R1 has 2014-09-01 and 2013-01-01, and the later date minus one day is 2014-08-31.
    EXPECT_EQ(DameFechaMandato("R1"), QDate(2014, 8, 31));   // the latest, minus one day
    EXPECT_EQ(DameFechaMandato("R2"), QDate(2009, 10, 31));
    EXPECT_EQ(DameFechaMandato("R3"), QDate(2014, 8, 24));   // on the limit day
    EXPECT_EQ(DameFechaMandato("R4"), QDate(2009, 10, 31));  // no date
    EXPECT_EQ(DameFechaMandato("NINGUNA"), QDate(2009, 10, 31));
    EXPECT_EQ(DameFechaMandato("R1"), QDate(2014, 8, 31));   // the shared query can be reused
}

// The counter is the highest number after the prefix in the community's documents, plus one, with
// at least six digits. With prefix "FA", 123 beats 45, so the result is 000124. Empty and NULL
// counters are skipped.
TEST_F(UtilesBD, ContadorDocumento) {
    gasto(1, 1, "FA000123");
    gasto(2, 1, "FA000045");
    gasto(3, 1, "");
    gasto(4, 1, QVariant());
    gasto(5, 2, "FA000900");    // another community
    gasto(6, 1, "25000009");
    gasto(7, 1, "24000500");
    gasto(8, 1, "FB999999");

    EXPECT_EQ(DameContadorDocumento(1, "FA"), "000124");
    // The previous call reserved 124, so the same prefix written differently gets 125.
    EXPECT_EQ(DameContadorDocumento(1, " fa "), "000125");   // trimmed, upper-cased; never repeated
    // "24000500" has another prefix, so only "25000009" counts and the result is 000010.
    EXPECT_EQ(DameContadorDocumento(1, "25"), "000010");
    EXPECT_EQ(DameContadorDocumento(3, "25"), "000001");      // no counter yet
    // The wildcard characters are taken literally, so no stored counter matches.
    EXPECT_EQ(DameContadorDocumento(1, "%"), "000001");       // a prefix is not a pattern
    EXPECT_EQ(DameContadorDocumento(1, "F_"), "000001");
    // 999999 plus one needs seven digits, which are all kept.
    EXPECT_EQ(DameContadorDocumento(1, "FB"), "1000000");     // past six digits it keeps them all

    // A counter saved afterwards above the row (typed by hand, imported) is respected.
    gasto(9, 1, "25000040");
    // The draw goes past both the stored counter and the numbers handed out earlier: 40 plus one
    // is 41.
    EXPECT_EQ(DameContadorDocumento(1, "25"), "000041");
    // A discarded draw is not handed out again.
    dm->transacion.rollback();
    // The rollback ends the transaction, so a new one is started before the next draw.
    dm->transacion.iniciar();
    EXPECT_EQ(DameContadorDocumento(3, "25"), "000002");
}

// Two workstations alternate draws on the same prefix and together must get 1 to 20 in order, with
// no gaps and no repeats.
TEST_F(UtilesBD, ContadorDocumentoEnDosPuestos) {
    Tdm& otro = otroPuesto();
    QStringList vistos;
    for (int i = 0; i < 10; ++i) {
        vistos << DameContadorDocumento(1, "25");
        vistos << DameContadorDocumento(otro, 1, "25");
    }
    QStringList esperado;
    // The expected list is built with the same six-digit zero padding that the counter uses.
    for (int i = 1; i <= 20; ++i) esperado << RellenarIzquierda(QString::number(i), 6, '0');
    EXPECT_EQ(vistos, esperado);
}

// Semicolons in the department texts of both tables become commas. Texts without a semicolon are
// left unchanged.
TEST_F(UtilesBD, CorregirDepartamentosSinConfirmar) {
    inmueble(1, "1A;1B", "", QDate());
    inmueble(2, "2A", "", QDate());
    auto v = dm->NuevaConsulta("insert into volunta (codrecaudacion, departamento) values (:c, :d)");
    v->bind("c", 1).bind("d", "1A;1B;2C").execute();
    v->bind("c", 2).bind("d", "SIN CAMBIO").execute();
    // The starting texts are committed, so the other workstation below can see them.
    commit();

    CorregirDepartamentos();
    EXPECT_EQ(valor("select departamento from volunta where codrecaudacion = 1").toString(), "1A,1B,2C");
    EXPECT_EQ(valor("select departamento from volunta where codrecaudacion = 2").toString(), "SIN CAMBIO");
    EXPECT_EQ(valor("select departamento from inmuebles where codigo = 1").toString(), "1A,1B");
    EXPECT_EQ(valor("select departamento from inmuebles where codigo = 2").toString(), "2A");

    // The caller commits: another workstation still sees the old texts.
    Tdm& otro = otroPuesto();
    Consulta q(otro.datos, otro.transacion, "select departamento from inmuebles where codigo = 1");
    ASSERT_TRUE(q.abrirPrimera());
    // The change has not been committed, so the other connection still reads the semicolon form.
    EXPECT_EQ(q.campo(0).asString(), "1A;1B");
}

// Only visible, writable, regular files directly inside mail_files are deleted. Hidden files,
// read-only files and anything in a subfolder are kept.
TEST_F(UtilesBD, BorrarMailFilesDejaLoQueNoEsFicheroNormal) {
    QDir d(QDir(CarpetaPrograma).filePath("mail_files"));
    ASSERT_TRUE(d.mkpath("sub"));
    escribir(d.filePath("imagen1.png"), "x");
    escribir(d.filePath("imagen2.jpg"), "x");
    escribir(d.filePath(".oculto"), "x");
    escribir(d.filePath("solo_lectura.png"), "x");
    escribir(d.filePath("sub/dentro.png"), "x");
    QFile::setPermissions(d.filePath("solo_lectura.png"), QFile::ReadOwner | QFile::ReadUser);

    BorrarMailFiles();
    EXPECT_FALSE(d.exists("imagen1.png"));
    EXPECT_FALSE(d.exists("imagen2.jpg"));
    EXPECT_TRUE(d.exists(".oculto"));
    EXPECT_TRUE(d.exists("solo_lectura.png"));
    EXPECT_TRUE(d.exists("sub/dentro.png"));
    // The write permission is restored, so the file can be removed later.
    QFile::setPermissions(d.filePath("solo_lectura.png"), QFile::ReadOwner | QFile::WriteOwner);
}

TEST_F(UtilesBD, RefrescarDatasetPorClaveYPosicion) {
    DatasetEditable ds(dm->datos, dm->transacion);
    ds.setSelectSql("select codigo, nombre from comunidad order by nombre, codigo");
    ds.open();
    // localizar returns whether the row was found. BETA, code 3, becomes the current row.
    ASSERT_TRUE(ds.localizar("CODIGO", 3));   // BETA
    int avisos = 0;
    // This counts the current-row notifications that the refresh sends.
    QObject::connect(&ds, &DatasetEditable::filaCambiada, [&](int) { ++avisos; });

    // Rows sorting before it: the same community stays current.
    auto q = dm->NuevaConsulta("insert into comunidad (codigo, nombre, activa) values (:c, :n, 'S')");
    // "AAA" sorts first, so BETA moves down one row. Only the lookup by key keeps it current.
    q->bind("c", 10).bind("n", "AAA").execute();
    RefrescarPorClave(ds, "CODIGO");
    EXPECT_EQ(ds.valor("CODIGO").toInt(), 3);
    EXPECT_EQ(ds.numFilas(), 6);
    EXPECT_EQ(avisos, 1);   // the bound controls hear once, at the end

    // By a text key, without regard to case.
    dm->NuevaConsulta("update comunidad set nombre = 'Beta' where codigo = 3")->execute();
    ASSERT_TRUE(ds.localizar("CODIGO", 1));
    ds.refresh();
    ASSERT_TRUE(ds.localizar("CODIGO", 3));
    dm->NuevaConsulta("update comunidad set nombre = 'BETA' where codigo = 3")->execute();
    RefrescarPorClave(ds, "NOMBRE");
    EXPECT_EQ(ds.valor("CODIGO").toInt(), 3);

    // Keeping the position by the key field when the dataset has one.
    ds.setCampoClave("CODIGO");
    q->bind("c", 11).bind("n", "AAB").execute();
    RefrescarConservandoPosicion(ds);
    EXPECT_EQ(ds.valor("CODIGO").toInt(), 3);

    // The row is gone: no error, the dataset stays where the reopening left it.
    dm->NuevaConsulta("delete from comunidad where codigo = 3")->execute();
    EXPECT_NO_THROW(RefrescarConservandoPosicion(ds));
    EXPECT_TRUE(ds.activo());
    // With code 3 deleted, the dataset stays open on its first row.
    EXPECT_EQ(ds.fila(), 0);

    // A failing reopen is not reported either.
    ds.setSelectSql("select no_existe from comunidad");
    EXPECT_NO_THROW(RefrescarConservandoPosicion(ds));
}

// This is the same check for a grid: the view's current index must follow the key after the model
// is reopened.
TEST_F(UtilesBD, RefrescarRejillaPorClaveYPosicion) {
    ModeloConsulta m(dm->datos, dm->transacion);
    m.setSql("select codigo, nombre from comunidad order by nombre, codigo");
    m.abrir();
    QTableView vista;
    vista.setModel(&m);
    // buscarFila returns a negative value when the key is missing, so the test stops before using
    // a bad index.
    const int fila = m.buscarFila("CODIGO", 3);
    ASSERT_GE(fila, 0);
    vista.setCurrentIndex(m.index(fila, 0));

    dm->NuevaConsulta("insert into comunidad (codigo, nombre, activa) values (10, 'AAA', 'S')")->execute();
    RefrescarPorClave(m, &vista, "CODIGO");
    ASSERT_TRUE(vista.currentIndex().isValid());
    EXPECT_EQ(m.valor(vista.currentIndex().row(), "CODIGO").toInt(), 3);
    // The "AAA" row sorts before BETA, so the current row moves down by one.
    EXPECT_EQ(vista.currentIndex().row(), fila + 1);
    // The refresh leaves the view's updates enabled again.
    EXPECT_TRUE(vista.updatesEnabled());

    RefrescarConservandoPosicion(m, &vista);
    EXPECT_EQ(vista.currentIndex().row(), fila + 1);
    m.setSql("select no_existe from comunidad");
    EXPECT_NO_THROW(RefrescarConservandoPosicion(m, &vista));
    // Even after a failed reopen, the view's updates are still enabled.
    EXPECT_TRUE(vista.updatesEnabled());
}

}  // namespace

#include "test_utiles.moc"
