// Letters to owners: each owner's own document by mail (loopback SMTP server, LibreOffice's
// PDFs read back with pdftotext), the debtor and returned-receipt letters' selections.
#include "AyudaCorreo.h"
#include "AyudaDocumentos.h"
#include "CuandoAbra.h"
#include "ErrorRegla.h"
#include "ExportarInforme.h"
#include "ReglasCartas.h"
#include "entradas_documentos.h"
#include "uCircular.h"
#include "uEnvioMailWord.h"
#include "uMailing.h"
#include "uEnvios.h"
#include "uEtiquetas.h"
#include "uMail.h"
#include "ReglasMailing.h"
#include "uEnviarMail.h"
#include "uSeleccionaMail.h"
#include "utildb.h"
#include "uBuscaComu.h"
#include "uBuscaContri.h"
#include "uBuscaProveedor.h"
#include "uimprimir.h"
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <QLabel>
#include <QRadioButton>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPdfDocument>
#include <QProcess>
#include <QTableWidget>
#include <QCheckBox>
#include <QTextEdit>
#include <gtest/gtest.h>

using namespace docs;

namespace {

// Runs pdftotext with "-" as the output so the page text comes back on standard output, waits up
// to 30 seconds, and returns that output decoded as UTF-8. If the tool is absent, fails or times
// out, the result is empty or partial, so the callers' contains() checks fail instead of throwing.
QString textoPdf(const QString& f) {
    QProcess p;
    p.start("pdftotext", {f, "-"});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Fixture for the letters tests. On top of the mail helpers it seeds four communities, six owners
// with mail and language, nine receipts and three report templates. It then sets the global date
// bounds and the current community that the code under test reads.
class Cartas : public ConCorreo<BdDocumentos> {
protected:
    void SetUp() override {
        // The base SetUp runs first because every insert below goes through the database it opens.
        ConCorreo<BdDocumentos>::SetUp();
        // Created before any window, so every message box raised during a test is answered and
        // recorded here; the tests query it through numVistos, vio, ultimo and limpiar.
        resp = std::make_unique<Respondedor>();
        Entradas::RegistrarEntradasDocumentos();
        comunidad(1, "SOL");
        comunidad(2, "LUNA");
        comunidad(3, "SOLANA");
        comunidad(4, "CERRADA");
        // comunidad() always inserts ACTIVA = 'S', so community 4 is switched off afterwards.
        // FELIX ROCA's unpaid receipt 108 then sits in an inactive community, and no selection
        // below expects owner 15.
        ejecutar("UPDATE COMUNIDAD SET ACTIVA = 'N' WHERE CODIGO = 4");
        persona(10, 1, "ALBA RUIZ", "alba@ejemplo.es", QString::fromUtf8("Español"));
        persona(11, 1, "BRUNO SAEZ", "bruno@ejemplo.es", "Catalan");
        // Owner 12's language is the literal "1". It is not among the seven names the filters
        // tick, yet the circular selections still expect 12, and with an empty language list 12 is
        // the only owner left.
        persona(12, 2, "CARMEN VIDAL", "carmen@ejemplo.es", "1");
        persona(13, 3, "DAVID MORA", "david@ejemplo.es", "Ingles");
        persona(14, 1, "ELENA PONS", {}, QString::fromUtf8("Español"));
        persona(15, 4, "FELIX ROCA", "felix@ejemplo.es", QString::fromUtf8("Español"));
        // Unpaid; paid; cancelled; returned and unpaid; returned and paid; out of dates.
        recibo(100, 10, 1, "SOL", "ALBA RUIZ", QDate(2025, 3, 1), "50", "0");
        recibo(101, 10, 1, "SOL", "ALBA RUIZ", QDate(2025, 4, 1), "50", "50");
        // 30.005 issued against 30 paid differs only below a cent, so this receipt counts as paid.
        // With 103 cancelled, owner 11 has no debt for the circular letters.
        recibo(102, 11, 1, "SOL", "BRUNO SAEZ", QDate(2025, 3, 1), "30.005", "30");   // half a cent: paid
        // The last argument sets FECHABAJA, which marks this receipt as cancelled. It is unpaid,
        // yet it is kept out of the debtor letters.
        recibo(103, 11, 1, "SOL", "BRUNO SAEZ", QDate(2025, 3, 1), "30", "0", "N", true);
        // Returned and only 10 of 70 paid, in LUNA. It gives owner 12 a document for both the
        // pending kind and the returned kind.
        recibo(104, 12, 2, "LUNA", "CARMEN VIDAL", QDate(2025, 5, 1), "70", "10", "S");
        // Returned but fully paid. The returned-receipt letters take it (case Devueltos prints
        // 13), while the mailing and the returned document leave it out.
        recibo(105, 13, 3, "SOLANA", "DAVID MORA", QDate(2025, 6, 1), "40", "40", "S");
        // Dated 2020, outside the 2025 bounds set below. It counts only when the date bounds are
        // open or widened.
        recibo(106, 13, 3, "SOLANA", "DAVID MORA", QDate(2020, 1, 1), "40", "0");
        recibo(107, 14, 1, "SOL", "ELENA PONS", QDate(2025, 3, 1), "20", "0");
        recibo(108, 15, 4, "CERRADA", "FELIX ROCA", QDate(2025, 3, 1), "20", "0");
        // The source's columns CODIGO, APEYNOM and COMUNIDAD give the names the CARTA_T1
        // template's #APEYNOM# and #COMUNIDAD# tags use.
        fuente(953, "SELECT C.CODIGO, C.APEYNOM, CO.NOMBRE AS COMUNIDAD FROM CLIENTES C "
                    "JOIN COMUNIDAD CO ON CO.CODIGO = C.CODCOMUNIDAD WHERE 1 = 1");
        // The descriptions given here are what the windows' template combos list, while the short
        // names are what DocumentosPropietarios and the mail window are given. #REFRECIBO# is
        // filled with "R" followed by the receipt code.
        plantilla(900, "REC_PEN_T1", 34, Docx(P("Deudor #APEYNOM#") + P("Recibo #REFRECIBO#")), "Deudores prueba");
        plantilla(901, "REC_DEV_T1", 48, Docx(P("Devuelto #APEYNOM#")), "Devueltos prueba");
        // No description is passed, so plantilla() stores the short name CARTA_T1 as DESCRIP too.
        plantilla(902, "CARTA_T1", 953, Docx(P("Carta a #APEYNOM# de #COMUNIDAD#")));
        // The seed is committed before the globals are set, so every connection and window opened
        // later sees these rows.
        commit();
        // ISO date strings that the selections turn into bound dates (see
        // LasFechasSeLiganComoFechas). Tests may overwrite them, and the windows below overwrite
        // them too.
        FechaDesdeSQL = "2025-01-01";
        FechaHastaSQL = "2025-12-31";
        // Limits the letter kind to community 1: owner 10 gets "Carta a ALBA RUIZ de SOL", while
        // owner 12 of LUNA gets no letter.
        CodigoComunidadActual = "1";
    }
    void TearDown() override {
        // The responder goes before the base teardown so no recording outlives the fixture's
        // database.
        resp.reset();
        // SinLibreOfficeSeAdjuntaElDocx points this variable at /bin/false. Unsetting it keeps
        // later tests converting to PDF.
        qunsetenv("TORNAVELA_SOFFICE");
        ConCorreo<BdDocumentos>::TearDown();
    }
    void persona(int cod, int com, const QString& nombre, const QString& mail, const QString& idioma) {
        propietario(cod, com, nombre);
        // The language is stored as given, so "1" and "Ingles" are kept literally. The mail
        // becomes a null QVariant when empty.
        ejecutar("UPDATE CLIENTES SET MAIL = :p1, IDIOMA = :p2 WHERE CODIGO = :p3",
                 {mail.isEmpty() ? QVariant() : QVariant(mail), idioma, cod});
    }
    // Inserts one receipt row. importe and pagado go through Money::of from strings, so "30.005"
    // keeps its half cent. The reference is "R" plus the code, e.g. 100 gives "R100", which the
    // PDFs are searched for.
    void recibo(int cod, int cliente, int com, const QString& descom, const QString& nombre, const QDate& emision,
                const char* importe, const char* pagado, const char* devuelto = "N", bool baja = false) {
        ejecutar("INSERT INTO VOLUNTA (CODRECAUDACION, CODCLIENTE, CODCOMUNIDAD, DESCOMUNIDAD, APEYNOM, FECHAEMISION, "
                 "EUROIMPORTE, AEUROIMPORTE, DEVUELTO, FECHABAJA, REFRECIBO) VALUES (:p1, :p2, :p3, :p4, :p5, :p6, :p7, "
                 ":p8, :p9, :p10, :p11)",
                 {cod, cliente, com, descom, nombre, emision, QVariant::fromValue(Money::of(importe)),
                  QVariant::fromValue(Money::of(pagado)), devuelto, baja ? QVariant(QDate(2025, 3, 2)) : QVariant(),
                  QString("R%1").arg(cod)});
    }
    // Reset in TearDown, so each test starts with a fresh one from SetUp.
    std::unique_ptr<Respondedor> resp;
};

// ---- One owner's document ------------------------------------------------------------------

TEST_F(Cartas, DocumentosDeCadaPropietarioSinFicheroViejoNiAviso) {
    const QString dir = carpeta() + "/docs";
    QDir().mkpath(dir);
    // An older document of an owner who now has no qualifying receipt is never taken.
    QFile viejo(dir + "/documento_11.pdf");
    ASSERT_TRUE(viejo.open(QIODevice::WriteOnly));
    viejo.write("viejo");
    viejo.close();
    // Returns one entry per owner in the order given. The entry is the rendered file's path, or an
    // empty string when the owner has nothing that fits the kind; here 11 has none because 102
    // counts as paid and 103 is cancelled.
    const QStringList f = DocumentosPropietarios("REC_PEN_T1", TiposDocumentoMail::kPendiente, {10, 11, 12}, dir);
    ASSERT_EQ(f.size(), 3);
    EXPECT_EQ(f[0], dir + "/documento_10.pdf");
    EXPECT_TRUE(f[1].isEmpty());
    // The stale file is deleted as well as not returned, so it could not be attached later by
    // name.
    EXPECT_FALSE(QFile::exists(dir + "/documento_11.pdf"));
    EXPECT_EQ(f[2], dir + "/documento_12.pdf");
    const QString alba = textoPdf(f[0]);
    EXPECT_TRUE(alba.contains("Deudor ALBA RUIZ")) << alba.toStdString();
    // Only the unpaid receipt of the dates, not the paid one.
    EXPECT_TRUE(alba.contains("R100"));
    EXPECT_FALSE(alba.contains("R101"));
    EXPECT_TRUE(textoPdf(f[2]).contains("CARMEN VIDAL"));
    // Rendering three documents must raise no message box at all.
    EXPECT_EQ(resp->numVistos(), 0) << "no box stops the run";

    // The returned kind: unpaid and returned only.
    const QStringList d = DocumentosPropietarios("REC_DEV_T1", TiposDocumentoMail::kDevuelto, {12, 13}, dir);
    EXPECT_FALSE(d[0].isEmpty());
    EXPECT_TRUE(d[1].isEmpty());
    // The letter: only within the current community.
    const QStringList c = DocumentosPropietarios("CARTA_T1", TiposDocumentoMail::kCarta, {10, 12}, dir);
    EXPECT_TRUE(textoPdf(c[0]).contains("Carta a ALBA RUIZ de SOL"));
    EXPECT_TRUE(c[1].isEmpty());
}

TEST_F(Cartas, SinLibreOfficeSeAdjuntaElDocx) {
    // /bin/false exits with failure at once, standing for a converter that cannot run. The
    // expected result is then the .docx itself under the same base name.
    qputenv("TORNAVELA_SOFFICE", "/bin/false");
    const QStringList f =
        DocumentosPropietarios("REC_PEN_T1", TiposDocumentoMail::kPendiente, {10}, carpeta());
    ASSERT_EQ(f.size(), 1);
    EXPECT_EQ(f[0], carpeta() + "/documento_10.docx");
    QFile d(f[0]);
    ASSERT_TRUE(d.open(QIODevice::ReadOnly));
    // The attached .docx is read back through TextoDocumento instead of pdftotext, since no PDF
    // exists.
    EXPECT_TRUE(TextoDocumento(d.readAll()).contains("Deudor ALBA RUIZ"));
}

TEST_F(Cartas, LasFechasSeLiganComoFechas) {
    // A text that would break an SQL literal is only a date that does not parse: open bounds.
    FechaDesdeSQL = "2025-01-01' OR '1'='1";
    FechaHastaSQL = "";
    // RunDelTipo gives the kind's query text in maestra and its bound values in parametros. The
    // test expects no date text inside the query, and every parameter whose name starts with "F"
    // bound as a QDate.
    const RunDocumento r = RunDelTipo(TiposDocumentoMail::kPendiente, 13);
    EXPECT_FALSE(r.maestra.contains("2025"));
    for (const auto& p : r.parametros)
        if (p.first.startsWith("F")) EXPECT_EQ(p.second.typeId(), QMetaType::QDate) << p.first.toStdString();
    // Both the old receipt and the new one count with open bounds.
    const QStringList f = DocumentosPropietarios("REC_PEN_T1", TiposDocumentoMail::kPendiente, {13}, carpeta());
    ASSERT_EQ(f.size(), 1);
    EXPECT_TRUE(textoPdf(f[0]).contains("DAVID MORA")) << f[0].toStdString();
    // A kind name that RunDelTipo does not know must throw ErrorPlantilla.
    EXPECT_THROW(RunDelTipo("OTRO", 10), ErrorPlantilla);
}

// ---- The mailing window ----------------------------------------------------------------------

TEST_F(Cartas, TresPropietariosTresMensajesConSuDocumentoPrimero) {
    // The SMTP server the messages are read back from. listo() must hold before the account is
    // pointed at it with cuenta().
    ServidorCorreo s;
    ASSERT_TRUE(s.listo());
    cuenta(s);
    // Every message box is answered with acceptance, so a confirmation cannot stop Enviar.
    resp->aceptarTodo();
    QFile extra(carpeta() + "/aviso.txt");
    ASSERT_TRUE(extra.open(QIODevice::WriteOnly));
    extra.write("aviso");
    extra.close();
    QString carpetaDocs;
    QStringList lineas;
    {
        // 11 has no qualifying receipt, 14 has no address.
        Tfrmuenviomailword w({"10", "11", "12", "13", "14"}, "REC_PEN_T1", "PENDIENTE");
        // Widened after the window is built, and DAVID's document from his 2020 receipt is still
        // expected. So the bound is read when sending, not when the window is constructed.
        FechaDesdeSQL = "2020-01-01";
        w.cargarCuentas();
        // The total counts all five codes given, including the two that are later skipped.
        EXPECT_EQ(w.lbTotal->text(), "Total de correos a enviar: 5");
        w.edAsunto->setText("Recibos pendientes");
        w.editor->setPlainText("Le adjuntamos la carta.");
        // Added after the owners are set. The message tree below expects it after each owner's own
        // PDF.
        w.anadirAdjunto(extra.fileName());
        // Handles the next channel dialog that opens: rbPropio is ticked and the dialog accepted,
        // so the messages go through the SMTP account. ElDocumentoEntregadoAlEscritorio covers
        // rbEscritorio.
        CuandoAbra<TfrmSeleccionaMail>([](TfrmSeleccionaMail* e) {
            e->rbPropio->setChecked(true);
            e->accept();
        });
        w.Enviar();
        // Three of five: 11 has no document, and 14 has no address.
        EXPECT_EQ(w.lbEnviados->text(), "Correos enviados: 3");
        // Both values are read while the window exists, because both go when it does.
        carpetaDocs = w.carpetaVentana();
        EXPECT_TRUE(textoPdf(carpetaDocs + "/documento_13.pdf").contains("DAVID MORA"));
        ASSERT_TRUE(w.ultimoEnvio());
        lineas = w.ultimoEnvio()->lineas();
    }
    EXPECT_FALSE(QDir(carpetaDocs).exists()) << "the documents go with the window";
    // Waits for the three messages. They are expected in the order the owners were given: 10, 12,
    // 13.
    const auto ms = s.mensajes(3);
    ASSERT_EQ(ms.size(), 3);
    const QStringList para{"alba@ejemplo.es", "carmen@ejemplo.es", "david@ejemplo.es"};
    const QStringList codigos{"10", "12", "13"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rcpts(ms[i]), QStringList{para[i]});
        const QJsonObject a = ms[i]["arbol"].toObject();
        // Each message has the text body as multipart/alternative, then the owner's own PDF, then
        // the shared attachment. parte(a, {1}) is the second part.
        EXPECT_EQ(tipos(a), (QStringList{"multipart/alternative", "application/pdf", "text/plain"}));
        EXPECT_EQ(parte(a, {1})["fichero"].toString(), "documento_" + codigos[i] + ".pdf");
        // More than 1000 bytes tells a rendered PDF from a few-byte stub.
        EXPECT_GT(parte(a, {1})["bytes"].toInt(), 1000);
        EXPECT_EQ(parte(a, {2})["fichero"].toString(), "aviso.txt");
    }
    auto hay = [&](const QString& t) {
        for (const QString& l : lineas)
            if (l.contains(t)) return true;
        return false;
    };
    EXPECT_TRUE(hay(U8("alba@ejemplo.es=> Envío correcto")));
    EXPECT_TRUE(hay(U8("carmen@ejemplo.es=> Envío correcto")));
    EXPECT_TRUE(hay(U8("david@ejemplo.es=> Envío correcto")));
    // Owners skipped for lack of a document are logged by address, while the owner with no address
    // is logged by code.
    EXPECT_TRUE(hay("bruno@ejemplo.es=> sin documento"));
    EXPECT_TRUE(hay("Propietario 14"));
    // An owner without a document must not raise the "no records" box.
    EXPECT_FALSE(resp->vio("No existen registros"));
}

TEST_F(Cartas, CanalCanceladoNoEnviaNada) {
    ServidorCorreo s;
    ASSERT_TRUE(s.listo());
    cuenta(s);
    resp->aceptarTodo();
    Tfrmuenviomailword w({"10"}, "REC_PEN_T1", "PENDIENTE");
    w.cargarCuentas();
    w.edAsunto->setText("Recibos");
    // Rejecting the channel dialog must abort the whole send.
    CuandoAbra<TfrmSeleccionaMail>([](TfrmSeleccionaMail* e) { e->reject(); });
    w.Enviar();
    EXPECT_EQ(w.lbEnviados->text(), "Correos enviados: 0");
    // mensajes(0, 300) waits briefly and must collect nothing.
    EXPECT_TRUE(s.mensajes(0, 300).isEmpty());
    // Not even the document is rendered, so the channel is chosen before any rendering.
    EXPECT_FALSE(QFile::exists(w.carpetaVentana() + "/documento_10.pdf")) << "nothing rendered either";
}

TEST_F(Cartas, ElDocumentoEntregadoAlEscritorioSigueTrasCerrarLaVentana) {
    resp->aceptarTodo();
    QList<QStringList> entregas;
    // Replaces the desktop mail launcher with one that records the argument list and reports
    // success. No SMTP server is started for this test.
    InstalarLanzadorCorreoEscritorio([&](const QString&, const QStringList& a) {
        entregas << a;
        return true;
    });
    {
        Tfrmuenviomailword w({"10"}, "CARTA_T1", "CARTA");
        // The account is added by hand instead of cargarCuentas, since no SMTP account exists
        // here.
        w.edCuenta->addItem("oficina@ejemplo.es");
        w.edAsunto->setText("Circular");
        CuandoAbra<TfrmSeleccionaMail>([](TfrmSeleccionaMail* e) {
            e->rbEscritorio->setChecked(true);
            e->accept();
        });
        w.Enviar();
        // Handed over, not sent: the desktop program sends it when the user says so.
        EXPECT_EQ(w.lbEnviados->text(), "Correos entregados al programa de correo: 1");
    }
    // Checked after the window is destroyed: a handed-over attachment must outlive it, unlike the
    // window folder in TresPropietariosTresMensajes.
    ASSERT_EQ(entregas.size(), 1);
    const QStringList adjuntos = LeerEnlaceEntregado(entregas[0]).adjuntos();
    ASSERT_EQ(adjuntos.size(), 1);
    EXPECT_EQ(QFileInfo(adjuntos[0]).fileName(), "documento_10.pdf");
    EXPECT_TRUE(QFile::exists(adjuntos[0]));
    // The attachment lives under the run folder, not the window's folder.
    EXPECT_TRUE(adjuntos[0].startsWith(CarpetaEjecucion()));
    EXPECT_TRUE(textoPdf(adjuntos[0]).contains("Carta a ALBA RUIZ"));
    // The run folder is removed by the test itself, since the window leaves it behind on purpose.
    BorrarCarpetaEjecucion();
}

// ---- Debtor and returned-receipt letters ---------------------------------------------------

TEST_F(Cartas, SeleccionDeLasCartasDeDeudoresYDevueltos) {
    // Seven names, none of them "1" or "Euskera". Owner 12's "1" still passes, as the cases show.
    const QStringList todos{U8("Español"), "Catalan", "Aleman", "Frances", "Ingles", "Portugues", "Ruso"};
    // Builds a filter with all seven languages ticked, then applies one case's change.
    auto f = [&](std::function<void(FiltroCircular&)> cambio) {
        FiltroCircular x;
        x.idiomas = todos;
        cambio(x);
        return x;
    };
    struct Caso {
        const char* nombre;
        FiltroCircular filtro;
        QList<int> impresas, correo;
    } casos[] = {
        // Every unpaid, not cancelled receipt of every active community, any date.
        {"TodoVacio", f([](FiltroCircular&) {}), {10, 12, 13, 14}, {10, 12, 13}},
        {"ComunidadIgual", f([](FiltroCircular& x) { x.comunidadDesde = x.comunidadHasta = "SOL"; }), {10, 14}, {10}},
        {"ComunidadDesdeSola", f([](FiltroCircular& x) { x.comunidadDesde = "SOL"; }), {10, 13, 14}, {10, 13}},
        {"Propietarios", f([](FiltroCircular& x) { x.propietarioDesde = "B"; x.propietarioHasta = "CARMEN VIDAL"; }),
         {12}, {12}},
        // An upper text takes every name that begins with it.
        {"PropietarioHastaInicio", f([](FiltroCircular& x) { x.propietarioHasta = "CARMEN"; }), {10, 12}, {10, 12}},
        {"Fechas", f([](FiltroCircular& x) { x.fechaDesde = QDate(2025, 1, 1); x.fechaHasta = QDate(2025, 4, 30); }),
         {10, 14}, {10}},
        {"SinIdiomasQuedaEl1", f([](FiltroCircular& x) { x.idiomas.clear(); }), {12}, {12}},
        {"SoloSinMail", f([](FiltroCircular& x) { x.soloSinMail = true; }), {14}, {10, 12, 13}},
        // A returned receipt paid since: in the letters, not in the mailing.
        {"Devueltos", f([](FiltroCircular& x) { x.devueltos = true; }), {12, 13}, {12}},
    };
    for (const Caso& c : casos) {
        // Both results are sorted because only their membership is compared.
        QList<int> imp = PropietariosCircular(c.filtro);
        std::sort(imp.begin(), imp.end());
        QList<int> mail = PropietariosMailCircular(c.filtro);
        std::sort(mail.begin(), mail.end());
        EXPECT_EQ(imp, c.impresas) << c.nombre;
        EXPECT_EQ(mail, c.correo) << c.nombre;
    }
}

TEST_F(Cartas, VentanaDeDeudoresImprimeYEnviaConSusLimites) {
    resp->aceptarTodo();
    // false picks the pending-receipts form of the window, as its title shows.
    TfrmCircular w(false);
    EXPECT_EQ(w.windowTitle(), U8("Emisión circular recibos pendientes"));
    // The seeded debtor template and ours, by description.
    QStringList plantillas;
    for (int i = 0; i < w.cbPlantilla->count(); ++i) plantillas << w.cbPlantilla->itemText(i);
    // The combo lists by description: a seeded debtor template first, then the fixture's "Deudores
    // prueba".
    EXPECT_EQ(plantillas, (QStringList{"Carta de recibos pendientes", "Deudores prueba"}));
    EXPECT_EQ(w.lstIdiomas->count(), 7);
    // Index 1 is "Deudores prueba" by the order just checked.
    w.cbPlantilla->setCurrentIndex(1);
    w.edComunidadDesde->setText("SOL");
    w.edComunidadHasta->setText("SOL");
    QStringList abiertos;
    // The generated file is caught instead of being opened. The hook is removed right after, so
    // later tests open files normally.
    InstalarAbridorFicheros([&](const QString& f) { abiertos << f; });
    w.Generar();
    InstalarAbridorFicheros(nullptr);
    ASSERT_EQ(abiertos.size(), 1);
    QFile d(abiertos[0]);
    ASSERT_TRUE(d.open(QIODevice::ReadOnly));
    const QString texto = TextoDocumento(d.readAll());
    EXPECT_TRUE(texto.contains("Deudor ALBA RUIZ"));
    EXPECT_TRUE(texto.contains("Deudor ELENA PONS"));
    // SOL to SOL keeps 10 and 14 and drops CARMEN of LUNA.
    EXPECT_FALSE(texto.contains("CARMEN"));

    QStringList recibidos;
    w.edFechaDesde->setDate(QDate(2025, 2, 1));
    // The mail window opened by EnviarMail is inspected and closed at once, so nothing is sent.
    CuandoAbra<Tfrmuenviomailword>([&](Tfrmuenviomailword* m) {
        recibidos << m->lbTotal->text() << m->objectName();
        m->close();
    });
    w.EnviarMail();
    // Of SOL's two debtors only ALBA RUIZ has an address.
    EXPECT_EQ(recibidos.value(0), "Total de correos a enviar: 1");
    // EnviarMail copies the window's dates into the globals: the lower bound from edFechaDesde in
    // ISO form, and the upper one as today plus 18250 days.
    EXPECT_EQ(FechaDesdeSQL, "2025-02-01");
    EXPECT_EQ(FechaHastaSQL, QDate::currentDate().addDays(18250).toString(Qt::ISODate));

    // With no template selected, Generar must stop with a message instead of rendering.
    w.cbPlantilla->setCurrentIndex(-1);
    resp->limpiar();
    w.Generar();
    EXPECT_TRUE(resp->vio("Debe indicar el nombre de la plantilla"));
}

TEST_F(Cartas, VentanaDeDevueltosYSuVistaPrevia) {
    resp->aceptarTodo();
    const QString dir = [] {
        TfrmCircularDevueltos w;
        EXPECT_EQ(w.windowTitle(), "Circular recibos devueltos");
        EXPECT_EQ(w.cbPlantilla->count(), 2);
        // Picked by text, because the seeded returned-receipt template also sits in the combo.
        w.cbPlantilla->setCurrentIndex(w.cbPlantilla->findText("Devueltos prueba"));
        // The preview must render the template into the window's PDF view, here one page for the
        // single returned, unpaid receipt.
        w.Previsualizar();
        EXPECT_EQ(w.pdf->pageCount(), 1);
        EXPECT_TRUE(QDir(w.carpeta()).exists());
        return w.carpeta();
    }();
    EXPECT_FALSE(QDir(dir).exists()) << "the window's files go with it";
}

// ---- Circulars to the chosen owners of a community ------------------------------------------

class Mailing : public Cartas {
protected:
    // Adds owners 16 (no property) and 18 (language Euskera), gives 10, 11, 14 and 18 a property
    // each in SOL, and sets the bank, president, address and mark data the cases below depend on.
    void SetUp() override {
        Cartas::SetUp();
        persona(16, 1, "GEMA SOLA", "gema@ejemplo.es", U8("Español"));       // no property
        persona(18, 1, "HUGO VERA", "hugo@ejemplo.es", "Euskera");
        propiedad(1, 1, 10, "1A", "10", "10");
        propiedad(2, 1, 11, "1B", "10", "10");
        propiedad(3, 1, 14, "2A", "10", "10");
        propiedad(4, 1, 18, "2B", "10", "10");
        // Properties 1 and 3 belong to owners 10 and 14. Property 3 also gets DESACTIVAR_CUENTA,
        // so in CreaFiltroMailing only 10 counts as direct-debited.
        ejecutar("UPDATE INMUEBLES SET BANCO = '2100' WHERE CODIGO IN (1, 3)");
        ejecutar("UPDATE INMUEBLES SET DESACTIVAR_CUENTA = 'S' WHERE CODIGO = 3");
        ejecutar("UPDATE COMUNIDAD SET PRESIDENCIA = 11 WHERE CODIGO = 1");
        // DIR values give an order by address: ELENA (ARCO) before ALBA (ZAFIRO).
        ejecutar("UPDATE CLIENTES SET DIR = 'ZAFIRO' WHERE CODIGO = 10");
        ejecutar("UPDATE CLIENTES SET DIR = 'ARCO' WHERE CODIGO = 14");
        // A mark in community 2 that no selection of community 1 may touch.
        ejecutar("UPDATE CLIENTES SET MARCA = 'S' WHERE CODIGO = 12");
        // A returned receipt of 11, paid. It is what puts 11 in the Devueltos cases.
        recibo(109, 11, 1, "SOL", "BRUNO SAEZ", QDate(2025, 7, 1), "30", "30", "S");
        // With CODUSUARIO set, the circulars window's model combo is expected to show CARTA_T1.
        ejecutar(dm->dbinformes, "UPDATE LIST_INFORME SET CODUSUARIO = 1 WHERE CODLISTADO = 902");
        commit();
    }
    // Reads the stored marks of one community through the fixture's connection, sorted by code, so
    // they compare directly with sorted selections.
    QList<int> marcados(int com) {
        auto q = dm->NuevaConsulta("SELECT CODIGO FROM CLIENTES WHERE MARCA = 'S' AND CODCOMUNIDAD = :C ORDER BY CODIGO");
        q->bind("C", com).open();
        QList<int> r;
        while (q->next()) r << q->campo(0).asInt();
        return r;
    }
};

TEST_F(Mailing, SeleccionSegunLasCasillasYMarcas) {
    const QStringList siete{U8("Español"), "Catalan", "Aleman", "Frances", "Ingles", "Portugues", "Ruso"};
    auto f = [&](std::function<void(FiltroMailing&)> cambio) {
        FiltroMailing x;
        x.idiomas = siete;
        cambio(x);
        return x;
    };
    struct Caso {
        const char* nombre;
        FiltroMailing filtro;
        QList<int> esperados;
    } casos[] = {
        {"Todos", f([](FiltroMailing&) {}), {10, 11, 14}},
        {"Domiciliados", f([](FiltroMailing& x) { x.domiciliados = true; }), {10}},
        {"NoDomiciliados", f([](FiltroMailing& x) { x.noDomiciliados = true; }), {11, 14}},
        {"Deudas", f([](FiltroMailing& x) { x.deudas = true; }), {10, 11, 14}},
        {"DeudasNoDomiciliados", f([](FiltroMailing& x) { x.deudas = x.noDomiciliados = true; }), {11, 14}},
        {"DeudasDomiciliados", f([](FiltroMailing& x) { x.deudas = x.domiciliados = true; }), {10}},
        {"Devueltos", f([](FiltroMailing& x) { x.devueltos = true; }), {11}},
        {"DevueltosConDeudas", f([](FiltroMailing& x) { x.devueltos = x.deudas = true; }), {}},
        {"Presidente", f([](FiltroMailing& x) { x.presidente = true; }), {11}},
        {"SinMail", f([](FiltroMailing& x) { x.sinMail = true; }), {14}},
        {"SoloCatalan", f([](FiltroMailing& x) { x.idiomas = {"Catalan"}; }), {11}},
        {"SinIdiomas", f([](FiltroMailing& x) { x.idiomas.clear(); }), {}},
    };
    for (const Caso& c : casos) {
        // CreaFiltroMailing returns the selection and also writes it as the community's marks. The
        // next three checks cover the stored marks, the other community and the commit.
        QList<int> l = CreaFiltroMailing(1, c.filtro);
        std::sort(l.begin(), l.end());
        EXPECT_EQ(l, c.esperados) << c.nombre;
        EXPECT_EQ(marcados(1), c.esperados) << c.nombre;
        EXPECT_EQ(marcados(2), QList<int>{12}) << "another community's marks stay";
        // No write may remain pending after a selection.
        EXPECT_FALSE(dm->transacion.escrituraPendiente()) << c.nombre << ": committed";
    }
}

TEST_F(Mailing, ReglasDeLasCasillas) {
    FiltroMailing f;
    f.deudas = true;
    MarcarCasillaMailing(f, CasillaMailing::Deudas);
    EXPECT_FALSE(f.todos);
    f.domiciliados = true;
    MarcarCasillaMailing(f, CasillaMailing::Domiciliados);
    f.noDomiciliados = true;
    // The two bank boxes exclude each other, and Deudas survives the change.
    MarcarCasillaMailing(f, CasillaMailing::NoDomiciliados);
    EXPECT_FALSE(f.domiciliados);
    EXPECT_TRUE(f.deudas);
    f.todos = true;
    MarcarCasillaMailing(f, CasillaMailing::Todos);
    EXPECT_FALSE(f.noDomiciliados || f.deudas || f.domiciliados);
    // Unticking the president's box still leaves "all owners".
    MarcarCasillaMailing(f, CasillaMailing::Presidente);
    EXPECT_FALSE(f.todos);
}

TEST_F(Mailing, VentanaPrimeraSeleccionImprimeLasMarcadasYEnviaLasConCorreo) {
    resp->aceptarTodo();
    TfrmMailing w;
    // Opening runs a first selection with the window's own language names.
    w.abrirComunidad(1);
    auto listados = [&] {
        QList<int> l;
        for (const auto& m : w.marcas()) l << m.first;
        std::sort(l.begin(), l.end());
        return l;
    };
    // The first selection uses the window's own names: "Euskera" is not among them.
    EXPECT_EQ(listados(), (QList<int>{10, 11, 14}));
    QStringList idiomas;
    for (int i = 0; i < w.lstIdiomas->count(); ++i) idiomas << w.lstIdiomas->item(i)->text();
    std::sort(idiomas.begin(), idiomas.end());
    // The list holds the languages the community's owners use, so Euskera appears though the first
    // selection ignored it.
    EXPECT_EQ(idiomas, (QStringList{"Catalan", U8("Español"), "Euskera"}));
    w.chkDeudas->click();
    EXPECT_FALSE(w.chkTodos->isChecked());
    w.chkTodos->click();
    EXPECT_FALSE(w.chkDeudas->isChecked());
    EXPECT_EQ(listados(), (QList<int>{10, 11, 14, 18}));

    // Owner 11 unticked by hand: left out of the letters, which go by the owners' address.
    for (int r = 0; r < w.grid->rowCount(); ++r)
        if (w.grid->item(r, 0)->data(Qt::UserRole).toInt() == 11) w.grid->item(r, 0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(w.cbModelo->currentText(), "CARTA_T1");
    QStringList abiertos;
    InstalarAbridorFicheros([&](const QString& f) { abiertos << f; });
    w.Imprimir();
    InstalarAbridorFicheros(nullptr);
    ASSERT_EQ(abiertos.size(), 1);
    QFile d(abiertos[0]);
    ASSERT_TRUE(d.open(QIODevice::ReadOnly));
    const QString texto = TextoDocumento(d.readAll());
    EXPECT_FALSE(texto.contains("BRUNO"));
    // The letters come in address order: ELENA PONS (ARCO) before ALBA RUIZ (ZAFIRO).
    EXPECT_LT(texto.indexOf("ELENA PONS"), texto.indexOf("ALBA RUIZ")) << texto.toStdString();
    // Unticking a row changes the stored marks too.
    EXPECT_EQ(marcados(1), (QList<int>{10, 14, 18}));

    // Only owners without mail: the mail window opens with nobody, the marks committed first.
    w.chkSinMail->click();
    QString total, marcaOtro;
    CuandoAbra<Tfrmuenviomailword>([&](Tfrmuenviomailword* m) {
        total = m->lbTotal->text();
        Tdm& otro = otroPuesto();
        // commitRetaining refreshes the other workstation's view. Reading 14's mark as 'S' there
        // proves the marks were committed before the mail window opened.
        otro.transacion.commitRetaining();
        Consulta q(otro.datos, otro.transacion, "SELECT MARCA FROM CLIENTES WHERE CODIGO = 14");
        marcaOtro = q.abrirPrimera() ? q.campo(0).asString() : QString();
        m->close();
    });
    w.EnviarMail();
    EXPECT_EQ(total, "Total de correos a enviar: 0");
    EXPECT_EQ(marcaOtro, "S");
}

// Another workstation holds the community's marks (it is printing a circular or sending its
// messages): a box ticked here says so, the window stays open and keeps its rows and the ticks
// the user made, and nothing is marked; once the other is done the same box selects again.
TEST_F(Mailing, MarcasEnUsoEnOtroPuestoSeAvisanYLaVentanaConservaSusMarcas) {
    struct Ventana {
        const char* nombre;
        // Each window type supplies how to open it on community 1, its grid and the box to click,
        // so both run through the same steps.
        std::function<QDialog*()> abrir;
        std::function<QTableWidget*(QDialog*)> rejilla;
        std::function<QCheckBox*(QDialog*)> casilla;
    };
    const Ventana ventanas[] = {
        {"circulares",
         [] {
             auto* w = new TfrmMailing;
             w->abrirComunidad(1);
             return w;
         },
         [](QDialog* w) { return static_cast<TfrmMailing*>(w)->grid; },
         [](QDialog* w) { return static_cast<TfrmMailing*>(w)->chkDeudas; }},
        {"mensajes",
         [] {
             auto* w = new TfrmEnvios;
             w->abrirComunidad(1, "SOL");
             return w;
         },
         [](QDialog* w) { return static_cast<TfrmEnvios*>(w)->grid; },
         [](QDialog* w) { return static_cast<TfrmEnvios*>(w)->chkDeudas; }},
    };
    for (const Ventana& v : ventanas) {
        SCOPED_TRACE(v.nombre);
        std::unique_ptr<QDialog> w(v.abrir());
        // Shown so that keyboard focus, key clicks and isVisible behave as for a real user.
        w->show();
        QTableWidget* g = v.rejilla(w.get());
        ASSERT_GT(g->rowCount(), 1);
        // The user unticks the first row with the keyboard.
        g->setFocus();
        g->setCurrentCell(0, 0);
        const Qt::CheckState antes = g->item(0, 0)->checkState();
        QTest::keyClick(g, Qt::Key_Space);
        // The Space key must toggle the check of the current row.
        ASSERT_NE(g->item(0, 0)->checkState(), antes);
        auto ticks = [&] {
            QList<QPair<int, int>> t;
            for (int r = 0; r < g->rowCount(); ++r)
                t << qMakePair(g->item(r, 0)->data(Qt::UserRole).toInt(), int(g->item(r, 0)->checkState()));
            return t;
        };
        // Snapshot of every row's code and check state, compared after the refused change.
        const auto hechos = ticks();
        const QList<int> guardadas = marcados(1);

        // The other workstation's unit is open on the community's marks.
        ejecutar("UPDATE CLIENTES SET MARCA = 'S' WHERE CODCOMUNIDAD = 1", {}, otroPuesto());
        resp->limpiar();
        // Exactly one box is expected, and it is answered OK.
        resp->responder(mrOk);
        QCheckBox* c = v.casilla(w.get());
        c->setFocus();
        QTest::keyClick(c, Qt::Key_Space);
        ASSERT_EQ(resp->numVistos(), 1);
        EXPECT_EQ(resp->ultimo().texto, U8(TextosMarcas::kOcupadas));
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(ticks(), hechos);
        // Rolling back frees the marks. The stored ones must still be those from before.
        otroPuesto().transacion.rollbackRetaining();
        EXPECT_EQ(marcados(1), guardadas);

        // Free again: the next change of the boxes selects and marks.
        QTest::keyClick(c, Qt::Key_Space);
        QTest::keyClick(c, Qt::Key_Space);
        EXPECT_EQ(resp->numVistos(), 1);
        EXPECT_TRUE(w->isVisible());
        QList<int> listados;
        for (const auto& [codigo, estado] : ticks())
            if (estado == Qt::Checked) listados << codigo;
        std::sort(listados.begin(), listados.end());
        // Duplicates are removed because a grid can list one owner on several rows, one per
        // direct-debited property.
        listados.erase(std::unique(listados.begin(), listados.end()), listados.end());
        EXPECT_EQ(marcados(1), listados);
    }
}

}  // namespace

// ---- Text messages -----------------------------------------------------------------------------

namespace {

TEST_F(Mailing, MensajesCortosCasillasYNumeros) {
    resp->aceptarTodo();
    // FAX holds the mobile numbers read by EnviarSMS. 11's is only spaces, and 18 has none.
    ejecutar("UPDATE CLIENTES SET FAX = :p1 WHERE CODIGO = :p2", {"600111222", 10});
    ejecutar("UPDATE CLIENTES SET FAX = :p1 WHERE CODIGO = :p2", {"  ", 11});
    ejecutar("UPDATE CLIENTES SET FAX = :p1 WHERE CODIGO = :p2", {"600333444", 14});
    ejecutar("UPDATE CLIENTES SET FAX = :p1 WHERE CODIGO = :p2", {"600555666", 16});
    ejecutar("UPDATE INMUEBLES SET BANCO = '0049' WHERE CODIGO = 2");
    // A second property for 10, also with a bank, so 10 gets two rows when direct-debited owners
    // are listed.
    propiedad(5, 1, 10, "3A", "10", "10");
    ejecutar("UPDATE INMUEBLES SET BANCO = '0049' WHERE CODIGO = 5");
    commit();
    TfrmEnvios w;
    // The trailing space is not expected in the title.
    w.abrirComunidad(1, "SOL ");
    EXPECT_EQ(w.windowTitle(), U8("Envío masivo de SMS Comunidad SOL"));
    auto listados = [&] {
        QList<int> l;
        for (int r = 0; r < w.grid->rowCount(); ++r) l << w.grid->item(r, 0)->data(Qt::UserRole).toInt();
        return l;
    };
    // Opening marks every owner of the community.
    EXPECT_EQ(listados(), (QList<int>{10, 11, 14, 16, 18}));
    EXPECT_EQ(marcados(1), (QList<int>{10, 11, 14, 16, 18}));
    w.chkDeudas->click();
    EXPECT_FALSE(w.chkTodos->isChecked());
    EXPECT_EQ(listados(), (QList<int>{10, 11, 14}));
    EXPECT_EQ(marcados(1), (QList<int>{10, 11, 14}));
    // One row per direct-debited property.
    w.chkDomiciliados->click();
    EXPECT_FALSE(w.chkDeudas->isChecked());
    // 10 appears twice, once for property 1 and once for property 5.
    EXPECT_EQ(listados(), (QList<int>{10, 10, 11, 14}));
    w.chkDomiciliados->click();   // unticking selects nothing new
    EXPECT_EQ(listados(), (QList<int>{10, 10, 11, 14}));
    w.chkTodos->click();
    // 16 unticked by hand, 11 blank: neither number goes.
    for (int r = 0; r < w.grid->rowCount(); ++r)
        if (w.grid->item(r, 0)->data(Qt::UserRole).toInt() == 16) w.grid->item(r, 0)->setCheckState(Qt::Unchecked);
    const QString fichero = carpeta() + "/moviles.txt";
    w.elegirFichero = [&] { return fichero; };
    // Numbers of ticked rows with a non-blank FAX, in grid order: 10 and 14. 11 is blank, 16 was
    // unticked and 18 has none.
    EXPECT_EQ(w.EnviarSMS(), (QStringList{"600111222", "600333444"}));
    QFile f(fichero);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Each number is followed by CRLF, with nothing else in the file.
    EXPECT_EQ(f.readAll(), QByteArray("600111222\r\n600333444\r\n"));
    EXPECT_TRUE(resp->vio(U8("Se han guardado 2 números")));
    // The hand-unticked 16 is the only mark removed.
    EXPECT_EQ(marcados(1), (QList<int>{10, 11, 14, 18}));

    // Moving in the list, finding an owner, and another community with the box ticked now.
    w.show();
    auto actual = [&] { return w.grid->item(w.grid->currentRow(), 0)->data(Qt::UserRole).toInt(); };
    // After show() the first row is current.
    EXPECT_EQ(actual(), 10);
    w.btnSiguiente->click();
    w.btnSiguiente->click();
    EXPECT_EQ(actual(), 14);
    w.btnAnterior->click();
    EXPECT_EQ(actual(), 11);
    CuandoAbra<TfrmBuscaContri>([](TfrmBuscaContri* b) {
        QTest::keyClicks(b->edBuscar, "HUGO");
        b->FlatButton1->click();
    });
    w.btnLocalizar->click();
    // Localizar makes the chosen owner's row current.
    EXPECT_EQ(actual(), 18);
    CuandoAbra<TfrmBuscaComu>([](TfrmBuscaComu* b) {
        QTest::keyClicks(b->edBuscar, "LUNA");
        b->FlatButton1->click();
    });
    // Switching community relists at once but leaves community 1's stored marks as they were.
    w.btnCambiarComunidad->click();
    EXPECT_EQ(w.comunidad(), 2);
    EXPECT_TRUE(w.windowTitle().startsWith(U8("Envío masivo de SMS Comunidad "))) << w.windowTitle().toStdString();
    EXPECT_EQ(listados(), (QList<int>{12}));
    EXPECT_EQ(marcados(1), (QList<int>{10, 11, 14, 18})) << "the marks wait for the next box";
    w.btnCerrar->click();
    EXPECT_FALSE(w.isVisible());
}

}  // namespace

// ---- The owners' addresses window --------------------------------------------------------------

namespace {

TEST_F(Mailing, EtiquetasFiltroMarcasFicherosYCorreos) {
    resp->aceptarTodo();
    // SOLANA and the inactive CERRADA each get a property. 13 appears in the labels, while 15
    // never does.
    propiedad(6, 3, 13, "1A", "10", "10");
    propiedad(7, 4, 15, "1A", "10", "10");
    // Half a cent more issued than paid is no debt: truncated on both sides.
    ejecutar("DELETE FROM VOLUNTA WHERE CODRECAUDACION = 103");
    commit();
    auto codigos = [](const QList<DireccionEtiqueta>& l) {
        QList<int> r;
        for (const auto& d : l) r << d.codigo;
        std::sort(r.begin(), r.end());
        return r;
    };
    const QStringList idiomas{U8("Español"), "Catalan", "Ingles", "Euskera", "1"};
    auto f = [&](std::function<void(FiltroEtiquetas&)> cambio) {
        FiltroEtiquetas x;
        x.idiomas = idiomas;
        cambio(x);
        return x;
    };
    struct Caso {
        const char* nombre;
        FiltroEtiquetas filtro;
        QList<int> esperados;
    } casos[] = {
        {"Todas", f([](FiltroEtiquetas&) {}), {10, 11, 13, 14, 18}},
        {"ComunidadIgual", f([](FiltroEtiquetas& x) { x.comunidadDesde = x.comunidadHasta = "SOL"; }), {10, 11, 14, 18}},
        {"ComunidadDesde", f([](FiltroEtiquetas& x) { x.comunidadDesde = "SOL"; }), {10, 11, 13, 14, 18}},
        {"Deudas", f([](FiltroEtiquetas& x) { x.comunidadDesde = x.comunidadHasta = "SOL"; x.deudas = true; }), {10, 14}},
        {"SinIdiomas", f([](FiltroEtiquetas& x) { x.idiomas.clear(); }), {}},
        {"Presidente", f([](FiltroEtiquetas& x) { x.presidente = true; }), {11}},
    };
    // 12 and 16 own no property, and 15's community is inactive.
    for (const Caso& c : casos) EXPECT_EQ(codigos(FiltrarPropietariosEtiquetas(c.filtro)), c.esperados) << c.nombre;

    // The window: filter, untick one owner (written at once), certified file of the rest.
    TfrmEtiquetas w(TfrmEtiquetas::Modo::CorreoDigital);
    EXPECT_EQ(w.windowTitle(), U8("Generación de ficheros CORREO DIGITAL"));
    // Generating before filtering must only show a message.
    w.GenerarFichero(false);
    EXPECT_TRUE(resp->vio("Debe realizar previamente el filtrado de datos"));
    w.edComunidadDesde->setText("SOL");
    w.edComunidadHasta->setText("SOL");
    // The languages list is loaded by hand before Filtrar, as the window needs it for the filter.
    w.cargarIdiomas();
    w.Filtrar();
    ASSERT_EQ(w.grid->rowCount(), 4);
    for (int r = 0; r < w.grid->rowCount(); ++r)
        if (w.grid->item(r, 0)->data(Qt::UserRole).toInt() == 18) w.grid->item(r, 0)->setCheckState(Qt::Unchecked);
    // The untick is written to MARCA at once.
    EXPECT_EQ(marcados(1), (QList<int>{10, 11, 14}));
    const QString fichero = carpeta() + "/certificadas";
    // The dialog is replaced by a fixed base name; GenerarFichero writes it with ".txt" added.
    w.elegirFichero = [&] { return fichero; };
    w.GenerarFichero(false);
    QFile c(fichero + ".txt");
    ASSERT_TRUE(c.open(QIODevice::ReadOnly));
    const QList<QByteArray> lineas = c.readAll().split('\n');
    // Split on '\n', the test expects four pieces.
    ASSERT_EQ(lineas.size(), 4);
    EXPECT_TRUE(lineas[0].startsWith("C\t") && lineas[1].startsWith("F\t") && lineas[2].startsWith("F\t"));
    EXPECT_TRUE(lineas[0].contains("ALBA RUIZ"));
    EXPECT_TRUE(resp->vio("El fichero ha sido generado correctamente"));

    // The mail window's "Propietarios": the ticked owners' addresses replace what "Para" held.
    TfrmMail m;
    m.edDestinatario->setText("otro@ejemplo.es");
    // The picker opened by btnPropietarios filters SOL and loads the mails of its ticked rows.
    CuandoAbra<TfrmEtiquetas>([](TfrmEtiquetas* e) {
        e->edComunidadDesde->setText("SOL");
        e->edComunidadHasta->setText("SOL");
        e->cargarIdiomas();
        e->Filtrar();
        e->CargarMails();
    });
    ASSERT_TRUE(m.btnPropietarios->isEnabled());
    m.btnPropietarios->trigger();
    // The earlier ";"-less text is replaced. 14 has no address and is skipped.
    EXPECT_EQ(m.edDestinatario->text(), "alba@ejemplo.es;bruno@ejemplo.es;hugo@ejemplo.es");
    // Closing the picker without loading any leaves "Para" empty.
    CuandoAbra<TfrmEtiquetas>([](TfrmEtiquetas* e) { e->close(); });
    m.btnPropietarios->trigger();
    // Closing without loading still replaces "Para", here with nothing.
    EXPECT_EQ(m.edDestinatario->text(), "");
}

}  // namespace

namespace {

TEST_F(Mailing, EtiquetasDeProveedoresYComunidadesYCorreosDeProveedores) {
    resp->aceptarTodo();
    // Provider 1's address holds "-" and "." characters. Provider 2 has no e-mail and is filtered
    // out by name below.
    ejecutar("INSERT INTO PROVEEDORES (CODIGO, EMPRESA, DOMICILIO, POBLACION, PROVINCIA, CODPOSTAL, EMAIL) "
             "VALUES (1, 'LIMPIEZAS SOL', 'C/ MAYOR-2.', 'VALENCIA', 'VALENCIA', '46001', 'limpia@ejemplo.es')");
    ejecutar("INSERT INTO PROVEEDORES (CODIGO, EMPRESA, DOMICILIO, POBLACION, PROVINCIA, CODPOSTAL, EMAIL) "
             "VALUES (2, 'LIMPIEZAS SOLANA', 'PZA NUEVA', 'XATIVA', 'VALENCIA', '46800', NULL)");
    ejecutar("UPDATE COMUNIDAD SET DIR = 'MAYOR', DIRNUM = '5', CP = '46002', POB = 'VALENCIA', PROVINCIA = 'VALENCIA' "
             "WHERE CODIGO = 1");
    commit();
    // The labels file is written under CarpetaBase, so it lands in the test's folder.
    CarpetaBase = carpeta();
    TfrmEtiquetasProv p;
    p.Etiquetas();
    EXPECT_TRUE(resp->vio("Debe realizar previamente el filtrado de datos"));
    p.edDesde->setText("LIMPIEZAS SOL");
    p.edHasta->setText("LIMPIEZAS SOL");
    p.Filtrar();
    ASSERT_EQ(p.grid->rowCount(), 1);
    p.Etiquetas();
    const QString fichero = carpeta() + "/informes/ETIQUETAS.txt";
    auto leer = [&] {
        QFile f(fichero);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // Compared byte for byte: a header of alphabetical column names, then the provider's row, each
    // ending in CRLF.
    EXPECT_EQ(leer(), QByteArray("APEYNOM\tCP\tDIR\tDIRLETRA\tDIRNUM\tDIRPISO\tDIRSIGLA\tPAIS\tPOB\tPROVINCIA\r\n"
                                 "LIMPIEZAS SOL\t\tC/ MAYOR\xB7" "2 \t\t\t\t\t\t46001 VALENCIA\tVALENCIA\r\n"));
    // Unticked: no label.
    p.grid->item(0, 0)->setCheckState(Qt::Unchecked);
    resp->limpiar();
    p.Etiquetas();
    // With the only row unticked, Etiquetas must refuse instead of writing an empty sheet.
    EXPECT_TRUE(resp->vio("No ha marcado registros para incluir en las etiquetas"));

    TfrmEtiquetasComuni c;
    c.edDesde->setText("SOL");
    c.edHasta->setText("SOL");
    c.Filtrar();
    ASSERT_EQ(c.grid->rowCount(), 1);
    // The community's street and number are shown joined by a space.
    EXPECT_EQ(c.grid->item(0, 2)->text(), "MAYOR 5");
    c.Etiquetas();
    // The same file is rewritten for communities, so only its last row is checked.
    EXPECT_TRUE(leer().endsWith("SOL\t\tMAYOR\t\t5\t\t\t\t46002 VALENCIA\tVALENCIA\r\n")) << leer().toStdString();

    TfrmMail m;
    CuandoAbra<TfrmEtiquetasProv>([](TfrmEtiquetasProv* e) {
        e->edDesde->setText("LIMPIEZAS");
        e->Filtrar();
        e->CargarMails();
    });
    ASSERT_TRUE(m.btnProveedores->isEnabled());
    m.btnProveedores->trigger();
    // Both providers match "LIMPIEZAS", but only one has an e-mail.
    EXPECT_EQ(m.edDestinatario->text(), "limpia@ejemplo.es");
}

}  // namespace

namespace {

TEST_F(Mailing, DosPuestosMarcandoLaMismaComunidad) {
    FiltroMailing todos;
    todos.idiomas = {U8("Español"), "Catalan"};
    // The global dm is what the code under test uses. The test swaps it between the two
    // workstations and must restore it to a.
    Tdm* a = dm;
    Tdm& b = otroPuesto();
    // Workstation A is printing: its marks are written and its unit is still open.
    GuardaSavepoint unidad(a->transacion);
    EscribirMarcas({{10, false}, {11, true}, {14, true}});
    // B re-filtering the same community is told so, and leaves nothing half done.
    dm = &b;
    // B's selection must throw ErrorRegla with the "marks in use" text; reaching the next line
    // means A's marks were overwritten.
    try {
        CreaFiltroMailing(1, todos);
        ADD_FAILURE() << "the marks held by A were written over";
    } catch (const ErrorRegla& e) {
        EXPECT_EQ(e.texto(), U8(TextosMarcas::kOcupadas));
    }
    // The refused selection must close every savepoint it opened on B.
    EXPECT_EQ(b.transacion.savepointsAbiertos(), 0);
    // dm goes back to A before confirming, since the savepoint and the commit belong to A's
    // transaction.
    dm = a;
    unidad.confirmar();
    a->transacion.commitRetaining();
    // Once A has committed, B's selection goes through.
    dm = &b;
    // B refreshes its view so A's committed marks no longer count as held.
    b.transacion.commitRetaining();
    QList<int> l = CreaFiltroMailing(1, todos);
    dm = a;
    std::sort(l.begin(), l.end());
    // Español and Catalan only, so 18 (Euskera) is left out.
    EXPECT_EQ(l, (QList<int>{10, 11, 14}));
    // A refreshes too, so marcados() through A sees what B committed.
    a->transacion.commitRetaining();
    EXPECT_EQ(marcados(1), (QList<int>{10, 11, 14}));
}

}  // namespace

// ---- Label sheets and the labels window's options ----------------------------------------------

namespace {

class HojasEtiquetas : public Mailing {
protected:
    // Copies the installation's label templates into the test's data folder and a Catalan copy of
    // the first sheet into the program folder. It also swaps the viewer for a recorder of each
    // prepared report.
    void SetUp() override {
        Mailing::SetUp();
        resp->aceptarTodo();
        // The installation's templates, and the Catalan copy of the first sheet.
        CarpetaBase = carpeta();
        CarpetaPrograma = carpeta() + "/cat";
        for (const QString& d : {QString("informes"), QString("cat/informes")}) QDir().mkpath(carpeta() + "/" + d);
        // A missing template aborts SetUp, so no test runs against a partial folder.
        for (const FormatoEtiquetas& f : kFormatosEtiquetas)
            ASSERT_TRUE(QFile::copy(QString(TV_SOURCE_DIR) + "/resources/informes/" + f.plantilla + ".xml",
                                    carpeta() + "/informes/" + f.plantilla + ".xml"));
        ASSERT_TRUE(QFile::copy(QString(TV_SOURCE_DIR) + "/resources/cat/informes/Etiquetas7x2.xml",
                                carpeta() + "/cat/informes/Etiquetas7x2.xml"));
        // Each prepared report is recorded as its title and every element's text, in page order.
        TfrmImprimir::InstalarVisor([this](const InformePreparado& inf, QWidget*, TfrmImprimir::Repreparar) {
            vistos.push_back({inf.titulo, {}});
            for (const PaginaInforme& p : inf.paginas)
                for (const ElementoPagina& e : p.elementos) vistos.back().second << e.texto;
        });
    }
    void TearDown() override {
        // The viewer hook is removed before the base teardown, so later fixtures show reports
        // normally.
        TfrmImprimir::InstalarVisor(nullptr);
        Mailing::TearDown();
    }
    // Owner codes in the grid's row order, stored in column 0's UserRole.
    static QList<int> filas(QTableWidget* g) {
        QList<int> r;
        for (int i = 0; i < g->rowCount(); ++i) r << g->item(i, 0)->data(Qt::UserRole).toInt();
        return r;
    }
    // Reads a mark through the other workstation after refreshing its view, so only committed
    // marks are seen. The table name is formatted into the SQL and is given as a literal by the
    // callers.
    QString marcaEnOtroPuesto(const char* tabla, int codigo) {
        Tdm& otro = otroPuesto();
        otro.transacion.commitRetaining();
        Consulta q(otro.datos, otro.transacion, QString("SELECT MARCA FROM %1 WHERE CODIGO = :C").arg(tabla));
        q.bind("C", codigo);
        return q.abrirPrimera() ? q.campo(0).asString() : QString();
    }
    std::vector<std::pair<QString, QStringList>> vistos;   // each preview: title and texts
};

TEST_F(HojasEtiquetas, OpcionesDelFiltroEnLaVentana) {
    // 18 gets no LOPD value and appears in neither the ConRgpd case nor the SinRgpd case.
    ejecutar("UPDATE CLIENTES SET LOPD = 'S' WHERE CODIGO IN (10, 11)");
    ejecutar("UPDATE CLIENTES SET LOPD = 'N' WHERE CODIGO = 14");
    // 11 is the only owner with a bank on CLIENTES and the only one expected under Domiciliados.
    ejecutar("UPDATE CLIENTES SET BANCO = '2100' WHERE CODIGO = 11");
    ejecutar("UPDATE CLIENTES SET POB = 'ALZIRA' WHERE CODIGO = 14");
    ejecutar("UPDATE CLIENTES SET POB = 'XATIVA' WHERE CODIGO IN (10, 11, 18)");
    commit();
    struct Caso {
        const char* nombre;
        std::function<void(TfrmEtiquetas&)> opcion;
        QList<int> esperadas;   // in the list's order
    } casos[] = {
        {"PorNombre", [](TfrmEtiquetas&) {}, {10, 11, 14, 18}},
        // Town first, then the street: ALZIRA, then XATIVA's streets (MAYOR before ZAFIRO).
        {"PorDireccion", [](TfrmEtiquetas& w) { w.rbOrdenDireccion->click(); }, {14, 11, 18, 10}},
        {"ConRgpd", [](TfrmEtiquetas& w) { w.rbConRgpd->click(); }, {10, 11}},
        {"SinRgpd", [](TfrmEtiquetas& w) { w.rbSinRgpd->click(); }, {14}},
        {"Domiciliados", [](TfrmEtiquetas& w) { w.rbDomiciliados->click(); }, {11}},
        {"NoDomiciliados", [](TfrmEtiquetas& w) { w.rbNoDomiciliados->click(); }, {10, 14, 18}},
        {"Presidente", [](TfrmEtiquetas& w) { w.chkPresidente->click(); }, {11}},
        {"ConDeudas", [](TfrmEtiquetas& w) { w.chkDeudas->click(); }, {10, 11, 14}},
    };
    for (const Caso& c : casos) {
        // A fresh window per case, so no option carries over to the next.
        TfrmEtiquetas w(TfrmEtiquetas::Modo::Etiquetas);
        w.edComunidadDesde->setText("SOL");
        w.edComunidadHasta->setText("SOL");
        c.opcion(w);
        w.Filtrar();
        EXPECT_EQ(filas(w.grid), c.esperadas) << c.nombre;
    }
}

TEST_F(HojasEtiquetas, MarcarYDesmarcarTodosYLaHojaDeLasMarcadas) {
    TfrmEtiquetas w(TfrmEtiquetas::Modo::Etiquetas);
    // Marking all is disabled until something has been filtered.
    EXPECT_FALSE(w.rbMarcarTodos->isEnabled());
    // The community bound from its picker: the languages follow it.
    CuandoAbra<TfrmBuscaComu>([](TfrmBuscaComu* b) {
        QTest::keyClicks(b->edBuscar, "SOLANA");
        b->FlatButton1->click();
    });
    w.findChild<QToolButton*>("edComunidadDesdeBuscar")->click();
    // The picker fills the lower bound. The languages then follow that community: SOLANA has only
    // DAVID MORA, with Ingles.
    EXPECT_EQ(w.edComunidadDesde->text(), "SOLANA");
    ASSERT_EQ(w.lstIdiomas->count(), 1);
    EXPECT_EQ(w.lstIdiomas->item(0)->text(), "Ingles");
    w.edComunidadDesde->setText("SOL");
    w.edComunidadHasta->setText("SOL");
    w.Filtrar();
    ASSERT_EQ(filas(w.grid), (QList<int>{10, 11, 14, 18}));
    // After a filter the "mark all" option is on and enabled.
    EXPECT_TRUE(w.rbMarcarTodos->isChecked() && w.rbMarcarTodos->isEnabled());

    // "Desmarcar Todos": every listed owner unticked and committed; none left for a sheet.
    w.rbDesmarcarTodos->click();
    // The untick of all is committed, as seen from the other workstation.
    EXPECT_EQ(marcaEnOtroPuesto("CLIENTES", 14), "N");
    // Row 2 is owner 14 in the order 10, 11, 14, 18.
    EXPECT_EQ(w.grid->item(2, 0)->checkState(), Qt::Unchecked);
    resp->limpiar();
    w.Etiquetas();
    EXPECT_TRUE(resp->vio("No ha marcado registros para incluir en las etiquetas"));
    EXPECT_TRUE(vistos.empty());

    // "Marcar Todos", then one unticked by hand: the sheet of the chosen format holds the rest.
    w.rbMarcarTodos->click();
    EXPECT_EQ(marcaEnOtroPuesto("CLIENTES", 14), "S");
    // Row 1 is owner 11.
    w.grid->item(1, 0)->setCheckState(Qt::Unchecked);
    w.cbFormato->setCurrentIndex(1);
    w.Etiquetas();
    ASSERT_EQ(vistos.size(), 1u);
    // Format index 1 gives the 7x3 sheet.
    EXPECT_EQ(vistos[0].first, "Etiquetas 7x3");
    const QStringList& textos = vistos[0].second;
    for (const char* n : {"ALBA RUIZ", "ELENA PONS", "HUGO VERA"}) EXPECT_TRUE(textos.contains(n)) << n;
    EXPECT_FALSE(textos.contains("BRUNO SAEZ"));
    QFile txt(carpeta() + "/informes/ETIQUETAS.txt");
    ASSERT_TRUE(txt.open(QIODevice::ReadOnly));
    // The labels file is written alongside the sheet: one header line and one line per ticked
    // owner.
    EXPECT_EQ(txt.readAll().count("\r\n"), 4) << "the header and the three ticked";

    // The owners' first sheet is the installation's own even when Catalan is chosen.
    w.cbFormato->setCurrentIndex(0);
    w.Etiquetas();
    ASSERT_EQ(vistos.size(), 2u);
    EXPECT_EQ(vistos[1].first, "Etiquetas 7x2");
}

// A data folder of its own (TORNAVELA_HOME) that holds no templates: the owners' sheet prints
// from the program's, and the labels file is written in the data folder.
TEST_F(HojasEtiquetas, ConOtraCarpetaDeDatosSinPlantillasSeImprimen) {
    QTemporaryDir datos;
    const QString antes = CarpetaBase;
    // The data folder changes only around filtering and printing. It is restored before any
    // assertion, so a failing ASSERT cannot leave it changed.
    CarpetaBase = datos.path();
    TfrmEtiquetas w(TfrmEtiquetas::Modo::Etiquetas);
    w.edComunidadDesde->setText("SOL");
    w.edComunidadHasta->setText("SOL");
    w.Filtrar();
    w.Etiquetas();
    CarpetaBase = antes;
    ASSERT_EQ(vistos.size(), 1u);
    EXPECT_EQ(vistos[0].first, "Etiquetas 7x2");
    // The labels file follows the data folder while the sheet does not.
    EXPECT_TRUE(QFile::exists(datos.path() + "/informes/ETIQUETAS.txt"));
    EXPECT_FALSE(QFile::exists(carpeta() + "/informes/ETIQUETAS.txt"));
}

TEST_F(HojasEtiquetas, ProveedoresYComunidadesConSuPrimeraHojaEnCatalan) {
    ejecutar("INSERT INTO PROVEEDORES (CODIGO, EMPRESA, DOMICILIO, POBLACION, PROVINCIA, CODPOSTAL) "
             "VALUES (1, 'LIMPIEZAS SOL', 'C/ MAYOR', 'VALENCIA', 'VALENCIA', '46001')");
    commit();
    TfrmEtiquetasProv p;
    CuandoAbra<TfrmBuscaProveedor>([](TfrmBuscaProveedor* b) {
        // The search is typed in lower case and still finds LIMPIEZAS SOL.
        QTest::keyClicks(b->edBuscar, "limp");
        b->FlatButton1->click();
    });
    p.findChild<QToolButton*>("edDesdeBuscar")->click();
    EXPECT_EQ(p.edDesde->text(), "LIMPIEZAS SOL");
    p.Filtrar();
    ASSERT_EQ(p.grid->rowCount(), 1);
    p.rbDesmarcarTodos->click();
    // The provider's mark is committed like the owners'.
    EXPECT_EQ(marcaEnOtroPuesto("PROVEEDORES", 1), "N");
    p.rbMarcarTodos->click();
    EXPECT_EQ(marcaEnOtroPuesto("PROVEEDORES", 1), "S");
    p.Etiquetas();
    // The first sheet is printed, then format index 5.
    p.cbFormato->setCurrentIndex(5);
    p.Etiquetas();
    TfrmEtiquetasComuni c;
    c.edDesde->setText("LUNA");
    c.edHasta->setText("LUNA");
    c.Filtrar();
    c.Etiquetas();
    ASSERT_EQ(vistos.size(), 3u);
    // The providers' first sheet comes from the Catalan copy in the program folder, unlike the
    // owners'.
    EXPECT_EQ(vistos[0].first, "Etiquetes 7x2");
    EXPECT_TRUE(vistos[0].second.contains("LIMPIEZAS SOL"));
    EXPECT_TRUE(vistos[0].second.contains("46001 VALENCIA"));
    EXPECT_EQ(vistos[1].first, "Etiquetas 10x2");
    // Communities also take the Catalan first sheet.
    EXPECT_EQ(vistos[2].first, "Etiquetes 7x2");
    EXPECT_TRUE(vistos[2].second.contains("LUNA"));
}

TEST_F(HojasEtiquetas, EnModoCorreosSinFormatoNiDireccionConElCorreo) {
    TfrmEtiquetas w(TfrmEtiquetas::Modo::Mails);
    // Shown so that isVisible reflects the mode's layout.
    w.show();
    EXPECT_FALSE(w.cbFormato->isVisible());
    // Mails mode hides columns 2 and 3 and the format combo, and shows column 4 with each owner's
    // address.
    EXPECT_TRUE(w.grid->isColumnHidden(2) && w.grid->isColumnHidden(3));
    EXPECT_FALSE(w.grid->isColumnHidden(4));
    w.edComunidadDesde->setText("SOL");
    w.edComunidadHasta->setText("SOL");
    w.Filtrar();
    EXPECT_EQ(w.grid->item(0, 4)->text(), "alba@ejemplo.es");
    TfrmEtiquetas e(TfrmEtiquetas::Modo::Etiquetas);
    e.show();
    EXPECT_TRUE(e.cbFormato->isVisible());
    // Labels mode hides the mail column again.
    EXPECT_TRUE(e.grid->isColumnHidden(4));
}

// ---- The circulars window's community, search and moves ----------------------------------------

TEST_F(Mailing, CambiarDeComunidadBuscarYMoverse) {
    resp->aceptarTodo();
    persona(20, 2, "ZOE LUNA", "zoe@ejemplo.es", U8("Español"));
    persona(21, 2, "ABEL LUNA", "abel@ejemplo.es", "Frances");
    propiedad(10, 2, 20, "1A", "10", "10");
    propiedad(11, 2, 21, "1B", "10", "10");
    propiedad(12, 2, 12, "1C", "10", "10");
    // Community 2's marks are reset so that only 20 is marked when the window arrives.
    ejecutar("UPDATE CLIENTES SET MARCA = 'N' WHERE CODCOMUNIDAD = 2");
    ejecutar("UPDATE CLIENTES SET MARCA = 'S' WHERE CODIGO = 20");
    commit();
    TfrmMailing w;
    w.abrirComunidad(1);
    // Kept to check that switching leaves SOL's marks alone.
    const QList<int> marcadasSol = marcados(1);
    CuandoAbra<TfrmBuscaComu>([](TfrmBuscaComu* b) {
        QTest::keyClicks(b->edBuscar, "LUNA");
        b->FlatButton1->click();
    });
    w.btnCambiarComunidad->click();
    EXPECT_EQ(w.comunidad(), 2);
    // The new community's owners of the current boxes, with their stored marks; nothing marked anew.
    QList<int> codigos;
    QList<bool> ticks;
    for (const auto& m : w.marcas()) {
        codigos << m.first;
        ticks << m.second;
    }
    EXPECT_EQ(codigos, (QList<int>{12, 20}));   // ABEL speaks none of the languages ticked
    // The ticks are the stored marks: 12 unmarked, 20 marked.
    EXPECT_EQ(ticks, (QList<bool>{false, true}));
    EXPECT_EQ(marcados(2), (QList<int>{20}));
    EXPECT_EQ(marcados(1), marcadasSol);
    QStringList idiomas;
    for (int i = 0; i < w.lstIdiomas->count(); ++i) idiomas << w.lstIdiomas->item(i)->text();
    std::sort(idiomas.begin(), idiomas.end());
    // The languages list now follows LUNA's owners, including 12's "1".
    EXPECT_EQ(idiomas, (QStringList{"1", U8("Español"), "Frances"}));
    // The next box change marks again, in the new community.
    w.chkTodos->click();
    EXPECT_EQ(marcados(2), (QList<int>{12, 20, 21}));

    // "Buscar": the owner picker over this community; the chosen owner's row becomes current.
    QList<int> ofrecidos;
    CuandoAbra<TfrmBuscaContri>([&](TfrmBuscaContri* b) {
        // All rows are fetched so the offered codes can be counted. Only community 2's owners are
        // expected.
        b->qrybuscar->traerTodo();
        for (int i = 0; i < b->qrybuscar->numFilas(); ++i) ofrecidos << b->qrybuscar->valor(i, "CODIGO").toInt();
        QTest::keyClicks(b->edBuscar, "ZOE");
        b->FlatButton1->click();
    });
    w.btnBuscar->click();
    std::sort(ofrecidos.begin(), ofrecidos.end());
    EXPECT_EQ(ofrecidos, (QList<int>{12, 20, 21}));
    EXPECT_EQ(w.grid->currentRow(), 2);
    // "Anterior" and "Siguiente" stop at either end.
    w.btnSiguiente->click();
    // At the last row, Siguiente stays where it is.
    EXPECT_EQ(w.grid->currentRow(), 2);
    w.btnAnterior->click();
    w.btnAnterior->click();
    w.btnAnterior->click();
    // Three Anterior presses from row 2 stop at row 0.
    EXPECT_EQ(w.grid->currentRow(), 0);
    w.btnSiguiente->click();
    EXPECT_EQ(w.grid->currentRow(), 1);
}

}  // namespace
