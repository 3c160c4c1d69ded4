// LibreOffice's part, for real: an older .doc template (made here by LibreOffice) converted
// once and stored, one PDF per recipient read back with pdftotext and pdfinfo, and the
// failures that must never pass for success (the .docx instead of the PDF, a .doc that cannot
// be converted leaves its row as it was).
#include "AyudaDocumentos.h"
#include "InformePersonalizado.h"
#include "LibreOffice.h"
#include "defines.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace docs;

namespace {

QString Ejecutar(const QString& programa, const QStringList& args) {
    QProcess p;
    p.start(programa, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

class ConLibreOffice : public BdDocumentos {
protected:
    void SetUp() override {
        BdDocumentos::SetUp();
        comunidad(1, "SOL");
        propietario(10, 1, "GARCIA ANA");
        propietario(11, 1, "PEREZ LUIS");
        fuente(900, "SELECT APEYNOM FROM CLIENTES C WHERE 1=1");
    }
    void TearDown() override {
        qunsetenv("TORNAVELA_SOFFICE");
        DocumentoGenerado.clear();
        BdDocumentos::TearDown();
    }
    QByteArray leer(const QString& f) {
        QFile q(f);
        return q.open(QIODevice::ReadOnly) ? q.readAll() : QByteArray();
    }
};

}  // namespace

TEST_F(ConLibreOffice, UnDocAntiguoSeConvierteUnaVezYSeGuarda) {
    const QString dir = carpeta() + "/doc";
    QDir().mkpath(dir);
    QFile f(dir + "/carta.docx");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Docx(P("Estimado #APEYNOM#")));
    f.close();
    const QStringList doc = LibreOffice::Convertir({dir + "/carta.docx"}, "doc:MS Word 97", "doc", dir + "/salida");
    const QByteArray antiguo = leer(doc.value(0));
    ASSERT_EQ(TipoDocumentoWord(antiguo), 1);
    plantilla(900, "ANTIGUA", 900, antiguo);
    commit();

    TInformePersonalizado i;
    i.where = "ORDER BY APEYNOM";
    i.setNombreCorto("ANTIGUA");
    // Written back and committed: another workstation reads the .docx.
    Consulta otro(otroPuesto().dbinformes, otroPuesto().transacion,
                  "SELECT DOCUMENTO FROM LIST_INFORME WHERE CODLISTADO = 900");
    ASSERT_TRUE(otro.abrirPrimera());
    const QByteArray guardado = otro.campo(0).asBlob();
    EXPECT_EQ(TipoDocumentoWord(guardado), 2);
    EXPECT_EQ(guardado, i.plantilla());
    QByteArray d;
    ASSERT_TRUE(i.Combinar(d));
    EXPECT_EQ(TextoDocumento(d).simplified(), QString("Estimado GARCIA ANA Estimado PEREZ LUIS"));

    // The second load finds the .docx: no conversion (LibreOffice could not even start).
    qputenv("TORNAVELA_SOFFICE", "/no/existe/soffice");
    TInformePersonalizado j;
    j.setNombreCorto("ANTIGUA");
    EXPECT_EQ(j.plantilla(), guardado);

    // A run that read the .doc while another workstation stored a new document converts it
    // for itself and leaves the other's document stored.
    qunsetenv("TORNAVELA_SOFFICE");
    const QByteArray nueva = Docx(P("Otra carta"));
    Consulta u(otroPuesto().dbinformes, otroPuesto().transacion,
               "UPDATE LIST_INFORME SET DOCUMENTO = :D WHERE CODLISTADO = 900");
    u.bind("D", nueva);
    u.execute();
    otroPuesto().transacion.commitRetaining();
    const QByteArray propia = DocumentoPlantilla(900, "ANTIGUA", antiguo);
    EXPECT_EQ(TextoDocumento(propia).simplified(), QString("Estimado #APEYNOM#"));
    ASSERT_TRUE(otro.abrirPrimera());
    EXPECT_EQ(otro.campo(0).asBlob(), nueva);
}

TEST_F(ConLibreOffice, UnPdfPorDestinatarioOElDocxCuandoNoSePuedeConvertir) {
    plantilla(900, "CARTA", 900, Docx(P("Estimado #APEYNOM#:") + P("Le escribimos.")));
    DocumentoGenerado = carpeta() + "/carta_10.pdf";
    ejecutarPersonalizadoFiltro("CARTA", "ORDER BY APEYNOM", false);
    EXPECT_EQ(DocumentoGenerado, carpeta() + "/carta_10.pdf");
    const QString texto = Ejecutar("pdftotext", {DocumentoGenerado, "-"});
    EXPECT_TRUE(texto.contains("Estimado GARCIA ANA:")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("Estimado PEREZ LUIS:")) << texto.toStdString();
    EXPECT_TRUE(Ejecutar("pdfinfo", {DocumentoGenerado}).contains(QRegularExpression("Pages:\\s+2\\b")));

    // LibreOffice fails: the recipient gets the .docx, under the same name.
    qputenv("TORNAVELA_SOFFICE", "/bin/false");
    DocumentoGenerado = carpeta() + "/carta_11.pdf";
    TInformePersonalizado i;
    i.where = "AND C.CODIGO = 11";
    i.setNombreCorto("CARTA");
    EXPECT_FALSE(i.ejecutar());
    EXPECT_EQ(DocumentoGenerado, carpeta() + "/carta_11.docx");
    EXPECT_FALSE(QFile::exists(carpeta() + "/carta_11.pdf"));
    EXPECT_EQ(TextoDocumento(leer(DocumentoGenerado)), "Estimado PEREZ LUIS:\nLe escribimos.\n");
}

TEST_F(ConLibreOffice, UnLoteConvierteTodasLasCartasDeUnaVez) {
    propietario(12, 1, "RUIZ EVA");
    plantilla(900, "CARTA", 900, Docx(P("Estimado #APEYNOM#:")));
    QStringList escritos;
    {
        LotePdf lote;
        for (int cod : {10, 11, 12}) {
            DocumentoGenerado = carpeta() + QString("/carta_%1.pdf").arg(cod);
            ejecutarPersonalizadoFiltro("CARTA", "AND C.CODIGO = :C", false, {{"C", cod}});
            EXPECT_FALSE(QFile::exists(DocumentoGenerado)) << "written when the batch ends";
        }
        EXPECT_EQ(lote.pendientes(), 3);
        escritos = lote.terminar();
    }
    ASSERT_EQ(escritos.size(), 3);
    const char* nombres[] = {"GARCIA ANA", "PEREZ LUIS", "RUIZ EVA"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(escritos[i].endsWith(".pdf"));
        const QString t = Ejecutar("pdftotext", {escritos[i], "-"});
        EXPECT_TRUE(t.contains(QString("Estimado ") + nombres[i])) << t.toStdString();
        EXPECT_EQ(t.count("Estimado"), 1);
    }
}

TEST_F(ConLibreOffice, UnaConversionFallidaSeInformaYNoTocaLaPlantilla) {
    QByteArray antiguo("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    antiguo += QByteArray(600, '\0');
    plantilla(900, "ROTA", 900, antiguo);
    qputenv("TORNAVELA_SOFFICE", "/bin/false");
    TInformePersonalizado i;
    EXPECT_THROW(i.setNombreCorto("ROTA"), ErrorPlantilla);
    EXPECT_EQ(informe("SELECT DOCUMENTO FROM LIST_INFORME WHERE CODLISTADO = 900").toByteArray(), antiguo);
}

TEST_F(ConLibreOffice, UnaConversionQueNoTerminaSeCortaYSeInforma) {
    const QString guion = carpeta() + "/soffice-lento";
    QFile g(guion);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write("#!/bin/sh\nexec sleep 30\n");
    g.close();
    g.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("TORNAVELA_SOFFICE", guion.toLocal8Bit());
    QFile f(carpeta() + "/c.docx");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Docx(P("x")));
    f.close();
    QElapsedTimer reloj;
    reloj.start();
    try {
        LibreOffice::Convertir({f.fileName()}, "pdf", "pdf", carpeta() + "/pdf", 1);
        FAIL();
    } catch (const ErrorPlantilla& e) {
        EXPECT_EQ(e.mensaje(), QString::fromUtf8("LibreOffice no ha terminado la conversión en 1 segundos"));
    }
    EXPECT_LT(reloj.elapsed(), 10000);
    EXPECT_FALSE(QFile::exists(carpeta() + "/pdf/c.pdf"));
}

// A conversion whose end is taken by another event loop of the window (a dialog, a progress
// refresh) while LibreOffice works is seen as ended at once, not waited for until the limit.
TEST(LibreOfficeProceso, ElFinRecogidoPorOtroBucleTerminaLaEspera) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString marca = dir.filePath("sigue");
    const QString programa = dir.filePath("soffice");
    {
        QFile f(programa);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Ends only once the mark exists, so that its end falls inside the other loop.
        f.write("#!/bin/sh\nwhile [ ! -e \"$TV_MARCA\" ]; do sleep 0.02; done\nexit 0\n");
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }
    qputenv("TORNAVELA_SOFFICE", programa.toUtf8());
    qputenv("TV_MARCA", marca.toUtf8());
    QTimer otroBucle;
    otroBucle.setSingleShot(true);
    QObject::connect(&otroBucle, &QTimer::timeout, [&] {
        QFile(marca).open(QIODevice::WriteOnly);
        QEventLoop l;
        QTimer::singleShot(1000, &l, &QEventLoop::quit);
        l.exec();
    });
    otroBucle.start(0);
    QElapsedTimer reloj;
    reloj.start();
    EXPECT_NO_THROW(LibreOffice::ConvertirLote({dir.filePath("a.docx")}, "pdf", "pdf", dir.filePath("pdf"), 20));
    EXPECT_LT(reloj.elapsed(), 10000);
    qunsetenv("TORNAVELA_SOFFICE");
    qunsetenv("TV_MARCA");
}
