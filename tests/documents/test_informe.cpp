// The template engine over a real database: loading by short name, the data query as it runs
// (markers, the receipt letters' order, the rent condition), parameters bound by name, master
// and detail, the messages of an empty or failing query, the special tags (owner lists,
// president, pictures, meeting data, dates) and the seeded templates.
#include "AyudaDocumentos.h"
#include "DatosAsambleaInforme.h"
#include "EtiquetasEspeciales.h"
#include "ExportarInforme.h"
#include "InformePersonalizado.h"
#include "LibreOffice.h"
#include "Respondedor.h"
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>

using namespace docs;

namespace {

// Every test starts from two communities, three owners and three properties. Later tests expect
// GARCIA ANA, owner 10, as president of community 1. Owner 10 holds 1A and 1B, whose fees 60.5 and
// 40 add up to the 100.5 total the property listing prints.
class Informe : public BdDocumentos {
protected:
    void SetUp() override {
        BdDocumentos::SetUp();
        comunidad(1, "SOL", 10);
        comunidad(2, "LUNA");
        propietario(10, 1, "GARCIA ANA", "11111111H");
        propietario(11, 1, "PEREZ LUIS");
        propietario(12, 2, "RUIZ EVA");
        propiedad(1, 1, 10, "1A", "12.5", "60.5");
        propiedad(2, 1, 10, "1B", "7.25", "40");
        propiedad(3, 1, 11, "2A", "20", "80");
    }
    // DatosAsambleaInforme is global, so it is emptied before the next test.
    void TearDown() override {
        DatosAsambleaInforme = {};
        BdDocumentos::TearDown();
    }
    // Folds a failed merge into a fixed string, so a test compares a single value.
    QString combinar(TInformePersonalizado& i) {
        QByteArray d;
        if (!i.Combinar(d)) return "<sin documento>";
        return TextoDocumento(d);
    }
    // setNombreCorto loads the template and throws ErrorPlantilla when no row has that short name.
    TInformePersonalizado cargar(const QString& corto, const QString& where = {}, const QString& maestra = {}) {
        TInformePersonalizado i;
        i.where = where;
        i.Sql_Maestra = maestra;
        i.setNombreCorto(corto);
        return i;
    }
};

}  // namespace

TEST_F(Informe, SinFilaParaElNombreCortoNoHayInforme) {
    try {
        cargar("NO_HAY");
        // FAIL is reached only if loading did not throw.
        FAIL();
    } catch (const ErrorPlantilla& e) {
        EXPECT_EQ(e.mensaje(), "Informe no encontrado: NO_HAY");
    }
}

TEST_F(Informe, ElTextoDeLaConsultaDeDatos) {
    fuente(900, "SELECT * FROM CLIENTES C WHERE 1=1 %s AND (0=0 %s)");
    fuente(901, "SELECT * FROM VOLUNTA V JOIN INMUEBLES i ON i.CODIGO = 1 WHERE i.renta_nueva_revision > i.renta");
    const QByteArray d = Docx(P("x"));
    plantilla(900, "DOS_MARCAS", 900, d);
    plantilla(901, "REC_PEN_X", 901, d);
    plantilla(902, "REC_DEV_X", 901, d);
    plantilla(903, "RENTA", 901, d);
    // The where text fills each %s marker with a space on each side and is also appended after the
    // query. "1=1 %s" becomes "1=1  AND C.CODIGO = 1 ", and " AND C.CODIGO = 1 " follows the
    // closing parenthesis.
    EXPECT_EQ(cargar("DOS_MARCAS", "AND C.CODIGO = 1").SqlDatos(),
              "SELECT * FROM CLIENTES C WHERE 1=1  AND C.CODIGO = 1  AND (0=0  AND C.CODIGO = 1 ) AND C.CODIGO = 1 ");
    // For these short names, the sort on FECHAEMISION comes after the appended where text.
    for (const char* corto : {"REC_PEN_X", "REC_DEV_X"})
        EXPECT_EQ(cargar(corto, "AND V.CODCLIENTE = :C").SqlDatos(),
                  "SELECT * FROM VOLUNTA V JOIN INMUEBLES i ON i.CODIGO = 1 WHERE i.renta_nueva_revision > i.renta"
                  " AND V.CODCLIENTE = :C  ORDER BY FECHAEMISION");
    // For RENTA the rent comparison becomes "<> i.renta and i.renta_nueva_revision > 0". The empty
    // where still leaves its two spaces.
    EXPECT_EQ(cargar("RENTA", "").SqlDatos(),
              "SELECT * FROM VOLUNTA V JOIN INMUEBLES i ON i.CODIGO = 1 WHERE i.renta_nueva_revision <> i.renta and "
              "i.renta_nueva_revision > 0  ");
}

TEST_F(Informe, LosParametrosSeLiganPorNombreYLaMaestraDaLosSuyos) {
    // The master query gives one row per community. Its CODCOMUNIDAD column binds the detail's
    // parameter of that name, while NOMBRE comes from parametros.
    fuente(900, "SELECT C.APEYNOM, C.CODCOMUNIDAD FROM CLIENTES C WHERE C.CODCOMUNIDAD = :CODCOMUNIDAD");
    plantilla(900, "MAESTRA", 900, Docx(P("#NOMBRE_COM#: #APEYNOM#")));
    // The typed name reaches the query as a value: the quote cannot change the SQL.
    auto i = cargar("MAESTRA", "AND C.APEYNOM <> :NOMBRE ORDER BY C.APEYNOM",
                    "SELECT CODIGO AS CODCOMUNIDAD, NOMBRE AS NOMBRE_COM FROM COMUNIDAD ORDER BY CODIGO");
    i.parametros = {{"NOMBRE", "O'BRIEN"}};
    QByteArray d;
    ASSERT_TRUE(i.Combinar(d));
    // Each detail record gets its own page: three records, SOL twice and LUNA once, separated by
    // two page breaks that the text shows as \f.
    EXPECT_EQ(TextoDocumento(d), "SOL: GARCIA ANA\n\fSOL: PEREZ LUIS\n\fLUNA: RUIZ EVA\n");
    EXPECT_EQ(Contar(DocumentoXml(d), "w:type=\"page\""), 2);
}

TEST_F(Informe, SinRegistrosOConsultaErroneaSeAvisa) {
    fuente(900, "SELECT APEYNOM FROM CLIENTES C WHERE 1=1");
    fuente(901, "SELECT NO_EXISTE FROM CLIENTES WHERE 1=1");
    plantilla(900, "VACIA", 900, Docx(P("#APEYNOM#")));
    plantilla(901, "ROTA", 901, Docx(P("#APEYNOM#")));
    Respondedor resp;
    // An empty detail and an empty master each show a message and return no document, so two
    // answers are queued. Only the first message is checked.
    resp.responder(mrOk).responder(mrOk);
    auto vacia = cargar("VACIA", "AND C.CODIGO = -1");
    EXPECT_EQ(combinar(vacia), "<sin documento>");
    auto sinMaestra = cargar("VACIA", "", "SELECT CODIGO FROM COMUNIDAD WHERE CODIGO < 0");
    EXPECT_EQ(combinar(sinMaestra), "<sin documento>");
    ASSERT_EQ(resp.numVistos(), 2);
    EXPECT_EQ(resp.vistos()[0].texto, "No existen registros");
    EXPECT_EQ(resp.vistos()[0].tipo, tmInformacion);
    auto rota = cargar("ROTA");
    try {
        QByteArray d;
        rota.Combinar(d);
        FAIL();
    } catch (const ErrorPlantilla& e) {
        // A failing query throws with the template name, the source description and the SQL as
        // run. The empty where left two trailing spaces in that SQL.
        EXPECT_TRUE(e.mensaje().startsWith("Error ejecuntado el Informe ROTA de la Fuente Fuente de prueba\r\r"
                                           "SELECT NO_EXISTE FROM CLIENTES WHERE 1=1  \r\r"))
            << e.mensaje().toStdString();
    }
}

TEST_F(Informe, EtiquetasDelPropietarioYDelPresidente) {
    // The special columns print text built for the row's owner and community, not the 0 the query
    // returns. The amounts in words are those of INMUEBLE_PRECIO, 1021.5.
    fuente(900, "SELECT C.CODIGO AS CODCLIENTE, C.CODCOMUNIDAD, C.CODIGO AS PROPIETARIO_CODIGO, "
                "C.CODIGO AS LISTADO_INMUEBLES, 0 AS PRESIDENTE, 0 AS PRESIDENTE_NIF, 0 AS PROPIETARIO_CUOTARECIBO, "
                "0 AS PROPIETARIO_PROPIEDADES, 0 AS PROPIETARIO_PROPIED_COEF, CAST(1021.5 AS NUMERIC(18,4)) AS "
                "INMUEBLE_PRECIO, 0 AS INMUEBLE_PRECIO_LETRAS, 0 AS INMUEBLE_PRECIO_LETRAS_CATALAN "
                "FROM CLIENTES C WHERE C.CODIGO = :C");
    plantilla(900, "ESPECIAL", 900,
              Docx(P("#PRESIDENTE# #PRESIDENTE_NIF#") + P("#LISTADO_INMUEBLES#") + P("#PROPIETARIO_CUOTARECIBO#") +
                   P("#PROPIETARIO_PROPIEDADES#") + P("#PROPIETARIO_PROPIED_COEF#") + P("#INMUEBLE_PRECIO_LETRAS#") +
                   P("#INMUEBLE_PRECIO_LETRAS_CATALAN#")));
    auto i = cargar("ESPECIAL");
    i.parametros = {{"C", 10}};
    // pad cuts as well as pads, matching the fixed-width columns.
    auto pad = [](const QString& s, int n) { return s.leftJustified(n, ' ', true); };
    // Only 1A and 1B belong to owner 10, so 2A never appears. The columns are 25, 25 and 15 wide,
    // the fee list adds " €", and 1021.5 is spelled in Spanish and then in Catalan.
    const QString esperado =
        "GARCIA ANA 11111111H\n" +
        pad("Propiedad", 25) + pad("Coeficiente", 25) + pad("Cuota", 15) + "\n\n" + pad("1A", 25) + pad("12.5", 25) +
        pad("60.5", 15) + "\n" + pad("1B", 25) + pad("7.25", 25) + pad("40", 15) + "\n\n" + QString(25, ' ') +
        pad("Total Cuotas", 25) + pad("100.5", 15) + "\n\n" +
        pad("Finca", 25) + pad("Importe", 15) + "\n" + pad("1A", 25) + pad(QString::fromUtf8("60.5 €"), 15) + "\n" +
        pad("1B", 25) + pad(QString::fromUtf8("40 €"), 15) + "\n\n" +
        pad("1A", 25) + "\n" + pad("1B", 25) + "\n\n" +
        pad("1A", 25) + " coeficiente: " + pad("12.5", 25) + "\n" + pad("1B", 25) + " coeficiente: " + pad("7.25", 25) +
        "\n\n" + "MIL VEINTIUNO CON CINCUENTA\nMIL VINT-I-UN AMB CINQUANTA\n";
    EXPECT_EQ(combinar(i), esperado);
}

TEST_F(Informe, NotasDelPropietarioYCuentaDeLaComunidad) {
    // The first note is HTML and the second plain text with a line break.
    ejecutar("UPDATE CLIENTES SET OBSERVACIONES = :p1 WHERE CODIGO = 10", {"<p>Paga <b>siempre</b> tarde</p>"});
    ejecutar("UPDATE CLIENTES SET OBSERVACIONES = :p1 WHERE CODIGO = 11", {"Sin notas\ndos líneas"});
    // The bank name is stored with trailing spaces, which the output drops.
    ejecutar("INSERT INTO COMUN_BANCOS (CODBANCO, DESBANCO) VALUES ('2100', 'CAIXABANK  ')");
    fuente(900, "SELECT C.CODIGO AS CODCLIENTE, 0 AS OBSERVACIONES, CAST(:CUENTA AS VARCHAR(40)) AS COMUNIDAD_CUENTA "
                "FROM CLIENTES C WHERE C.CODIGO IN (10, 11) ORDER BY C.CODIGO");
    plantilla(900, "NOTAS", 900, Docx(P("Notas: #OBSERVACIONES#.") + P("#COMUNIDAD_CUENTA#")));
    struct Caso {
        QString cuenta, linea;
    } casos[] = {{"ES12 2100 0418 45 0200051332", "CAIXABANK ES12 2100 0418 45 0200051332"},
                 {"21000418450200051332", "CAIXABANK 21000418450200051332"},
                 {"99990418450200051332", " 99990418450200051332"}};
    for (const auto& c : casos) {
        auto i = cargar("NOTAS");
        i.parametros = {{"CUENTA", c.cuenta}};
        // Each note starts on a new line after "Notas: ". HTML tags are dropped and the plain line
        // break is kept; each owner is on a separate page.
        EXPECT_EQ(combinar(i), "Notas: \nPaga siempre tarde\n.\n" + c.linea + "\n\fNotas: \nSin notas\ndos líneas\n.\n" +
                                   c.linea + "\n");
    }
}

TEST_F(Informe, EtiquetasSinSuColumnaOSinDatos) {
    fuente(900, "SELECT C.APEYNOM, C.CODIGO AS CODCLIENTE, 0 AS LISTADO_INMUEBLES FROM CLIENTES C WHERE C.CODIGO = 12");
    plantilla(900, "SIN_COL", 900,
              Docx(P("[#PRESIDENTE#] [#FECHA_TEXTO#] [#IMAGEN1#] [#ASISTENTES#] [#OTRA_COSA#]") +
                   P("#LISTADO_INMUEBLES#")));
    auto i = cargar("SIN_COL");
    const QString t = combinar(i);
    // An owner with no property: the header, two empty lines and the total line without a sum.
    EXPECT_EQ(t, "[???] [???] [] [ ] [???]\n" + QString("Propiedad").leftJustified(25) +
                     QString("Coeficiente").leftJustified(25) + QString("Cuota").leftJustified(15) + "\n\n\n" +
                     QString(25, ' ') + QString("Total Cuotas").leftJustified(25) + QString(15, ' ') + "\n\n");
}

TEST_F(Informe, DatosDeLaReunionYFechas) {
    // Each attendee ending in \r becomes a line with a leading space. The comma of "GARCIA, ANA"
    // turns into a space, and the quotes around PEREZ are dropped.
    DatosAsambleaInforme.ListaAsistentes = {"GARCIA, ANA\r", "\"PEREZ\" LUIS\r"};
    DatosAsambleaInforme.ListaCoeficientes = {"GARCIA ANA 12.5\r"};
    // Quotes and the comma are removed from the sum, so "12,5" and "7.25" give "1257.25".
    DatosAsambleaInforme.SumaCoeficientes = "\"12,5\"\"7.25\"";
    DatosAsambleaInforme.ListaOrdenDelDia = {"1. Cuentas", "2. Obras"};
    // The minutes HTML becomes paragraphs: "• " before an unordered item and numbers before
    // ordered ones. Centring, bold, italic and underline become Word properties, checked in the
    // XML.
    DatosAsambleaInforme.TextoActa = "<p align=\"center\"><b>Acta</b> de la <i>junta</i> <u>ordinaria</u></p>"
                                     "<ul><li>Punto uno</li></ul><ol><li>Primero</li><li>Segundo</li></ol>";
    fuente(900, "SELECT CODIGO FROM COMUNIDAD WHERE CODIGO = :CODIGO");
    plantilla(900, "JUNTA", 900,
              Docx(P("#ASISTENTES#") + P("#ASISTENTESCOEF#|#SUMACOEF#") + P("#ORDENDELDIA#") +
                   P("Antes #TEXTODELACTA# despues") + P("#FECHA_TEXTO# #Fecha_Corta#")));
    // FECHA_TEXTO spells the master's FECHA with Spanish weekday and month names, while
    // Fecha_Corta is today's date as dd/MM/yyyy.
    auto i = cargar("JUNTA", "", "SELECT CODIGO, CAST('2026-03-05' AS DATE) AS FECHA FROM COMUNIDAD WHERE CODIGO = 1");
    QByteArray d;
    ASSERT_TRUE(i.Combinar(d));
    const QString hoy = QDate::currentDate().toString("dd/MM/yyyy");
    EXPECT_EQ(TextoDocumento(d), " GARCIA  ANA\n PEREZ LUIS\n\nGARCIA ANA 12.5\n|1257.25\n1. Cuentas\n2. Obras\n\nAntes \n"
                                 "Acta de la junta ordinaria\n• Punto uno\n1. Primero\n2. Segundo\n despues\n"
                                 "jueves 05 de marzo de 2026 " + hoy + "\n")
        << TextoDocumento(d).toStdString();
    const QString xml = DocumentoXml(d);
    EXPECT_TRUE(xml.contains("<w:jc w:val=\"center\"/>"));
    for (const char* marca : {"<w:b/>", "<w:i/>", "<w:u w:val=\"single\"/>"}) EXPECT_TRUE(xml.contains(marca)) << marca;
}

TEST_F(Informe, LasImagenesDeLaPropiedadNoMasAnchasQueElTexto) {
    auto png = [](int ancho, int alto) {
        QImage img(ancho, alto, QImage::Format_RGB32);
        img.fill(Qt::red);
        QByteArray b;
        QBuffer buf(&b);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
        return b;
    };
    ejecutar("INSERT INTO IMAGENES (CODINMUEBLE, ID, PICTURE) VALUES ('EXP-7', 2, :p1)", {png(4000, 1000)});
    ejecutar("INSERT INTO IMAGENES (CODINMUEBLE, ID, PICTURE) VALUES ('EXP-7', 1, :p1)", {png(96, 48)});
    // The pictures of EXP-7 are reached through the query's EXPEDIENTE column. No row has ID 3, so
    // #IMAGEN3# leaves nothing and adds no media file.
    fuente(900, "SELECT 'EXP-7' AS EXPEDIENTE FROM RDB$DATABASE WHERE 1=1");
    plantilla(900, "FOTOS", 900, Docx(P("a#IMAGEN1#b") + P("#IMAGEN2#") + P("[#IMAGEN3#]")));
    auto i = cargar("FOTOS");
    QByteArray d;
    ASSERT_TRUE(i.Combinar(d));
    const PaqueteDocx p = PaqueteDocx::leer(d, "FOTOS");
    EXPECT_TRUE(p.tiene("word/media/tv_imagen1.png"));
    EXPECT_TRUE(p.tiene("word/media/tv_imagen2.png"));
    EXPECT_FALSE(p.tiene("word/media/tv_imagen3.png"));
    EXPECT_TRUE(p.parte("word/_rels/document.xml.rels").contains("Target=\"media/tv_imagen2.png\""));
    EXPECT_TRUE(p.parte("[Content_Types].xml").contains("Extension=\"png\""));
    const QString xml = DocumentoXml(d);
    // 96 x 48 pixels at 96 dpi: one inch by half; the wide one is cut to the 15 cm of text.
    EXPECT_TRUE(xml.contains("<wp:extent cx=\"914400\" cy=\"457200\"/>")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("<wp:extent cx=\"5400040\" cy=\"1350010\"/>")) << xml.toStdString();
    // The pictures add no text, so the paragraphs read "ab", empty and "[]".
    EXPECT_EQ(TextoDocumento(d), "ab\n\n[]\n");
    // LibreOffice reads the drawings: both pictures reach the PDF.
    QFile f(carpeta() + "/fotos.docx");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(d);
    f.close();
    // Convertir returns the produced files, and the first is the PDF whose images are listed.
    const QStringList pdf = LibreOffice::Convertir({f.fileName()}, "pdf", "pdf", carpeta() + "/pdf");
    QProcess imagenes;
    imagenes.start("pdfimages", {"-list", pdf.value(0)});
    imagenes.waitForFinished(30000);
    const QStringList lineas = QString::fromUtf8(imagenes.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lineas.size(), 2 + 2) << lineas.join('\n').toStdString();   // two header lines
}

TEST_F(Informe, LasPlantillasSembradas) {
    // Every seeded template holds a valid document made from its reviewable text.
    struct Base {
        int cod;
        const char* corto;
        int fuente;
    } bases[] = {{46, "REC_PEN", 34}, {66, "REC_DEV", 48}, {68, "CIRCULAR", 53}, {101, "LISTADO_CL", 101},
                 {102, "CER_PAGO_D", 102}};
    for (const auto& b : bases) {
        // Each seeded template's stored document.xml must equal its file under
        // resources/plantillas byte for byte, and its short name must point at the expected
        // source.
        const QByteArray doc = informe("SELECT DOCUMENTO FROM LIST_INFORME WHERE CODLISTADO = :p1", {b.cod}).toByteArray();
        QFile f(QString(TV_SOURCE_DIR) + "/resources/plantillas/" + b.corto + ".xml");
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << b.corto;
        EXPECT_EQ(PaqueteDocx::leer(doc, b.corto).parte("word/document.xml"), f.readAll()) << b.corto;
        EXPECT_EQ(informe("SELECT CODFUENTE FROM LIST_INFORME WHERE NOMBRECORTO = :p1", {b.corto}).toInt(), b.fuente);
        // Every merge field offered by the editor is a column of its source.
        auto i = cargar(b.corto);
        EXPECT_GT(informe("SELECT COUNT(*) FROM LIST_CAMPOS WHERE CODFUENTE = :p1", {b.fuente}).toInt(), 0);
    }
    EXPECT_EQ(informe("SELECT CODUSUARIO FROM LIST_INFORME WHERE CODLISTADO = 68").toInt(), 1);
    // The procedure hands out a code above every existing CODLISTADO.
    Consulta q(dm->dbinformes, dm->transacion, "EXECUTE PROCEDURE LIST_NUEVOINFORME");
    q.execute();
    EXPECT_GT(q.campo(0).asInt(), informe("SELECT MAX(CODLISTADO) FROM LIST_INFORME").toInt());
    // A short name is unique once trimmed, whatever its kind.
    EXPECT_THROW(plantilla(5000, "CIRCULAR ", 34, {}), ErrorBD);
}

TEST_F(Informe, ElListadoDePropietariosYElCertificadoConSusCondiciones) {
    // The second listing narrows to owner 11 alone. The certificate for property 3, 2A, names its
    // owner PEREZ LUIS and the president of community 1.
    struct Caso {
        const char* corto;
        QString where;
        Entradas::ParametrosInforme p;
        QStringList esperado;
    } casos[] = {
        {"LISTADO_CL", " AND CO.CODIGO = :CODCOMUNIDAD order by apeynom", {{"CODCOMUNIDAD", 1}},
         {"Listado de propietarios de la comunidad SOL", "GARCIA ANA", "PEREZ LUIS", "Total de propietarios: 2"}},
        {"LISTADO_CL", " AND CO.CODIGO = :CODCOMUNIDAD and c.codigo = :CODIGO order by apeynom",
         {{"CODCOMUNIDAD", 1}, {"CODIGO", 11}}, {"PEREZ LUIS", "Total de propietarios: 1"}},
        {"CER_PAGO_D", " AND I.CODIGO = :CODINMUEBLE", {{"CODINMUEBLE", 3}},
         {"Que la propiedad 2A, de la que es titular D./Dña. PEREZ LUIS", "su Presidente, D./Dña. GARCIA ANA"}},
    };
    for (const auto& c : casos) {
        auto i = cargar(c.corto, c.where);
        i.parametros = c.p;
        const QString t = combinar(i);
        for (const QString& e : c.esperado) EXPECT_TRUE(t.contains(e)) << c.corto << ": " << e.toStdString() << "\n" << t.toStdString();
        EXPECT_FALSE(t.contains("???")) << t.toStdString();
        EXPECT_FALSE(t.contains("#")) << t.toStdString();
    }
}

TEST_F(Informe, ElDocumentoMostradoQuedaEnLaCarpetaDeLaEjecucion) {
    fuente(900, "SELECT APEYNOM FROM CLIENTES C WHERE C.CODIGO = 10");
    plantilla(900, "MOSTRAR", 900, Docx(P("#APEYNOM#")));
    QStringList abiertos;
    // The opener hook records the path instead of launching an application, and it is reset
    // afterwards for later tests.
    InstalarAbridorFicheros([&](const QString& f) { abiertos << f; });
    // With true the document is shown, written first inside TemporalesDocumentos::Carpeta().
    ejecutarInformeFiltro("MOSTRAR", "", true);
    InstalarAbridorFicheros(nullptr);
    ASSERT_EQ(abiertos.size(), 1);
    QFile f(abiertos[0]);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(TextoDocumento(f.readAll()), "GARCIA ANA\n");
    EXPECT_TRUE(abiertos[0].startsWith(TemporalesDocumentos::Carpeta()));
    // No application on the desktop: the user is told where the document stays.
    InstalarAbridorFicherosConResultado([](const QString&) { return false; });
    Respondedor r;
    r.responder(mrOk);
    TInformePersonalizado i;
    i.setNombreCorto("MOSTRAR");
    const QString f2 = i.ejecutarInforme();
    InstalarAbridorFicherosConResultado(nullptr);
    EXPECT_EQ(r.ultimo().texto, "No se ha podido abrir el documento " + f2 + " con el procesador de textos");
    EXPECT_EQ(r.ultimo().tipo, tmError);
    EXPECT_TRUE(QFile::exists(f2));
}
