// The accounts window, the compose window and its two roads, offscreen with their real
// widgets, against the loopback server.
#include "AyudaCorreo.h"
#include "ClaveCorreo.h"
#include "CuandoAbra.h"
#include "DatasetEditable.h"
#include "uConfiguraMail.h"
#include "uMail.h"
#include "CintaFormato.h"
#include "uSeleccionaMail.h"
#include "utildb.h"
#include "utiles.h"
#include <QAction>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QImage>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <openssl/rand.h>

namespace {
// Answers the road chooser once it shows.
void elegir(bool escritorio) {
    // Call this before Enviar, so the handler is already waiting when the chooser opens; true
    // checks rbEscritorio and false checks rbPropio, and then the dialog is accepted.
    CuandoAbra<TfrmSeleccionaMail>([escritorio](TfrmSeleccionaMail* w) {
        (escritorio ? w->rbEscritorio : w->rbPropio)->setChecked(true);
        w->accept();
    });
}
}  // namespace

// ---- Accounts ----------------------------------------------------------------------------

TEST(ComprobarCuentaMail, EnElOrdenDeLaVentana) {
    // A complete account must pass, which here means ComprobarCuentaMail returns an empty (false)
    // result when no field is missing.
    const CuentaMail completa{0, "Oficina", "o@x.es", "usr", "clave", "pop.x.es", "smtp.x.es"};
    EXPECT_FALSE(ComprobarCuentaMail(completa));
    // Each case pairs a pointer to one CuentaMail field with the column name and message expected
    // when that field alone is blank, so one loop can test every field.
    struct Caso {
        QString CuentaMail::*campo;
        const char* columna;
        const char* texto;
    };
    const Caso casos[] = {
        {&CuentaMail::nombre, "NOMBREUSUARIO", TextosCorreo::kFaltaNombre},
        {&CuentaMail::mail, "MAIL", TextosCorreo::kFaltaMail},
        {&CuentaMail::usuario, "USUARIO", TextosCorreo::kFaltaUsuario},
        {&CuentaMail::clave, "CONTRASENA", TextosCorreo::kFaltaClave},
        {&CuentaMail::servidorEnt, "SERVIDOR_ENT", TextosCorreo::kFaltaEntrante},
        {&CuentaMail::servidorSal, "SERVIDOR_SAL", TextosCorreo::kFaltaSaliente},
    };
    for (const Caso& c : casos) {
        // Each case starts from a fresh copy of the complete account, so exactly one field is
        // blank each time.
        CuentaMail x = completa;
        x.*c.campo = "   ";   // blanks are nothing
        const auto a = ComprobarCuentaMail(x);
        // ASSERT rather than EXPECT, because a is dereferenced on the next lines; the streamed
        // column name shows which case failed.
        ASSERT_TRUE(a) << c.columna;
        EXPECT_EQ(a->campo, c.columna);
        EXPECT_EQ(a->texto, U8(c.texto));
    }
    // The first that fails is the one shown.
    CuentaMail dos = completa;
    dos.usuario.clear();
    dos.servidorSal.clear();
    // With both usuario and servidorSal empty, USUARIO is reported, because the user field is
    // checked before the outgoing server.
    EXPECT_EQ(ComprobarCuentaMail(dos)->campo, "USUARIO");
}

class CuentasMail : public PruebaCorreo {};

TEST_F(CuentasMail, NuevaCuentaTomaLaSegundaClaveYGuardaLaContrasenaProtegida) {
    Respondedor r;
    TfrmConfiguraMail w;
    w.AbrirDatos();
    w.bInsertClick();
    // The CODIGO shown while inserting is read here; the row that is finally saved is expected to
    // carry this value plus one, e.g. 1 shown and 2 stored.
    const int primera = w.qryDatos->valor("CODIGO").toInt();
    w.edNombre->setText("Oficina");
    // QLineEdit::setText does not emit textEdited, so the signal is raised by hand to make the
    // window see the change as it would see typing.
    w.edNombre->textEdited("Oficina");
    for (auto [ed, t] : {std::pair{w.edMail, "oficina@x.es"}, {w.edUsuario, "usr"}, {w.edEntrante, "pop.x.es"},
                         {w.edSaliente, "smtp.x.es:2525"}}) {
        ed->setText(t);
        emit ed->textEdited(t);
    }
    // A password of blanks is refused, with the focus on it.
    w.edClave->setText("   ");
    emit w.edClave->textEdited("   ");
    // This answer is for the warning box: the save is refused with kFaltaClave and the record
    // stays in edit mode.
    r.responder(mrOk);
    w.bPostClick();
    EXPECT_EQ(r.ultimo().texto, U8(TextosCorreo::kFaltaClave));
    w.edClave->setText(U8("contraseña"));
    emit w.edClave->textEdited(U8("contraseña"));
    // The second save is answered with mrSi; after it the window must have left edit mode, which
    // shows the record was posted.
    r.responder(mrSi);
    w.bPostClick();
    ASSERT_FALSE(w.EnEdicion());
    auto q = dm->NuevaConsulta("SELECT CODIGO, CONTRASENA, AUTENTIFICACION FROM CUENTASMAIL");
    ASSERT_TRUE(q->abrirPrimera());
    EXPECT_EQ(q->campo("CODIGO").asInt(), primera + 1);
    // Nothing in this test sets AUTENTIFICACION, yet the saved row holds "N".
    EXPECT_EQ(q->campo("AUTENTIFICACION").asString(), "N");
    const QString guardada = q->campo("CONTRASENA").asString();
    // The stored password carries the "v1:" prefix and never the plain text, while LeerCuentaMail
    // below still returns the plain text.
    EXPECT_TRUE(guardada.startsWith("v1:"));
    EXPECT_FALSE(guardada.contains(U8("contraseña")));
    q->close();
    // The lookup uses different letter case and a trailing blank and must still find the account.
    const auto c = LeerCuentaMail("OFICINA@x.es ");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->clave, U8("contraseña"));
    EXPECT_EQ(c->servidorSal, "smtp.x.es:2525");
    w.close();
}

// A password written straight into the table as plain text is read as it is, and the next save
// through the window stores it protected without changing what is read back.
TEST_F(CuentasMail, ContrasenaAntiguaSeUsaYSeProtegeAlGrabar) {
    auto q = dm->NuevaConsulta(
        "INSERT INTO CUENTASMAIL (CODIGO, NOMBREUSUARIO, MAIL, USUARIO, CONTRASENA, SERVIDOR_ENT, SERVIDOR_SAL) "
        "VALUES (7, 'Vieja', 'vieja@x.es', 'usr', 'claveAntigua', 'pop', 'smtp')");
    q->execute();
    commit();
    EXPECT_EQ(LeerCuentaMail("vieja@x.es")->clave, "claveAntigua");
    Respondedor r;
    TfrmConfiguraMail w;
    w.AbrirDatos();
    // The window shows the plain-text password exactly as the table holds it.
    EXPECT_EQ(w.edClave->text(), "claveAntigua");
    w.edNombre->setText("Vieja cuenta");
    emit w.edNombre->textEdited("Vieja cuenta");
    r.responder(mrSi);
    w.bPostClick();
    ASSERT_FALSE(w.EnEdicion());
    auto g = dm->NuevaConsulta("SELECT CONTRASENA FROM CUENTASMAIL WHERE CODIGO = 7");
    ASSERT_TRUE(g->abrirPrimera());
    // After the save the same row holds a protected value beginning with "v1:".
    EXPECT_TRUE(g->campo(0).asString().startsWith("v1:"));
    g->close();
    EXPECT_EQ(LeerCuentaMail("vieja@x.es")->clave, "claveAntigua");
    w.close();
}

TEST_F(CuentasMail, ContrasenaDeOtraLlaveEsUnErrorQueNombraLaCuenta) {
    // A random 32-byte key that differs from the installation key, so a password protected with it
    // cannot be read back here.
    QByteArray otra(32, '\0');
    RAND_bytes(reinterpret_cast<unsigned char*>(otra.data()), 32);
    LlaveInstalacion(carpeta(), true);   // the office has a key, but not that one
    auto q = dm->NuevaConsulta(
        "INSERT INTO CUENTASMAIL (CODIGO, NOMBREUSUARIO, MAIL, USUARIO, CONTRASENA, SERVIDOR_ENT, SERVIDOR_SAL) "
        "VALUES (8, 'Ajena', 'ajena@x.es', 'usr', :P, 'pop', 'smtp')");
    // The password is protected with the foreign key, so reading it with the installation key must
    // fail.
    q->bind("P", CifrarClaveCorreo("secreto", otra));
    q->execute();
    commit();
    // LeerCuentaMail must throw ErrorClaveCorreo; if it returns normally, ADD_FAILURE marks the
    // test failed.
    try {
        LeerCuentaMail("ajena@x.es");
        ADD_FAILURE() << "no error";
    } catch (const ErrorClaveCorreo& e) {
        // The error message names the account by its mail and never reveals the protected
        // password.
        EXPECT_TRUE(e.mensaje().contains("ajena@x.es"));
        EXPECT_FALSE(e.mensaje().contains("secreto"));
    }
    TfrmConfiguraMail w;
    w.AbrirDatos();
    // Opening the window does not throw: the password box is left empty and lbAviso names the
    // account whose password could not be read.
    EXPECT_TRUE(w.edClave->text().isEmpty());
    EXPECT_TRUE(w.lbAviso->text().contains("ajena@x.es"));
    w.close();
}

// ---- Compose window ----------------------------------------------------------------------

class VentanaMail : public PruebaCorreo {};

// Enviar checks the account, then the recipient, then the subject, and shows only the first one
// missing; once all three are present, each recipient gets its own message.
TEST_F(VentanaMail, ComprobacionesEnOrdenYUnMensajePorDestinatario) {
    ServidorCorreo s;
    ASSERT_TRUE(s.listo());
    Respondedor r;
    TfrmMail vacia;
    vacia.cargarCuentas();
    r.responder(mrOk);
    vacia.Enviar();
    EXPECT_EQ(r.ultimo().texto, U8(TextosCorreo::kFaltaCuenta));

    cuenta(s);
    TfrmMail w;
    w.cargarCuentas();
    EXPECT_EQ(w.edCuenta->currentText(), "oficina@ejemplo.es");
    r.responder(mrOk);
    w.Enviar();
    EXPECT_EQ(r.ultimo().texto, U8(TextosCorreo::kFaltaDestinatario));
    // Empty entries between and after semicolons are dropped, so "ana;;luis;" gives exactly two
    // recipients.
    w.edDestinatario->setText("ana@ejemplo.es;;luis@ejemplo.es;");
    r.responder(mrOk);
    w.Enviar();
    EXPECT_EQ(r.ultimo().texto, U8(TextosCorreo::kFaltaAsunto));
    w.edAsunto->setText(U8("Reunión"));
    w.editor->setPlainText(U8("Convocatoria de la junta"));
    // false picks the program's own SMTP road.
    elegir(false);
    w.Enviar();
    const auto ms = s.mensajes(2);
    ASSERT_EQ(ms.size(), 2);
    EXPECT_EQ(rcpts(ms[0]), QStringList{"ana@ejemplo.es"});
    EXPECT_EQ(rcpts(ms[1]), QStringList{"luis@ejemplo.es"});
    EXPECT_EQ(ms[0]["asunto"].toString(), U8("Reunión"));
    ASSERT_TRUE(w.ultimoEnvio());
    // The log holds a start line, one success line per recipient in order, and a closing line.
    EXPECT_EQ(w.ultimoEnvio()->lineas(),
              (QStringList{U8(TextosCorreo::kIniciando), "ana@ejemplo.es" + U8(TextosCorreo::kEnvioCorrecto),
                           "luis@ejemplo.es" + U8(TextosCorreo::kEnvioCorrecto), U8(TextosCorreo::kFinalizada)}));
    EXPECT_TRUE(w.ultimoEnvio()->btnCerrar->isVisibleTo(w.ultimoEnvio()));
    // The three message boxes are the warnings for account, recipient and subject; the successful
    // sending added none.
    EXPECT_EQ(r.numVistos(), 3);
    // The road chosen is offered again.
    TfrmSeleccionaMail otra;
    EXPECT_TRUE(otra.rbPropio->isChecked());
}

TEST_F(VentanaMail, CancelarLaEleccionNoEnviaNada) {
    ServidorCorreo s;
    ASSERT_TRUE(s.listo());
    cuenta(s);
    TfrmMail w;
    w.cargarCuentas();
    w.edDestinatario->setText("ana@ejemplo.es");
    w.edAsunto->setText("x");
    // Rejecting the chooser stops Enviar before any log window is created, so ultimoEnvio stays
    // empty.
    CuandoAbra<TfrmSeleccionaMail>([](TfrmSeleccionaMail* e) { e->reject(); });
    w.Enviar();
    EXPECT_FALSE(w.ultimoEnvio());
    EXPECT_TRUE(s.mensajes(1, 300).isEmpty());
}

TEST_F(VentanaMail, QuitarAdjunto) {
    TfrmMail w;
    w.quitarAdjunto();   // empty: nothing
    for (const char* f : {"/a.pdf", "/b.pdf", "/c.pdf"}) w.anadirAdjunto(f);
    w.quitarAdjunto();   // none selected: the first
    EXPECT_EQ(w.adjuntos(), (QStringList{"/b.pdf", "/c.pdf"}));
    // After the first removal the list is b, c; row 1 is c, so only b remains.
    w.edAdjunto->setCurrentRow(1);
    w.quitarAdjunto();
    EXPECT_EQ(w.adjuntos(), QStringList{"/b.pdf"});
}

TEST_F(VentanaMail, FirmaConImagenGuardadaCargadaYEnviada) {
    ServidorCorreo s;
    ASSERT_TRUE(s.listo());
    cuenta(s);
    Respondedor r;
    {
        // The inner block destroys this window before the clean-up, so the second window can only
        // get the signature from what guardarFirma stored.
        TfrmMail w;
        QImage logo(24, 12, QImage::Format_RGB32);
        logo.fill(Qt::darkBlue);
        w.editor->document()->addResource(QTextDocument::ImageResource, QUrl("logo"), logo);
        w.editor->setHtml("<p>Atentamente, <b>la oficina</b></p><img src=\"logo\"/>");
        r.responder(mrOk);
        w.guardarFirma();
        EXPECT_EQ(r.ultimo().texto, U8(TextosCorreo::kFirmaGuardada));
    }
    // The clean-up before a sending leaves the signature's pictures.
    BorrarMailFiles();
    TfrmMail otra;
    otra.cargarCuentas();
    otra.cargarFirma();
    EXPECT_TRUE(otra.editor->toPlainText().contains("Atentamente, la oficina"));
    otra.edDestinatario->setText("ana@ejemplo.es");
    otra.edAsunto->setText("Firma");
    elegir(false);
    otra.Enviar();
    const auto ms = s.mensajes(1);
    ASSERT_EQ(ms.size(), 1);
    // The path {1} takes child 1 of the message root, expected to be the part holding the HTML and
    // its picture; the picture added as a QImage travels as image/jpeg.
    const QJsonObject rel = parte(ms[0]["arbol"].toObject(), {1});
    EXPECT_EQ(tipos(rel), (QStringList{"text/html", "image/jpeg"}));
}

TEST_F(VentanaMail, ImagenDelCuerpoViajaEnLineaConSuCid) {
    ServidorCorreo s;
    ASSERT_TRUE(s.listo());
    cuenta(s);
    TfrmMail w;
    w.cargarCuentas();
    w.edDestinatario->setText("ana@ejemplo.es");
    w.edAsunto->setText("Foto");
    QImage im(30, 20, QImage::Format_RGB32);
    im.fill(Qt::green);
    w.editor->document()->addResource(QTextDocument::ImageResource, QUrl("foto"), im);
    w.editor->setHtml("<p>Antes</p><img src=\"foto\"/><p>Despues</p>");
    elegir(false);
    w.Enviar();
    const auto ms = s.mensajes(1);
    ASSERT_EQ(ms.size(), 1);
    const QJsonObject rel = parte(ms[0]["arbol"].toObject(), {1});
    ASSERT_EQ(rel["tipo"].toString(), "multipart/related");
    ASSERT_EQ(tipos(rel), (QStringList{"text/html", "image/jpeg"}));
    const QString cid = parte(rel, {1})["cid"].toString();
    // The image part's cid has one extra character at each end, e.g. "<abc>", and mid(1, size - 2)
    // strips them to "abc", which the HTML must reference as "cid:abc".
    EXPECT_TRUE(parte(rel, {0})["texto"].toString().contains("cid:" + cid.mid(1, cid.size() - 2)));
}

// The borders given to a table and the size and place given to a picture through the body's
// ribbon tabs, typed as a user would, are in the HTML that goes out.
TEST_F(VentanaMail, BordesDeLaTablaYTamanoDeLaImagenViajanEnElHtml) {
    ServidorCorreo s;
    ASSERT_TRUE(s.listo());
    cuenta(s);
    TfrmMail w;
    w.cargarCuentas();
    w.edDestinatario->setText("ana@ejemplo.es");
    w.edAsunto->setText("Cuadro");
    w.show();
    QStringList pestanas;
    // The tab order matters: the indices 4 and 5 used below are "Bordes de las tablas" and
    // "Ajustar imagenes".
    for (int i = 0; i < w.cinta->count(); ++i) pestanas << w.cinta->tabText(i);
    EXPECT_EQ(pestanas, (QStringList{"Mensaje", "Insertar", "Vistas", U8("Diseño de tablas"), "Bordes de las tablas",
                                     "Ajustar imagenes"}));
    QImage im(40, 20, QImage::Format_RGB32);
    im.fill(Qt::green);
    w.editor->document()->addResource(QTextDocument::ImageResource, QUrl("foto"), im);
    w.editor->setHtml("<p>Cuotas</p><p><img src=\"foto\"/></p><p>Fin</p>");
    // The cursor goes to the end of the first paragraph ("Cuotas"), so the 2 × 2 table is inserted
    // after it and before the picture.
    QTextCursor c = w.editor->textCursor();
    c.movePosition(QTextCursor::Start);
    c.movePosition(QTextCursor::EndOfBlock);
    w.editor->setTextCursor(c);
    w.cinta->insertarTabla(2, 2);

    // Three pixels, dashed, dark red, outer only.
    w.cinta->setCurrentIndex(4);
    // Ctrl+A selects the spin box text so that typing "3" replaces it, and Return commits the
    // value.
    QTest::keyClick(w.cinta->spGrosorBorde, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w.cinta->spGrosorBorde, "3");
    QTest::keyClick(w.cinta->spGrosorBorde, Qt::Key_Return);
    // One step down from the current style must give "Discontinuo", which is the style sent out as
    // dashed.
    QTest::keyClick(w.cinta->cbEstiloBorde, Qt::Key_Down);
    EXPECT_EQ(w.cinta->cbEstiloBorde->currentText(), "Discontinuo");
    // The handler answers the colour dialog that btnColorBorde opens, choosing #aa0000.
    CuandoAbra<QColorDialog>([](QColorDialog* d) {
        d->setCurrentColor(QColor(0xaa, 0, 0));
        d->accept();
    });
    w.cinta->accion("btnColorBorde")->trigger();
    // Outer borders only: in the 2 × 2 table the top-left cell gets 3px top and left and 0px
    // bottom and right, and the bottom-right cell gets the opposite, as checked below.
    w.cinta->accion("btnBordesExteriores")->trigger();

    // The picture at the cursor: 80 pixels wide, its height following, centred.
    c = w.editor->document()->find(QString(QChar::ObjectReplacementCharacter));
    ASSERT_FALSE(c.isNull());
    c.clearSelection();
    w.editor->setTextCursor(c);   // just after the picture
    w.cinta->setCurrentIndex(5);
    ASSERT_TRUE(w.cinta->spAnchoImagen->isEnabled());
    // The box starts at the picture's own width, 40.
    EXPECT_EQ(w.cinta->spAnchoImagen->value(), 40);
    QTest::keyClick(w.cinta->spAnchoImagen, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w.cinta->spAnchoImagen, "80");
    QTest::keyClick(w.cinta->spAnchoImagen, Qt::Key_Return);
    // Height follows the 40 × 20 ratio: a width of 80 gives 80 × 20 / 40 = 40.
    EXPECT_EQ(w.cinta->spAltoImagen->value(), 40);
    w.cinta->accion("btnImagenCentro")->trigger();

    elegir(false);
    w.Enviar();
    auto ms = s.mensajes(1);
    ASSERT_EQ(ms.size(), 1);
    // The HTML body is child 0 of child 1 of the message root.
    auto html = [](const QJsonObject& m) { return parte(parte(m["arbol"].toObject(), {1}), {0})["texto"].toString(); };
    const QString h = html(ms[0]);
    EXPECT_TRUE(h.contains(QRegularExpression("<table border=\"3\"[^>]*border-color:#aa0000;[^>]*"
                                              "border-style:dashed;"))) << h.toStdString();
    QStringList celdas;
    // Every opening td tag is collected; a 2 × 2 table must give four.
    for (auto m = QRegularExpression("<td[^>]*>").globalMatch(h); m.hasNext();) celdas << m.next().captured();
    ASSERT_EQ(celdas.size(), 4) << h.toStdString();
    for (const char* x : {"border-top:3px", "border-left:3px", "border-bottom:0px", "border-right:0px",
                          "border-top-style:dashed", "border-top-color:#aa0000"})
        EXPECT_TRUE(celdas[0].contains(x)) << x << " " << celdas[0].toStdString();
    for (const char* x : {"border-bottom:3px", "border-right:3px", "border-top:0px", "border-left:0px",
                          "border-right-style:dashed"})
        EXPECT_TRUE(celdas[3].contains(x)) << x << " " << celdas[3].toStdString();
    EXPECT_TRUE(h.contains(QRegularExpression("<p align=\"center\"[^>]*>\\s*<img [^>]*width=\"80\" height=\"40\"")))
        << h.toStdString();

    // Every border, then none.
    c = w.editor->textCursor();
    c.movePosition(QTextCursor::Start);
    // From the start, the next block after "Cuotas" is the table's first cell.
    c.movePosition(QTextCursor::NextBlock);   // the table's first cell
    w.editor->setTextCursor(c);
    ASSERT_TRUE(w.editor->textCursor().currentTable());
    // The ribbon reads the 3-pixel width back from the table under the cursor.
    EXPECT_EQ(w.cinta->spGrosorBorde->value(), 3);
    w.cinta->accion("btnTodosBordes")->trigger();
    elegir(false);
    w.Enviar();
    ms = s.mensajes(2);
    ASSERT_EQ(ms.size(), 2);
    // With every border the table keeps border="3" and no cell carries its own border-top style.
    EXPECT_TRUE(html(ms[1]).contains("<table border=\"3\""));
    EXPECT_FALSE(html(ms[1]).contains("border-top:")) << html(ms[1]).toStdString();
    w.cinta->accion("btnSinBordes")->trigger();
    elegir(false);
    w.Enviar();
    ms = s.mensajes(3);
    ASSERT_EQ(ms.size(), 3);
    // Without borders the table goes out with border="0".
    EXPECT_TRUE(html(ms[2]).contains("<table border=\"0\"")) << html(ms[2]).toStdString();
}

TEST_F(VentanaMail, EscritorioRecibeArgumentosYCopiasQueQuedanHastaElFinal) {
    QStringList visto;
    QString programa;
    // The launcher stub records the program and the arguments of its last call and reports
    // success.
    InstalarLanzadorCorreoEscritorio([&](const QString& p, const QStringList& a) {
        programa = p;
        visto = a;
        return true;
    });
    QFile f(carpeta() + "/informe.pdf");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4");
    f.close();
    TfrmMail w;   // no account needed on this road, but the box must name one
    w.edCuenta->addItem("oficina@ejemplo.es");
    // Each hand-off overwrites visto, so after two recipients it holds the call for the last one,
    // luis.
    w.edDestinatario->setText("ana@ejemplo.es; luis@ejemplo.es");
    w.edAsunto->setText(U8("Acta de la reunión"));
    w.editor->setPlainText(U8("Se adjunta el acta."));
    w.anadirAdjunto(f.fileName());
    elegir(true);
    w.Enviar();
    EXPECT_EQ(programa, "xdg-email");
    // One hand-off per recipient of "Para", as on the SMTP road: one mail link.
    const EnlaceEntregado e = LeerEnlaceEntregado(visto);
    ASSERT_TRUE(e.enlace) << visto.join(' ').toStdString();
    EXPECT_EQ(e.para, QStringList{"luis@ejemplo.es"});
    EXPECT_EQ(e.campos.values("subject"), QStringList{U8("Acta de la reunión")});
    EXPECT_EQ(e.campos.values("body"), QStringList{U8("Se adjunta el acta.")});
    ASSERT_EQ(e.adjuntos().size(), 1);
    const QString copia = e.adjuntos()[0];
    // The attachment is handed off as a copy inside CarpetaEjecucion, which still exists after
    // Enviar and is removed only by BorrarCarpetaEjecucion.
    EXPECT_TRUE(copia.startsWith(CarpetaEjecucion()));
    EXPECT_EQ(QFileInfo(copia).fileName(), "informe.pdf");
    EXPECT_TRUE(QFile::exists(copia));
    EXPECT_TRUE(w.ultimoEnvio()->lineas().contains("luis@ejemplo.es" + U8(TextosCorreo::kEntregado)));
    BorrarCarpetaEjecucion();
    EXPECT_FALSE(QFile::exists(copia));
}

TEST_F(VentanaMail, PdfDeLaVistaPreviaSeVaConLaVentanaPorSmtpYQuedaEnElEscritorio) {
    ServidorCorreo s;
    ASSERT_TRUE(s.listo());
    cuenta(s);
    QStringList visto;
    InstalarLanzadorCorreoEscritorio([&](const QString&, const QStringList& a) {
        visto = a;
        return true;
    });
    // The first pass uses the SMTP road with a.pdf and the second the desktop road with b.pdf; the
    // handler drives the window that EnviarInformePorCorreo opens, and in both passes the original
    // PDF is gone afterwards.
    for (bool escritorio : {false, true}) {
        const QString pdf = carpeta() + (escritorio ? "/b.pdf" : "/a.pdf");
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4");
        f.close();
        CuandoAbra<TfrmMail>([escritorio](TfrmMail* w) {
            w->edDestinatario->setText("ana@ejemplo.es");
            elegir(escritorio);
            w->Enviar();
            w->close();
        });
        EnviarInformePorCorreo(pdf, "Balance");
        EXPECT_FALSE(QFile::exists(pdf)) << escritorio;
    }
    // Only the first pass reaches the server, and its attachment is named a.pdf.
    const auto ms = s.mensajes(1);
    ASSERT_EQ(ms.size(), 1);
    EXPECT_EQ(ms[0]["asunto"].toString(), "Balance");
    EXPECT_EQ(parte(ms[0]["arbol"].toObject(), {1})["fichero"].toString(), "a.pdf");
    // visto holds the desktop hand-off; its copy outlives the removal of b.pdf.
    const QStringList adjuntos = LeerEnlaceEntregado(visto).adjuntos();
    ASSERT_EQ(adjuntos.size(), 1);
    EXPECT_TRUE(QFile::exists(adjuntos[0]));
    BorrarCarpetaEjecucion();
}

TEST_F(VentanaMail, CerrarDuranteElEnvioParaTrasElMensajeEnCurso) {
    ServidorCorreo s;
    ASSERT_TRUE(s.listo());
    cuenta(s);
    TfrmMail w;
    w.show();
    w.cargarCuentas();
    // Four recipients give four messages, so a close during the sending can stop it part way.
    w.edDestinatario->setText("a@ejemplo.es;b@ejemplo.es;c@ejemplo.es;d@ejemplo.es");
    w.edAsunto->setText("Aviso");
    elegir(false);
    // The user closes the window as soon as the log shows.
    CuandoAbra<TfrmEnviarMail>([&](TfrmEnviarMail*) { w.close(); });
    w.Enviar();
    // Once Enviar returns the sending has stopped: at least one message went, and fewer than all
    // four.
    EXPECT_FALSE(w.enviando());
    const int enviados = int(s.mensajes(1).size());
    EXPECT_GE(enviados, 1);
    EXPECT_LT(enviados, 4);
    // Each message went whole; the window closes once the sending has stopped.
    for (const auto& m : s.mensajes(enviados)) EXPECT_EQ(m["asunto"].toString(), "Aviso");
    // Pending events are processed so the deferred close takes effect before visibility is
    // checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(w.isVisible());
}
