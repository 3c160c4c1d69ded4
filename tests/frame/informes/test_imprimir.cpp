// The report carrier over a real database: the firm's dataset from EMPRESA, the template
// looked up in the "informes" folder without regard to case, and the messages for a
// missing or broken template.
#include "AyudaInformes.h"
#include "BdPrueba.h"
#include "FormatoRegion.h"
#include "CuandoAbra.h"
#include "Respondedor.h"
#include "ErrorInforme.h"
#include "VistaPrevia.h"
#include "defines.h"
#include "uimprimir.h"
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>

using namespace ayuda;

namespace {

// Sets up each test over the test database with a template folder under carpeta(), a fixed region
// and currency, a responder for messages, and an installed viewer that records each prepared
// report in mostrados_ instead of showing it.
class Imprimir : public BdPrueba {
protected:
    void SetUp() override {
        BdPrueba::SetUp();
        // Any message not expected by a test is answered (and shows in the failure) instead of
        // waiting for a click.
        respondedor_ = std::make_unique<Respondedor>();
        respondedor_->aceptarTodo();
        FormatoRegion::aplicar(QString::fromUtf8("España"), QString::fromUtf8("€"));
        QDir().mkpath(informes());
        // The viewer receives the prepared report, the parent widget and a re-prepare callback;
        // only the report is kept, so Mostrar returns without opening a window.
        TfrmImprimir::InstalarVisor([this](const InformePreparado& inf, QWidget*, TfrmImprimir::Repreparar) {
            mostrados_.push_back(inf);
        });
    }
    void TearDown() override {
        // Any message still held by the responder at the end counts as a failure, so a test that
        // expects messages must clear them with limpiar() before it returns.
        for (const MensajeVisto& m : respondedor_->vistos()) ADD_FAILURE() << "mensaje: " << m.texto.toStdString();
        respondedor_.reset();
        // Removing the viewer lets later tests get the default preview.
        TfrmImprimir::InstalarVisor(nullptr);
        BdPrueba::TearDown();
    }
    // SetUp creates this folder; every template a test writes with escribir goes here.
    QString informes() const { return carpeta() + "/informes"; }
    void escribir(const QString& fichero, const QByteArray& xml) {
        QFile f(informes() + "/" + fichero);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(xml);
    }
    void empresa(const QByteArray& logo) {
        // UPDATE OR INSERT with MATCHING keeps a single firm row with code 1, so calling empresa
        // again replaces its name, tax code and logo instead of adding a row.
        auto q = dm->NuevaConsulta("UPDATE OR INSERT INTO EMPRESA (CODIGO, NOMBRE, CIF, LOGO) VALUES (1, :NOMBRE, :CIF, :LOGO) MATCHING (CODIGO)");
        q->bind("NOMBRE", "Administraciones Vela S.L.").bind("CIF", "B12345678").bind("LOGO", logo);
        q->execute();
        commit();
    }
    std::vector<InformePreparado> mostrados_;
    std::unique_ptr<Respondedor> respondedor_;
};

// Builds a solid blue PNG of w by h pixels in memory; the logo test later looks for exactly these
// dimensions in the PDF's image list.
QByteArray png(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::blue);
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return b;
}

// The logo and name are read through fsEmpresa and the tax code through dsEmpresa; the test
// expects both names to reach the same firm row.
const char* kCabecera = R"(<informe><titulo alto="30">
    <imagen x="0" y="0" ancho="30" alto="15" campo='[fsEmpresa."LOGO"]'/>
    <texto x="40" y="0" ancho="120" alto="6">[fsEmpresa."NOMBRE"] - [dsEmpresa."CIF"]</texto>
  </titulo></informe>)";

TEST_F(Imprimir, EmpresaDesdeLaBaseDeDatosConSuLogo) {
    empresa(png(48, 24));
    escribir("cabecera.xml", kCabecera);
    TfrmImprimir imp;   // CarpetaPrograma, as the windows create it
    // CarpetaPrograma is changed after imp exists, and the export still finds cabecera.xml under
    // carpeta().
    CarpetaPrograma = carpeta();
    const QString pdf = carpeta() + "/cab.pdf";
    ASSERT_TRUE(imp.ExportarPDF("cabecera", pdf));
    EXPECT_TRUE(textoPdf(pdf).contains("Administraciones Vela S.L. - B12345678"));
    // pdfimages -list prints width and height as columns, so a "48 24" entry means the logo was
    // embedded at its own pixel size.
    EXPECT_TRUE(ejecutarPrograma("pdfimages", {"-list", pdf}).contains(QRegularExpression("\\s48\\s+24\\s")));
}

TEST_F(Imprimir, PlantillaSinDistinguirMayusculasNiExtension) {
    escribir("ReciboSimple.xml", "<informe><titulo alto='10'><texto ancho='50' alto='6'>simple</texto></titulo></informe>");
    for (const char* nombre : {"ReciboSimple", "recibosimple", "RECIBOSIMPLE", "\\informes\\recibosimple.fr3", "/informes/ReciboSimple.xml"}) {
        EXPECT_EQ(TfrmImprimir::ResolverPlantilla(informes(), nombre), informes() + "/ReciboSimple.xml") << nombre;
    }
    // A prefix of the file name does not match, and the result is an empty string.
    EXPECT_TRUE(TfrmImprimir::ResolverPlantilla(informes(), "recibo").isEmpty());
    TfrmImprimir imp(carpeta());
    ASSERT_TRUE(imp.Mostrar("reciboSIMPLE"));
    ASSERT_EQ(mostrados_.size(), 1u);
    // The viewer got the laid-out report: the first element of its first page holds the template's
    // text.
    EXPECT_EQ(mostrados_[0].paginas[0].elementos[0].texto, "simple");
}

TEST_F(Imprimir, CarpetaCatalana) {
    QDir().mkpath(carpeta() + "/cat/informes");
    QFile f(carpeta() + "/cat/informes/llistat.xml");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<informe><titulo alto='10'><texto ancho='50' alto='6'>en catala</texto></titulo></informe>");
    f.close();
    escribir("llistat.xml", "<informe><titulo alto='10'><texto ancho='50' alto='6'>en castellano</texto></titulo></informe>");
    escribir("solo_castellano.xml", "<informe><titulo alto='10'><texto ancho='50' alto='6'>sin copia</texto></titulo></informe>");
    // The Catalan installation uses carpeta()/cat; its own copy of llistat wins over the Spanish
    // one.
    TfrmImprimir imp(carpeta() + "/cat");
    ASSERT_TRUE(imp.Mostrar("LLISTAT"));
    // A template without a Catalan copy prints from the Spanish folder.
    ASSERT_TRUE(imp.Mostrar("solo_castellano"));
    // A missing template makes Mostrar return false and raises an error message.
    EXPECT_FALSE(imp.Mostrar("no_existe"));
    // Only the two templates that were found reached the viewer, in call order.
    ASSERT_EQ(mostrados_.size(), 2u);
    EXPECT_EQ(mostrados_[0].paginas[0].elementos[0].texto, "en catala");
    EXPECT_EQ(mostrados_[1].paginas[0].elementos[0].texto, "sin copia");
    // Clears the error message from no_existe, which TearDown would otherwise report as a failure.
    respondedor_->limpiar();
}

TEST_F(Imprimir, PlantillaQueFaltaOErroneaDaUnMensajeYNoDejaNada) {
    escribir("roto.xml", "<informe>\n<datos fuente='fsNada' alto='5'><texto>[1 +]</texto></datos></informe>");
    escribir("sin_datos.xml", "<informe><datos fuente='fsNoPublicado' alto='5'/></informe>");
    // An earlier output file with known contents, which every failed export must leave untouched.
    QFile viejo(carpeta() + "/salida.pdf");
    ASSERT_TRUE(viejo.open(QIODevice::WriteOnly));
    viejo.write("antiguo");
    viejo.close();
    struct Caso { const char* plantilla; const char* enElMensaje; };
    for (const Caso& c : {Caso{"no_existe", "no_existe"}, Caso{"roto", "línea 2"}, Caso{"sin_datos", "fsNoPublicado"}}) {
        TfrmImprimir imp(carpeta());
        EXPECT_FALSE(imp.Mostrar(c.plantilla));
        EXPECT_FALSE(imp.ExportarPDF(c.plantilla, carpeta() + "/salida.pdf"));
        // Each case gives exactly two error messages, one from Mostrar and one from ExportarPDF,
        // each naming the template, the line or the source.
        ASSERT_EQ(respondedor_->numVistos(), 2) << c.plantilla;
        for (const MensajeVisto& m : respondedor_->vistos()) {
            EXPECT_EQ(m.tipo, tmError);
            EXPECT_TRUE(m.texto.contains(QString::fromUtf8(c.enElMensaje))) << m.texto.toStdString();
        }
        respondedor_->limpiar();
    }
    // No failed template reached the viewer.
    EXPECT_TRUE(mostrados_.empty());
    QFile v(carpeta() + "/salida.pdf");
    ASSERT_TRUE(v.open(QIODevice::ReadOnly));
    EXPECT_EQ(v.readAll(), "antiguo");
}

TEST_F(Imprimir, ListadoDeCuentasContables) {
    empresa({});
    // Uses the program's real listing template from the source tree.
    ASSERT_TRUE(QFile::copy(QString(TV_SOURCE_DIR) + "/resources/informes/conta_cuentas.xml", informes() + "/conta_cuentas.xml"));
    auto cuentas = std::make_shared<TablaInforme>(QStringList{"CUENTA", "DESCRIPCION"});
    // Account codes are "62" plus the index padded to five digits, so index 129 gives 6200129, the
    // row expected on the last page.
    for (int i = 0; i < 130; ++i) cuentas->agregar({QString("62%1").arg(i, 5, 10, QChar('0')), QString("Cuenta de gastos %1").arg(i)});
    TfrmImprimir imp(carpeta());
    imp.Publicar("fsCuentas", cuentas);
    const QString pdf = carpeta() + "/cuentas.pdf";
    ASSERT_TRUE(imp.ExportarPDF("\\informes\\conta_cuentas.fr3", pdf));
    const int paginas = paginasPdf(pdf);
    // 130 rows are expected to fill at least three pages.
    ASSERT_GE(paginas, 3);
    const QString p1 = textoPdf(pdf, 1);
    EXPECT_TRUE(p1.contains("Administraciones Vela S.L."));
    EXPECT_TRUE(p1.contains("Listado de Cuentas Contables"));
    // "Página 1 de N" on page 1 shows that the page total is already known when the first page is
    // printed.
    EXPECT_TRUE(p1.contains(QString("Página 1 de %1").arg(paginas)));
    EXPECT_TRUE(p1.contains(QString::fromUtf8("Descripción")));
    EXPECT_TRUE(textoPdf(pdf, paginas).contains("Total cuentas: 130"));
    EXPECT_TRUE(textoPdf(pdf, paginas).contains("6200129"));
}

// With no viewer of its own installed, the carrier opens the preview with the first pages
// laid out and the rest still to come; the report's own page total shows once known.
TEST_F(Imprimir, LaVistaPreviaSeAbreConLasPrimerasPaginas) {
    empresa({});
    ASSERT_TRUE(QFile::copy(QString(TV_SOURCE_DIR) + "/resources/informes/conta_cuentas.xml", informes() + "/conta_cuentas.xml"));
    auto cuentas = std::make_shared<TablaInforme>(QStringList{"CUENTA", "DESCRIPCION"});
    // 5000 rows make the layout long enough that the preview opens before every page is ready.
    for (int i = 0; i < 5000; ++i) cuentas->agregar({QString("62%1").arg(i, 5, 10, QChar('0')), QString("Cuenta de gastos %1").arg(i)});
    // Removes the fixture's recording viewer so Mostrar opens the real preview window.
    TfrmImprimir::InstalarVisor(nullptr);
    TfrmImprimir imp(carpeta());
    imp.Publicar("fsCuentas", cuentas);
    bool abierta = false, aMedias = false;
    int listas = 0, total = 0;
    // Once the preview opens, the callback reads its state, jumps to the largest page number so
    // the remaining pages get laid out, and rejects the window so Mostrar can return.
    CuandoAbra<TfrmVistaPrevia>([&](TfrmVistaPrevia* w) {
        abierta = true;
        aMedias = w->preparando();
        listas = w->paginasListas();
        w->irAPagina(std::numeric_limits<int>::max());
        total = w->paginasListas();
        w->reject();
    });
    ASSERT_TRUE(imp.Mostrar("conta_cuentas"));
    EXPECT_TRUE(abierta);
    EXPECT_TRUE(aMedias);
    // At least the initial batch was ready when the window showed, and more pages came after the
    // jump.
    EXPECT_GE(listas, TfrmVistaPrevia::kPaginasIniciales);
    EXPECT_GT(total, listas);
}

}  // namespace

// An installation whose data live elsewhere (TORNAVELA_HOME names a folder that holds only the
// location file): the program's own templates, beside the executable, still print.
TEST_F(Imprimir, ConTornavelaHomeSinPlantillasImprimeConLasDelPrograma) {
    QTemporaryDir datos;
    const QByteArray home = datos.path().toUtf8();
    const bool habia = qEnvironmentVariableIsSet("TORNAVELA_HOME");
    const QByteArray antes = qgetenv("TORNAVELA_HOME");
    qputenv("TORNAVELA_HOME", home);
    const QString error = InicializarDefines(QCoreApplication::applicationFilePath());
    // The variable is restored before the assertions, so a failing ASSERT cannot leave
    // TORNAVELA_HOME set for later tests.
    if (habia) qputenv("TORNAVELA_HOME", antes);
    else qunsetenv("TORNAVELA_HOME");
    ASSERT_EQ(error, "");
    ASSERT_FALSE(QDir(datos.path() + "/informes").exists());
    // CarpetaBase becomes the cleaned TORNAVELA_HOME path, and that folder has no informes
    // subfolder.
    EXPECT_EQ(CarpetaBase, QDir::cleanPath(datos.path()));

    auto cuentas = std::make_shared<TablaInforme>(QStringList{"CUENTA", "DESCRIPCION"});
    cuentas->agregar({"4300000", "Clientes"});
    // The default-constructed carrier uses the folders InicializarDefines just set, so
    // conta_cuentas can only come from the program's folder.
    TfrmImprimir imp;
    imp.Publicar("fsCuentas", cuentas);
    const QString pdf = carpeta() + "/cuentas.pdf";
    ASSERT_TRUE(imp.ExportarPDF("\\informes\\conta_cuentas.fr3", pdf));
    EXPECT_TRUE(textoPdf(pdf).contains("Clientes"));
}

namespace {
// The data folder (TORNAVELA_HOME) and the program's folder of one installation, for the life
// of the object.
class Carpetas {
public:
    // Saves both globals on construction and restores them on destruction, so a failing assertion
    // inside the scope does not leave other folders set for later tests.
    Carpetas(const QString& datos, const QString& programa) : base_(CarpetaBase), programa_(CarpetaPrograma) {
        CarpetaBase = datos;
        CarpetaPrograma = programa;
    }
    ~Carpetas() {
        CarpetaBase = base_;
        CarpetaPrograma = programa_;
    }

private:
    QString base_, programa_;
};

// Builds the smallest template with a title and an A4 page; tests read the title back to tell
// which copy was loaded.
QByteArray plantillaConTitulo(const char* titulo) {
    return QByteArray("<informe titulo=\"") + titulo +
           "\"><pagina tamano=\"A4\" orientacion=\"vertical\" margenes=\"10 10 10 10\"/></informe>";
}
}  // namespace

// Every template the program carries is found when the data folder is elsewhere and holds
// none; the program's folder is only read.
TEST_F(Imprimir, ConOtraCarpetaDeDatosSeEncuentranTodasLasPlantillasDelPrograma) {
    QTemporaryDir datos;
    const QString programa = QString(TV_SOURCE_DIR) + "/resources";
    const Carpetas c(datos.path(), programa);
    // Covers every XML template the program carries, and more than twenty are expected.
    const QStringList plantillas = QDir(programa + "/informes").entryList({"*.xml"}, QDir::Files);
    ASSERT_GT(plantillas.size(), 20);
    for (const QString& p : plantillas) {
        TfrmImprimir imp;
        // The name is upper-cased so that every template is looked up without regard to case.
        EXPECT_NO_THROW(imp.CargarPlantilla(QFileInfo(p).completeBaseName().toUpper())) << p.toStdString();
    }
    // These two are loaded with the program's Catalan folder, and the inner Carpetas restores the
    // outer folders after each pass.
    for (const char* catalana : {"ReciboSimple", "Etiquetas7x2"}) {
        const Carpetas cat(datos.path(), programa + "/cat");
        TfrmImprimir imp;
        EXPECT_NO_THROW(imp.CargarPlantilla(catalana)) << catalana;
    }
    // The data folder stays empty, so loading templates never writes to it.
    EXPECT_TRUE(QDir(datos.path()).isEmpty());
}

// An office's own template in its data folder comes before the program's of the same name,
// for Spanish and for Catalan (its Catalan copy first); a missing one names every folder.
TEST_F(Imprimir, LasPlantillasPropiasDeLaCarpetaDeDatosVanPrimero) {
    QTemporaryDir datos;
    const QString programa = carpeta() + "/programa";
    // Both the program and the data folder get Spanish and Catalan template folders.
    for (const QString& d : {programa + "/informes", programa + "/cat/informes", datos.path() + "/informes",
                             datos.path() + "/cat/informes"})
        ASSERT_TRUE(QDir().mkpath(d));
    auto poner = [](const QString& fichero, const char* titulo) {
        QFile f(fichero);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(plantillaConTitulo(titulo));
    };
    poner(programa + "/informes/carta.xml", "PROGRAMA");
    poner(programa + "/cat/informes/carta.xml", "PROGRAMA CAT");
    poner(programa + "/informes/sobre.xml", "SOBRE PROGRAMA");
    auto titulo = [](const QString& nombre) {
        TfrmImprimir imp;
        imp.CargarPlantilla(nombre);
        return imp.plantilla()->titulo;
    };
    {
        const Carpetas c(datos.path(), programa);
        EXPECT_EQ(titulo("CARTA"), "PROGRAMA");
        // The office copy is named Carta.xml, yet it is still found for "carta" and takes
        // precedence.
        poner(datos.path() + "/informes/Carta.xml", "OFICINA");
        EXPECT_EQ(titulo("carta"), "OFICINA");
        EXPECT_EQ(titulo("sobre"), "SOBRE PROGRAMA");
        TfrmImprimir imp;
        try {
            imp.CargarPlantilla("nada");
            ADD_FAILURE() << "a missing template must be refused";
        } catch (const ErrorInforme& e) {
            // The message names the data folder first and the program's folder second, both with
            // native separators.
            EXPECT_EQ(QString::fromUtf8(e.what()),
                      QString("No se encuentra la plantilla de informe \"nada\" en la carpeta \"%1\" ni en \"%2\"")
                          .arg(QDir::toNativeSeparators(datos.path() + "/informes"),
                               QDir::toNativeSeparators(programa + "/informes")));
        }
    }
    {
        const Carpetas c(datos.path(), programa + "/cat");
        EXPECT_EQ(titulo("carta"), "PROGRAMA CAT");   // the program's Catalan copy before the office's Spanish one
        poner(datos.path() + "/cat/informes/carta.xml", "OFICINA CAT");
        // The office's Catalan copy comes before the program's Catalan one.
        EXPECT_EQ(titulo("carta"), "OFICINA CAT");
        // sobre has no office copy and no Catalan copy, so it still loads from the program's
        // Spanish folder.
        EXPECT_EQ(titulo("sobre"), "SOBRE PROGRAMA");
    }
}
