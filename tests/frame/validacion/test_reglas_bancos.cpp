// Checks of the bank and branch dialogs and the IBAN calculator's correction, without windows.
#include "ReglasBancos.h"
#include <QStringList>
#include <gtest/gtest.h>

namespace {

TEST(NormalizarBanco, CodigoSufijoYMayusculas) {
    struct {
        const char* entrada;
        const char* codigo;
    } codigos[] = {{"21", "0021"}, {"2100", "2100"}, {"300", "300"}, {"102", "102"}, {" 49 ", "0049"},
                   {"", ""},       {"12345", "12345"}, {"caja", "CAJA"}, {"3", "0003"}};
    for (const auto& c : codigos)
        EXPECT_EQ(NormalizarCodigoBanco(QString::fromLatin1(c.entrada)), QString::fromLatin1(c.codigo)) << c.entrada;

    struct {
        const char* entrada;
        const char* sufijo;
    } sufijos[] = {{"1", "001"}, {"12", "012"}, {"123", "123"}, {"", "000"}, {"abcd", "ABC"}};
    for (const auto& c : sufijos)
        EXPECT_EQ(NormalizarSufijoBanco(QString::fromLatin1(c.entrada)), QString::fromLatin1(c.sufijo)) << c.entrada;

    const DatosBanco b = NormalizarBanco({" 21 ", " banco de pruebas ", "caixesbbxxx", "1"});
    EXPECT_EQ(b.codigo, QStringLiteral("0021"));
    EXPECT_EQ(b.nombre, QStringLiteral("BANCO DE PRUEBAS"));
    EXPECT_EQ(b.swift, QStringLiteral("CAIXESBBXXX"));
    EXPECT_EQ(b.sufijo, QStringLiteral("001"));
}

struct CasoBanco {
    const char* nombre;
    DatosBanco banco;
    bool alta;
    const char* campo;   // first problem; empty: accepted
    QString texto;
};

void PrintTo(const CasoBanco& c, std::ostream* os) { *os << c.nombre; }

class ComprobarBancoCaso : public ::testing::TestWithParam<CasoBanco> {};

TEST_P(ComprobarBancoCaso, PrimerProblema) {
    const CasoBanco& c = GetParam();
    QStringList preguntados;
    const auto existe = [&](const QString& codigo) {
        preguntados << codigo;
        return codigo == QLatin1String("2100");
    };
    const AvisosCampo avisos = ComprobarBanco(c.banco, c.alta, existe);
    if (QString::fromLatin1(c.campo).isEmpty()) {
        EXPECT_TRUE(avisos.isEmpty()) << avisos.value(0).texto.toStdString();
        return;
    }
    ASSERT_FALSE(avisos.isEmpty());
    EXPECT_EQ(avisos.first().campo, QString::fromLatin1(c.campo));
    EXPECT_EQ(avisos.first().texto, c.texto);
    EXPECT_EQ(avisos.first().tipo, 1);
    // The database is asked only for a new row that passed the other checks.
    if (avisos.first().texto != TextosBancos::kBancoExiste) {
        EXPECT_TRUE(preguntados.isEmpty());
    }
}

const CasoBanco kBancos[] = {
    {"Correcto", {"0049", "SANTANDER", "BSCHESMMXXX", "001"}, true, "", {}},
    {"SinCodigo", {"", "SANTANDER", "BSCHESMMXXX", "001"}, true, "CODBANCO", TextosBancos::kFaltaCodigoBanco},
    {"SinNombre", {"0049", " ", "BSCHESMMXXX", "001"}, true, "DESBANCO", TextosBancos::kFaltaNombreBanco},
    {"SinNada", {"", "", "", ""}, true, "CODBANCO", TextosBancos::kFaltaCodigoBanco},
    {"SinBic", {"0049", "SANTANDER", "", "001"}, true, "SWIFT", TextosBancos::kFaltaBic},
    {"BicDeSiete", {"0049", "SANTANDER", "BSCHESM", "001"}, true, "SWIFT", TextosBancos::kBicCorto},
    {"BicDeOchoSeAcepta", {"0049", "SANTANDER", "BSCHESMM", "001"}, true, "", {}},
    {"AltaDeCodigoExistente", {"2100", "CAIXABANK", "CAIXESBBXXX", "000"}, true, "CODBANCO", TextosBancos::kBancoExiste},
    {"ModificarCodigoExistente", {"2100", "CAIXABANK", "CAIXESBBXXX", "000"}, false, "", {}},
};

INSTANTIATE_TEST_SUITE_P(Bancos, ComprobarBancoCaso, ::testing::ValuesIn(kBancos),
                         [](const auto& info) { return std::string(info.param.nombre); });

TEST(ComprobarBanco, ListaLosProblemasEnOrden) {
    const AvisosCampo avisos = ComprobarBanco({"", "", "ABC", ""}, true, nullptr);
    ASSERT_EQ(avisos.size(), 3);
    EXPECT_EQ(avisos[0].campo, QStringLiteral("CODBANCO"));
    EXPECT_EQ(avisos[1].campo, QStringLiteral("DESBANCO"));
    EXPECT_EQ(avisos[2].texto, TextosBancos::kBicCorto);
}

TEST(ComprobarSucursal, OrdenYExistencia) {
    QList<QPair<QString, QString>> preguntados;
    const auto existe = [&](const QString& banco, const QString& sucursal) {
        preguntados.append({banco, sucursal});
        return banco == QLatin1String("2100") && sucursal == QLatin1String("0418");
    };
    const DatosSucursal nueva = NormalizarSucursal({"2100", " 418", " oficina centro ", "08001"});
    EXPECT_EQ(nueva.codigo, QStringLiteral("0418"));
    EXPECT_EQ(nueva.nombre, QStringLiteral("OFICINA CENTRO"));

    AvisosCampo a = ComprobarSucursal(nueva, true, existe);
    ASSERT_EQ(a.size(), 1);
    EXPECT_EQ(a[0], (AvisoCampo{"CODSUCUR", TextosBancos::kSucursalExiste, 1}));
    ASSERT_EQ(preguntados.size(), 1);
    EXPECT_EQ(preguntados[0], (QPair<QString, QString>("2100", "0418")));

    EXPECT_TRUE(ComprobarSucursal(nueva, false, existe).isEmpty());
    EXPECT_TRUE(ComprobarSucursal(NormalizarSucursal({"2100", "1", "OTRA", ""}), true, existe).isEmpty());

    a = ComprobarSucursal(NormalizarSucursal({"2100", "", "", ""}), true, existe);
    ASSERT_EQ(a.size(), 2);
    EXPECT_EQ(a[0], (AvisoCampo{"CODSUCUR", TextosBancos::kFaltaCodigoSucursal, 1}));
    EXPECT_EQ(a[1], (AvisoCampo{"DESSUCUR", TextosBancos::kFaltaNombreSucursal, 1}));
    EXPECT_EQ(preguntados.size(), 2);
}

// ---- IBAN calculator ------------------------------------------------------------------------

struct CasoCalculo {
    const char* nombre;
    const char* banco;
    const char* sucursal;
    const char* dc;
    const char* cuenta;
    bool aceptada;
    const char* iban;      // when accepted
    const char* campo;     // when refused
    QString texto;
};

void PrintTo(const CasoCalculo& c, std::ostream* os) { *os << c.nombre; }

class CalculoIban : public ::testing::TestWithParam<CasoCalculo> {};

TEST_P(CalculoIban, Corrige) {
    const CasoCalculo& c = GetParam();
    const ResultadoCalculoIban r = CalcularIbanDesdeCcc(QString::fromLatin1(c.banco), QString::fromLatin1(c.sucursal),
                                                        QString::fromLatin1(c.dc), QString::fromLatin1(c.cuenta));
    EXPECT_EQ(r.aceptada, c.aceptada);
    if (c.aceptada) {
        EXPECT_EQ(r.iban, QString::fromLatin1(c.iban));
    } else {
        EXPECT_EQ(r.aviso.campo, QString::fromLatin1(c.campo));
        EXPECT_EQ(r.aviso.texto, c.texto);
        EXPECT_EQ(r.aviso.tipo, 1);
    }
}

const QString kDebeSer = TextosBancos::kDigitoIncorrecto;

const CasoCalculo kCalculos[] = {
    {"Publicado", "2100", "0418", "45", "0200051332", true, "ES91", "", {}},
    {"DigitosErroneosNombraLosBuenos", "2100", "0418", "54", "0200051332", false, "", "DC", kDebeSer + "45"},
    {"CuentaDeTresDigitosSeRellena", "1000", "0003", "02", "123", true, "ES82", "", {}},
    {"CuentaCortaDigitosErroneos", "1000", "0003", "11", "123", false, "", "DC", kDebeSer + "02"},
    {"BancoYSucursalCortos", "49", "1500", "5", "1234567892", true, "ES60", "", {}},
    {"BancoEnBlanco", " ", "0418", "45", "0200051332", false, "", "BANCO", TextosBancos::kCuentaIncorrecta},
    {"CuentaEnBlanco", "2100", "0418", "45", "", false, "", "CUENTA", TextosBancos::kCuentaIncorrecta},
    {"DcEnBlanco", "2100", "0418", "", "0200051332", false, "", "DC", TextosBancos::kCuentaIncorrecta},
    {"CajaDeLaOficina", "CAJA", "OFIC", "00", "0", true, "CAJA", "", {}},
    {"LetrasQueNoSonCaja", "ABCD", "0418", "45", "0200051332", false, "", "BANCO", TextosBancos::kCuentaIncorrecta},
};

INSTANTIATE_TEST_SUITE_P(Cuentas, CalculoIban, ::testing::ValuesIn(kCalculos),
                         [](const auto& info) { return std::string(info.param.nombre); });

TEST(CalculoIban, DevuelveLasPartesRellenas) {
    const ResultadoCalculoIban r = CalcularIbanDesdeCcc("1000", "3", "2", "123");
    ASSERT_TRUE(r.aceptada);
    EXPECT_EQ(r.banco, QStringLiteral("1000"));
    EXPECT_EQ(r.sucursal, QStringLiteral("0003"));
    EXPECT_EQ(r.dc, QStringLiteral("02"));
    EXPECT_EQ(r.cuenta, QStringLiteral("0000000123"));
}

// Correcting the digits the message names and pressing "Calcular iban" again accepts.
TEST(CalculoIban, CorregirConLosDigitosDelMensajeAcepta) {
    const ResultadoCalculoIban mal = CalcularIbanDesdeCcc("0049", "1500", "99", "1234567892");
    ASSERT_FALSE(mal.aceptada);
    const QString buenos = mal.aviso.texto.mid(kDebeSer.size());
    const ResultadoCalculoIban bien = CalcularIbanDesdeCcc("0049", "1500", buenos, "1234567892");
    EXPECT_TRUE(bien.aceptada);
    EXPECT_EQ(bien.iban + bien.banco + bien.sucursal + bien.dc + bien.cuenta,
              QStringLiteral("ES6000491500051234567892"));
}

} // namespace
