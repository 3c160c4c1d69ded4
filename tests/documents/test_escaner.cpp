// Scanning with SANE's test backend (a configuration of the test's own: the flatbed with an
// A4 area, colour), pages through the window's worker, and the PDF read back with poppler.
#include "CuandoAbra.h"
#include "PdfJpeg.h"
#include "Respondedor.h"
#include "uEscaner.h"
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {
// Waits at most 20 seconds and returns whatever standard output was read, decoded as UTF-8,
// without looking at the exit code. A missing or failing tool gives an empty or partial string,
// which the callers' content checks then reject.
QString salida(const QString& programa, const QStringList& args) {
    QProcess p;
    p.start(programa, args);
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}
}  // namespace

// Each test gets its own temporary folder for saved documents. The SANE configuration lives in one
// shared folder that SetUp rewrites before every test, and resp_ is asked for the messages the
// window showed.
class Escaner : public ::testing::Test {
protected:
    // SANE reads SANE_CONFIG_DIR once per process: one folder for the whole binary.
    static QString carpetaSane() {
        // The function-local static is created on the first call and removed only when the process
        // ends, so the path stored in SANE_CONFIG_DIR stays valid for every later test.
        static QTemporaryDir d;
        return d.filePath("sane");
    }
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        const QString conf = carpetaSane();
        QDir().mkpath(conf);
        QFile dll(conf + "/dll.conf");
        ASSERT_TRUE(dll.open(QIODevice::WriteOnly));
        // Opening with WriteOnly truncates the file. A test that emptied dll.conf therefore cannot
        // leave the next one without the test backend, the only one listed.
        dll.write("test\n");
        dll.close();
        QFile test(conf + "/test.conf");
        ASSERT_TRUE(test.open(QIODevice::WriteOnly));
        // One colour device at 8 bits and 50 dpi with a 210 x 297 mm scan area. That comes to 210
        // / 25.4 × 50 ≈ 413 by 297 / 25.4 × 50 ≈ 585 pixels, the sizes checked below.
        test.write("number_of_devices 1\nmode Color\ndepth 8\nresolution 50.0\ntest-picture \"Color pattern\"\n"
                   "geometry_max 300.0\ntl_x 0.0\ntl_y 0.0\nbr_x 210.0\nbr_y 297.0\n");
        test.close();
        // The earlier value is kept so TearDown can restore it; an empty earlier value is treated
        // as unset.
        anterior_ = qgetenv("SANE_CONFIG_DIR");
        qputenv("SANE_CONFIG_DIR", conf.toUtf8());
    }
    void TearDown() override {
        // The name hook is static, and the lambdas the tests install capture their locals by
        // reference, so it is cleared before those locals go away.
        TfrmEscaner::InstalarPedirNombre(nullptr);
        if (anterior_.isEmpty()) qunsetenv("SANE_CONFIG_DIR");
        else qputenv("SANE_CONFIG_DIR", anterior_);
    }
    // One acquisition, waited for.
    static void escanear(TfrmEscaner& w) {
        w.Escanear();
        // The scan runs on the window's worker, so the event loop is pumped in 50 ms slices until
        // escaneando() turns false or 60 seconds pass. The assertion then fails a scan that never
        // finished.
        QElapsedTimer t;
        t.start();
        while (w.escaneando() && t.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        ASSERT_FALSE(w.escaneando());
    }
    QString fichero(const char* nombre) const { return dir_.filePath(nombre); }

    QTemporaryDir dir_;
    QByteArray anterior_;
    Respondedor resp_;
};

TEST_F(Escaner, TresPaginasACalidadCincuentaDanUnPdfDeTresPaginasJpeg) {
    TfrmEscaner w;
    // The single configured device gives one entry, and the quality box starts at 85.
    ASSERT_EQ(w.lista->count(), 1);
    EXPECT_EQ(w.lista->item(0)->text(), "Noname frontend-tester");
    EXPECT_EQ(w.cbCalidad->currentText(), "85");
    // After three scans the view stays on the first page, so only the forward button is enabled.
    for (int i = 0; i < 3; ++i) escanear(w);
    ASSERT_EQ(w.paginas().size(), 3);
    EXPECT_EQ(w.actual(), 0);
    EXPECT_FALSE(w.btnAtras->isEnabled());
    EXPECT_TRUE(w.btnAdelante->isEnabled());
    // An A4 area at 50 dpi.
    EXPECT_NEAR(w.paginas()[0].width(), 413, 2);
    EXPECT_NEAR(w.paginas()[0].height(), 585, 2);
    // Two forward clicks reach the last page. The label counts from 1, and forward is disabled
    // there.
    w.btnAdelante->click();
    w.btnAdelante->click();
    EXPECT_EQ(w.lbPagina->text(), "3");
    EXPECT_FALSE(w.btnAdelante->isEnabled());

    // The hook returns a name without extension, and the saved file gets ".pdf" added.
    w.cbCalidad->setCurrentText("50");
    TfrmEscaner::InstalarPedirNombre([&](QWidget*) { return fichero("documento"); });
    w.Guardar();
    const QString pdf = fichero("documento.pdf");
    EXPECT_EQ(w.ficheroGuardado(), pdf);
    EXPECT_TRUE(salida("pdfinfo", {pdf}).contains(QRegularExpression("Pages:\\s+3\\b")));
    // pdfimages -list prints two header lines before one row per image, hence mid(2). Each row
    // must name the jpeg encoding.
    const QStringList imagenes = salida("pdfimages", {"-list", pdf}).split('\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_EQ(imagenes.size(), 3);
    for (const QString& l : imagenes) EXPECT_TRUE(l.contains(" jpeg ")) << l.toStdString();
    // The page is A4 (595 x 842 points).
    EXPECT_TRUE(salida("pdfinfo", {pdf}).contains("595.28 x 841.89"));
    // A successful save empties the page list and resets the navigation, with no message shown.
    EXPECT_TRUE(w.paginas().isEmpty());
    EXPECT_FALSE(w.btnAtras->isEnabled());
    EXPECT_FALSE(w.btnAdelante->isEnabled());
    EXPECT_EQ(w.lbPagina->text(), "1");
    EXPECT_EQ(resp_.numVistos(), 0);
}

TEST_F(Escaner, DosGuardadosDevuelvenElSegundoYCerrarSinGuardarNada) {
    // CuandoAbra registers what to do with the window once EscanearDocumento opens it. Closing
    // straight away returns an empty name.
    CuandoAbra<TfrmEscaner>([](TfrmEscaner* w) { w->close(); });
    EXPECT_EQ(EscanearDocumento(), "");

    QString segundo;
    CuandoAbra<TfrmEscaner>([&](TfrmEscaner* w) {
        int n = 0;
        // n counts hook calls, so the first save asks for a.pdf and the second for b.pdf.
        TfrmEscaner::InstalarPedirNombre([&](QWidget*) { return fichero(++n == 1 ? "a.pdf" : "b.pdf"); });
        escanear(*w);
        w->Guardar();
        escanear(*w);
        w->Guardar();
        w->close();
    });
    // The returned name is the last saved file, and the first one stays on disk.
    EXPECT_EQ(EscanearDocumento(), fichero("b.pdf"));
    EXPECT_TRUE(QFile::exists(fichero("a.pdf")));
}

TEST_F(Escaner, GuardarSinPaginasYGuardadoFallidoConservaLasPaginas) {
    TfrmEscaner w;
    // An answer is queued before each expected message. Saving with no page shows one and writes
    // nothing.
    resp_.responder(mrOk);
    w.Guardar();
    EXPECT_EQ(resp_.ultimo().texto, QString::fromUtf8("Debe escanear el documento antes de poder guardarlo"));
    escanear(w);
    escanear(w);
    // This save empties the list, so the two later scans are the only pages left when the failing
    // save runs.
    TfrmEscaner::InstalarPedirNombre([&](QWidget*) { return fichero("primero.pdf"); });
    w.Guardar();
    escanear(w);
    escanear(w);
    // A folder that does not exist: nothing written, the pages and the name stay.
    TfrmEscaner::InstalarPedirNombre([&](QWidget*) { return fichero("no/existe/x.pdf"); });
    resp_.responder(mrOk);
    w.Guardar();
    EXPECT_TRUE(resp_.ultimo().texto.startsWith("No se ha podido guardar el documento"));
    EXPECT_EQ(w.paginas().size(), 2);
    EXPECT_EQ(w.ficheroGuardado(), fichero("primero.pdf"));
    // Cancelling the dialog changes nothing either.
    TfrmEscaner::InstalarPedirNombre([](QWidget*) { return QString(); });
    // An empty name from the hook acts as a cancelled dialog.
    w.Guardar();
    EXPECT_EQ(w.paginas().size(), 2);
    EXPECT_EQ(w.ficheroGuardado(), fichero("primero.pdf"));
}

TEST_F(Escaner, EspejoDosVecesDevuelveLaPagina) {
    TfrmEscaner w;
    w.Espejo(true);   // no page: nothing
    escanear(w);
    const QImage original = w.paginas()[0];
    // Mirroring twice, and triggering btnRotarVertical twice, must each give back the scanned
    // image exactly.
    w.btnEspejo->trigger();
    EXPECT_NE(w.paginas()[0], original);
    w.btnEspejo->trigger();
    EXPECT_EQ(w.paginas()[0], original);
    w.btnRotarVertical->trigger();
    w.btnRotarVertical->trigger();
    EXPECT_EQ(w.paginas()[0], original);
}

TEST_F(Escaner, SinEscaneresLoDiceYLaVentanaAbre) {
    // Truncating dll.conf leaves SANE with no backend; SetUp writes the file again for the next
    // test.
    QFile dll(carpetaSane() + "/dll.conf");
    ASSERT_TRUE(dll.open(QIODevice::WriteOnly | QIODevice::Truncate));
    dll.close();
    // The answer is queued before the window is built, because the warning appears during
    // construction.
    resp_.responder(mrOk);
    TfrmEscaner w;
    EXPECT_EQ(resp_.ultimo().texto, QString::fromUtf8("el driver del escaner no está instalado o no es compatible"));
    EXPECT_EQ(w.lista->count(), 0);
    EXPECT_FALSE(w.btnEscanear->isEnabled());
}

TEST(PdfJpeg, LaCalidadSeRespetaYSinPaginasEsUnError) {
    // The pattern varies along both axes, so the JPEG size depends on quality: quality 50 must
    // give fewer bytes than 95.
    QImage im(400, 300, QImage::Format_RGB32);
    for (int y = 0; y < im.height(); ++y)
        for (int x = 0; x < im.width(); ++x) im.setPixel(x, y, qRgb((x * 7) % 256, (y * 5) % 256, (x * y) % 256));
    EXPECT_LT(JpegDeImagen(im, 50).size(), JpegDeImagen(im, 95).size());
    EXPECT_THROW(EscribirPdfJpeg({}, 85, "/tmp/nunca.pdf"), ErrorPdfJpeg);
    // A page that fails halfway leaves the older file whole and no partial one beside it.
    QTemporaryDir d;
    const QString f = d.filePath("doc.pdf");
    EscribirPdfJpeg({im}, 85, f);
    const QByteArray antes = [&] { QFile x(f); x.open(QIODevice::ReadOnly); return x.readAll(); }();
    // A null image as the middle page makes the write throw. The earlier document must stay
    // byte-identical and be the only file in the folder.
    EXPECT_THROW(EscribirPdfJpeg({im, QImage(), im}, 85, f), ErrorPdfJpeg);
    QFile x(f);
    ASSERT_TRUE(x.open(QIODevice::ReadOnly));
    EXPECT_EQ(x.readAll(), antes);
    EXPECT_EQ(QDir(d.path()).entryList(QDir::Files), QStringList{"doc.pdf"});
    // A later good write replaces the file, now with two pages.
    EscribirPdfJpeg({im, im}, 85, f);
    EXPECT_TRUE(salida("pdfinfo", {f}).contains(QRegularExpression("Pages:\\s+2\\b")));
}
