// The layout a page at a time and the preview that shows its first pages while it lays out
// the rest: the same pages as a layout made whole, page totals never shown wrong, waiting
// for a page asked for, and closing or failing half way.
#include "AyudaInformes.h"
#include "ErrorInforme.h"
#include "FormatoRegion.h"
#include "Respondedor.h"
#include "VistaPrevia.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QLabel>
#include <QSpinBox>
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QToolButton>

using namespace ayuda;

namespace {

// Rows "Fila 1", "Fila 2"...; counts what is read and breaks at row `rota` (0: never).
class FuenteFilas : public FuenteInforme {
public:
    FuenteFilas(int filas, int rota = 0, int pausaUs = 0) : filas_(filas), rota_(rota), pausaUs_(pausaUs) {}
    QStringList campos() const override { return {"N"}; }
    void primero() override { actual_ = 0; }
    bool siguiente() override {
        ++leidas;
        if (pausaUs_) QThread::usleep(pausaUs_);
        if (++actual_ == rota_) throw ErrorInforme("La fila " + QString::number(actual_) + " no se puede leer");
        return actual_ <= filas_;
    }
    QVariant valor(int) const override { return qint64(actual_); }
    int leidas = 0;

private:
    int filas_, rota_, pausaUs_, actual_ = 0;
};

// A5 with 10 mm margins and an 8 mm footer: 30 rows of 6 mm a page.
const char* kFilas = R"(<informe titulo="Filas"><pagina tamano="A5" margenes="10"/>
  <datos fuente="fsN" alto="6"><texto x="0" y="0" ancho="100" alto="6">Fila [fsN."N"]</texto></datos>
  <resumen alto="6"><texto x="0" y="0" ancho="100" alto="6">Total [COUNT()]</texto></resumen>
  <pie_pagina alto="8"><texto x="0" y="1" ancho="100" alto="6">Página [PAGE#] de [TOTALPAGES#]</texto></pie_pagina>
</informe>)";
constexpr int kFilasPorPagina = 30;

std::shared_ptr<const Plantilla> plantillaFilas() {
    return std::make_shared<const Plantilla>(Plantilla::desdeTexto(kFilas, "filas"));
}

std::unique_ptr<PreparacionInforme> preparacion(std::shared_ptr<FuenteInforme> f) {
    ConjuntoDatos d;
    d.publicar("fsN", std::move(f));
    return std::make_unique<PreparacionInforme>(plantillaFilas(), d);
}

QString pie(const PaginaInforme& p) {
    for (const ElementoPagina& e : p.elementos)
        if (e.pie) return e.texto;
    return {};
}

// Runs the window's event loop until `hecho` or a few seconds have gone.
bool esperar(const std::function<bool()>& hecho, int ms = 30000) {
    QElapsedTimer t;
    t.start();
    while (!hecho() && !t.hasExpired(ms)) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return hecho();
}

class VistaPrevia : public ::testing::Test {
protected:
    void SetUp() override { FormatoRegion::aplicar(QString::fromUtf8("España"), QString::fromUtf8("€")); }
};

// Laid out in steps of any size, the pages are those of the layout made whole; until the end,
// a page total reads "..." and never a count that is still growing.
TEST_F(VistaPrevia, PorPartesSaleLoMismoQueEntera) {
    const int filas = 40 * kFilasPorPagina + 7;
    ConjuntoDatos d;
    d.publicar("fsN", std::make_shared<FuenteFilas>(filas));
    const InformePreparado entero = MotorInforme::preparar(plantillaFilas(), d);
    ASSERT_EQ(entero.numPaginas(), 41);
    EXPECT_EQ(pie(entero.paginas[0]), "Página 1 de 41");

    for (int paso : {0, 1, 25}) {
        SCOPED_TRACE(paso);
        // Rows that take a little time each, so that steps of 0 ms stay steps on a fast machine.
        auto prep = preparacion(std::make_shared<FuenteFilas>(filas, 0, 20));
        prep->avanzarHasta(2);
        EXPECT_FALSE(prep->terminada());
        EXPECT_EQ(prep->paginasListas(), 2);
        EXPECT_EQ(pie(prep->paginaProvisional(1)), "Página 2 de ...");
        int pasos = 0;
        while (!prep->terminada()) {
            const int antes = prep->paginasListas();
            prep->avanzarDurante(paso);
            EXPECT_GE(prep->paginasListas(), antes);
            ++pasos;
        }
        if (paso == 0) EXPECT_GT(pasos, 1);
        EXPECT_EQ(pie(prep->paginaProvisional(1)), "Página 2 de 41");
        const InformePreparado inf = prep->tomar();
        ASSERT_EQ(inf.numPaginas(), entero.numPaginas());
        for (int p = 0; p < inf.numPaginas(); ++p) {
            ASSERT_EQ(inf.paginas[p].elementos.size(), entero.paginas[p].elementos.size()) << p;
            for (qsizetype i = 0; i < inf.paginas[p].elementos.size(); ++i) {
                EXPECT_EQ(inf.paginas[p].elementos[i].texto, entero.paginas[p].elementos[i].texto);
                EXPECT_EQ(inf.paginas[p].elementos[i].r, entero.paginas[p].elementos[i].r);
            }
        }
        EXPECT_EQ(inf.paginas.back().elementos[7].texto, QString("Total %1").arg(filas));
    }
}

// The window shows the first pages, lays out the rest while it is open with the count
// growing, and a page asked for before it is laid out is waited for.
TEST_F(VistaPrevia, MuestraLasPrimerasYSigueConElResto) {
    const int paginas = 120;
    auto prep = preparacion(std::make_shared<FuenteFilas>(paginas * kFilasPorPagina - 1));
    prep->avanzarHasta(TfrmVistaPrevia::kPaginasIniciales);
    TfrmVistaPrevia w(std::move(prep));
    ASSERT_TRUE(w.preparando());
    EXPECT_FALSE(w.imagen->pixmap().isNull());
    EXPECT_TRUE(w.lbPaginas->text().contains(QRegularExpression("^de \\d+ páginas\\.\\.\\.$"))) << w.lbPaginas->text().toStdString();
    EXPECT_LT(w.paginasListas(), paginas);

    w.spPagina->setValue(60);   // typed in: waited for
    EXPECT_EQ(w.pagina(), 59);
    EXPECT_GE(w.paginasListas(), 60);
    EXPECT_EQ(w.spPagina->value(), 60);

    ASSERT_TRUE(esperar([&] { return !w.preparando(); }));
    EXPECT_EQ(w.paginasListas(), paginas);
    EXPECT_EQ(w.lbPaginas->text(), QString("de %1").arg(paginas));
    EXPECT_EQ(w.spPagina->maximum(), paginas);
    EXPECT_EQ(w.miniaturas->rowCount(), paginas);
    EXPECT_EQ(pie(w.informe().paginas[59]), QString("Página 60 de %1").arg(paginas));
    EXPECT_EQ(w.pagina(), 59);
}

// "Last page" and find wait for the whole layout; print and exports always use it whole.
TEST_F(VistaPrevia, UltimaPaginaBuscarYExportarEsperanAlFinal) {
    QTemporaryDir dir;
    {
        auto prep = preparacion(std::make_shared<FuenteFilas>(50 * kFilasPorPagina - 1));
        prep->avanzarHasta(1);
        TfrmVistaPrevia w(std::move(prep));
        w.irAPagina(std::numeric_limits<int>::max());
        EXPECT_FALSE(w.preparando());
        EXPECT_EQ(w.pagina(), 49);
    }
    {
        auto prep = preparacion(std::make_shared<FuenteFilas>(50 * kFilasPorPagina - 1));
        prep->avanzarHasta(1);
        TfrmVistaPrevia w(std::move(prep));
        ASSERT_TRUE(w.buscarSiguiente("Fila 1400"));
        EXPECT_EQ(w.pagina(), 1399 / kFilasPorPagina);
    }
    {
        auto prep = preparacion(std::make_shared<FuenteFilas>(50 * kFilasPorPagina - 1));
        prep->avanzarHasta(1);
        TfrmVistaPrevia w(std::move(prep));
        const QString f = dir.filePath("previa.pdf");
        w.exportar("pdf", f);
        EXPECT_EQ(paginasPdf(f), 50);
        EXPECT_TRUE(textoPdf(f, 50).contains("Página 50 de 50"));
    }
}

// Closing the window stops the layout and lets go of the datasets; nothing is read after.
TEST_F(VistaPrevia, CerrarDetieneLaPreparacion) {
    // Each row takes a little time, so that a fast machine is still laying out when it closes.
    auto fuente = std::make_shared<FuenteFilas>(1000 * kFilasPorPagina, 0, 50);
    auto prep = preparacion(fuente);
    prep->avanzarHasta(TfrmVistaPrevia::kPaginasIniciales);
    TfrmVistaPrevia w(std::move(prep));
    w.show();
    esperar([&] { return w.paginasListas() > 10; });
    ASSERT_TRUE(w.preparando());
    w.reject();
    EXPECT_FALSE(w.preparando());
    EXPECT_EQ(fuente.use_count(), 1);
    const int leidas = fuente->leidas;
    esperar([] { return false; }, 200);
    EXPECT_EQ(fuente->leidas, leidas);
}

// A row that fails half way: the user is told, and the window closes rather than show half a
// report as if it were the whole.
TEST_F(VistaPrevia, UnErrorAMitadCierraLaVentanaConElMensaje) {
    Respondedor r;
    r.aceptarTodo();
    auto prep = preparacion(std::make_shared<FuenteFilas>(100 * kFilasPorPagina, 40 * kFilasPorPagina));
    prep->avanzarHasta(TfrmVistaPrevia::kPaginasIniciales);
    TfrmVistaPrevia w(std::move(prep));
    w.show();
    ASSERT_TRUE(esperar([&] { return r.numVistos() > 0; }));
    EXPECT_TRUE(r.ultimo().texto.contains("La fila 1200 no se puede leer")) << r.ultimo().texto.toStdString();
    EXPECT_EQ(r.ultimo().tipo, tmError);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_FALSE(w.preparando());
}

}  // namespace

// "Correo...": the PDF keeps the report's name, in a folder made for it that only this user can
// read (never the shared temporary folder itself), and the folder is gone once the message
// window has closed. A name with a folder separator stays a file name in that folder.
TEST_F(VistaPrevia, ElPdfDelCorreoEnUnaCarpetaPropiaQueSeVaAlCerrar) {
    for (const char* nombre : {"Balance", "../Balance/2026"}) {
        SCOPED_TRACE(nombre);
        QString visto, carpeta;
        bool existia = false;
        QFileDevice::Permissions permisos;
        InstalarEnvioCorreoInforme([&](const QString& f, const QString&) {
            visto = f;
            carpeta = QFileInfo(f).absolutePath();
            existia = QFileInfo(f).isFile() && paginasPdf(f) == 1;
            permisos = QFileInfo(carpeta).permissions();
        });
        ConjuntoDatos d;
        d.publicar("fsN", std::make_shared<FuenteFilas>(3));
        auto prep = std::make_unique<PreparacionInforme>(
            std::make_shared<const Plantilla>(Plantilla::desdeTexto(kFilas, nombre)), d);
        {
            TfrmVistaPrevia w(std::move(prep));
            QAction* correo = nullptr;
            for (auto* b : w.findChildren<QToolButton*>())
                if (b->menu())
                    for (QAction* a : b->menu()->actions())
                        if (a->text() == "Correo...") correo = a;
            ASSERT_NE(correo, nullptr);
            correo->trigger();
        }
        InstalarEnvioCorreoInforme(nullptr);
        EXPECT_TRUE(existia);
        EXPECT_EQ(QFileInfo(visto).fileName(), QString(nombre) == "Balance" ? "Balance.pdf" : ".._Balance_2026.pdf");
        EXPECT_NE(QDir(carpeta).absolutePath(), QDir(QDir::tempPath()).absolutePath());
        EXPECT_EQ(permisos & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                              QFileDevice::WriteOther | QFileDevice::ExeGroup | QFileDevice::ExeOther),
                  QFileDevice::Permissions());
        EXPECT_TRUE(permisos & QFileDevice::ReadOwner);
        EXPECT_FALSE(QFileInfo::exists(carpeta));
    }
}
