// Amounts in words: worked figures in Spanish and Catalan, both genders, the cents, the
// rounding to whole cents before the split, and the arguments refused.
#include "AyudaDocumentos.h"
#include "NumeroALetras.h"
#include <gtest/gtest.h>

namespace {
// One worked figure: the amount as text, the language and gender codes, and the exact words
// expected. The table uses 1 and 2 for each code, and a language of 3 or a gender of 0 appears
// only among the refused rows.
struct Caso {
    const char* importe;
    int idioma, genero;
    const char* esperado;
};
}  // namespace

TEST(NumeroALetras, CifrasTrabajadas) {
    // Rows to read together: "12.995" rounds to 13.00, so no "CON" part is written, and "0.994"
    // rounds down to 0.99. "999999999999.995" rounds up to 1000000000000.00 and is refused like
    // "1000000000000". In Spanish masculine "21" ends in VEINTIUNO, but before MIL or MILLONES it
    // is written VEINTIUN.
    const Caso casos[] = {
        // Spanish, masculine
        {"0", 1, 1, "CERO"},
        {"1", 1, 1, "UNO"},
        {"21", 1, 1, "VEINTIUNO"},
        {"100", 1, 1, "CIEN"},
        {"101", 1, 1, "CIENTO UNO"},
        {"1000", 1, 1, "MIL"},
        {"1001", 1, 1, "MIL UNO"},
        {"21000", 1, 1, "VEINTIUN MIL"},
        {"101000", 1, 1, "CIENTO UN MIL"},
        {"100000", 1, 1, "CIEN MIL"},
        {"1000000", 1, 1, "UN MILLON"},
        {"21000000", 1, 1, "VEINTIUN MILLONES"},
        {"1000000000", 1, 1, "MIL MILLONES"},
        {"12.50", 1, 1, "DOCE CON CINCUENTA"},
        {"0.50", 1, 1, "CERO CON CINCUENTA"},
        {"21.50", 1, 1, "VEINTIUNO CON CINCUENTA"},
        {"1234.56", 1, 1, "MIL DOSCIENTOS TREINTA Y CUATRO CON CINCUENTA Y SEIS"},
        {"12.995", 1, 1, "TRECE"},
        {"0.994", 1, 1, "CERO CON NOVENTA Y NUEVE"},
        {"999999999999.99", 1, 1,
         "NOVECIENTOS NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE MILLONES NOVECIENTOS NOVENTA Y NUEVE MIL "
         "NOVECIENTOS NOVENTA Y NUEVE CON NOVENTA Y NUEVE"},
        // Spanish, feminine
        {"1", 1, 2, "UNA"},
        {"201", 1, 2, "DOSCIENTAS UNA"},
        {"21000", 1, 2, "VEINTIUNA MIL"},
        // Catalan, masculine
        {"21", 2, 1, "VINT-I-UN"},
        {"32", 2, 1, "TRENTA-DOS"},
        {"1000000", 2, 1, "UN MILIO"},
        {"1234.56", 2, 1, "MIL DOS-CENTS TRENTA-QUATRE AMB CINQUANTA-SIS"},
        {"12.995", 2, 1, "TRETZE"},
        // Catalan, feminine
        {"1", 2, 2, "UNA"},
        {"2", 2, 2, "DUES"},
        {"21", 2, 2, "VINT-I-UNA"},
        {"1000", 2, 2, "MIL"},
        {"1001", 2, 2, "MIL UNA"},
        {"21000", 2, 2, "VINT-I-UNA MIL"},
        {"100000", 2, 2, "CENT MIL"},
        {"1000000", 2, 2, "UN MILIO"},
        {"21.50", 2, 2, "VINT-I-UNA AMB CINQUANTA"},
        // refused
        {"-0.01", 1, 1, "ERROR EN ARGUMENTOS"},
        {"1000000000000", 1, 1, "ERROR EN ARGUMENTOS"},
        {"999999999999.995", 1, 1, "ERROR EN ARGUMENTOS"},
        {"5", 3, 1, "ERROR EN ARGUMENTOS"},
        {"5", 1, 0, "ERROR EN ARGUMENTOS"},
    };
    // Each amount goes through Money::of from its text, and the streamed text names the failing
    // row, since the loop reports every case on its own.
    for (const auto& c : casos)
        EXPECT_EQ(NumeroALetras(Money::of(c.importe), c.idioma, c.genero), QString::fromUtf8(c.esperado))
            << c.importe << " idioma " << c.idioma << " genero " << c.genero;
}
