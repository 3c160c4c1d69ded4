/*
 * Checks a fixed-point money type whose raw integer holds four decimal places, and the regional
 * formats that print and read it. Parsing, rounding and arithmetic are compared with exact decimal
 * results rather than binary approximations. The last test applies a country's format as the
 * current one, reads dates and amounts through it, and ends with Spain's format applied again.
 */
#include "FormatoRegion.h"
#include "Money.h"
#include <gtest/gtest.h>

TEST(Money, ParseYTexto) {
    // raw is the stored integer with four decimals, so 12.34 becomes 123400 and
    // 922337203685477.5807 is exactly INT64_MAX.
    struct Caso { const char* texto; QChar dec; QChar miles; int64_t raw; };
    const Caso casos[] = {
        {"0", '.', {}, 0},
        {"12.34", '.', {}, 123400},
        {"-1.234,56", ',', '.', -12345600},
        {"1,5", ',', '.', 15000},
        {"0.00005", '.', {}, 1},      // the fifth decimal rounds half away from zero
        {"-0.00005", '.', {}, -1},
        {"0.00004", '.', {}, 0},
        {"922337203685477.5807", '.', {}, INT64_MAX},
    };
    for (const auto& c : casos) {
        auto m = Money::parse(c.texto, c.dec, c.miles);
        ASSERT_TRUE(m.has_value()) << c.texto;
        EXPECT_EQ(m->raw(), c.raw) << c.texto;
    }
    // The last input is one past INT64_MAX as a whole number, far beyond what fits once scaled by
    // 10000.
    for (const char* malo : {"", "abc", "1.2.3", "12a", "-", "9223372036854775808"})
        EXPECT_FALSE(Money::parse(malo).has_value()) << malo;
    EXPECT_EQ(Money::of("1234.5").toString(), "1234.50");
    // toString rounds to two decimals half away from zero, so -0.005 becomes -0.01, not -0.00.
    EXPECT_EQ(Money::of("-0.005").toString(), "-0.01");
    EXPECT_EQ(Money::of("2.675").toString(), "2.68");   // exact: no binary 2.67499...
    EXPECT_EQ(Money::of("7").toString(0), "7");
}

TEST(Money, RedondeoMitadLejosDeCero) {
    struct Caso { const char* v; int dec; const char* esperado; };
    const Caso casos[] = {
        {"0.125", 2, "0.13"}, {"-0.125", 2, "-0.13"}, {"0.124", 2, "0.12"},
        {"2.5", 0, "3"}, {"-2.5", 0, "-3"}, {"1.23456", 3, "1.235"},
        {"900000000000000.995", 2, "900000000000001.00"},   // far beyond 32 bits
    };
    for (const auto& c : casos)
        EXPECT_EQ(Money::of(c.v).rounded(c.dec), Money::of(c.esperado)) << c.v;
    // truncated and cents cut toward zero: -1.239 keeps -1.23 and gives -123 cents, never -124.
    EXPECT_EQ(Money::of("-1.239").truncated(2), Money::of("-1.23"));
    EXPECT_EQ(Money::of("1.239").cents(), 123);
    EXPECT_EQ(Money::of("-1.239").cents(), -123);
}

TEST(Money, Aritmetica) {
    Money a = Money::of("100.00");
    // Division keeps four decimals, so 100/3 is 33.3333 and multiplying back by 3 gives 99.9999,
    // not 100.
    EXPECT_EQ(a / 3, Money::of("33.3333"));
    EXPECT_EQ(a / 3 * 3, Money::of("99.9999"));
    EXPECT_EQ(Money::of("10") / Money::of("4"), Money::of("2.5"));
    EXPECT_EQ(Money::of("1000.00") * Money::of("0.0325"), Money::of("32.5"));
    // A share of a total in one step keeps every digit until the end.
    EXPECT_EQ(Money::of("1000").scaled(Money::of("1"), Money::of("3")), Money::of("333.3333"));
    EXPECT_EQ(Money::of("0.1") + Money::of("0.2"), Money::of("0.3"));
    EXPECT_THROW(a / 0, std::domain_error);
    // Products beyond 64 bits in between still come out right.
    EXPECT_EQ(Money::of("900000000000") * Money::of("2"), Money::of("1800000000000"));
    // fromScaled and toScaled convert to an integer with the given decimals, rounding: 123.4567 at
    // two decimals is 12346.
    EXPECT_EQ(Money::fromScaled(12345, 2), Money::of("123.45"));
    EXPECT_EQ(Money::of("123.4567").toScaled(2), 12346);
}

TEST(FormatoRegion, SegunPaisYMoneda) {
    Money m = Money::of("1234.5");
    auto rd = FormatoRegion::calcular("Republica Dominicana", "RD$");
    EXPECT_EQ(FormatoRegion::dinero(m, rd), "RD$1,234.50");
    EXPECT_EQ(FormatoRegion::dinero(-m, rd), "-RD$1,234.50");
    auto es = FormatoRegion::calcular(QString::fromUtf8("España"), QString::fromUtf8("€"));
    EXPECT_EQ(FormatoRegion::dinero(m, es), QString::fromUtf8("1.234,50 €"));
    EXPECT_EQ(es.formatoFecha, "dd/MM/yyyy");
    // Under Panama both symbols give a point as decimal separator and the symbol placed before the
    // amount.
    for (const char* moneda : {"B/.", "S/."}) {
        auto f = FormatoRegion::calcular("Panama", moneda);
        EXPECT_EQ(f.decimal, '.') << moneda;
        EXPECT_TRUE(f.simboloDelante) << moneda;
    }
    auto mx = FormatoRegion::calcular("Mexico", "$");
    EXPECT_EQ(FormatoRegion::dinero(m, mx), "$1,234.50");
    EXPECT_EQ(FormatoRegion::importe(Money::of("1234567.891"), 2, es), "1.234.567,89");
    EXPECT_EQ(FormatoRegion::importe(Money::of("-999"), 2, es), "-999,00");

    // From here fecha, leerImporte and leerFecha use the applied format; reading accepts the
    // currency symbol and a single-digit day and month.
    FormatoRegion::aplicar(QString::fromUtf8("España"), QString::fromUtf8("€"));
    EXPECT_EQ(FormatoRegion::fecha(QDate(2026, 3, 7)), "07/03/2026");
    EXPECT_EQ(FormatoRegion::leerImporte(QString::fromUtf8("1.234,5 €")), Money::of("1234.5"));
    EXPECT_EQ(FormatoRegion::leerFecha("7/3/2026"), QDate(2026, 3, 7));
    FormatoRegion::aplicar("Panama", "B/.");
    EXPECT_EQ(FormatoRegion::leerImporte("1,234.5"), Money::of("1234.5"));
    FormatoRegion::aplicar(QString::fromUtf8("España"), QString::fromUtf8("€"));
}
