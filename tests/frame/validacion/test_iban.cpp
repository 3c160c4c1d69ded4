// Bank-account checks and SEPA identifiers, against published examples (ES91 2100 0418 4502
// 0005 1332, ES60 0049 1500 0512 3456 7892, the creditor identifier ES59ZZZX1234567L).
#include "iban.h"
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// ---- IBAN check digits --------------------------------------------------------------------

struct CasoIban {
    // An account as its 20 characters, and the two check digits expected for it.
    const char* ccc;
    const char* digitos;
};

class DigitosIban : public ::testing::TestWithParam<CasoIban> {};

TEST_P(DigitosIban, PublicadosYReconstruidos) {
    const CasoIban& c = GetParam();
    const QString ccc = QString::fromLatin1(c.ccc);
    // Checks the digits alone, the full IBAN built as "ES" + digits + account, and ValidarIban
    // accepting the same parts split as bank (4), branch (4), DC (2) and account (10).
    EXPECT_EQ(DigitosControlIban(ccc, QStringLiteral("ES")), QString::fromLatin1(c.digitos));
    EXPECT_EQ(CalcularIban(ccc, QStringLiteral("ES")), QStringLiteral("ES") + c.digitos + ccc);
    EXPECT_TRUE(ValidarIban(QStringLiteral("ES") + c.digitos, ccc.left(4), ccc.mid(4, 4), ccc.mid(8, 2),
                            ccc.mid(10)).valida);
}

INSTANTIATE_TEST_SUITE_P(Cuentas, DigitosIban,
                         ::testing::Values(CasoIban{"21000418450200051332", "91"},
                                           CasoIban{"00491500051234567892", "60"},
                                           CasoIban{"20852066623456789011", "17"},
                                           // 98 - 16: a remainder that leaves two real digits
                                           CasoIban{"00000000000000000000", "82"}));

TEST(DigitosIban, GuionesCuentanComoCeroYMinusculasNoSonNumero) {
    // A hyphen in place of a zero gives the same digits as the zero.
    EXPECT_EQ(DigitosControlIban(QStringLiteral("2100-418450200051332"), QStringLiteral("ES")),
              DigitosControlIban(QStringLiteral("21000418450200051332"), QStringLiteral("ES")));
    // A lowercase letter in the account, or a lowercase country code, gives an empty result
    // instead of digits.
    EXPECT_TRUE(DigitosControlIban(QStringLiteral("2100041845020005133a"), QStringLiteral("ES")).isEmpty());
    EXPECT_TRUE(DigitosControlIban(QStringLiteral("21000418450200051332"), QStringLiteral("es")).isEmpty());
}

// Any 20-digit account rearranged with its own check digits leaves remainder 1 (ISO 7064).
TEST(DigitosIban, RestoUnoTrasReordenar) {
    for (const char* ccc : {"21000418450200051332", "99999999999999999999", "00000000000000000001",
                            "12345678901234567890"}) {
        const QString iban = CalcularIban(QString::fromLatin1(ccc), QStringLiteral("ES"));
        // 24 characters: "ES", two digits and the twenty of the account.
        ASSERT_EQ(iban.size(), 24);
        QString numero;
        // The first four characters move to the end and each letter becomes its number (E is 14, S
        // is 28), leaving a string of digits only.
        for (QChar ch : iban.mid(4) + iban.left(4)) numero += LetraANumero(ch);
        EXPECT_EQ(Iban::Resto97(numero), 1) << ccc;
    }
}

TEST(CalcularIban, SoloConVeinteCaracteres) {
    // Blanks around the account are trimmed; 19 or 21 characters, or none, give an empty result.
    EXPECT_EQ(CalcularIban(QStringLiteral("  21000418450200051332 "), QStringLiteral("ES")),
              QStringLiteral("ES9121000418450200051332"));
    EXPECT_TRUE(CalcularIban(QStringLiteral("2100041845020005133"), QStringLiteral("ES")).isEmpty());
    EXPECT_TRUE(CalcularIban(QStringLiteral("210004184502000513321"), QStringLiteral("ES")).isEmpty());
    EXPECT_TRUE(CalcularIban(QString(), QStringLiteral("ES")).isEmpty());
}

TEST(Resto97, NumerosLargosExactos) {
    // 10^2 = 3 (mod 97), so 10^40 = 3^20 = 91 (mod 97).
    EXPECT_EQ(Iban::Resto97(QStringLiteral("1") + QString(40, '0')), 91);
    // 97 leaves 0 and an empty string counts as 0; a blank inside gives no value at all, as the
    // empty optional shows.
    EXPECT_EQ(Iban::Resto97(QStringLiteral("97")), 0);
    EXPECT_EQ(Iban::Resto97(QString()), 0);
    EXPECT_FALSE(Iban::Resto97(QStringLiteral("12 3")).has_value());
}

TEST(LetraANumero, LetrasMayusculasYElResto) {
    // Capital letters map to 10 through 35; lowercase letters, digits and other characters come
    // back unchanged.
    EXPECT_EQ(LetraANumero('A'), QStringLiteral("10"));
    EXPECT_EQ(LetraANumero('E'), QStringLiteral("14"));
    EXPECT_EQ(LetraANumero('S'), QStringLiteral("28"));
    EXPECT_EQ(LetraANumero('Z'), QStringLiteral("35"));
    EXPECT_EQ(LetraANumero('a'), QStringLiteral("a"));
    EXPECT_EQ(LetraANumero('7'), QStringLiteral("7"));
    EXPECT_EQ(LetraANumero('-'), QStringLiteral("-"));
}

// ---- Account validation -------------------------------------------------------------------

struct CasoValidar {
    const char* nombre;
    const char* iban;
    const char* banco;
    const char* sucursal;
    const char* dc;
    const char* cuenta;
    // The verdict expected for the parts.
    bool valida;
    // Whether the foreign-account message is expected; when false, the message must be empty.
    bool conMensaje;
};

// The test framework uses this to print a case, showing its name instead of the raw struct.
void PrintTo(const CasoValidar& c, std::ostream* os) { *os << c.nombre; }

class ValidarIbanCaso : public ::testing::TestWithParam<CasoValidar> {};

TEST_P(ValidarIbanCaso, VeredictoYMensaje) {
    const CasoValidar& c = GetParam();
    const VeredictoIban v = ValidarIban(QString::fromLatin1(c.iban), QString::fromLatin1(c.banco),
                                        QString::fromLatin1(c.sucursal), QString::fromLatin1(c.dc),
                                        QString::fromLatin1(c.cuenta));
    EXPECT_EQ(v.valida, c.valida);
    if (c.conMensaje) {
        // The message and its type come only with a non-Spanish prefix, and such an account still
        // counts as valid.
        EXPECT_EQ(v.mensaje, QStringLiteral("IBAN no español , no se verificará dicha cuenta"));
        EXPECT_EQ(v.tipoMensaje, Iban::kTipoInformacion);
    } else {
        EXPECT_TRUE(v.mensaje.isEmpty()) << v.mensaje.toStdString();
    }
}

// Blanks around any part and a lowercase prefix are tolerated. A prefix of only the country, wrong
// digits or a 19-digit account fail. CAJA, even with blanks, passes without a message. Foreign
// prefixes pass with the message, whatever the parts hold.
const CasoValidar kValidar[] = {
    {"Publicado", "ES91", "2100", "0418", "45", "0200051332", true, false},
    {"PartesConBlancos", " ES91 ", "2100 ", " 0418", "45", "0200051332 ", true, false},
    // A+B split as the owner windows pass them (CUENTA1+CUENTA2, CUENTA3).
    {"PartesComoGrupos", "ES91", "2100", "0418", "450200", "051332", true, false},
    {"PrefijoMinusculas", "es91", "2100", "0418", "45", "0200051332", true, false},
    {"DigitosIbanErroneos", "ES92", "2100", "0418", "45", "0200051332", false, false},
    // The CCC's own digits are not looked at here: a wrong DC gives other IBAN digits.
    {"CccDeDiecinueve", "ES91", "2100", "0418", "45", "020005133", false, false},
    {"PrefijoSoloPais", "ES", "2100", "0418", "45", "0200051332", false, false},
    {"Caja", "CAJA", "CAJA", "OFIC", "", "", true, false},
    {"CajaConBlancos", " CAJA", "", "", "", "", true, false},
    {"Extranjero", "PT50", "0002", "0123", "12", "34567890154", true, true},
    {"ExtranjeroVacio", "FR76", "", "", "", "", true, true},
};

// The case name becomes the test's name suffix, so each must be unique and made only of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cuentas, ValidarIbanCaso, ::testing::ValuesIn(kValidar),
                         [](const auto& info) { return std::string(info.param.nombre); });

// ---- CCC control digits -------------------------------------------------------------------

struct CasoCcc {
    const char* nombre;
    const char* banco;
    const char* sucursal;
    const char* cuenta;
    const char* digitos;
};

void PrintTo(const CasoCcc& c, std::ostream* os) { *os << c.nombre; }

class DigitosCcc : public ::testing::TestWithParam<CasoCcc> {};

TEST_P(DigitosCcc, RegladeOnce) {
    const CasoCcc& c = GetParam();
    // The first digit comes from bank and branch, the second from the account, as the weighted
    // sums in the table show.
    EXPECT_EQ(DigitosControlCCC(QString::fromLatin1(c.banco), QString::fromLatin1(c.sucursal),
                                QString::fromLatin1(c.cuenta)),
              QString::fromLatin1(c.digitos));
}

// Remainders 0 and 1 give that digit and 10 gives 1. "Mezcla" shows the first digit from bank and
// branch (remainder 0) and the second from the account (remainder 1). Any letter, a short part or
// the CAJA form gives empty text.
const CasoCcc kCcc[] = {
    {"Publicado", "2100", "0418", "0200051332", "45"},
    {"Publicado2", "0049", "1500", "1234567892", "05"},
    // Weighted sums: bank 10000003 -> remainder 0, 10000005 -> 1, 10000001 -> 10;
    // account 1000000009 -> 0, 1000000000 -> 1, 1000000007 -> 10.
    {"RestoCeroDaCero", "1000", "0003", "1000000009", "00"},
    {"RestoUnoDaUno", "1000", "0005", "1000000000", "11"},
    {"RestoDiezDaUno", "1000", "0001", "1000000007", "11"},
    {"Mezcla", "1000", "0003", "1000000000", "01"},
    {"Caja", "CAJA", "OFIC", "0000000000", ""},
    {"BancoConLetra", "21A0", "0418", "0200051332", ""},
    {"CuentaConLetra", "2100", "0418", "02000513X2", ""},
    {"EntidadCorta", "2100", "041", "0200051332", ""},
    {"CuentaCorta", "2100", "0418", "020005133", ""},
};

INSTANTIATE_TEST_SUITE_P(Cuentas, DigitosCcc, ::testing::ValuesIn(kCcc),
                         [](const auto& info) { return std::string(info.param.nombre); });

// ---- SEPA message identifier --------------------------------------------------------------

TEST(IdMensajeSepa, LongitudYForma) {
    const QDateTime nueve(QDate(2025, 3, 7), QTime(9, 5, 3));
    // The identifier is "PRE", the time as yyyyMMddHHmmss, the second argument padded to 8 digits
    // and the third to 10: 3 + 14 + 8 + 10 = 35 characters.
    const QString id = DameIdMensajeSepa(nueve, 42, 7);
    EXPECT_EQ(id, QStringLiteral("PRE20250307090503") + QStringLiteral("00000042") + QStringLiteral("0000000007"));
    EXPECT_EQ(id.size(), 35);
    // Parts too large for their room are taken modulo their width, never lengthen the text.
    EXPECT_EQ(DameIdMensajeSepa(nueve, 123456789012ULL, 98765432109876ULL).size(), 35);
}

TEST(IdMensajeSepa, DelRelojSinRepetir) {
    // "PRE" followed by exactly 32 digits, the full 35 characters.
    static const QRegularExpression forma(QStringLiteral("^PRE\\d{32}$"));
    QSet<QString> vistos;
    const QString antes = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    // Ten thousand calls in a row, far more than one per second, must still give distinct
    // identifiers.
    for (int i = 0; i < 10000; ++i) {
        const QString id = DameIdMensajeSepa();
        ASSERT_EQ(id.size(), 35) << id.toStdString();
        ASSERT_TRUE(forma.match(id).hasMatch()) << id.toStdString();
        ASSERT_FALSE(vistos.contains(id)) << "repetido: " << id.toStdString();
        vistos.insert(id);
    }
    const QString despues = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    const QString fecha = DameIdMensajeSepa().mid(3, 14);
    // The 14-digit stamps compare as text in time order because every field has a fixed width; the
    // stamp must not lag behind the clock read before or after the loop.
    EXPECT_GE(fecha, antes);
    EXPECT_GE(fecha, despues);
}

TEST(IdMensajeSepa, DosPuestosEnElMismoSegundo) {
    const QDateTime t(QDate(2025, 1, 2), QTime(10, 0, 0));
    // Same second and same sequence number on two workstations.
    EXPECT_NE(DameIdMensajeSepa(t, 1, 0), DameIdMensajeSepa(t, 2, 0));
    // The workstation number sits at offset 17, right after "PRE" and the 14-digit time. It is
    // restored afterwards so later tests see the process's own value.
    const quint64 propio = PuestoIdMensajeSepa();
    FijarPuestoIdMensajeSepa(17);
    EXPECT_EQ(DameIdMensajeSepa().mid(17, 8), QStringLiteral("00000017"));
    FijarPuestoIdMensajeSepa(propio);
}

// ---- SEPA creditor identifier -------------------------------------------------------------

struct CasoAcreedor {
    const char* nombre;
    const char* sufijo;
    const char* nif;
    const char* identificador;
};

void PrintTo(const CasoAcreedor& c, std::ostream* os) { *os << c.nombre; }

class IdentificadorAcreedor : public ::testing::TestWithParam<CasoAcreedor> {};

TEST_P(IdentificadorAcreedor, At02) {
    const CasoAcreedor& c = GetParam();
    // The identifier is "ES", two check digits, the trimmed suffix, then the NIF; skipping 4 plus
    // the suffix length leaves the NIF.
    const QString id = DameIdentificadorAcreedor(QString::fromLatin1(c.sufijo), QString::fromLatin1(c.nif));
    EXPECT_EQ(id, QString::fromLatin1(c.identificador));
    // The check digits verify over NIF + "ES" + digits without the suffix (remainder 1).
    const QString nif = id.mid(4 + QString::fromLatin1(c.sufijo).trimmed().size());
    QString numero;
    for (QChar ch : nif + id.left(4)) numero += LetraANumero(ch);
    EXPECT_EQ(Iban::Resto97(numero), 1);
}

// The suffix never changes the digits (ZZZ and 001 both give 59). The NIF is upper-cased and loses
// blanks, hyphens and dots, so " B-1234.5674 " matches "b12345674".
const CasoAcreedor kAcreedor[] = {
    {"Publicado", "ZZZ", "X1234567L", "ES59ZZZX1234567L"},
    {"SufijoNoCuenta", "001", "X1234567L", "ES59001X1234567L"},
    {"NifMinusculasSufijoCeros", "000", "b12345674", "ES11000B12345674"},
    {"NifConPuntuacion", " 000 ", " B-1234.5674 ", "ES11000B12345674"},
    {"Comunidad", "001", "H12345674", "ES81001H12345674"},
    {"Sociedad", "000", "A58818501", "ES30000A58818501"},
};

INSTANTIATE_TEST_SUITE_P(Nifs, IdentificadorAcreedor, ::testing::ValuesIn(kAcreedor),
                         [](const auto& info) { return std::string(info.param.nombre); });

// ---- CSB57 reference digits ---------------------------------------------------------------

TEST(DigitosControl97, RestosDeLaSuma) {
    struct {
        qint64 a, b, c, x, d;
        const char* digitos;
    } casos[] = {
        {97, 0, 0, 0, 0, "00"},                        // remainder 0
        {1, 0, 0, 0, 0, "99"},                         // 100 - trunc(100/97)
        {50, 0, 0, 0, 0, "49"},
        {96, 0, 0, 0, 0, "02"},                        // one digit left-padded
        {12345678, 1, 123456, 10050, 987654, "61"},    // sum mod 97 = 38
        {0, 0, 0, 97 * 1000000 + 3, 0, "97"},          // only the amount in cents
    };
    // Results are always two characters, left-padded with zero; each failure prints the five
    // inputs so the case can be found.
    for (const auto& c : casos)
        EXPECT_EQ(DigitosControl97(c.a, c.b, c.c, c.x, c.d), QString::fromLatin1(c.digitos))
            << c.a << " " << c.b << " " << c.c << " " << c.x << " " << c.d;
}

// ---- Small text routines ------------------------------------------------------------------

TEST(FormatearDosDecimales, Texto) {
    struct {
        const char* entrada;
        const char* salida;
    } casos[] = {{"12", "12.00"}, {"45.5", "45.50"}, {"45.50", "45.50"}, {"1.234", "1.234"},
                 {"0", "0.00"},   {"-3.1", "-3.10"}, {".5", ".50"}};
    // Text is padded to two decimals but never cut: "1.234" keeps three, and ".5" gets no leading
    // zero.
    for (const auto& c : casos) {
        QString t = QString::fromLatin1(c.entrada);
        FormatearDosDecimales(t);
        EXPECT_EQ(t, QString::fromLatin1(c.salida)) << c.entrada;
    }
}

TEST(FormatearDosDecimales, DineroRedondeadoACentimos) {
    // Money is rounded to cents with halves away from zero: 2.345 gives 2.35 and -0.005 gives
    // -0.01.
    EXPECT_EQ(FormatearDosDecimales(Money::of("12")), QStringLiteral("12.00"));
    EXPECT_EQ(FormatearDosDecimales(Money::of("45.5")), QStringLiteral("45.50"));
    EXPECT_EQ(FormatearDosDecimales(Money::of("1234567.89")), QStringLiteral("1234567.89"));
    EXPECT_EQ(FormatearDosDecimales(Money::of("2.345")), QStringLiteral("2.35"));
    EXPECT_EQ(FormatearDosDecimales(Money::of("-0.005")), QStringLiteral("-0.01"));
}

TEST(RellenarIzquierdaIban, RellenaOCorta) {
    // Text is trimmed, then padded on the left or cut to keep its leftmost characters: "12345" to
    // 3 gives "123", and an empty text becomes all fill.
    EXPECT_EQ(RellenarIzquierdaIban(QStringLiteral("7"), 2, '0'), QStringLiteral("07"));
    EXPECT_EQ(RellenarIzquierdaIban(QStringLiteral("12345"), 3, '0'), QStringLiteral("123"));
    EXPECT_EQ(RellenarIzquierdaIban(QStringLiteral("  17 "), 6, '0'), QStringLiteral("000017"));
    EXPECT_EQ(RellenarIzquierdaIban(QString(), 4, '0'), QStringLiteral("0000"));
    EXPECT_EQ(RellenarIzquierdaIban(QStringLiteral("ab"), 4, ' '), QStringLiteral("  ab"));
}

TEST(LongitudRecortada, SinBlancosDeLosLados) {
    // Blanks are dropped only at the ends: "ab c" counts 4, while all blanks or an empty string
    // counts 0.
    EXPECT_EQ(LongitudRecortada(QStringLiteral("  ab c  ")), 4);
    EXPECT_EQ(LongitudRecortada(QStringLiteral("   ")), 0);
    EXPECT_EQ(LongitudRecortada(QString()), 0);
}

} // namespace
