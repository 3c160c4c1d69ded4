/*
 * Sends an already-built message over SMTP with one libcurl handle per call. STARTTLS is required
 * and the peer is verified against the system's hashed root folder, plus an optional PEM file
 * loaded through an SSL context callback. During the transfer, libcurl's debug callback feeds a
 * Dialogo that records each command's verb, each complete reply line, the first refusal and the
 * recipients that were refused. After the transfer, textoFallo turns the libcurl code and that
 * record into a Spanish message. The password is masked in every returned text. ServidorDeTexto
 * and RaicesCorreoInstalacion build the server settings that EnviarSmtp takes.
 */
#include "CorreoSmtp.h"
#include "defines.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <cstring>
#include <mutex>

ServidorSmtp ServidorDeTexto(const QString& servidorSal) {
    ServidorSmtp s;
    QString t = servidorSal.trimmed();
    // The last ":" separates the port. Examples: "smtp.x.es:465" gives host smtp.x.es and port
    // 465; "[::1]:25" gives host ::1 and port 25; a bare "::1" has two ":" and is kept whole with
    // port 587.
    const int dos = t.lastIndexOf(':');
    // "[v6]:port" or "host:port"; a bare IPv6 address has more than one ":".
    if (dos > 0 && (t.count(':') == 1 || t.startsWith('['))) {
        bool ok = false;
        const int p = t.mid(dos + 1).toInt(&ok);
        // A port that is not a number or is out of range keeps the default, but the text after ":"
        // is still cut from the host.
        if (ok && p > 0 && p < 65536) s.puerto = p;
        t = t.left(dos);
    }
    if (t.startsWith('[') && t.endsWith(']')) t = t.mid(1, t.size() - 2);
    s.host = t;
    return s;
}

QString RaicesCorreoInstalacion() {
    const QString f = LeerAjusteInstalacion(CarpetaBase, "correo_ca");
    if (f.isEmpty()) return {};
    // A relative name is taken from CarpetaBase, not from the current folder.
    return QFileInfo(f).isRelative() ? QDir(CarpetaBase).filePath(f) : f;
}

namespace {
struct Lectura {
    const QByteArray* datos;
    qsizetype pos = 0;
};

// libcurl's read callback. It copies at most tam*n bytes from where the last call stopped;
// returning 0 once all bytes are given ends the upload.
size_t leer(char* buf, size_t tam, size_t n, void* usuario) {
    auto* l = static_cast<Lectura*>(usuario);
    const qsizetype quedan = l->datos->size() - l->pos;
    const qsizetype cabe = qsizetype(tam * n);
    const qsizetype c = std::min(quedan, cabe);
    if (c > 0) std::memcpy(buf, l->datos->constData() + l->pos, size_t(c));
    l->pos += c;
    return size_t(c);
}

// Adds the office's roots to the store libcurl filled with the system's.
CURLcode contextoTls(CURL*, void* sslctx, void* usuario) {
    // The pointer is to the encoded file name, which EnviarSmtp keeps alive on its stack until the
    // transfer ends.
    const auto* fichero = static_cast<const QByteArray*>(usuario);
    if (!fichero || fichero->isEmpty()) return CURLE_OK;
    X509_STORE* almacen = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslctx));
    // A file that cannot be loaded aborts the handshake with CURLE_SSL_CACERT_BADFILE, which
    // textoFallo reports by the file's name.
    if (!almacen || X509_STORE_load_locations(almacen, fichero->constData(), nullptr) != 1) return CURLE_SSL_CACERT_BADFILE;
    return CURLE_OK;
}

// The codes that mean the message never reached the point of being given: no host, no connection,
// no TLS, a failed log-in or a bad address. EnviarSmtp sets falloConexion from this.
bool esDeConexion(CURLcode c) {
    switch (c) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_LOGIN_DENIED:
    case CURLE_AUTH_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_URL_MALFORMAT:
        return true;
    default:
        return false;
    }
}

// The dialogue with the server as the client logs it: each reply's last line, and which
// recipient each RCPT reply answers.
struct Dialogo {
    QString pendiente;              // the recipient of the RCPT sent and not answered yet
    QString ultimaOrden;            // "MAIL", "RCPT", "DATA", "AUTH", ... of the last command
    QString ultimaRespuesta;        // the last complete reply line
    QString ordenFallida;           // the command of the first refusal (a reply of 400 or more)
    QString respuestaFallida;       // that refusal
    bool datosEnviados = false;
    QVector<ResultadoSmtp::Rechazo> rechazados;
    QByteArray resto;               // a reply line not ended yet
};

// A line without three leading digits gives 0, so it never counts as a refusal.
int codigoRespuesta(const QString& linea) {
    bool ok = false;
    const int c = linea.left(3).toInt(&ok);
    return ok ? c : 0;
}

// Runs inside curl_easy_perform for each debug event and must return 0. HEADER_OUT carries the
// commands, DATA_OUT the body, and HEADER_IN the server's replies.
int depurar(CURL*, curl_infotype tipo, char* datos, size_t tam, void* usuario) {
    auto* d = static_cast<Dialogo*>(usuario);
    if (tipo == CURLINFO_HEADER_OUT) {
        const QByteArray orden = QByteArray(datos, qsizetype(tam)).trimmed();
        // The first four letters name the command, so "AUTH PLAIN ..." keeps only "AUTH" and never
        // the credentials.
        const QByteArray verbo = orden.left(4).toUpper();
        d->ultimaOrden = QString::fromLatin1(verbo);
        if (verbo == "RCPT") {
            const qsizetype i = orden.indexOf('<'), j = orden.lastIndexOf('>');
            d->pendiente = QString::fromUtf8(i >= 0 && j > i ? orden.mid(i + 1, j - i - 1) : orden.mid(8));
        }
    } else if (tipo == CURLINFO_DATA_OUT) {
        // Anything received after the body is attributed to "CUERPO", so a refusal of the message
        // is told apart from a refusal of DATA itself.
        d->datosEnviados = true;
        d->ultimaOrden = "CUERPO";
    } else if (tipo == CURLINFO_HEADER_IN) {
        // Replies can arrive in pieces, so bytes are kept until a LF ends the line.
        d->resto += QByteArray(datos, qsizetype(tam));
        qsizetype fin;
        while ((fin = d->resto.indexOf('\n')) >= 0) {
            const QString linea = QString::fromUtf8(d->resto.left(fin)).trimmed();
            d->resto.remove(0, fin + 1);
            // "250-..." goes on; "250 ..." (or a bare code) ends the reply.
            if (linea.size() >= 4 && linea[3] == '-') continue;
            if (linea.isEmpty()) continue;
            d->ultimaRespuesta = linea;
            const int c = codigoRespuesta(linea);
            // Only the first refusal is kept, because later replies, such as one to QUIT, do not
            // say why the send failed.
            if (c >= 400 && d->ordenFallida.isEmpty()) {
                d->ordenFallida = d->ultimaOrden;
                d->respuestaFallida = linea;
            }
            // The reply after a RCPT answers the recipient that was just sent; clearing it stops a
            // later reply from being charged to that recipient.
            if (d->ultimaOrden == "RCPT" && !d->pendiente.isEmpty()) {
                if (c >= 400) d->rechazados.append({d->pendiente, linea});
                d->pendiente.clear();
            }
        }
    }
    return 0;
}

// What went wrong, said in Spanish for the office (libcurl's own text is English).
QString textoFallo(CURLcode c, const ServidorSmtp& s, const Dialogo& d) {
    // Host and port as "host:587", for the messages that name the server.
    const QString servidor = s.host.trimmed() + ":" + QString::number(s.puerto);
    switch (c) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return QString::fromUtf8("No se encuentra el servidor de correo %1").arg(s.host.trimmed());
    case CURLE_COULDNT_CONNECT:
        return QString::fromUtf8("No se ha podido conectar con el servidor de correo %1").arg(servidor);
    case CURLE_OPERATION_TIMEDOUT:
        return QString::fromUtf8("El servidor de correo %1 no ha respondido a tiempo").arg(servidor);
    case CURLE_USE_SSL_FAILED:
        return QString::fromUtf8("El servidor de correo %1 no ofrece conexión segura (STARTTLS): no se ha enviado "
                                 "nada").arg(servidor);
    case CURLE_SSL_CONNECT_ERROR:
        return QString::fromUtf8("No se ha podido establecer la conexión segura con el servidor de correo %1")
            .arg(servidor);
    case CURLE_PEER_FAILED_VERIFICATION:
        return QString::fromUtf8("El certificado del servidor de correo %1 no es de confianza o no es de ese "
                                 "servidor").arg(servidor);
    case CURLE_SSL_CACERT_BADFILE:
        return QString::fromUtf8("No se puede leer el fichero de certificados raíz del correo %1").arg(s.raicesExtra);
    case CURLE_LOGIN_DENIED:
    case CURLE_AUTH_ERROR:
        return QString::fromUtf8("El servidor de correo ha rechazado el usuario o la contraseña");
    case CURLE_URL_MALFORMAT:
        return QString::fromUtf8("La dirección del servidor de correo no es válida: %1").arg(servidor);
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_WEIRD_SERVER_REPLY:
        // These network codes also follow a refusal that closes the exchange. The first refused
        // command then says what was refused, and only with no refusal is the failure told as a
        // broken connection.
        if (d.ordenFallida == "CUERPO" || d.ordenFallida == "DATA")
            return QString::fromUtf8("El servidor de correo ha rechazado el mensaje");
        if (d.ordenFallida == "MAIL")
            return QString::fromUtf8("El servidor de correo ha rechazado el remitente");
        if (d.ordenFallida == "RCPT")
            return QString::fromUtf8("El servidor de correo ha rechazado todos los destinatarios");
        if (c == CURLE_WEIRD_SERVER_REPLY)
            return QString::fromUtf8("El servidor de correo ha dado una respuesta inesperada");
        return QString::fromUtf8("Se ha cortado la comunicación con el servidor de correo %1").arg(servidor);
    default:
        // Codes without a text of their own are shown by their number.
        return QString::fromUtf8("No se ha podido enviar el correo (error %1 del cliente de correo)").arg(int(c));
    }
}
}  // namespace

ResultadoSmtp EnviarSmtp(const ServidorSmtp& s, const QString& remitente, const QStringList& destinatarios,
                         const QByteArray& mensaje) {
    static std::once_flag iniciado;
    // libcurl's global setup is done once per process, before the first handle, even when two
    // sends start together.
    std::call_once(iniciado, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    ResultadoSmtp r;
    CURL* c = curl_easy_init();
    if (!c) {
        r.error = "no se ha podido iniciar el cliente de correo";
        r.falloConexion = true;
        return r;
    }
    QString host = s.host.trimmed();
    if (host.contains(':')) host = '[' + host + ']';
    const QByteArray url = QString("smtp://%1:%2").arg(host).arg(s.puerto).toUtf8();
    const QByteArray usuario = s.usuario.toUtf8();
    const QByteArray clave = s.clave.toUtf8();
    const QByteArray desde = "<" + remitente.trimmed().toUtf8() + ">";
    // The file name is put in the file system's encoding, because OpenSSL opens it as a C string.
    const QByteArray raices = s.raicesExtra.isEmpty() ? QByteArray() : QFile::encodeName(s.raicesExtra);
    char errbuf[CURL_ERROR_SIZE] = {0};
    curl_slist* rcpt = nullptr;
    for (const QString& d : destinatarios) rcpt = curl_slist_append(rcpt, ("<" + d.trimmed().toUtf8() + ">").constData());
    // The read position starts at 0 and points at the caller's message, which outlives
    // curl_easy_perform.
    Lectura lectura{&mensaje};

    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp");
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    curl_easy_setopt(c, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    // The system's roots from OpenSSL's hashed folder, read only for the issuer asked for (a
    // whole bundle would be parsed again for every connection), plus the office's own.
    static const QByteArray carpetaRaices = QByteArray(X509_get_default_cert_dir());
    // Clearing the built-in bundle leaves only the hashed folder below and the extra file as
    // sources of roots.
    curl_easy_setopt(c, CURLOPT_CAINFO, nullptr);
    curl_easy_setopt(c, CURLOPT_CAPATH, carpetaRaices.constData());
    // The SSL callback is set only when there is an extra file, so contextoTls is never called
    // with an empty name.
    if (!raices.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_SSL_CTX_FUNCTION, &contextoTls);
        curl_easy_setopt(c, CURLOPT_SSL_CTX_DATA, &raices);
    }
    // With no user, no log-in is attempted.
    if (!usuario.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, usuario.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, clave.constData());
    }
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, desde.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, &leer);
    curl_easy_setopt(c, CURLOPT_READDATA, &lectura);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(mensaje.size()));
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, 600L);
    // Without signals, libcurl can time out name lookups from a worker thread.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // A refused recipient does not stop the message for the others.
#if LIBCURL_VERSION_NUM >= 0x080200
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT_ALLOWFAILS, 1L);
#else
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT_ALLLOWFAILS, 1L);
#endif
    Dialogo dialogo;
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, &depurar);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &dialogo);
    // Verbose mode is what makes libcurl call depurar; without it the dialogue record would stay
    // empty.
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);

    // Blocks until the message is sent, fails, or reaches the 30 s connection limit or the 10 min
    // whole-send limit.
    const CURLcode res = curl_easy_perform(c);
    // Whatever a server echoes back, the password never leaves in a message.
    auto sinClave = [&s](QString t) {
        // Every occurrence of the password in a text becomes "****", and an empty password leaves
        // the text unchanged.
        if (!s.clave.isEmpty()) t.replace(s.clave, "****");
        return t;
    };
    for (const auto& x : dialogo.rechazados) r.rechazados.append({x.direccion, sinClave(x.respuesta)});
    if (res == CURLE_OK) {
        // With refused recipients allowed, CURLE_OK can come back while some recipients sit in
        // rechazados.
        r.ok = true;
    } else {
        QString texto = textoFallo(res, s, dialogo);
        // The server's own refusal is preferred as the detail. Otherwise libcurl's English text is
        // added, except after a missing STARTTLS or a refused log-in.
        if (!dialogo.respuestaFallida.isEmpty())
            texto += QString::fromUtf8(" (respuesta del servidor: %1)").arg(dialogo.respuestaFallida);
        else if (const QString detalle = QString::fromUtf8(errbuf).trimmed();
                 !detalle.isEmpty() && res != CURLE_USE_SSL_FAILED && res != CURLE_LOGIN_DENIED)
            texto += " [" + detalle + "]";
        r.error = sinClave(texto);
        // A refusal of the sender, the recipients or the message is this message's alone.
        r.falloConexion = esDeConexion(res) ||
                          (res == CURLE_WEIRD_SERVER_REPLY && !dialogo.datosEnviados && dialogo.ordenFallida.isEmpty());
    }
    // The recipient list is freed only after the transfer, because libcurl uses it during
    // curl_easy_perform.
    curl_slist_free_all(rcpt);
    curl_easy_cleanup(c);
    return r;
}
