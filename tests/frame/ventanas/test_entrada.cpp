// Numbers read as the user typed them, and the data module's grid styles on every grid.
#include "AyudaVentanas.h"
#include "DatasetEditable.h"
#include "EnlaceCampos.h"
#include "FormatoRegion.h"
#include "Money.h"
#include "moduloDatos.h"
#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace {

struct CasoNumero {
    const char* texto;
    const char* espana;   // read with the Spanish formats; nullptr: refused
    const char* mexico;   // read with "." as decimal mark and "," grouping thousands
};

}  // namespace

TEST(EntradaNumerica, LosNumerosSeLeenComoSeEscriben) {
    const CasoNumero casos[] = {
        {"10.5", "10.5", "10.5"},           // a single point is the decimal mark
        {"10,5", "10.5", nullptr},          // the region's comma; in Mexico no group of three
        {"1.000,50", "1000.50", nullptr},   // both marks: as the region says
        {"1,000.50", nullptr, "1000.50"},
        {"1.000", "1", "1"},                // thousands marks are not typed in input
        {"1.000.000", "1000000", nullptr},
        {"1,000,000", nullptr, "1000000"},
        {"1.00,5", nullptr, nullptr},       // thousands marks out of their groups
        {"10,5,3", nullptr, nullptr},
        {"-2.345,5", "-2345.5", nullptr},
        {"1.234,5 €", "1234.5", nullptr},
        {"7", "7", "7"},
        {"", nullptr, nullptr},
        {"abc", nullptr, nullptr},
    };
    const auto espana = FormatoRegion::calcular(QString::fromUtf8("España"), QString::fromUtf8("€"));
    const auto mexico = FormatoRegion::calcular("Mexico", "$");
    for (const auto& c : casos) {
        const auto e = FormatoRegion::leerImporte(QString::fromUtf8(c.texto), espana);
        const auto m = FormatoRegion::leerImporte(QString::fromUtf8(c.texto), mexico);
        EXPECT_EQ(e.has_value(), c.espana != nullptr) << c.texto;
        EXPECT_EQ(m.has_value(), c.mexico != nullptr) << c.texto;
        if (e && c.espana) EXPECT_EQ(*e, Money::of(c.espana)) << c.texto;
        if (m && c.mexico) EXPECT_EQ(*m, Money::of(c.mexico)) << c.texto;
    }
    EXPECT_EQ(FormatoRegion::textoEdicion(Money::of("1234.5")), "1234,50");
    EXPECT_EQ(FormatoRegion::textoEdicion(Money::of("7.125")), "7,125");
}

class Entrada : public BdPrueba {};

// The keypad's decimal key writes the region's decimal mark in an amount field; typed that
// way, or with a single point, the amount reaches the row as meant.
TEST_F(Entrada, ElPuntoDelTecladoNumericoEsLaComaDecimal) {
    FormatoRegion::aplicar(QString::fromUtf8("España"), QString::fromUtf8("€"));
    DatasetEditable ds(dm->datos, dm->transacion);
    ds.setSelectSql("SELECT CODIGO, NOMBRE, CAST(0 AS NUMERIC(18,4)) AS IMPORTE FROM COMUNIDAD WHERE CODIGO = 1");
    Ejecutar("INSERT INTO COMUNIDAD (CODIGO, NOMBRE, ACTIVA) VALUES (1, 'SOL', 'S')");
    ds.open();
    EnlaceCampos enlace(ds);
    QLineEdit importe, nombre;
    enlace.dinero(&importe, "IMPORTE");
    enlace.texto(&nombre, "NOMBRE");
    importe.clear();
    QTest::keyClicks(&importe, "12");
    QTest::keyClick(&importe, Qt::Key_Period, Qt::KeypadModifier);
    QTest::keyClicks(&importe, "75");
    EXPECT_EQ(importe.text(), "12,75");
    EXPECT_EQ(ds.valor("IMPORTE").value<Money>(), Money::of("12.75"));
    importe.selectAll();
    QTest::keyClicks(&importe, "3.5");
    EXPECT_EQ(ds.valor("IMPORTE").value<Money>(), Money::of("3.5"));
    // The name stops at its column's length.
    EXPECT_EQ(nombre.maxLength(), ds.longitud("NOMBRE"));
    EXPECT_GT(ds.longitud("NOMBRE"), 0);
    EXPECT_EQ(ds.longitud("CODIGO"), 0);
}

// Any grid of the program, made anywhere, shows the data module's content and selection
// styles (white rows with grey Verdana text, the selection in blue).
TEST_F(Entrada, LosEstilosDeLasRejillasLleganATodas) {
    QTableView g;
    g.show();
    g.ensurePolished();
    EXPECT_EQ(g.styleSheet(), Tdm::EstiloRejillas());
    EXPECT_EQ(g.palette().color(QPalette::Text), QColor(126, 126, 126));
    EXPECT_EQ(g.palette().color(QPalette::Base), QColor(255, 255, 255));
    EXPECT_EQ(g.font().family(), "Verdana");
    // A grid with a style of its own keeps it.
    QTableView propia;
    propia.setStyleSheet("QTableView { color: red; }");
    propia.show();
    EXPECT_EQ(propia.styleSheet(), "QTableView { color: red; }");
}
