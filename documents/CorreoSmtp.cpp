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
    const int dos = t.lastIndexOf(':');
    // "[v6]:port" or "host:port"; a bare IPv6 address has more than one ":".
    if (dos > 0 && (t.count(':') == 1 || t.startsWith('['))) {
        bool ok = false;
        const int p = t.mid(dos + 1).toInt(&ok);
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
    return QFileInfo(f).isRelative() ? QDir(CarpetaBase).filePath(f) : f;
}

namespace {
struct Lectura {
    const QByteArray* datos;
    qsizetype pos = 0;
};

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
    const auto* fichero = static_cast<const QByteArray*>(usuario);
    if (!fichero || fichero->isEmpty()) return CURLE_OK;
    X509_STORE* almacen = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslctx));
    if (!almacen || X509_STORE_load_locations(almacen, fichero->constData(), nullptr) != 1) return CURLE_SSL_CACERT_BADFILE;
    return CURLE_OK;
}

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
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_URL_MALFORMAT:
        return true;
    default:
        return false;
    }
}
}  // namespace

ResultadoSmtp EnviarSmtp(const ServidorSmtp& s, const QString& remitente, const QStringList& destinatarios,
                         const QByteArray& mensaje) {
    static std::once_flag iniciado;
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
    const QByteArray raices = s.raicesExtra.isEmpty() ? QByteArray() : QFile::encodeName(s.raicesExtra);
    char errbuf[CURL_ERROR_SIZE] = {0};
    curl_slist* rcpt = nullptr;
    for (const QString& d : destinatarios) rcpt = curl_slist_append(rcpt, ("<" + d.trimmed().toUtf8() + ">").constData());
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
    curl_easy_setopt(c, CURLOPT_CAINFO, nullptr);
    curl_easy_setopt(c, CURLOPT_CAPATH, carpetaRaices.constData());
    if (!raices.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_SSL_CTX_FUNCTION, &contextoTls);
        curl_easy_setopt(c, CURLOPT_SSL_CTX_DATA, &raices);
    }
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
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);

    const CURLcode res = curl_easy_perform(c);
    if (res == CURLE_OK) {
        r.ok = true;
    } else {
        QString texto = QString::fromUtf8(curl_easy_strerror(res));
        const QString detalle = QString::fromUtf8(errbuf).trimmed();
        if (!detalle.isEmpty() && detalle != texto) texto += ": " + detalle;
        // Whatever a server echoes back, the password never leaves in a message.
        if (!s.clave.isEmpty()) texto.replace(s.clave, "****");
        r.error = texto;
        r.falloConexion = esDeConexion(res);
    }
    curl_slist_free_all(rcpt);
    curl_easy_cleanup(c);
    return r;
}
