// Receipts by mail: which receipts, the layouts, the messages on the loopback server, and the
// receipt windows that open the mailing.
#include "../receipts/AyudaImpresion.h"
#include "AyudaCorreo.h"
#include "AccionesRecibo.h"
#include "CuandoAbra.h"
#include "ReglasEnvioRecibos.h"
#include "entradas_documentos.h"
#include "entradas_recibos.h"
#include "uControlCaja.h"
#include "uEnvioRecibos.h"
#include "uRecibosInmueble.h"
#include "uRemesa.h"
#include "uSelecremesas.h"
#include "uSeleccionaMail.h"
#include "VistaPrevia.h"
#include "utildb.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTextEdit>

namespace {
// pdfinfo prints a "Pages:" line, and its number is returned. If the tool is missing, exceeds the
// 20-second wait or prints no such line, the result is 0, so callers' EXPECT_GE(..., 1) fails
// instead of crashing.
int paginasPdf(const QString& f) {
    QProcess p;
    p.start("pdfinfo", {f});
    p.waitForFinished(20000);
    for (const QString& l : QString::fromUtf8(p.readAllStandardOutput()).split('\n'))
        if (l.startsWith("Pages:")) return l.mid(6).trimmed().toInt();
    return 0;
}
}  // namespace

class EnvioRecibos : public ConCorreo<Impresion> {
protected:
    // One community with four owners. Ana has one address, Beatriz has two joined by ";", Carlos
    // has none, and Daniel has one. Batch MARZO holds one receipt each; ABRIL holds a second
    // receipt for Ana.
    void SetUp() override {
        ConCorreo<Impresion>::SetUp();
        Entradas::RegistrarEntradasRecibos();
        Entradas::RegistrarEntradasDocumentos();
        instalarPlantillas();
        comunidad({1, "COMUNIDAD UNO", false, false, "12345678", "000", 10, 0});
        const int ana = propietario(1, 1, "ANA RUIZ", "ana@ejemplo.es");
        const int bea = propietario(1, 2, "BEATRIZ SOLER", "bea@ejemplo.es;bruno@ejemplo.es");
        const int carlos = propietario(1, 3, "CARLOS PEIRO");
        const int dani = propietario(1, 4, "DANIEL MAS", "dani@ejemplo.es");
        for (int n = 1; n <= 4; ++n) finca(1, n, QString("PISO %1").arg(n));
        remA = remesa(1, "MARZO");
        remB = remesa(1, "ABRIL");
        // Every receipt shares the community, date and one 45.20 line. A non-empty banco marks
        // dani1 as the receipt the not-domiciled filter drops, as the NoDomiciliados case shows.
        auto rec = [&](int rem, int cliente, const QString& nombre, const QString& banco = {}) {
            return recibo({1, rem, cliente, nombre, "REF", QDate(2025, 3, 1), "0", banco,
                           {{cliente, "CUOTA", "45.20"}}});
        };
        // Written out of name order: the mailing goes by name within a batch.
        bea1 = rec(remA, bea, "BEATRIZ SOLER");
        ana1 = rec(remA, ana, "ANA RUIZ");
        carlos1 = rec(remA, carlos, "CARLOS PEIRO");
        dani1 = rec(remA, dani, "DANIEL MAS", "2100");
        ana2 = rec(remB, ana, "ANA RUIZ");
        // A receipt issued alone has no batch.
        suelto = rec(remB, ana, "ANA RUIZ");
        // Clearing CODREMESAS turns suelto into a receipt without a batch, which the
        // UnReciboSinRemesa case selects with batch "0".
        ejecutar("UPDATE VOLUNTA SET CODREMESAS = NULL WHERE CODRECAUDACION = :p1", {suelto});
        commit();
    }
    // Reducing the result to receipt codes in order makes the comparisons check both which
    // receipts come back and their order.
    static QList<int> codigos(const QVector<ReciboMail>& l) {
        QList<int> r;
        for (const ReciboMail& x : l) r << x.recibo;
        return r;
    }
    int remA = 0, remB = 0, ana1 = 0, bea1 = 0, carlos1 = 0, dani1 = 0, ana2 = 0, suelto = 0;
};

TEST_F(EnvioRecibos, RecibosSegunLaSeleccion) {
    const QString a = QString::number(remA), b = QString::number(remB);
    struct Caso {
        const char* nombre;
        // The selection holds: the codes (batches, or receipts when the second field is true), a
        // single receipt code (0 for none), and whether only not-domiciled receipts are kept.
        SeleccionRecibosMail s;
        QList<int> esperados;
    } casos[] = {
        {"UnaRemesa", {{a}, false, 0, false}, {ana1, bea1, dani1}},
        {"NoDomiciliados", {{a}, false, 0, true}, {ana1, bea1}},
        {"DosRemesasEnSuOrden", {{b, a}, false, 0, false}, {ana2, ana1, bea1, dani1}},
        {"VariosRecibos", {{QString::number(carlos1), QString::number(ana2), QString::number(bea1)}, true, 0, false},
         {bea1, ana2}},
        {"UnRecibo", {{a}, false, bea1, false}, {bea1}},
        {"UnReciboSinCorreo", {{a}, false, carlos1, false}, {}},
        {"UnReciboSinRemesa", {{"0"}, false, suelto, false}, {suelto}},
        {"CodigoQueNoEsNumero", {{"1 OR 1=1", a}, false, 0, true}, {ana1, bea1}},
    };
    for (const Caso& c : casos) EXPECT_EQ(codigos(RecibosAEnviar(c.s)), c.esperados) << c.nombre;
    // The mail field keeps both of Beatriz's addresses exactly as stored.
    EXPECT_EQ(RecibosAEnviar({{a}, false, bea1, false}).front().mail, "bea@ejemplo.es;bruno@ejemplo.es");
}

TEST_F(EnvioRecibos, TotalesDeLaVentana) {
    const QStringList tres{QString::number(carlos1), QString::number(ana2), QString::number(bea1)};
    TfrmEnvioRecibos muchos(tres, true, 0, false);
    // The list's number until the box changes, then the count.
    EXPECT_EQ(muchos.lbTotal->text(), "Total de correos a enviar: 3");
    muchos.chkNoDomiciliados->setChecked(true);
    EXPECT_EQ(muchos.lbTotal->text(), "Total de correos a enviar: 2");
    muchos.chkNoDomiciliados->setChecked(false);
    // Unchecking the box does not bring back the 3. Once counted, the label shows 2: of the three
    // receipts, carlos1 has no address.
    EXPECT_EQ(muchos.lbTotal->text(), "Total de correos a enviar: 2");

    TfrmEnvioRecibos remesa({QString::number(remA)}, false, 0, false);
    EXPECT_EQ(remesa.lbTotal->text(), "Total de correos a enviar: 3");
    remesa.chkNoDomiciliados->setChecked(true);
    EXPECT_EQ(remesa.lbTotal->text(), "Total de correos a enviar: 2");
    // A batch window starts on this layout with nothing yet sent.
    EXPECT_EQ(remesa.cbFormato->currentText(), "Recibo con bordes m2");
    EXPECT_EQ(remesa.lbEnviados->text(), "Correos enviados: 0");

    TfrmEnvioRecibos uno({QString::number(remA)}, false, dani1, false);
    // A window for a single receipt hides the not-domiciled filter.
    EXPECT_TRUE(uno.chkNoDomiciliados->isHidden());
    EXPECT_EQ(uno.lbTotal->text(), "Total de correos a enviar: 1");

    // With the last argument true, the window is for settlements: the layout is fixed to the
    // settlement format and hidden, and the filter's text speaks of settlements.
    TfrmEnvioRecibos liq({QString::number(remA)}, false, 0, true);
    EXPECT_EQ(liq.cbFormato->currentText(), U8("Liquidación modalidad 1"));
    EXPECT_TRUE(liq.cbFormato->isHidden());
    EXPECT_EQ(liq.chkNoDomiciliados->text(), U8("Enviar por mail solo las liquidaciones no domiciliadas "));
}

TEST_F(EnvioRecibos, CadaFormatoDaSuPdf) {
    resp->aceptarTodo();
    const ReciboMail r{ana1, remA, "ANA RUIZ", "ana@ejemplo.es"};
    const auto& fs = FormatosReciboMail();
    ASSERT_EQ(fs.size(), 10);
    QSet<QByteArray> distintos;
    for (int i = 0; i < fs.size(); ++i) {
        const QString dir = carpeta() + QString("/f%1").arg(i);
        QDir().mkpath(dir);
        QString f;
        // Each layout's failure is caught and reported, so the remaining layouts are still
        // rendered.
        try {
            f = PdfReciboMail(r, i, dir);
        } catch (const std::exception& e) {
            ADD_FAILURE() << fs[i].texto << ": " << e.what();
            continue;
        }
        // Every layout names its file after the receipt code, as documento_<code>.pdf.
        EXPECT_EQ(QFileInfo(f).fileName(), QString("documento_%1.pdf").arg(ana1));
        EXPECT_GE(paginasPdf(f), 1) << fs[i].texto;
        QProcess p;
        p.start("pdftotext", {f, "-"});
        p.waitForFinished(20000);
        // The extracted text of each layout goes into a set, so identical prints count once toward
        // the five expected.
        distintos.insert(p.readAllStandardOutput());
    }
    // Layouts that differ on paper differ in what they print.
    EXPECT_GE(distintos.size(), 5);
}

TEST_F(EnvioRecibos, UnMensajePorReciboConSuPdfYLasDosDireccionesDelPropietario) {
    ServidorCorreo s;
    ASSERT_TRUE(s.listo());
    cuenta(s);
    resp->aceptarTodo();
    QFile extra(carpeta() + "/circular.txt");
    ASSERT_TRUE(extra.open(QIODevice::WriteOnly));
    extra.write("circular");
    extra.close();
    QString carpetaPdf;
    {
        TfrmEnvioRecibos w({QString::number(remA)}, false, 0, false);
        w.cargarCuentas();
        w.edAsunto->setText("Recibo de marzo");
        w.editor->setPlainText(U8("Adjuntamos su recibo."));
        w.anadirAdjunto(extra.fileName());
        // The handler must be registered before Enviar, which opens the choice dialog. Choosing
        // the own server sends over SMTP to the loopback server.
        CuandoAbra<TfrmSeleccionaMail>([](TfrmSeleccionaMail* e) {
            e->rbPropio->setChecked(true);
            e->accept();
        });
        w.Enviar();
        // The folder is read while the window still exists. Leaving the scope destroys the window
        // and, as the check below expects, its PDFs.
        carpetaPdf = w.carpetaVentana();
        EXPECT_EQ(w.lbEnviados->text(), "Correos enviados: 3");
        EXPECT_TRUE(QFile::exists(carpetaPdf + QString("/documento_%1.pdf").arg(ana1)));
    }
    EXPECT_FALSE(QDir(carpetaPdf).exists()) << "the PDFs go with the window";
    const auto ms = s.mensajes(3);
    ASSERT_EQ(ms.size(), 3);
    EXPECT_EQ(rcpts(ms[0]), QStringList{"ana@ejemplo.es"});
    // Messages arrive in name order. Beatriz's two addresses become two envelope recipients of one
    // message.
    EXPECT_EQ(rcpts(ms[1]), (QStringList{"bea@ejemplo.es", "bruno@ejemplo.es"}));
    EXPECT_EQ(rcpts(ms[2]), QStringList{"dani@ejemplo.es"});
    const QJsonObject a = ms[1]["arbol"].toObject();
    EXPECT_EQ(tipos(a), (QStringList{"multipart/alternative", "application/pdf", "text/plain"}));
    EXPECT_EQ(parte(a, {1})["fichero"].toString(), QString("documento_%1.pdf").arg(bea1));
    // More than 1000 bytes shows a rendered receipt was attached, not an empty file.
    EXPECT_GT(parte(a, {1})["bytes"].toInt(), 1000);
    EXPECT_EQ(parte(a, {2})["fichero"].toString(), "circular.txt");
}

TEST_F(EnvioRecibos, AccionDelReciboYBotonesAbrenElEnvioDeEseRecibo) {
    resp->aceptarTodo();
    ASSERT_TRUE(Entradas::EnviarReciboPorMail.disponible());
    QString total;
    auto leerYCerrar = [&] {
        // The handler reads the total and whether the filter is hidden, then closes the window
        // before the test goes on.
        CuandoAbra<TfrmEnvioRecibos>([&](TfrmEnvioRecibos* w) {
            total = w->lbTotal->text() + (w->chkNoDomiciliados->isHidden() ? " oculto" : "");
            w->close();
        });
    };
    TfrmControlCaja caja;
    caja.show();
    caja.AbrirComunidad(1);
    EXPECT_TRUE(caja.btnMail->isEnabled());
    EXPECT_TRUE(caja.acciones->mail()->isEnabled());
    // localizar moves the current row to bea1, so the mail button opens the sending for that
    // receipt only.
    ASSERT_TRUE(caja.qryDatos->localizar(bea1));
    leerYCerrar();
    caja.btnMail->click();
    // A single receipt gives a total of 1 with the filter hidden.
    EXPECT_EQ(total, "Total de correos a enviar: 1 oculto");

    TfrmRecibosInmueble inm(1001, 1001, "ANA RUIZ", 1);   // owner and property 1001
    EXPECT_TRUE(inm.btnMail->isEnabled());
    ASSERT_TRUE(inm.qryDatos->localizar(ana2));
    total.clear();
    leerYCerrar();
    // The receipts-by-property window reaches the same sending through its actions, for the
    // current receipt ana2.
    inm.acciones->ejecutar(inm.acciones->mail());
    EXPECT_EQ(total, "Total de correos a enviar: 1 oculto");
}

TEST_F(EnvioRecibos, VariasRemesasDesdeLaVentanaDeRemesas) {
    resp->aceptarTodo();
    TfrmRemesa w(false, 1);
    QString total;
    // The inner handler is registered only when the batch selection opens. That catches the
    // sending window that accepting the selection opens next.
    CuandoAbra<TfrmSelecremesas>([&](TfrmSelecremesas* s) {
        CuandoAbra<TfrmEnvioRecibos>([&](TfrmEnvioRecibos* e) {
            total = e->lbTotal->text();
            e->close();
        });
        s->btnAceptar->click();
    });
    QAction* varias = nullptr;
    for (QAction* a : w.pmMail->actions())
        if (a->text() == "Enviar por mail varias remesas") varias = a;
    ASSERT_TRUE(varias);
    varias->trigger();
    // Every receipt the selection finds with an owner's address, shown as the list's number.
    EXPECT_EQ(total, "Total de correos a enviar: 5");
}

TEST_F(EnvioRecibos, PorElEscritorioCadaReciboConSuPdfYLasDosDirecciones) {
    resp->aceptarTodo();
    QList<QStringList> entregas;
    InstalarLanzadorCorreoEscritorio([&](const QString&, const QStringList& a) {
        entregas << a;
        return true;
    });
    {
        // Batch A with not-domiciled receipts only leaves ana1 and bea1, so two hand-overs are
        // expected, and Beatriz's is the second by name.
        TfrmEnvioRecibos w({QString::number(remA)}, false, 0, true);   // settlements only
        // No accounts are loaded here, so the account box is filled by hand.
        w.edCuenta->addItem("oficina@ejemplo.es");
        w.edAsunto->setText(U8("Liquidación"));
        w.chkNoDomiciliados->setChecked(true);
        CuandoAbra<TfrmSeleccionaMail>([](TfrmSeleccionaMail* e) {
            e->rbEscritorio->setChecked(true);
            e->accept();
        });
        w.Enviar();
        // Handed to the desktop's program, which sends them when the user says so.
        EXPECT_EQ(w.lbEnviados->text(), "Correos entregados al programa de correo: 2");
    }
    ASSERT_EQ(entregas.size(), 2);
    const EnlaceEntregado bea = LeerEnlaceEntregado(entregas[1]);
    EXPECT_EQ(bea.para, (QStringList{"bea@ejemplo.es", "bruno@ejemplo.es"}));
    ASSERT_EQ(bea.adjuntos().size(), 1);
    const QString pdf = bea.adjuntos()[0];
    // The copy handed over outlives the window; it goes when the program ends.
    EXPECT_EQ(QFileInfo(pdf).fileName(), QString("documento_%1.pdf").arg(bea1));
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_GE(paginasPdf(pdf), 1);
    // The copies live in CarpetaEjecucion until it is removed here.
    BorrarCarpetaEjecucion();
}

TEST_F(EnvioRecibos, CorreoDeLaVistaPreviaAdjuntaElPdfYLoBorraAlCerrar) {
    ServidorCorreo s;
    ASSERT_TRUE(s.listo());
    cuenta(s);
    resp->aceptarTodo();
    // Printing the receipt shows the preview, and the fixture records it in mostrados.
    ASSERT_TRUE(Entradas::ImprimirRecibo(ana1, "recibo"));
    ASSERT_EQ(mostrados.size(), 1u);
    TfrmVistaPrevia vista(mostrados[0]);
    QAction* correo = nullptr;
    for (QAction* a : vista.findChildren<QAction*>())
        if (a->text() == "Correo...") correo = a;
    ASSERT_TRUE(correo) << "the preview offers mail once the mail module is there";
    QString adjunto;
    CuandoAbra<TfrmMail>([&](TfrmMail* w) {
        // The mail window is expected to open with the preview's PDF as its first attachment; the
        // path is kept to check it afterwards.
        adjunto = w->adjuntos().value(0);
        w->edDestinatario->setText("ana@ejemplo.es");
        CuandoAbra<TfrmSeleccionaMail>([](TfrmSeleccionaMail* e) {
            e->rbPropio->setChecked(true);
            e->accept();
        });
        w->Enviar();
        w->close();
    });
    correo->trigger();
    ASSERT_FALSE(adjunto.isEmpty());
    // Once the mail window has sent and closed, the attached PDF no longer exists.
    EXPECT_FALSE(QFile::exists(adjunto));
    const auto ms = s.mensajes(1);
    ASSERT_EQ(ms.size(), 1);
    const QJsonObject a = ms[0]["arbol"].toObject();
    // The PDF follows the message body as the second part of the tree.
    EXPECT_EQ(parte(a, {1})["tipo"].toString(), "application/pdf");
    EXPECT_GT(parte(a, {1})["bytes"].toInt(), 1000);
}
