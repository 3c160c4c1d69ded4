// The preview's fitted zooms: a landscape listing shown whole in width at the screen's size,
// the whole page, and the user's last choice kept for the next preview.
#include "AyudaInformes.h"
#include "FormatoRegion.h"
#include "MotorInforme.h"
#include "VistaPrevia.h"
#include "defines.h"
#include <QComboBox>
#include <QLabel>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

namespace {

const char* kApaisado = R"(<informe titulo="Apaisado"><pagina tamano="A4" orientacion="horizontal" margenes="10"/>
  <datos fuente="fsN" alto="6"><texto x="0" y="0" ancho="270" alto="6" alinear="derecha">Columna de la derecha</texto></datos>
</informe>)";

class ZoomPrevia : public ::testing::Test {
protected:
    void SetUp() override {
        FormatoRegion::aplicar(QString::fromUtf8("España"), QString::fromUtf8("€"));
        ASSERT_TRUE(dir.isValid());
        antes = CarpetaBase;
        CarpetaBase = dir.path();
        TablaInforme t({"N"});
        for (int i = 0; i < 3; ++i) t.agregar({i});
        ConjuntoDatos d;
        d.publicar("fsN", t);
        inf = MotorInforme::preparar(std::make_shared<const Plantilla>(Plantilla::desdeTexto(kApaisado, "apaisado")), d);
    }
    void TearDown() override { CarpetaBase = antes; }
    // The user picks an entry of the zoom list.
    static void elegir(TfrmVistaPrevia& w, const QString& texto) {
        const int i = w.cbZoom->findText(texto);
        ASSERT_GE(i, 0) << texto.toStdString();
        w.cbZoom->setCurrentIndex(i);
        emit w.cbZoom->activated(i);
    }
    QScrollArea* area(TfrmVistaPrevia& w) { return w.findChild<QScrollArea*>(); }
    QTemporaryDir dir;
    QString antes;
    InformePreparado inf;
};

}  // namespace

TEST_F(ZoomPrevia, AnchoDePaginaYPaginaEnteraCabenYSeRecuerdan) {
    {
        TfrmVistaPrevia w(inf);
        w.show();
        w.resize(1000, 700);
        QApplication::processEvents();
        // At 100 % the right of a landscape page is off the window.
        EXPECT_GT(w.imagen->pixmap().width(), area(w)->viewport()->width());
        elegir(w, QString::fromUtf8("Ancho de página"));
        QApplication::processEvents();
        EXPECT_EQ(w.ajuste(), TfrmVistaPrevia::Ajuste::AnchoPagina);
        const int vista = area(w)->viewport()->width();
        EXPECT_LE(w.imagen->pixmap().width(), vista);
        EXPECT_GE(w.imagen->pixmap().width(), vista - 40);
        // Another size of the window refits the width.
        w.resize(1300, 700);
        QApplication::processEvents();
        EXPECT_LE(w.imagen->pixmap().width(), area(w)->viewport()->width());
        EXPECT_GE(w.imagen->pixmap().width(), area(w)->viewport()->width() - 40);
        elegir(w, QString::fromUtf8("Página entera"));
        QApplication::processEvents();
        EXPECT_LE(w.imagen->pixmap().height(), area(w)->viewport()->height());
        EXPECT_LE(w.imagen->pixmap().width(), area(w)->viewport()->width());
        elegir(w, QString::fromUtf8("Ancho de página"));
    }
    // The next preview opens as the user left the last one; a fixed zoom ends the fitting.
    TfrmVistaPrevia otra(inf);
    otra.show();
    otra.resize(1000, 600);
    QApplication::processEvents();
    EXPECT_EQ(otra.ajuste(), TfrmVistaPrevia::Ajuste::AnchoPagina);
    EXPECT_EQ(otra.cbZoom->currentText(), QString::fromUtf8("Ancho de página"));
    EXPECT_LE(otra.imagen->pixmap().width(), area(otra)->viewport()->width());
    elegir(otra, "150%");
    EXPECT_EQ(otra.ajuste(), TfrmVistaPrevia::Ajuste::Fijo);
    EXPECT_DOUBLE_EQ(otra.zoom(), 1.5);
    TfrmVistaPrevia tercera(inf);
    EXPECT_DOUBLE_EQ(tercera.zoom(), 1.5);
}
