// What a new database brings for a new office: the provinces of Spain in the municipality
// picker and the first ledger accounts.
#include "BdPrueba.h"
#include "Consulta.h"
#include <QRegularExpression>

namespace {
class Semillas : public BdPrueba {};

QStringList columna(const QString& sql) {
    auto q = dm->NuevaConsulta(sql);
    q->open();
    QStringList r;
    while (q->next()) r << q->campo(0).asString().trimmed();
    return r;
}
}  // namespace

TEST_F(Semillas, ProvinciasDeEspanaYCuentasIniciales) {
    const QStringList provincias = columna("SELECT DISTINCT DESPROVINCIA FROM MUNICIPIOS WHERE DESPAIS = 'ESPAÑA'");
    EXPECT_EQ(provincias.size(), 52);
    for (const char* p : {"MADRID", "BARCELONA", "VALENCIA/VALÈNCIA", "A CORUÑA", "ILLES BALEARS", "LAS PALMAS",
                          "SANTA CRUZ DE TENERIFE", "CEUTA", "MELILLA", "ARABA/ÁLAVA"})
        EXPECT_TRUE(provincias.contains(QString::fromUtf8(p))) << p;
    // Each province once, with its capital.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM MUNICIPIOS").toInt(), 52);
    EXPECT_EQ(valor("SELECT DESMUNIINE FROM MUNICIPIOS WHERE DESPROVINCIA = 'CANTABRIA'").toString(), "SANTANDER");
    EXPECT_EQ(valor("SELECT CHAR_LENGTH(DESMUNIINE) + CHAR_LENGTH(DESPROVINCIA) FROM MUNICIPIOS "
                    "WHERE DESPROVINCIA = 'MADRID'").toInt(), 12);   // no blanks after the names
    const QStringList cuentas = columna("SELECT CUENTA FROM CONTA_CUENTAS ORDER BY CUENTA");
    for (const char* c : {"6220000", "6230000", "6250000", "6260000", "6280000", "6290000", "6310000", "6400000",
                          "6420000", "7510001", "7690000"})
        EXPECT_TRUE(cuentas.contains(c)) << c;
    // Every account is one the account fields take: seven digits, with a description.
    for (const QString& c : cuentas) EXPECT_TRUE(QRegularExpression("^[0-9]{7}$").match(c).hasMatch()) << c.toStdString();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CONTA_CUENTAS WHERE DESCRIPCION IS NULL OR DESCRIPCION = ''").toInt(), 0);
}
