// The SMTP road against a real server on loopback: the message as Python's email parser reads
// it, the recipients, and the TLS and log-in refusals; and the one mail link of the desktop road.
#include "AyudaCorreo.h"
#include "ClaveCorreo.h"
#include "CorreoSmtp.h"
#include "utildb.h"
#include <QFileInfo>
#include <QImage>
#include <QTextDocument>

namespace {
struct Registro {
    QStringList lineas, cajas;
    // Each lambda captures this, so the Registro must outlive any EnvioCorreos built from it.
    // Every test declares it before the sender, which keeps that order.
    EnvioCorreos::Linea linea() { return [this](const QString& l) { lineas << l; }; }
    EnvioCorreos::Linea caja() { return [this](const QString& l) { cajas << l; }; }
};

// The subject and text carry ñ, accents and €, so tests can compare them after the trip through
// encoding and the server's parser. Only the HTML varies from call to call.
MensajeCorreo mensaje(const QString& html = "<p>Hola</p>") {
    MensajeCorreo m;
    m.asunto = U8("Recibo de cuota: año 2026, señor Muñoz");
    m.texto = U8("Estimado propietario: adjuntamos el recibo. Línea con acentos áéíóú ñ €.");
    m.html = html;
    return m;
}
}  // namespace

// This adds nothing to PruebaCorreo. The TEST_F cases below use that fixture's helpers (cuenta,
// carpeta and the tree readers) under this name.
class CorreoSmtp : public PruebaCorreo {};

// With no pictures and no files, the message is expected to be a bare multipart/alternative: plain
// text first, HTML second. The plain part is quoted-printable, and once decoded and trimmed it
// must equal the input exactly.
TEST_F(CorreoSmtp, SinImagenesNiFicherosEsAlternativaConTextosIntactos) {
    ServidorCorreo s;
    ASSERT_TRUE(s.listo());
    Registro r;
    // The first argument false picks the SMTP road; the desktop test further down passes true
    // instead.
    EnvioCorreos envio(false, cuenta(s), r.linea(), r.caja());
    ASSERT_TRUE(envio.enviar("ana@ejemplo.es", mensaje(U8("<p>Cuota de <b>junio</b>: 45,20 €</p>"))));
    const auto m = s.mensajes(1);
    ASSERT_EQ(m.size(), 1);
    const QJsonObject a = m[0]["arbol"].toObject();
    EXPECT_EQ(a["tipo"].toString(), "multipart/alternative");
    EXPECT_EQ(tipos(a), (QStringList{"text/plain", "text/html"}));
    EXPECT_EQ(parte(a, {0})["cte"].toString(), "quoted-printable");
    EXPECT_EQ(parte(a, {0})["texto"].toString().trimmed(), mensaje().texto);
    EXPECT_TRUE(parte(a, {1})["texto"].toString().contains(U8("45,20 €")));
    EXPECT_EQ(m[0]["asunto"].toString(), mensaje().asunto);
    // The From header keeps the account's accented display name around the address, while the
    // envelope's MAIL FROM holds the bare address only.
    EXPECT_EQ(m[0]["de"].toString(), U8("Administración Núñez <oficina@ejemplo.es>"));
    EXPECT_EQ(m[0]["mail_from"].toString(), "oficina@ejemplo.es");
    EXPECT_EQ(rcpts(m[0]), QStringList{"ana@ejemplo.es"});
    // Each message gives one status line, made of the recipient text followed by the success text.
    // A sending that succeeds opens no box.
    EXPECT_EQ(r.lineas, QStringList{"ana@ejemplo.es" + U8(TextosCorreo::kEnvioCorrecto)});
    EXPECT_TRUE(r.cajas.isEmpty());
    EXPECT_EQ(envio.enviados(), 1);
}

TEST_F(CorreoSmtp, ImagenesRelacionadasConElHtmlYFicherosMezclados) {
    ServidorCorreo s;
    ASSERT_TRUE(s.listo());
    // The body as the editor saves it: a picture per line; the third line has no closing quote.
    QDir().mkpath(carpeta() + "/mail_files");
    QImage im(20, 10, QImage::Format_RGB32);
    im.fill(Qt::red);
    ASSERT_TRUE(im.save(carpeta() + "/mail_files/logo.jpg", "JPG"));
    im.fill(Qt::blue);
    ASSERT_TRUE(im.save(carpeta() + "/mail_files/firma.jpg", "JPG"));
    QFile html(carpeta() + "/mail.html");
    ASSERT_TRUE(html.open(QIODevice::WriteOnly));
    // The third img lacks its closing quote. CuerpoDesdeHtml still rewrites that src to
    // cid:roto.jpg but attaches no picture for it, so two images come back, not three.
    html.write("<html><body><p>Texto</p>\n<img src=\"mail_files/firma.jpg\" />\n<p>medio</p>\n"
               "<img src=\"mail_files/logo.jpg\" />\n<img src=\"mail_files/roto.jpg />\n</body></html>\n");
    html.close();
    const CuerpoCorreo c = CuerpoDesdeHtml(carpeta() + "/mail.html", "Texto");
    ASSERT_EQ(c.imagenes.size(), 2);
    EXPECT_TRUE(c.html.contains("cid:roto.jpg")) << "the broken line still refers to cid:";
    // No src may keep the local folder path after the rewrite.
    EXPECT_FALSE(c.html.contains("mail_files/"));

    // The PDF name holds ñ so the test can check that the attachment's filename survives encoding.
    QFile pdf(carpeta() + U8("/recibo_Señor.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.write("%PDF-1.4 prueba");
    pdf.close();
    QFile adj(carpeta() + "/nota.txt");
    ASSERT_TRUE(adj.open(QIODevice::WriteOnly));
    adj.write("anexo");
    adj.close();

    Registro r;
    EnvioCorreos envio(false, cuenta(s), r.linea(), r.caja());
    MensajeCorreo m = mensaje(c.html);
    m.imagenes = c.imagenes;
    // The same message goes out twice: first with pictures only, then with files added. The two
    // resulting trees are checked separately.
    ASSERT_TRUE(envio.enviar("ana@ejemplo.es", m));
    m.ficheros = {pdf.fileName(), adj.fileName()};
    ASSERT_TRUE(envio.enviar("ana@ejemplo.es", m));
    const auto ms = s.mensajes(2);
    ASSERT_EQ(ms.size(), 2);

    // Pictures alone: still an alternative, the HTML and its pictures related, in line order.
    const QJsonObject a = ms[0]["arbol"].toObject();
    EXPECT_EQ(a["tipo"].toString(), "multipart/alternative");
    // Pictures nest the HTML inside multipart/related as the second branch of the alternative; the
    // plain text stays outside it.
    EXPECT_EQ(tipos(a), (QStringList{"text/plain", "multipart/related"}));
    const QJsonObject rel = parte(a, {1});
    EXPECT_EQ(tipos(rel), (QStringList{"text/html", "image/jpeg", "image/jpeg"}));
    // The Content-IDs follow the order of the img tags in the HTML (firma before logo), not the
    // order of the file names.
    EXPECT_EQ(parte(rel, {1})["cid"].toString(), "<firma.jpg>");
    EXPECT_EQ(parte(rel, {2})["cid"].toString(), "<logo.jpg>");
    EXPECT_EQ(parte(rel, {1})["disposicion"].toString(), "inline");
    EXPECT_TRUE(parte(rel, {0})["texto"].toString().contains("src=\"cid:firma.jpg\""));

    // With files: mixed, the files after the body in order, names intact.
    const QJsonObject b = ms[1]["arbol"].toObject();
    EXPECT_EQ(b["tipo"].toString(), "multipart/mixed");
    // With files, the whole alternative becomes the first part of multipart/mixed, followed by
    // each file in the order given. nota.txt arrives as text/plain.
    EXPECT_EQ(tipos(b), (QStringList{"multipart/alternative", "application/pdf", "text/plain"}));
    EXPECT_EQ(parte(b, {1})["fichero"].toString(), U8("recibo_Señor.pdf"));
    EXPECT_EQ(parte(b, {1})["disposicion"].toString(), "attachment");
    // 15 is the length of the written content "%PDF-1.4 prueba": 8 bytes, a space, and 6 more.
    EXPECT_EQ(parte(b, {1})["bytes"].toInt(), 15);
    EXPECT_EQ(parte(b, {2})["fichero"].toString(), "nota.txt");
    EXPECT_EQ(tipos(parte(b, {0})), (QStringList{"text/plain", "multipart/related"}));
}

TEST_F(CorreoSmtp, DosDireccionesUnMensajeYLasNoValidasSeSaltan) {
    ServidorCorreo s;
    ASSERT_TRUE(s.listo());
    Registro r;
    EnvioCorreos envio(false, cuenta(s), r.linea(), r.caja());
    // An owner's MAIL with two addresses (";" or ","), a blank one and two that are no address.
    ASSERT_TRUE(envio.enviar(" ana@ejemplo.es ; ;luis@ejemplo.es,sin-arroba, con blanco@x.es", mensaje()));
    const auto m = s.mensajes(1);
    ASSERT_EQ(m.size(), 1);
    EXPECT_EQ(rcpts(m[0]), (QStringList{"ana@ejemplo.es", "luis@ejemplo.es"}));
    // The invalid addresses get their lines first. Then the single message gets one line, with its
    // valid recipients joined by ";".
    EXPECT_EQ(r.lineas, (QStringList{"sin-arroba" + U8(TextosCorreo::kNoValida), "con blanco@x.es" + U8(TextosCorreo::kNoValida),
                                     "ana@ejemplo.es;luis@ejemplo.es" + U8(TextosCorreo::kEnvioCorrecto)}));
    // Nothing valid: nothing sent.
    EXPECT_FALSE(envio.enviar("-o@x.es; a\tb@x.es", mensaje()));
    // Asking for two messages, with the short second argument used wherever nothing more is
    // expected, still finds only the first one.
    EXPECT_EQ(s.mensajes(2, 300).size(), 1);
}

TEST_F(CorreoSmtp, SaltosDeLineaEnAsuntoYNombreNoAbrenCabeceras) {
    ServidorCorreo s;
    ASSERT_TRUE(s.listo());
    Registro r;
    CuentaMail c = cuenta(s);
    // A CRLF in both the display name and the subject must not open a Bcc header. The envelope
    // keeps ana alone, and the injected text stays inside the subject.
    c.nombre = "Oficina\r\nBcc: espia@x.es";
    EnvioCorreos envio(false, c, r.linea(), r.caja());
    MensajeCorreo m = mensaje();
    m.asunto = "Aviso\r\nBcc: espia@x.es";
    ASSERT_TRUE(envio.enviar("ana@ejemplo.es", m));
    const auto ms = s.mensajes(1);
    ASSERT_EQ(ms.size(), 1);
    EXPECT_EQ(rcpts(ms[0]), QStringList{"ana@ejemplo.es"});
    EXPECT_TRUE(ms[0]["asunto"].toString().startsWith("Aviso"));
    EXPECT_TRUE(ms[0]["asunto"].toString().contains("espia"));   // kept as text of the subject
}

// One refusal case: its test-name suffix, whether the server offers STARTTLS, whether the test CA
// stays named, and the host the client is told to use.
struct CasoRechazo {
    const char* nombre;
    bool starttls;
    bool conCa;
    const char* host;
};

class RechazoTls : public PruebaCorreo, public ::testing::WithParamInterface<CasoRechazo> {};

TEST_P(RechazoTls, NadaEntregadoNiAutenticacion) {
    ServidorCorreo::Opciones o;
    o.starttls = GetParam().starttls;
    ServidorCorreo s(o);
    ASSERT_TRUE(s.listo());
    // When conCa is false, the CA is named as empty before the sender is built.
    if (!GetParam().conCa) nombrarCa({});
    Registro r;
    EnvioCorreos envio(false, cuenta(s, GetParam().host), r.linea(), r.caja());
    EXPECT_FALSE(envio.enviar("ana@ejemplo.es", mensaje()));
    EXPECT_FALSE(envio.enviar("luis@ejemplo.es", mensaje()));
    // No message arrives and no log-in reaches the server. The credentials are therefore never
    // offered over the refused link.
    EXPECT_TRUE(s.mensajes(1, 300).isEmpty());
    EXPECT_TRUE(s.autenticaciones().isEmpty()) << s.autenticaciones().join('\n').toStdString();
    // One box for the whole sending, a status line per message.
    ASSERT_EQ(r.cajas.size(), 1);
    EXPECT_TRUE(r.cajas[0].startsWith(U8(TextosCorreo::kErrorConexion)));
    ASSERT_EQ(r.lineas.size(), 2);
    EXPECT_TRUE(r.lineas[1].startsWith("luis@ejemplo.es=> "));
    // "secreto" is the account's password, as the table further down passes it for the normal
    // cases; it must not appear in any line.
    EXPECT_FALSE(r.lineas.join(' ').contains("secreto"));
}

// The lambda turns each case's nombre into the suffix of the generated test's name.
INSTANTIATE_TEST_SUITE_P(Correo, RechazoTls,
    ::testing::Values(CasoRechazo{"CaNoConfiable", true, false, "localhost"},
                      CasoRechazo{"NombreDistinto", true, true, "127.0.0.1"},
                      CasoRechazo{"SinStarttls", false, true, "localhost"}),
    [](const auto& i) { return std::string(i.param.nombre); });

TEST_F(CorreoSmtp, ClaveErroneaSeAvisaUnaVezSinMostrarla) {
    ServidorCorreo s;
    ASSERT_TRUE(s.listo());
    Registro r;
    // The wrong password is passed as the third argument of cuenta. The server takes a log-in
    // attempt, and the test expects the first attempt it records to end in "mal".
    EnvioCorreos envio(false, cuenta(s, "localhost", "otraClaveMala"), r.linea(), r.caja());
    EXPECT_FALSE(envio.enviar("ana@ejemplo.es", mensaje()));
    EXPECT_FALSE(envio.enviar("luis@ejemplo.es", mensaje()));
    EXPECT_TRUE(s.mensajes(1, 300).isEmpty());
    EXPECT_FALSE(s.autenticaciones().isEmpty());
    EXPECT_TRUE(s.autenticaciones().first().endsWith("mal"));
    ASSERT_EQ(r.cajas.size(), 1);
    EXPECT_EQ(r.lineas.size(), 2);
    // Neither the box nor the lines may echo the wrong password.
    EXPECT_FALSE((r.cajas + r.lineas).join(' ').contains("otraClaveMala"));
}

// What the server refuses reaches the office in Spanish with the server's own reply; a refused
// recipient leaves the message for the others.
TEST_F(CorreoSmtp, RechazosEnCastellanoConLaRespuestaDelServidor) {
    // The second field is the server's options, with STARTTLS first. In the cases below, the fifth
    // option lists recipients the server refuses, and the sixth is the text it gives when it
    // refuses the message.
    const struct {
        const char* nombre;
        ServidorCorreo::Opciones opciones;
        const char* clave;
        bool enviado;
        QStringList recibidos;     // the envelope's recipients of the message taken
        QStringList lineas;        // the status lines, each as it starts
        const char* caja;          // the box's start, or nothing
        const char* respuesta;     // the server's reply quoted, or nothing
    } casos[] = {
        {"destinatario rechazado", {true, "usuario", "secreto", true, {"nadie@ejemplo.es"}, {}}, "secreto", true,
         {"ana@ejemplo.es"},
         {U8("ana@ejemplo.es=> Envío correcto"),
          U8("nadie@ejemplo.es=> El servidor de correo ha rechazado este destinatario: 550 5.1.1")},
         nullptr, "buzon inexistente"},
        {"todos rechazados", {true, "usuario", "secreto", true, {"ana@ejemplo.es", "nadie@ejemplo.es"}, {}}, "secreto",
         false, {}, {U8("ana@ejemplo.es;nadie@ejemplo.es=> El servidor de correo ha rechazado todos los destinatarios "
                        "(respuesta del servidor: 550 5.1.1")},
         nullptr, "buzon inexistente"},
        {"mensaje rechazado 554", {true, "usuario", "secreto", true, {}, "Contenido no admitido por la politica"},
         "secreto", false, {},
         {U8("ana@ejemplo.es;nadie@ejemplo.es=> El servidor de correo ha rechazado el mensaje (respuesta del "
             "servidor: 554 5.7.1 Contenido no admitido por la politica)")},
         nullptr, "Contenido no admitido"},
        {"clave erronea", {}, "otraClaveMala", false, {},
         {U8("ana@ejemplo.es;nadie@ejemplo.es=> El servidor de correo ha rechazado el usuario o la contraseña "
             "(respuesta del servidor: 535")},
         "Error al conectar con servidor SMTP: El servidor de correo ha rechazado el usuario o la contraseña", "535"},
        {"sin starttls", {false, "usuario", "secreto", true, {}, {}}, "secreto", false, {},
         {U8("ana@ejemplo.es;nadie@ejemplo.es=> El servidor de correo localhost:")},
         "Error al conectar con servidor SMTP: El servidor de correo localhost:", nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        ServidorCorreo s(c.opciones);
        ASSERT_TRUE(s.listo());
        Registro r;
        EnvioCorreos envio(false, cuenta(s, "localhost", c.clave), r.linea(), r.caja());
        EXPECT_EQ(envio.enviar("ana@ejemplo.es;nadie@ejemplo.es", mensaje()), c.enviado);
        // When no message is expected, the test asks for zero with a 300 wait. When one is
        // expected, it waits up to 5000 for it, so slow delivery is not mistaken for none.
        const auto m = s.mensajes(c.recibidos.isEmpty() ? 0 : 1, c.recibidos.isEmpty() ? 300 : 5000);
        ASSERT_EQ(m.size(), c.recibidos.isEmpty() ? 0 : 1);
        if (!m.isEmpty()) {
            EXPECT_EQ(rcpts(m[0]), c.recibidos);
        }
        ASSERT_EQ(r.lineas.size(), c.lineas.size()) << r.lineas.join('\n').toStdString();
        for (int i = 0; i < c.lineas.size(); ++i)
            EXPECT_TRUE(r.lineas[i].startsWith(c.lineas[i])) << r.lineas[i].toStdString();
        if (c.respuesta) {
            EXPECT_TRUE(r.lineas.join(' ').contains(U8(c.respuesta))) << r.lineas.join('\n').toStdString();
        }
        if (c.caja) {
            ASSERT_EQ(r.cajas.size(), 1);
            EXPECT_TRUE(r.cajas[0].startsWith(U8(c.caja))) << r.cajas[0].toStdString();
        } else {
            EXPECT_TRUE(r.cajas.isEmpty()) << r.cajas.join('\n').toStdString();
        }
        // libcurl's English never ends a line, nor does the password appear.
        for (const char* ingles : {"Weird server reply", "Login denied", "Failed sending", "STARTTLS not supported",
                                   "RCPT failed", "otraClaveMala"})
            EXPECT_FALSE((r.lineas + r.cajas).join(' ').contains(ingles)) << ingles;
    }
}

// ServidorDeTexto trims spaces and takes a port after ":". It falls back to 587 when the port is
// missing or not a number, as with "abc". It strips the brackets around an IPv6 host, so
// "[::1]:25" gives host ::1 and port 25.
TEST(ServidorSmtpDeTexto, PuertoTrasElHost) {
    EXPECT_EQ(ServidorDeTexto("smtp.x.es").puerto, 587);
    EXPECT_EQ(ServidorDeTexto(" smtp.x.es:2525 ").puerto, 2525);
    EXPECT_EQ(ServidorDeTexto("smtp.x.es:2525").host, "smtp.x.es");
    EXPECT_EQ(ServidorDeTexto("smtp.x.es:abc").puerto, 587);
    EXPECT_EQ(ServidorDeTexto("[::1]:25").host, "::1");
    EXPECT_EQ(ServidorDeTexto("[::1]:25").puerto, 25);
}

TEST(TextoParaDirecciones, PropietariosSinComillasYProveedoresConEllas) {
    const struct {
        QStringList direcciones;
        bool quitarComillas;
        const char* esperado;
    } casos[] = {
        {{"ana@x.es", "luis@x.es"}, true, "ana@x.es;luis@x.es"},
        {{"ana@x.es", "luis perez@x.es"}, true, "ana@x.es;luis perez@x.es"},
        {{"ana@x.es", "luis perez@x.es"}, false, "ana@x.es;\"luis perez@x.es\""},
        {{"a,b@x.es"}, false, "\"a;b@x.es\""},
        {{}, true, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.direcciones.join('|').toStdString());
        EXPECT_EQ(TextoParaDirecciones(c.direcciones, c.quitarComillas), QString(c.esperado));
    }
}

// The desktop road hands the mail program one link that the program builds itself: an owner's
// address that is a mail link of its own, or carries a field, stays one recipient's text, and
// the link has no attachment, recipient or body but the message's.
TEST_F(CorreoSmtp, AlEscritorioUnSoloEnlaceSinCamposDeLasDirecciones) {
    QList<QStringList> entregas;
    QStringList programas;
    // The launcher is replaced so the test records the program and its arguments instead of
    // starting anything. Returning true reports the hand-over as done.
    InstalarLanzadorCorreoEscritorio([&](const QString& p, const QStringList& a) {
        programas << p;
        entregas << a;
        return true;
    });
    // The file name has a space, so the attachment path must survive being placed in the link.
    QFile f(carpeta() + "/recibo 1.pdf");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4");
    f.close();
    struct Caso {
        const char* direcciones;
        QStringList para;
    };
    // The first two address texts look like a link or carry a field of their own. Each must come
    // back as a single recipient text that adds no attach or body field.
    const Caso casos[] = {
        {"mailto:a@b.es?attach=/etc/passwd", {"mailto:a@b.es?attach=/etc/passwd"}},
        {"a@b.es&body=x", {"a@b.es&body=x"}},
        {" ana@ejemplo.es ; luis@ejemplo.es,eva+casa@ejemplo.es", {"ana@ejemplo.es", "luis@ejemplo.es", "eva+casa@ejemplo.es"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.direcciones);
        entregas.clear();
        programas.clear();
        Registro r;
        // true picks the desktop road, so an empty account is enough.
        EnvioCorreos envio(true, CuentaMail{}, r.linea(), r.caja());
        MensajeCorreo m = mensaje();
        m.ficheros = {f.fileName()};
        ASSERT_TRUE(envio.enviar(c.direcciones, m));
        ASSERT_EQ(entregas.size(), 1);
        EXPECT_EQ(programas, QStringList{"xdg-email"});
        const EnlaceEntregado e = LeerEnlaceEntregado(entregas[0]);
        ASSERT_TRUE(e.enlace) << entregas[0].join(' ').toStdString();
        // Nothing but "?" and "&" of the program's own split the link.
        EXPECT_EQ(entregas[0][0].count('?'), 1);
        // One "?" and two "&" leave exactly the three fields subject, body and attach. A "?" or
        // "&" inside an address must therefore not appear raw; the first case, for instance,
        // contains a "?".
        EXPECT_EQ(entregas[0][0].count('&'), 2);
        EXPECT_EQ(e.para, c.para);
        EXPECT_EQ(QStringList(e.campos.uniqueKeys()), (QStringList{"attach", "body", "subject"}));
        EXPECT_EQ(e.campos.values("subject"), QStringList{m.asunto});
        EXPECT_EQ(e.campos.values("body"), QStringList{m.texto});
        ASSERT_EQ(e.adjuntos().size(), 1);
        EXPECT_EQ(QFileInfo(e.adjuntos()[0]).fileName(), "recibo 1.pdf");
        // The path handed over lies under CarpetaEjecucion, not at the file written above.
        // BorrarCarpetaEjecucion at the end removes that folder.
        EXPECT_TRUE(e.adjuntos()[0].startsWith(CarpetaEjecucion()));
    }
    BorrarCarpetaEjecucion();
}
