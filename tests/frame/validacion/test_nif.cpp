// Tax identifiers: each class with its control character, against published identifiers and
// the published DNI/NIE letter and CIF control rules.
#include "ValidarNif.h"
#include <gtest/gtest.h>

namespace {

const QString kEspana = QStringLiteral("España");

struct CasoNif {
    const char* nombre;
    const char* entrada;
    const char* relleno2;
    const char* control;
    bool vuelta;
    const char* tipoCalc;
    const char* tipoNif;
};

void PrintTo(const CasoNif& c, std::ostream* os) { *os << c.nombre; }

class ValidarNifCaso : public ::testing::TestWithParam<CasoNif> {};

TEST_P(ValidarNifCaso, CompletaYClasifica) {
    const CasoNif& c = GetParam();
    const TRegistro r = ValidarNif(QString::fromUtf8(c.entrada), kEspana);
    EXPECT_EQ(r.Relleno2, QString::fromUtf8(c.relleno2));
    EXPECT_EQ(r.cDcNew, QString::fromUtf8(c.control));
    EXPECT_EQ(r.lVuelta, c.vuelta);
    EXPECT_EQ(r.cTipoCalc, QString::fromUtf8(c.tipoCalc));
    EXPECT_EQ(r.cTipoNif, QString::fromUtf8(c.tipoNif));
    EXPECT_EQ(r.Relleno2, r.Relleno1 + r.cDcNew);
}

const CasoNif kCasos[] = {
    // Persons with DNI: 12345678 mod 23 = 14 -> Z.
    {"DniCorrecto", "12345678Z", "12345678Z", "Z", true, "PF", "Español con DNI"},
    {"DniSinLetra", "12345678", "12345678Z", "Z", false, "PF", "Español con DNI"},
    {"DniLetraErronea", "12345678A", "12345678Z", "Z", false, "PF", "Español con DNI"},
    {"DniSieteDigitosLlevaCero", "1234567L", "01234567L", "L", true, "PF", "Español con DNI"},
    {"DniMinusculas", "12345678z", "12345678Z", "Z", true, "PF", "Español con DNI"},
    {"DniConSeparadores", " 12.345.678-z ", "12345678Z", "Z", true, "PF", "Español con DNI"},
    {"DniRestoCero", "00000023T", "00000023T", "T", true, "PF", "Español con DNI"},
    {"DniNueveDigitosSeCorta", "123456789", "12345678Z", "Z", false, "PF", "Español con DNI"},
    // NIE: X, Y and Z stand for 0, 1 and 2 (X1234567L, Y1234567X, Z1234567R published forms).
    {"NieX", "X1234567L", "X1234567L", "L", true, "PF", "Extranjero residente en España"},
    {"NieXLetraErronea", "X1234567A", "X1234567L", "L", false, "PF", "Extranjero residente en España"},
    {"NieXSeisDigitos", "x123456", "X0123456S", "S", false, "PF", "Extranjero residente en España"},
    {"NieY", "Y1234567X", "Y1234567X", "X", true, "PF", "Documento desconocido"},
    {"NieYSinLetra", "y1234567", "Y1234567X", "X", false, "PF", "Documento desconocido"},
    {"NieZ", "Z1234567R", "Z1234567R", "R", true, "PF", "Documento desconocido"},
    {"NifK", "K1234567L", "K1234567L", "L", true, "PF", "Español menor de 14 años sin DNI"},
    {"NifL", "L1234567L", "L1234567L", "L", true, "PF", "Español sin DNI no residente en España"},
    {"NifM", "M1234567L", "M1234567L", "L", true, "PF", "Extranjero no residente en España"},
    {"LetraDesconocidaConservada", "T1234567", "T1234567L", "L", false, "PF", "Documento desconocido"},
    // Legal entities: A58818501 and B12345674 (digit), Q2818014I, Q2826000H, S2833002E (letter).
    {"CifA", "A58818501", "A58818501", "1", true, "PJ", "Entidad Juridica Nacional"},
    {"CifBOchoDigitosComparaElOctavo", "B12345670", "B12345674", "4", false, "PJ", "Entidad Juridica Nacional"},
    {"CifBSieteDigitosSinControl", "B1234567", "B12345674", "4", false, "PJ", "Entidad Juridica Nacional"},
    {"CifControlCero", "B00000000", "B00000000", "0", true, "PJ", "Entidad Juridica Nacional"},
    {"CifHComunidad", "h12345674", "H12345674", "4", true, "PJ", "Entidad Juridica Nacional"},
    {"CifAConLetra", "A1234567D", "A1234567D", "D", true, "PJ", "Entidad Juridica Extranjera"},
    {"CifHConLetra", "H1234567D", "H1234567D", "D", true, "PJ", "Entidad Juridica Nacional ó Extranjera"},
    {"CifJLetraCeroEsJ", "J0000000J", "J0000000J", "J", true, "PJ", "Entidad Juridica Nacional ó Extranjera"},
    {"CifP", "P0800000B", "P0800000B", "B", true, "PJ", "Entidad Juridica Nacional y Extranjera"},
    {"CifQ", "Q2818014I", "Q2818014I", "I", true, "PJ", "Organismos Admon y religiosos"},
    {"CifQSinControl", "Q2826000", "Q2826000H", "H", false, "PJ", "Organismos Admon y religiosos"},
    {"CifR", "R7654321D", "R7654321D", "D", true, "PJ", "Organismos Admon y religiosos"},
    {"CifS", "S2833002E", "S2833002E", "E", true, "PJ", "Organos de Estado"},
    {"CifSSinControl", "S2833002", "S2833002E", "E", false, "PJ", "Organos de Estado"},
    {"CifCorto", "B12345", "ERR. NIF?", "?", false, "PJ", "Entidad Juridica Nacional"},
    // Entity letters outside the table keep their letter: N and W by letter, U and V as typed.
    {"CifN", "N0000001H", "N0000001H", "H", true, "PJ", "Documento desconocido"},
    {"CifW", "W0000001", "W0000001H", "H", false, "PJ", "Documento desconocido"},
    {"CifVDigito", "V12345674", "V12345674", "4", true, "PJ", "Documento desconocido"},
    {"CifULetra", "U1234567D", "U1234567D", "D", true, "PJ", "Documento desconocido"},
    // Passports and empty identifiers are not computed.
    {"Pasaporte", "AB1234567", "AB1234567", "", true, "XX", "Pasaporte Extranjero"},
    {"PasaporteMinusculas", "pa0123456", "PA0123456", "", true, "XX", "Pasaporte Extranjero"},
    {"Vacio", "   ", "", "", true, "MM", "Menor sin DNI"},
};

INSTANTIATE_TEST_SUITE_P(Clases, ValidarNifCaso, ::testing::ValuesIn(kCasos),
                         [](const auto& info) { return std::string(info.param.nombre); });

TEST(ValidarNif, SinPrefijoEsDelCuerpoNormalizado) {
    const TRegistro r = ValidarNif(QStringLiteral("B1234567"), kEspana);
    EXPECT_EQ(r.Relleno1, QStringLiteral("B1234567"));
    const TRegistro p = ValidarNif(QStringLiteral("AB1234567"), kEspana);
    EXPECT_EQ(p.Relleno1, QStringLiteral("AB1234567"));
}

TEST(ValidarNif, FueraDeEspanaDevuelveElTextoTalCual) {
    for (const char* pais : {"Portugal", "", "Francia"}) {
        const TRegistro r = ValidarNif(QStringLiteral(" 12345678 "), QString::fromUtf8(pais));
        EXPECT_EQ(r.Relleno1, QStringLiteral(" 12345678 ")) << pais;
        EXPECT_EQ(r.Relleno2, QStringLiteral(" 12345678 ")) << pais;
        EXPECT_FALSE(r.lVuelta) << pais;
        EXPECT_TRUE(r.cDcNew.isEmpty() && r.cTipoCalc.isEmpty() && r.cTipoNif.isEmpty()) << pais;
    }
}

TEST(ValidarNif, PaisEspanaEnMayusculas) {
    EXPECT_EQ(ValidarNif(QStringLiteral("12345678"), QStringLiteral("ESPAÑA")).Relleno2, QStringLiteral("12345678Z"));
}

// Every DNI number comes back with the letter of its remainder and is then accepted as typed.
TEST(ValidarNif, TodoRestoDaSuLetraYLaCompletadaSeAcepta) {
    const QString letras = QString::fromLatin1(Nif::kLetrasPersonas);
    for (int resto = 0; resto < 23; ++resto) {
        const QString numero = QString::number(30000000 + 23 * 1000 + resto);
        const TRegistro r = ValidarNif(numero, kEspana);
        EXPECT_EQ(r.cDcNew, letras.mid((30000000 + 23 * 1000 + resto) % 23, 1)) << resto;
        EXPECT_TRUE(ValidarNif(r.Relleno2, kEspana).lVuelta) << r.Relleno2.toStdString();
    }
}

} // namespace
