/*
 * Carries out the mail rules declared beside it. Accounts come from CUENTASMAIL with the stored
 * password opened by ClaveCorreoEnClaro, and recipient texts are cut and screened by
 * EsDireccionEnviable. A body is saved by GuardarCuerpoHtml with one picture per line, which is
 * the shape ImagenesDelHtml and CuerpoDeHtml read back with "cid:" references.
 * EnvioCorreos::enviar joins these per message: it splits the recipients, then either hands the
 * message to EntregarCorreoEscritorio (file copies plus an xdg-email link) or builds it with
 * CorreoMime and sends it through EnviarSmtp with the account's server and credentials. The
 * launcher kept by lanzador() is shared by every desktop delivery until
 * InstalarLanzadorCorreoEscritorio replaces it.
 */
#include "ReglasCorreo.h"
#include "ClaveCorreo.h"
#include "CorreoSmtp.h"
#include "Procedimiento.h"
#include "defines.h"
#include "moduloDatos.h"
#include "utildb.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QUrl>

namespace {
// The message texts are UTF-8 literals with accented letters, so they are decoded as UTF-8 rather
// than Latin-1.
QString T(const char* s) { return QString::fromUtf8(s); }
}

// ---- Accounts ----------------------------------------------------------------------------

std::optional<AvisoCampo> ComprobarCuentaMail(const CuentaMail& c) {
    // Each entry pairs a field with its column name and its missing-value message. The order of
    // the entries is the order of the checks: for an account with both the user and the server
    // missing, only the user is reported.
    const std::pair<const QString*, std::pair<const char*, const char*>> orden[] = {
        {&c.nombre, {"NOMBREUSUARIO", TextosCorreo::kFaltaNombre}},
        {&c.mail, {"MAIL", TextosCorreo::kFaltaMail}},
        {&c.usuario, {"USUARIO", TextosCorreo::kFaltaUsuario}},
        {&c.clave, {"CONTRASENA", TextosCorreo::kFaltaClave}},
        {&c.servidorEnt, {"SERVIDOR_ENT", TextosCorreo::kFaltaEntrante}},
        {&c.servidorSal, {"SERVIDOR_SAL", TextosCorreo::kFaltaSaliente}},
    };
    // Values are trimmed before the test, so a field of blanks fails just like an empty one.
    for (const auto& [valor, aviso] : orden)
        if (valor->trimmed().isEmpty()) return AvisoCampo{aviso.first, T(aviso.second), 0};
    return std::nullopt;
}

QString ProtegerClaveCorreo(const QString& clave, const QString& carpeta) {
    return CifrarClaveCorreo(clave, LlaveInstalacion(carpeta, true));
}

// Only a "v1:" prefix marks a protected password. Any other stored text, including an empty one,
// is returned unchanged as the password.
QString ClaveCorreoEnClaro(const QString& guardada, const QString& cuenta, const QString& carpeta) {
    if (!guardada.startsWith(QLatin1String("v1:"))) return guardada;
    try {
        return DescifrarClaveCorreo(guardada, LlaveInstalacion(carpeta, false));
    } catch (const ErrorClaveCorreo& e) {
        // The key's own message is kept after the account's address, so the user sees both which
        // account failed and why.
        throw ErrorClaveCorreo(QString::fromUtf8("La contraseña de la cuenta de correo %1 no se puede leer. %2")
                                   .arg(cuenta.trimmed(), e.mensaje()));
    }
}

std::optional<CuentaMail> LeerCuentaMail(const QString& mail, const QString& carpeta) {
    // The address is compared trimmed and in upper case on both sides. When several rows share it,
    // ORDER BY CODIGO with abrirPrimera takes the lowest code.
    auto q = dm->NuevaConsulta(
        "SELECT CODIGO, NOMBREUSUARIO, MAIL, USUARIO, CONTRASENA, SERVIDOR_ENT, SERVIDOR_SAL FROM CUENTASMAIL "
        "WHERE UPPER(TRIM(MAIL)) = UPPER(:MAIL) ORDER BY CODIGO");
    q->bind("MAIL", mail.trimmed());
    if (!q->abrirPrimera()) return std::nullopt;
    CuentaMail c;
    c.codigo = q->campo("CODIGO").asInt();
    c.nombre = q->campo("NOMBREUSUARIO").asString().trimmed();
    c.mail = q->campo("MAIL").asString().trimmed();
    c.usuario = q->campo("USUARIO").asString().trimmed();
    c.servidorEnt = q->campo("SERVIDOR_ENT").asString().trimmed();
    c.servidorSal = q->campo("SERVIDOR_SAL").asString().trimmed();
    const QString guardada = q->campo("CONTRASENA").asString();
    // The query is closed before the password is opened, so an ErrorClaveCorreo thrown by
    // ClaveCorreoEnClaro leaves no open query behind.
    q->close();
    c.clave = ClaveCorreoEnClaro(guardada, c.mail, carpeta).trimmed();
    return c;
}

QStringList DireccionesCuentasMail() {
    QStringList l;
    auto q = dm->NuevaConsulta("SELECT MAIL FROM CUENTASMAIL ORDER BY MAIL");
    q->open();
    while (q->next()) l << q->campo("MAIL").asString().trimmed();
    return l;
}

int NuevoCodigoCuentaMail() { return int(NuevaClave(dm->datos, dm->transacion, "CODCUENTAMAIL")); }

// ---- Recipients and body -----------------------------------------------------------------

bool EsDireccionEnviable(const QString& d) {
    if (!d.contains('@') || d.startsWith('-')) return false;
    for (QChar c : d)
        if (c.isSpace() || c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Control) return false;
    return true;
}

Direcciones DividirDirecciones(const QString& texto) {
    Direcciones r;
    for (const QString& item : texto.split(QRegularExpression("[;,]"))) {
        const QString d = item.trimmed();
        if (d.isEmpty()) continue;
        (EsDireccionEnviable(d) ? r.validas : r.invalidas) << d;
    }
    return r;
}

QString TextoParaDirecciones(const QStringList& direcciones, bool quitarComillas) {
    QStringList items;
    for (const QString& d : direcciones) {
        bool citar = d.isEmpty();
        for (const QChar ch : d)
            if (ch.unicode() <= ' ' || ch == '"' || ch == ',') citar = true;
        items << (citar ? '"' + QString(d).replace("\"", "\"\"") + '"' : d);
    }
    // The commas are swapped after the join, including any inside a quoted item. For example {"",
    // "a@x"} becomes "\"\",a@x", then "\"\";a@x", and for owners ";a@x".
    QString t = items.join(',').replace(',', ';');
    if (quitarComillas) t.remove('"');
    return t.trimmed();
}

QStringList DestinatariosPara(const QString& texto) {
    QStringList l;
    // Only ";" cuts here, unlike DividirDirecciones, so "a@x, b@y" stays one recipient text.
    for (const QString& item : texto.split(';')) {
        const QString d = item.trimmed();
        if (!d.isEmpty()) l << d;
    }
    return l;
}

QStringList ImagenesDelHtml(const QString& html) {
    static const QString marca = QString::fromLatin1(kCarpetaMailFiles) + '/';
    QStringList r;
    for (const QString& linea : html.split('\n')) {
        // Only the first marker of a line counts. Example: `<img src="mail_files/imagen1.jpg" />`
        // gives "imagen1.jpg".
        const int p = linea.indexOf(marca);
        if (p < 0) continue;
        const int ini = p + marca.size();
        const int fin = linea.indexOf('"', ini);
        if (fin < 0) continue;
        const QString nombre = linea.mid(ini, fin - ini).trimmed();
        if (!nombre.isEmpty()) r << nombre;
    }
    return r;
}

QString HtmlConCid(const QString& html) {
    QString h = html;
    // Every occurrence is replaced, so src="mail_files/imagen1.jpg" becomes src="cid:imagen1.jpg",
    // matching the name CuerpoDeHtml gives that picture.
    return h.replace(QString::fromLatin1(kCarpetaMailFiles) + '/', "cid:");
}

QString GuardarCuerpoHtml(const QTextDocument& doc, const QString& ficheroHtml, const QString& carpetaImagenes) {
    const QDir dir = QFileInfo(ficheroHtml).absoluteDir();
    const QString carpeta = dir.filePath(carpetaImagenes);
    QDir().mkpath(carpeta);
    // Every picture of the document once, under a plain name of our own.
    QHash<QString, QString> nombres;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.isValid() || !f.charFormat().isImageFormat()) continue;
            const QString origen = f.charFormat().toImageFormat().name();
            if (origen.isEmpty() || nombres.contains(origen)) continue;
            // The document may hold the picture as a QPixmap or a QImage resource; both end up as
            // a QImage.
            const QVariant v = doc.resource(QTextDocument::ImageResource, QUrl(origen));
            QImage im = v.typeId() == QMetaType::QPixmap ? v.value<QPixmap>().toImage() : v.value<QImage>();
            // A picture not loaded yet: its file, relative to the saved HTML's folder.
            if (im.isNull()) im.load(QUrl(origen).isLocalFile() ? QUrl(origen).toLocalFile() : dir.filePath(origen));
            if (im.isNull()) continue;
            // Numbering follows the pictures saved so far, so a picture that could not be loaded
            // or saved leaves no gap, and its src keeps its original text.
            const QString nombre = QString("imagen%1.jpg").arg(nombres.size() + 1);
            // The picture is converted to RGB32 because JPEG stores no alpha channel.
            if (!im.convertToFormat(QImage::Format_RGB32).save(QDir(carpeta).filePath(nombre), "JPG", 90)) continue;
            nombres.insert(origen, nombre);
        }
    QString html = doc.toHtml();
    for (auto it = nombres.cbegin(); it != nombres.cend(); ++it) {
        // The key is escaped the way toHtml writes it inside the src attribute; without the
        // escaping, a source name holding "&" or a quote would not be found.
        const QString src = "src=\"" + it.key().toHtmlEscaped() + "\"";
        html.replace(src, "src=\"" + carpetaImagenes + '/' + it.value() + "\"");
    }
    // One picture per line, as the body's pictures are read back line by line.
    static const QRegularExpression img("<img [^>]*>");
    QString salida;
    qsizetype desde = 0;
    for (auto m = img.globalMatch(html); m.hasNext();) {
        const auto x = m.next();
        salida += html.mid(desde, x.capturedStart() - desde) + '\n' + x.captured() + '\n';
        desde = x.capturedEnd();
    }
    salida += html.mid(desde);
    QSaveFile f(ficheroHtml);
    // QSaveFile replaces the file only on commit. When the file cannot be opened, nothing is
    // written, but the HTML is still returned.
    if (f.open(QIODevice::WriteOnly)) {
        f.write(salida.toUtf8());
        f.commit();
    }
    return salida;
}

CuerpoCorreo CuerpoDesdeHtml(const QString& ficheroHtml, const QString& texto) {
    QFile f(ficheroHtml);
    QString html;
    // An unreadable file gives an empty HTML, and so a body with no text markup and no pictures.
    if (f.open(QIODevice::ReadOnly)) html = QString::fromUtf8(f.readAll());
    return CuerpoDeHtml(html, QFileInfo(ficheroHtml).absoluteDir().filePath(kCarpetaMailFiles), texto);
}

CuerpoCorreo CuerpoDeHtml(const QString& html, const QString& carpetaImagenes, const QString& texto) {
    CuerpoCorreo c;
    c.html = HtmlConCid(html);
    c.texto = texto;
    const QDir carpeta(carpetaImagenes);
    // The names come from the HTML before the "cid:" swap, because ImagenesDelHtml looks for the
    // "mail_files/" marker.
    for (const QString& n : ImagenesDelHtml(html)) {
        // A name that would leave the pictures' folder is no picture of this body.
        if (n.contains('/') || n.contains('\\') || n == "..") continue;
        c.imagenes << ImagenCorreo{n, carpeta.filePath(n)};
    }
    return c;
}

// ---- The desktop's mail program ----------------------------------------------------------

QString EnlaceCorreoEscritorio(const QStringList& para, const QString& asunto, const QString& texto,
                               const QStringList& ficheros) {
    auto cifrar = [](const QString& v, const QByteArray& libres = {}) {
        // Everything outside the unreserved set, plus the characters in `libres`, is encoded as
        // UTF-8 percent escapes. For example, a subject "a&b" becomes "a%26b", so it cannot start
        // a new field.
        return QString::fromLatin1(QUrl::toPercentEncoding(v, libres));
    };
    QStringList destinos;
    for (const QString& d : para) destinos << cifrar(d.trimmed(), "@");
    QStringList campos{"subject=" + cifrar(asunto), "body=" + cifrar(texto)};
    for (const QString& f : ficheros) campos << "attach=" + cifrar(f, "/");
    return "mailto:" + destinos.join(',') + '?' + campos.join('&');
}

QStringList ArgumentosCorreoEscritorio(const QStringList& para, const QString& asunto, const QString& texto,
                                       const QStringList& ficheros) {
    return {EnlaceCorreoEscritorio(para, asunto, texto, ficheros)};
}

namespace {
LanzadorCorreo& lanzador() {
    // This starts empty, so EntregarCorreoEscritorio falls back to a detached process until a
    // launcher is installed.
    static LanzadorCorreo f;
    return f;
}
}

void InstalarLanzadorCorreoEscritorio(LanzadorCorreo f) { lanzador() = std::move(f); }

bool EntregarCorreoEscritorio(const QStringList& para, const QString& asunto, const QString& texto,
                              const QStringList& ficheros, QString* error) {
    auto fallo = [&](const QString& m) {
        if (error) *error = m;
        return false;
    };
    QStringList copias;
    if (!ficheros.isEmpty()) {
        const QString base = CarpetaEjecucion();
        if (base.isEmpty()) return fallo(T("no se puede crear la carpeta temporal"));
        // DameFicheroTemporalEn gives a fresh name, and the remove clears any file at that name so
        // that mkpath can make a folder there.
        const QString carpeta = DameFicheroTemporalEn(base, "");
        // A folder per message: two messages may carry files of one name.
        QFile::remove(carpeta);
        if (carpeta.isEmpty() || !QDir().mkpath(carpeta)) return fallo(T("no se puede crear la carpeta temporal"));
        for (const QString& f : ficheros) {
            // Only the file name is kept. Two files of one name in the same message collide:
            // QFile::copy does not overwrite, so the second copy fails and the delivery is
            // refused.
            const QString destino = QDir(carpeta).filePath(QFileInfo(f).fileName());
            if (!QFile::copy(f, destino)) return fallo(T("no se puede copiar el fichero %1").arg(f));
            copias << destino;
        }
    }
    const QStringList args = ArgumentosCorreoEscritorio(para, asunto, texto, copias);
    // startDetached returns as soon as the program starts. The result says only that xdg-email was
    // launched, not that anything was sent.
    const bool ok = lanzador() ? lanzador()("xdg-email", args) : QProcess::startDetached("xdg-email", args);
    if (!ok) return fallo(T("no se ha podido iniciar el programa de correo del escritorio"));
    return true;
}

// ---- One sending -------------------------------------------------------------------------

EnvioCorreos::EnvioCorreos(bool escritorio, CuentaMail cuenta, Linea linea, Linea errorConexion)
    : escritorio_(escritorio), cuenta_(std::move(cuenta)), linea_(std::move(linea)), errorConexion_(std::move(errorConexion)) {}

QString EnvioCorreos::textoContador() const {
    // Each road counts only its own successes, so the counter of the other road stays at 0.
    return escritorio_ ? T(TextosCorreo::kContadorEntregados) + QString::number(entregados_)
                       : T(TextosCorreo::kContadorEnviados) + QString::number(enviados_);
}

bool EnvioCorreos::enviar(const QString& destinatarios, MensajeCorreo m) {
    const Direcciones d = DividirDirecciones(destinatarios);
    for (const QString& mala : d.invalidas) linea_(mala + T(TextosCorreo::kNoValida));
    // When no address is valid, the invalid ones have already been logged; nothing is counted and
    // no further line is written.
    if (d.validas.isEmpty()) return false;
    const QString quien = d.validas.join(';');
    if (escritorio_) {
        QString error;
        if (!EntregarCorreoEscritorio(d.validas, m.asunto, m.texto, m.ficheros, &error)) {
            linea_(quien + "=> " + error);
            return false;
        }
        linea_(quien + T(TextosCorreo::kEntregado));
        ++entregados_;
        return true;
    }
    // Sender and recipients are set only on the SMTP road, because the desktop program sends from
    // its own account.
    m.nombreRemitente = cuenta_.nombre;
    m.remitente = cuenta_.mail;
    m.para = d.validas;
    QByteArray bytes;
    try {
        // A message that cannot be built is reported on its line and counted as failed; the server
        // is never contacted.
        bytes = CorreoMime::construir(m);
    } catch (const ErrorMensajeCorreo& e) {
        linea_(quien + "=> " + e.mensaje());
        return false;
    }
    ServidorSmtp s = ServidorDeTexto(cuenta_.servidorSal);
    s.usuario = cuenta_.usuario;
    s.clave = cuenta_.clave;
    s.raicesExtra = RaicesCorreoInstalacion();
    const ResultadoSmtp r = EnviarSmtp(s, cuenta_.mail, d.validas, bytes);
    if (r.ok) {
        // The message went to the recipients the server took; each refused one is listed.
        QStringList aceptados = d.validas;
        for (const auto& x : r.rechazados)
            aceptados.removeIf([&x](const QString& a) { return a.compare(x.direccion, Qt::CaseInsensitive) == 0; });
        linea_(aceptados.join(';') + T(TextosCorreo::kEnvioCorrecto));
        for (const auto& x : r.rechazados) linea_(x.direccion + T(TextosCorreo::kDestinatarioRechazado) + x.respuesta);
        ++enviados_;
        return true;
    }
    // The box appears once per EnvioCorreos object, at the first connection failure. Later
    // failures still get their status line but no new box, and an empty errorConexion_ shows none.
    if (r.falloConexion && !avisado_) {
        avisado_ = true;
        if (errorConexion_) errorConexion_(T(TextosCorreo::kErrorConexion) + r.error);
    }
    linea_(quien + "=> " + r.error);
    return false;
}
