// The merge engine on small templates made here: the file kinds, packages refused, one copy
// per row after page breaks, tags split across runs, repeat blocks (rows, record numbers,
// outside tags, two blocks, the marker errors), value formats, totals, and values that hold
// tags.
#include "AyudaDocumentos.h"
#include "CombinarDocx.h"
#include "PaqueteDocx.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace docs;

namespace {

// Runs one merge for a template named "PRUEBA" and returns the resulting package; with no groups
// given, all rows go into one group keyed -1, the form used when there is no master table.
QByteArray Combinar(const QByteArray& plantilla, const TablaFilas& datos, const TablaFilas* maestra = nullptr,
                    QList<GrupoCombinacion> grupos = {}) {
    CombinadorDocx c(plantilla, "PRUEBA");
    if (grupos.isEmpty()) grupos << GrupoCombinacion{-1, datos};
    c.combinar(grupos, maestra);
    return c.documento();
}

QString Texto(const QByteArray& docx) { return TextoDocumento(docx); }

// Returns the message of an ErrorPlantilla thrown by f, or an empty string when f finishes; any
// other exception is not caught here.
QString MensajeDe(const std::function<void()>& f) {
    try {
        f();
    } catch (const ErrorPlantilla& e) {
        return e.mensaje();
    }
    return {};
}

}  // namespace

// Each byte string is tried directly and by file name, through a file rewritten at the same path:
// the full first case gives 1, the four-byte zip header gives 2, and shorter prefixes of either,
// other text and empty input give 0.
TEST(TipoDocumento, ReconoceLosPrimerosBytes) {
    struct Caso {
        QByteArray bytes;
        int tipo;
    } casos[] = {
        {QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 resto", 16), 1},
        {QByteArray("PK\x03\x04", 4), 2},
        {QByteArray("PK\x03", 3), 0},
        {QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A", 7), 0},
        {QByteArray("{\\rtf1"), 0},
        {QByteArray(), 0},
    };
    QTemporaryDir dir;
    for (const auto& c : casos) {
        EXPECT_EQ(TipoDocumentoWord(c.bytes), c.tipo) << c.bytes.toHex().toStdString();
        QFile f(dir.filePath("f"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        EXPECT_EQ(TipoDocumentoWord(dir.filePath("f")), c.tipo);
    }
    EXPECT_EQ(TipoDocumentoWord(dir.filePath("no-existe")), 0);
}

TEST(TipoDocumento, UnPaqueteNoValidoSeRechazaNombrandoLaPlantilla) {
    PaqueteDocx sinDocumento;
    sinDocumento.ponerParte("[Content_Types].xml", "<Types/>");
    const QByteArray zipSinDocumento = sinDocumento.escribir();
    // A zip header followed by junk, a package with no document part and plain text all give the
    // same message, which names the template passed to the constructor.
    for (const QByteArray& malo : {QByteArray("PK\x03\x04 no es un zip", 20), zipSinDocumento, QByteArray("texto")}) {
        EXPECT_EQ(MensajeDe([&] { CombinadorDocx c(malo, "CARTA_X"); }),
                  QString::fromUtf8("La plantilla CARTA_X no es un documento de Word (.docx) válido"));
    }
    // A package whose document is not well-formed XML.
    PaqueteDocx roto;
    roto.ponerParte("[Content_Types].xml", "<Types/>");
    roto.ponerParte("word/document.xml", "<w:document><w:body>");
    EXPECT_FALSE(MensajeDe([&] { CombinadorDocx c(roto.escribir(), "CARTA_Y"); }).isEmpty());
}

TEST(Copias, UnaCopiaPorFilaTrasUnSaltoDePaginaYUnaSolaSeccionFinal) {
    // Three rows make three copies of the two paragraphs, so two page breaks separate them; the
    // section properties appear once, after the last "Fin", and TextoDocumento shows each break as
    // \f.
    const QByteArray p = Docx(P("Estimado #NOMBRE#:") + P("Fin"));
    const auto datos = Filas({"NOMBRE"}, {{"ANA"}, {"LUIS"}, {"EVA"}});
    const QByteArray r = Combinar(p, datos);
    const QString xml = DocumentoXml(r);
    EXPECT_EQ(Contar(xml, "w:type=\"page\""), 2);
    EXPECT_EQ(Contar(xml, "<w:sectPr"), 1);
    EXPECT_TRUE(xml.indexOf("<w:sectPr") > xml.lastIndexOf("Fin"));
    EXPECT_EQ(Texto(r), "Estimado ANA:\nFin\n\fEstimado LUIS:\nFin\n\fEstimado EVA:\nFin\n");
}

TEST(Copias, ConMaestraCadaFilaDeCadaMaestraEsUnaCopia) {
    const QByteArray p = Docx(P("#FECHA_REUNION# #NOMBRE# #$NumReg#/#$TotalReg#"));
    const auto maestra = Filas({"CODIGO", "FECHA_REUNION"}, {{1, "LUNES"}, {2, "MARTES"}});
    // Each group's first number is the master row it belongs to: rows A and B go with LUNES, C and
    // D with MARTES.
    QList<GrupoCombinacion> grupos{{0, Filas({"NOMBRE"}, {{"A"}, {"B"}})}, {1, Filas({"NOMBRE"}, {{"C"}, {"D"}})}};
    const QByteArray r = Combinar(p, {}, &maestra, grupos);
    // Four copies need three breaks; #$NumReg# keeps counting across groups, so the MARTES copies
    // are 3 and 4.
    EXPECT_EQ(Contar(DocumentoXml(r), "w:type=\"page\""), 3);
    // The record count of a master run is the number of master rows.
    EXPECT_EQ(Texto(r), "LUNES A 1/2\n\fLUNES B 2/2\n\fMARTES C 3/2\n\fMARTES D 4/2\n");
}

TEST(Copias, SinFilasNoHayDocumento) {
    // A table with columns but no rows is refused with this message instead of giving an empty
    // document.
    EXPECT_EQ(MensajeDe([&] { Combinar(Docx(P("#A#")), Filas({"A"}, {})); }), "No hay datos para generar el informe");
}

TEST(Etiquetas, UnaEtiquetaCortadaEnVariosTrozosSeLlenaConElFormatoDelPrimero) {
    // PCortado splits the text at each | into runs; as checked below, the run where a tag starts
    // receives the whole value and the runs with its other pieces lose them, so " de VALENCIA"
    // stays in the italic run that began with "OM# de #CIU".
    const QByteArray p = Docx(PCortado("Sr. #APE|YN|OM# de #CIU|DAD#."));
    const QByteArray r = Combinar(p, Filas({"APEYNOM", "CIUDAD"}, {{"GARCIA ANA", "VALENCIA"}}));
    EXPECT_EQ(Texto(r), "Sr. GARCIA ANA de VALENCIA.\n");
    const QString xml = DocumentoXml(r);
    // The bold first run carries the name; the proofing marks and bookmarks stay.
    EXPECT_TRUE(xml.contains("<w:b/></w:rPr><w:t xml:space=\"preserve\">Sr. GARCIA ANA</w:t>")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("<w:i/></w:rPr><w:t xml:space=\"preserve\"> de VALENCIA</w:t>")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("w:proofErr"));
}

TEST(Etiquetas, LosFormatosDeLosCampos) {
    const auto datos = Filas({"IMPORTE", "FECHA", "NULA", "TEXTO", "ENTERO"},
                             {{QVariant::fromValue(Money::of("1234.5")), QDateTime(QDate(2026, 3, 5), QTime(9, 7, 3)),
                               QVariant(), "  hola  ", 7}});
    const auto maestra = Filas({"MAESTRO"}, {{"  del maestro  "}});
    struct Caso {
        const char* etiqueta;
        QString esperado;
    } casos[] = {
        {"#IMPORTE,2#", "1.234,50"},
        {"#IMPORTE#", "1234,5"},
        {"#IMPORTE,0#", "1.235"},
        {"#FECHA,H#", "05-03-2026 09:07:03"},
        {"#FECHA,C#", "05-03-2026"},
        {"#FECHA#", "5 de  marzo  de  2026 "},
        {"#NULA,C#", ""},
        {"#TEXTO#", "hola"},
        {"#TEXTO,2#", "  hola  "},
        {"#ENTERO,2#", "7,00"},
        {"#importe,2#", "1.234,50"},
        {"#MAESTRO#", "  del maestro  "},
        {"#*ALGO#", "???"},
        {"#NO_EXISTE#", "???"},
        {"#$OTRO#", "???"},
    };
    for (const auto& c : casos) {
        // The brackets make trimmed or kept spaces visible; the one master row is group 0, so
        // #MAESTRO# is found there.
        const QByteArray r = Combinar(Docx(P(QString("[") + c.etiqueta + "]")), datos, &maestra,
                                      {GrupoCombinacion{0, datos}});
        EXPECT_EQ(Texto(r), "[" + c.esperado + "]\n") << c.etiqueta;
    }
}

TEST(Etiquetas, UnValorQueLlevaEtiquetasSeEscribeTalCual) {
    // Tags held in a value are written as text and never expanded, inside the block and outside
    // it; the paragraph after the table, outside the block, takes the first row's values.
    const QByteArray p = Docx(Tabla({{"#$Repetir##NOTA#", "#$NumReg##$Fin Repetir#"}}) + P("#NOTA# #OTRO#"));
    const auto datos = Filas({"NOTA", "OTRO"}, {{"#OTRO# #$NumReg# #$Repetir#", "x"}, {"#$TOTAL(OTRO)#", "y"}});
    const QString t = Texto(Combinar(p, datos));
    EXPECT_EQ(t, "#OTRO# #$NumReg# #$Repetir#\t1\n#$TOTAL(OTRO)#\t2\n#OTRO# #$NumReg# #$Repetir# x\n");
}

TEST(Bloques, LasFilasDelBloqueSeRepitenPorCadaFila) {
    // Rows 2 to 4 of the table form the block; row 1 is a header, row 5 a footer.
    const QByteArray p = Docx(P("Para #NOMBRE#") +
                              Tabla({{"Cabecera", "x"},
                                     {"#$Repetir##$NumReg#", "#CONCEPTO#"},
                                     {"Importe", "#IMPORTE,2#"},
                                     {"Fin de #CONCEPTO#", "#$Fin Repetir#"},
                                     {"Total", "#$TOTAL(IMPORTE,2)#"}}) +
                              P("Registros: #$NumReg# de #$TotalReg#"));
    // Five rows of 100 to 500; the three-row block is written once per row, so the table has 1
    // header + 5 × 3 + 1 footer = 17 rows, and one copy takes every row, so there is no page
    // break.
    QList<QVariantList> filas;
    for (int i = 1; i <= 5; ++i)
        filas << QVariantList{QString("ANA"), QString("C%1").arg(i), QVariant::fromValue(Money::fromUnits(i * 100))};
    const QByteArray r = Combinar(p, Filas({"NOMBRE", "CONCEPTO", "IMPORTE"}, filas));
    const QString xml = DocumentoXml(r);
    EXPECT_EQ(Contar(xml, "<w:tr>"), 17);
    EXPECT_EQ(Contar(xml, "w:type=\"page\""), 0);
    QString esperado = "Para ANA\nCabecera\tx\n";
    for (int i = 1; i <= 5; ++i)
        esperado += QString("%1\tC%1\nImporte\t%2,00\nFin de C%1\t\n").arg(i).arg(i * 100);
    esperado += "Total\t1.500,00\nRegistros: 5 de 5\n";
    EXPECT_EQ(Texto(r), esperado);
}

TEST(Bloques, DosBloquesSeExpandenYCadaTotalSumaLoSuyo) {
    // Each total sums only its own block's field: 1.25 + 2.5 = 3,75 with two decimals, and 10 + 20
    // = 30 with none; #IA# without a suffix prints 1,25 and 2,5.
    const QByteArray p = Docx(Tabla({{"#$Repetir##IA#", "#$Fin Repetir#"}}) + P("Total A #$TOTAL(IA,2)#") +
                              Tabla({{"#$Repetir##IB#", "#$NumReg##$Fin Repetir#"}}) + P("Total B #$TOTAL(IB)#"));
    const auto datos = Filas({"IA", "IB"}, {{QVariant::fromValue(Money::of("1.25")), 10}, {QVariant::fromValue(Money::of("2.5")), 20}});
    EXPECT_EQ(Texto(Combinar(p, datos)), "1,25\t\n2,5\t\nTotal A 3,75\n10\t1\n20\t2\nTotal B 30\n");
}

TEST(Bloques, UnaPlantillaConBloqueDaUnaCopiaPorMaestra) {
    const QByteArray p = Docx(P("#CLIENTE#") + Tabla({{"#$Repetir##REF##$Fin Repetir#"}}));
    const auto maestra = Filas({"CLIENTE"}, {{"ANA"}, {"LUIS"}});
    // With a block, each master row makes one copy and its group's rows fill the block: ANA gets
    // R1 and R2, LUIS only R3.
    const QByteArray r = Combinar(p, {}, &maestra,
                                  {GrupoCombinacion{0, Filas({"REF"}, {{"R1"}, {"R2"}})},
                                   GrupoCombinacion{1, Filas({"REF"}, {{"R3"}})}});
    EXPECT_EQ(Texto(r), "ANA\nR1\nR2\n\fLUIS\nR3\n");
}

TEST(Bloques, ErroresDeLosMarcadores) {
    const auto datos = Filas({"A"}, {{"1"}});
    struct Caso {
        QString cuerpo;
        QString mensaje;
    } casos[] = {
        {P("#$Repetir# #A# #$Fin Repetir#"), "Para poder repetir un registro debe estar dentro de una tabla"},
        {Tabla({{"#$Repetir##A#"}}), "Falta el comando \"#$Fin Repetir#\""},
        {Tabla({{"#$Repetir##A#"}}) + P("#$Fin Repetir#"), "Para poder repetir un registro debe estar dentro de una tabla"},
        {Tabla({{"#$Repetir##A#"}}) + Tabla({{"#$Fin Repetir#"}}),
         "Los comandos #$Repetir# y #$Fin Repetir# deben estar en la misma tabla"},
        {Tabla({{"#$Fin Repetir#"}, {"#$Repetir##A#"}}), "Falta el comando \"#$Fin Repetir#\""},
    };
    // The cases: a start marker in a paragraph, no end marker, an end marker outside any table,
    // the markers in two tables, and an end that comes before its start, which counts as a missing
    // end.
    for (const auto& c : casos) EXPECT_EQ(MensajeDe([&] { Combinar(Docx(c.cuerpo), datos); }), c.mensaje) << c.cuerpo.toStdString();
}

TEST(Totales, UnTotalFueraDeBloqueNoSumaYUnCampoNoNumericoAportaCero) {
    // "abc" and the null value add nothing, so the total is 3,00; a field not in the data totals
    // 0; and below, a total with no block at all prints 0,00 even though X is 5.
    const QByteArray p = Docx(Tabla({{"#$Repetir##X#", "#$Fin Repetir#"}}) + P("[#$TOTAL(X,2)#] [#$TOTAL(FALTA)#]"));
    const auto datos = Filas({"X"}, {{"abc"}, {QVariant::fromValue(Money::of("3"))}, {QVariant()}});
    EXPECT_TRUE(Texto(Combinar(p, datos)).endsWith("[3,00] [0]\n"));
    EXPECT_EQ(Texto(Combinar(Docx(P("#$TOTAL(X,2)#")), Filas({"X"}, {{5}}))), "0,00\n");
}

// A template may nest its elements as deep as whoever wrote it likes (a mutated one nests
// hundreds of thousands): the merge reads, walks, copies, writes and frees such a tree on the
// stack the program has, and a deep one cut short is refused with the program's message.
TEST(Profundidad, UnaPlantillaMuyAnidadaSeCombinaOSeRechazaSinCaerse) {
    constexpr int kNiveles = 120000;
    // Builds abre repeated kNiveles times, then dentro, then, when cerrar is set, as many cierra,
    // so the result is well-formed only when closed.
    const auto anidado = [](const QString& abre, const QString& cierra, const QString& dentro, bool cerrar) {
        QString s;
        s.reserve(int((abre.size() + cierra.size()) * kNiveles + dentro.size()));
        for (int i = 0; i < kNiveles; ++i) s += abre;
        s += dentro;
        if (cerrar)
            for (int i = 0; i < kNiveles; ++i) s += cierra;
        return s;
    };
    const auto datos = Filas({"NOMBRE"}, {{"ANA"}, {"LUIS"}});
    struct Caso {
        const char* que;
        QString cuerpo;
        int copias;   // copies of the nesting element expected in the result
        QString abre;
    };
    const Caso casos[] = {
        {"elementos dentro de elementos", anidado("<w:customXml>", "</w:customXml>", P("Hola #NOMBRE#"), true), 2,
         "<w:customXml>"},
        // Tables inside cells: the document's text is gathered cell by cell, level by level.
        {"tablas dentro de celdas", anidado("<w:tbl><w:tr><w:tc>", "</w:tc></w:tr></w:tbl>", P("Hola #NOMBRE#"), true), 2,
         "<w:tbl>"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        const QByteArray plantilla = Docx(c.cuerpo);
        const QByteArray r = Combinar(plantilla, datos);
        const QString xml = DocumentoXml(r);
        // Two rows make two copies, each holding the whole nest, so the opening tag appears 2 ×
        // 120000 times.
        EXPECT_EQ(Contar(xml, c.abre), c.copias * kNiveles);
        const QString texto = Texto(r);
        EXPECT_TRUE(texto.contains("Hola ANA")) << texto.left(200).toStdString();
        EXPECT_TRUE(texto.contains("Hola LUIS"));
        EXPECT_FALSE(texto.contains("#NOMBRE#"));
    }
    // The same depth never closed: refused as any document that is not well-formed.
    const QByteArray cortada = Docx(anidado("<w:customXml>", "</w:customXml>", P("#NOMBRE#"), false));
    // The constructor alone rejects the unclosed nest, naming CARTA_HONDA in its message.
    EXPECT_EQ(MensajeDe([&] { CombinadorDocx c(cortada, "CARTA_HONDA"); }),
              QString::fromUtf8("La plantilla CARTA_HONDA no es un documento de Word (.docx) válido"));
}
