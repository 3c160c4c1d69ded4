// Stored passwords: salted slow hash, constant-time check, rows kept in the clear by an older
// installation.
#include "Contrasena.h"
#include <gtest/gtest.h>

TEST(Contrasena, LaMismaClaveDaDosFormasDistintasQueCoincidenAmbas) {
    const QString a = Contrasena::Cifrar("secreta");
    const QString b = Contrasena::Cifrar("secreta");
    EXPECT_NE(a, b);
    EXPECT_TRUE(a.startsWith("pbkdf2-sha256$"));
    EXPECT_FALSE(a.contains("secreta"));
    EXPECT_TRUE(Contrasena::EsCifrada(a));
    EXPECT_TRUE(Contrasena::Coincide("secreta", a));
    EXPECT_TRUE(Contrasena::Coincide("secreta", b));
    EXPECT_FALSE(Contrasena::Coincide("Secreta", a));
    EXPECT_FALSE(Contrasena::Coincide("", a));
    EXPECT_LE(a.size(), 160);   // fits the column
}

TEST(Contrasena, ConSalYCosteDadosEsDeterminista) {
    const QByteArray sal = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");
    EXPECT_EQ(Contrasena::CifrarCon("x", sal, 1000), Contrasena::CifrarCon("x", sal, 1000));
    EXPECT_NE(Contrasena::CifrarCon("x", sal, 1000), Contrasena::CifrarCon("x", sal, 1001));
    // The cost travels in the stored text, so a row written with another cost still checks.
    EXPECT_TRUE(Contrasena::Coincide("x", Contrasena::CifrarCon("x", sal, 1000)));
}

TEST(Contrasena, FormasAntiguasOMalFormadas) {
    // An older row in the clear matches only its own text; an empty row never matches.
    EXPECT_FALSE(Contrasena::EsCifrada("clave1"));
    EXPECT_TRUE(Contrasena::Coincide("clave1", "clave1"));
    EXPECT_FALSE(Contrasena::Coincide("clave", "clave1"));
    EXPECT_FALSE(Contrasena::Coincide("", ""));
    EXPECT_FALSE(Contrasena::Coincide("", "   "));
    for (const char* malo : {"pbkdf2-sha256$0$AAAA$AAAA", "pbkdf2-sha256$x$AAAA$AAAA", "pbkdf2-sha256$10$$",
                             "pbkdf2-sha256$10$AAAA$AAAA", "md5$1$2$3"})
        EXPECT_FALSE(Contrasena::EsCifrada(malo)) << malo;
}
