/*
 * Sends a Verifactu record over HTTPS with a PKCS#12 client certificate and writes the agency's
 * answer to the database. The certificate setting goes into verifactum.ini through
 * GrabarCertificadoVerifactu. LeerCertificadoVerifactu and MotivoCertificadoVerifactu read it back
 * through AbrirP12, which checks that the file opens and carries the expected common name.
 * PostSoap makes one blocking libcurl post whose trusted authorities come from a per-process store
 * cache, and LeerRespuestaAeat with NuevoEstadoVerifactu turn the answer into fields and a state.
 * RegistrarFacturaVerifactu runs the whole unit: lock the issuer's chain row, resend any kept
 * unanswered record first, lock and read the invoice, build the record, post it through Postear,
 * then commit retaining.
 */
#include "EnvioVerifactu.h"
#include <QRegularExpression>
#include "ClaveCorreo.h"
#include "Consulta.h"
#include "ErrorBD.h"
#include "SistemaFacturacion.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QThread>
#include <QXmlStreamReader>
#include <curl/curl.h>
#include <map>
#include <mutex>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

namespace T = TextosEnvioVerifactu;
namespace E = SistemaFacturacion::E;

QString RutaCertificadoVerifactu(const QString& carpeta) {
    return QDir(carpeta.isEmpty() ? CarpetaBase : carpeta).filePath(kFicheroCertificado);
}
QString RutaResultadoVerifactu(const QString& carpeta) {
    return QDir(carpeta.isEmpty() ? CarpetaBase : carpeta).filePath(kFicheroResultado);
}

namespace {
// Outcomes in the order the checks can fail: the file cannot be opened, its bytes do not decode as
// PKCS#12, the parse with the passphrase fails, or it opened.
enum class EstadoP12 { Ilegible, NoEsP12, ClaveErronea, Abierto };

// Reads the whole file, decodes it as DER PKCS#12, then parses it with the passphrase; on success
// the subject's first common name is copied into `nombre`. `nombre` is left untouched when there
// is no common name or it fails to convert, so callers pass an empty string.
EstadoP12 AbrirP12(const QString& fichero, const QString& clave, QString& nombre) {
    QFile f(fichero);
    if (!f.open(QIODevice::ReadOnly)) return EstadoP12::Ilegible;
    const QByteArray datos = f.readAll();
    const unsigned char* p = reinterpret_cast<const unsigned char*>(datos.constData());
    // d2i_PKCS12 advances `p` past what it read, which is why a separate pointer is used and
    // `datos` itself is not moved.
    PKCS12* p12 = d2i_PKCS12(nullptr, &p, long(datos.size()));
    if (!p12) {
        // Clears this thread's OpenSSL error queue so the decode failure is not left queued for a
        // later OpenSSL call on the same thread.
        ERR_clear_error();
        return EstadoP12::NoEsP12;
    }
    EVP_PKEY* llave = nullptr;
    X509* cert = nullptr;
    STACK_OF(X509)* cadena = nullptr;
    const QByteArray c = clave.toUtf8();
    // Any parse failure, and also a parse that yields no certificate or no key, counts as a wrong
    // passphrase; the two cannot be told apart here.
    const bool abierto = PKCS12_parse(p12, c.constData(), &llave, &cert, &cadena) == 1 && cert && llave;
    if (abierto) {
        X509_NAME* sujeto = X509_get_subject_name(cert);
        // Starting the search at -1 finds the first entry, so when the subject has several common
        // names only the first is used.
        const int i = X509_NAME_get_index_by_NID(sujeto, NID_commonName, -1);
        if (i >= 0) {
            unsigned char* utf8 = nullptr;
            const int n = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(X509_NAME_get_entry(sujeto, i)));
            // A negative length means the conversion failed, and `nombre` keeps what it held.
            if (n >= 0) nombre = QString::fromUtf8(reinterpret_cast<const char*>(utf8), n);
            OPENSSL_free(utf8);
        }
    }
    // These free functions accept null, so the cleanup runs the same whether or not the parse
    // filled them.
    EVP_PKEY_free(llave);
    X509_free(cert);
    sk_X509_pop_free(cadena, X509_free);
    PKCS12_free(p12);
    ERR_clear_error();
    return abierto ? EstadoP12::Abierto : EstadoP12::ClaveErronea;
}
}  // namespace

// The status is dropped: an empty result cannot tell a missing file, a non-PKCS#12 file, a wrong
// passphrase and a certificate without a common name apart.
QString NombreCertificadoP12(const QString& fichero, const QString& clave) {
    QString nombre;
    AbrirP12(fichero, clave, nombre);
    return nombre;
}

namespace {
// Gives the file's lines, or an empty list when it cannot be opened; Text mode turns CRLF into
// '\n'. A trailing newline leaves an empty last element, so a three-line file gives four entries.
QStringList LineasCertificado(const QString& carpeta) {
    // The installation's own file, or the one an earlier version kept beside the program.
    QFile f(carpeta.isEmpty() ? FicheroPropioLeido(kFicheroCertificado) : RutaCertificadoVerifactu(carpeta));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    return QString::fromUtf8(f.readAll()).split('\n');
}
}  // namespace

void GrabarCertificadoVerifactu(const QString& carpeta, const QString& fichero, const QString& clave,
                                const QByteArray& llave) {
    // A file that does not open with this passphrase is still saved, with an empty name after "CN
    // = ", so LeerCertificadoVerifactu rejects it later.
    const QString nombre = NombreCertificadoP12(fichero, clave);
    // QSaveFile replaces the target only on commit, so a failed write leaves the previous setting
    // in place.
    QSaveFile f(RutaCertificadoVerifactu(carpeta));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        throw std::runtime_error(("No se puede escribir " + f.fileName()).toStdString());
    f.write((fichero + "\nCN = " + nombre + "\n" + CifrarClaveCorreo(clave, llave) + "\n").toUtf8());
    // Owner read and write only, because the third line holds the passphrase, even though it is
    // encrypted.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!f.commit()) throw std::runtime_error(("No se puede escribir " + f.fileName()).toStdString());
}

QString NombreEnFicheroCertificado(const QString& carpeta) {
    const QStringList l = LineasCertificado(carpeta);
    if (l.size() < 2) return {};
    // remove() drops every "CN = ", including any inside the name itself.
    return QString(l[1]).remove("CN = ").trimmed();
}

// The setting is usable only when three lines are present, the file and name are not empty, the
// passphrase decrypts with `llave`, and the file opened with it yields exactly the saved name.
// Every other case gives nothing, and MotivoCertificadoVerifactu says why.
std::optional<CertificadoCliente> LeerCertificadoVerifactu(const QString& carpeta, const QByteArray& llave) {
    const QStringList l = LineasCertificado(carpeta);
    if (l.size() < 3) return std::nullopt;
    CertificadoCliente c;
    c.fichero = l[0].trimmed();
    c.nombre = QString(l[1]).remove("CN = ").trimmed();
    if (c.fichero.isEmpty() || c.nombre.isEmpty()) return std::nullopt;
    try {
        c.clave = DescifrarClaveCorreo(l[2].trimmed(), llave);
    } catch (const ErrorClaveCorreo&) {
        return std::nullopt;
    }
    // The PKCS#12 is opened again on each read, so a replaced file with another holder, or one
    // whose passphrase changed, makes the setting unusable at once.
    if (NombreCertificadoP12(c.fichero, c.clave) != c.nombre) return std::nullopt;
    return c;
}

// Runs the same checks as LeerCertificadoVerifactu in order and gives the first that fails, or an
// empty string when the setting is usable. value() keeps a short or missing file from indexing out
// of range.
QString MotivoCertificadoVerifactu(const QString& carpeta, const QByteArray& llave) {
    const QStringList l = LineasCertificado(carpeta);
    const QString fichero = l.value(0).trimmed();
    const QString esperado = QString(l.value(1)).remove("CN = ").trimmed();
    QString clave;
    // The expected name is not checked yet, so an unreadable or wrong file is reported before a
    // missing name.
    if (l.size() < 3 || fichero.isEmpty()) return QString::fromUtf8(TextosEnvioVerifactu::kCertificado);
    try {
        clave = DescifrarClaveCorreo(l[2].trimmed(), llave);
    } catch (const ErrorClaveCorreo&) {
        // Kept under another office key: the passphrase cannot be read here.
        return QString::fromUtf8(TextosEnvioVerifactu::kCertificadoClaveIlegible);
    }
    QString nombre;
    switch (AbrirP12(fichero, clave, nombre)) {
    case EstadoP12::Ilegible: return QString::fromUtf8(TextosEnvioVerifactu::kCertificadoNoSeLee).arg(fichero);
    case EstadoP12::NoEsP12: return QString::fromUtf8(TextosEnvioVerifactu::kCertificadoNoP12).arg(fichero);
    case EstadoP12::ClaveErronea: return QString::fromUtf8(TextosEnvioVerifactu::kCertificadoClave);
    case EstadoP12::Abierto: break;
    }
    // The file opened, but no name was saved with it: this is reported as no certificate chosen.
    if (esperado.isEmpty()) return QString::fromUtf8(TextosEnvioVerifactu::kCertificado);
    // %1 is the holder found in the file now, %2 the one saved when it was chosen.
    if (nombre != esperado) return QString::fromUtf8(TextosEnvioVerifactu::kCertificadoOtroTitular).arg(nombre, esperado);
    return {};
}

namespace {

void IniciarCurl() {
    static std::once_flag una;
    // curl_global_init is not thread-safe, so call_once makes concurrent first posts run it
    // exactly once.
    std::call_once(una, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// libcurl's write callback appends each chunk to the QByteArray. Returning 0, which is not the
// chunk's size, makes libcurl abort with a write error, capping the body at 16 MiB (16,777,216
// bytes): with 16,777,200 bytes held, a 20-byte chunk is refused.
size_t Escribir(char* p, size_t t, size_t n, void* destino) {
    auto* b = static_cast<QByteArray*>(destino);
    if (b->size() + qsizetype(t * n) > 16 * 1024 * 1024) return 0;
    b->append(p, qsizetype(t * n));
    return t * n;
}

// The authorities a post trusts: the system's and those of the
// extra PEM file, read once per process and shared by every post, so a post does not parse the
// whole system bundle again. Nothing when the extra file cannot be read.
X509_STORE* AlmacenConfianza(const QByteArray& extra) {
    static std::mutex m;
    // Keyed by the extra file's encoded path; the stores are never freed and are shared by every
    // later post with the same path. A store that failed to load is not cached, so the next post
    // tries the extra file again.
    static std::map<QByteArray, X509_STORE*> almacenes;
    std::lock_guard<std::mutex> l(m);
    if (auto it = almacenes.find(extra); it != almacenes.end()) return it->second;
    X509_STORE* almacen = X509_STORE_new();
    // What curl itself would trust: its own bundle and folder, and OpenSSL's default places.
    const curl_version_info_data* v = curl_version_info(CURLVERSION_NOW);
    // cainfo and capath may be null when libcurl has no built-in bundle or folder, so each is
    // loaded only when present.
    if (v->cainfo) X509_STORE_load_file(almacen, v->cainfo);
    if (v->capath) X509_STORE_load_path(almacen, v->capath);
    X509_STORE_set_default_paths(almacen);
    if (!extra.isEmpty()) {
        int n = 0;
        if (BIO* b = BIO_new_file(extra.constData(), "r")) {
            while (X509* x = PEM_read_bio_X509(b, nullptr, nullptr, nullptr)) {
                if (X509_STORE_add_cert(almacen, x) == 1) ++n;
                X509_free(x);
            }
            BIO_free(b);
        }
        // When the extra file gives no certificate (missing, unreadable or without PEM
        // certificates), the whole store is dropped, so the post fails rather than trusting only
        // the system's authorities.
        if (n == 0) {
            X509_STORE_free(almacen);
            almacen = nullptr;
        }
    }
    // The PEM reading loop ends by queuing an end-of-file error; clearing it keeps the error from
    // being taken as that of a later OpenSSL call.
    ERR_clear_error();
    if (almacen) almacenes[extra] = almacen;
    return almacen;
}

// libcurl calls this with the connection's SSL_CTX before the handshake. set1 takes a reference,
// so freeing a context never frees the shared store. Returning CURLE_SSL_CACERT_BADFILE aborts the
// post, which TextoFalloPost words as an untrusted server certificate.
CURLcode PonerConfianza(CURL*, void* ctx, void* extra) {
    X509_STORE* almacen = AlmacenConfianza(*static_cast<const QByteArray*>(extra));
    if (!almacen) return CURLE_SSL_CACERT_BADFILE;
    SSL_CTX_set1_cert_store(static_cast<SSL_CTX*>(ctx), almacen);
    return CURLE_OK;
}

}  // namespace

// Maps the libcurl code to a Spanish phrase and appends the trimmed detail in brackets;
// CURLE_COULDNT_CONNECT with detail "Failed to connect" gives "no se ha podido conectar con el
// servidor [Failed to connect]". Codes not listed get the general phrase.
QString TextoFalloPost(int codigo, const QString& detalle) {
    const char* t = nullptr;
    switch (CURLcode(codigo)) {
    case CURLE_COULDNT_RESOLVE_HOST: t = "no se encuentra el servidor"; break;
    case CURLE_COULDNT_CONNECT: t = "no se ha podido conectar con el servidor"; break;
    case CURLE_OPERATION_TIMEDOUT: t = "el servidor no ha respondido a tiempo"; break;
    case CURLE_GOT_NOTHING: t = "el servidor ha cerrado la conexión sin responder"; break;
    case CURLE_SSL_CONNECT_ERROR: t = "no se ha podido establecer la conexión segura"; break;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE: t = "el certificado del servidor no es de confianza"; break;
    case CURLE_SSL_CERTPROBLEM: t = "no se ha podido usar el certificado digital"; break;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR: t = "se ha cortado la comunicación con el servidor"; break;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL: t = "la dirección del servicio no es válida"; break;
    default: t = "error de comunicación con el servidor"; break;
    }
    QString r = QString::fromUtf8(t);
    if (!detalle.trimmed().isEmpty()) r += " [" + detalle.trimmed() + "]";
    return r;
}

QString TextoRespuestaError(const QString& cuerpo) {
    // Only a body with an html, body or doctype tag is stripped; any other body comes back
    // unchanged and without the ": " prefix.
    if (!cuerpo.contains(QRegularExpression("<\\s*(html|body|!doctype)", QRegularExpression::CaseInsensitiveOption)))
        return cuerpo;
    QString t = cuerpo;
    // The lazy match and the \1 backreference close each script or style block on its own tag
    // name, so code inside it does not end up in the text.
    t.remove(QRegularExpression("<(script|style)[^>]*>.*?</\\1\\s*>",
                                QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption));
    t.replace(QRegularExpression("<[^>]*>"), " ");
    // &amp; is replaced last so that "&amp;lt;" becomes "&lt;" and not "<".
    t.replace("&nbsp;", " ").replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&amp;", "&");
    // simplified() collapses the blanks the removed tags leave; "<html><body><h1>403</h1>
    // Forbidden</body></html>" becomes ": 403 Forbidden".
    return ": " + t.simplified();
}

RespuestaHttp PostSoap(const OpcionesPost& o, const QByteArray& cuerpo) {
    IniciarCurl();
    RespuestaHttp r;
    CURL* c = curl_easy_init();
    if (!c) {
        r.error = "curl";
        return r;
    }
    // libcurl keeps the POSTFIELDS pointer and passes &raices to the context callback during
    // curl_easy_perform, so `cuerpo` and `raices` must stay alive until it returns.
    const QByteArray url = o.url.toUtf8(), cert = QFile::encodeName(o.certificado.fichero),
                     clave = o.certificado.clave.toUtf8(), raices = QFile::encodeName(o.raicesExtra);
    curl_slist* cabeceras = nullptr;
    cabeceras = curl_slist_append(cabeceras, "Content-Type: text/xml; charset=utf-8");
    // The header name followed by a semicolon makes libcurl send SOAPAction with an empty value.
    cabeceras = curl_slist_append(cabeceras, "SOAPAction;");
    // An empty Expect header stops libcurl from waiting for "100 Continue" before it sends the
    // body.
    cabeceras = curl_slist_append(cabeceras, "Expect:");
    // Zeroed so that an empty buffer after a failure means libcurl wrote no detail, and
    // curl_easy_strerror is used instead.
    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    // Only https is allowed, so a URL with another scheme fails as CURLE_UNSUPPORTED_PROTOCOL.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    // Stops libcurl from using signals for its timeouts, which matters because posts can run on
    // any thread.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 requires the server's certificate to match the URL's host name.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_SSLCERTTYPE, "P12");
    curl_easy_setopt(c, CURLOPT_SSLCERT, cert.constData());
    curl_easy_setopt(c, CURLOPT_KEYPASSWD, clave.constData());
    // The trusted authorities come from the shared store (PonerConfianza), not from a bundle
    // curl would read for each post.
    curl_easy_setopt(c, CURLOPT_CAINFO, nullptr);
    curl_easy_setopt(c, CURLOPT_CAPATH, nullptr);
    curl_easy_setopt(c, CURLOPT_SSL_CTX_FUNCTION, &PonerConfianza);
    curl_easy_setopt(c, CURLOPT_SSL_CTX_DATA, &raices);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, cabeceras);
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, cuerpo.constData());
    // The explicit size sends the body whole even if it holds zero bytes.
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(cuerpo.size()));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(o.msConexion));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(o.msPeticion));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Escribir);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &r.cuerpo);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    const CURLcode res = curl_easy_perform(c);
    // CURLE_OK means a whole HTTP answer came back, whatever its status; the status is judged by
    // the callers.
    if (res == CURLE_OK) {
        long estado = 0;
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &estado);
        r.contesto = true;
        r.estado = int(estado);
    } else {
        r.error = TextoFalloPost(res, QString::fromUtf8(error[0] ? error : curl_easy_strerror(res)));
        // A partial body is dropped, so a failed post never carries one.
        r.cuerpo.clear();
        // Bytes of the request written to the server (its header, its body): it may hold it.
        // Unless the server answered with a TLS alert: that is the connection itself refused
        // (under TLS 1.3 the server checks the client's certificate after the client has begun
        // to write), and a refused connection took no request.
        long cabecera = 0;
        curl_off_t cuerpoEnviado = 0;
        curl_easy_getinfo(c, CURLINFO_REQUEST_SIZE, &cabecera);
        curl_easy_getinfo(c, CURLINFO_SIZE_UPLOAD_T, &cuerpoEnviado);
        // A TLS alert is recognised only from the words of the error text.
        const bool alerta = r.error.contains(" alert ", Qt::CaseInsensitive);
        r.enviado = (cabecera > 0 || cuerpoEnviado > 0) && !alerta;
    }
    curl_slist_free_all(cabeceras);
    curl_easy_cleanup(c);
    return r;
}

// Fills each path of local element names, below the root, from the first element found at it;
// later matches at a filled path are ignored. A body that is not well-formed XML gives a fresh
// answer holding only its text, so fields read before the error are dropped.
RespuestaAeat LeerRespuestaAeat(const QByteArray& cuerpo) {
    RespuestaAeat r;
    r.texto = QString::fromUtf8(cuerpo);
    struct Ruta {
        QStringList nombres;
        QString* destino;
    };
    const QString resp = E::RespuestaRegFactuSistemaFacturacion, linea = E::RespuestaLinea;
    const std::vector<Ruta> rutas = {
        {{E::Body, resp, E::EstadoEnvio}, &r.estadoEnvio},
        {{E::Body, resp, linea, E::EstadoRegistro}, &r.estadoRegistro},
        {{E::Body, resp, linea, E::CodigoErrorRegistro}, &r.codigoError},
        {{E::Body, resp, linea, E::DescripcionErrorRegistro}, &r.descripcion},
        {{E::Body, E::Fault, E::faultstring}, &r.faultstring},
    };
    std::vector<bool> leido(rutas.size(), false);
    QXmlStreamReader x(cuerpo);
    QStringList pila;   // below the root element
    bool raiz = false;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            // The root is skipped whatever its name, so paths start at its children, such as Body.
            if (!raiz) {
                raiz = true;
                continue;
            }
            pila << x.name().toString();
            for (size_t i = 0; i < rutas.size(); ++i) {
                if (leido[i] || rutas[i].nombres != pila) continue;
                *rutas[i].destino = x.readElementText(QXmlStreamReader::IncludeChildElements);
                leido[i] = true;
                pila.removeLast();
                // One element fills at most one path.
                break;
            }
        } else if (x.isEndElement() && !pila.isEmpty()) {
            pila.removeLast();
        }
    }
    // hasError also covers a document that ends early, so a truncated answer is treated as plain
    // text.
    r.esXml = raiz && !x.hasError();
    if (!r.esXml) {
        RespuestaAeat texto;
        texto.texto = r.texto;
        return texto;
    }
    // A SOAP fault's text takes the place of the line's error description.
    if (!r.faultstring.trimmed().isEmpty()) r.descripcion = r.faultstring;
    return r;
}

bool RegistroAceptado(const RespuestaAeat& r) {
    const QString e = r.estadoRegistro.trimmed().toLower();
    // The comparison is lowercase. "incorrecto" contains "correcto", so it is excluded explicitly;
    // "Correcto" is accepted, and so is any state containing "aceptadocon".
    return e != "incorrecto" && (e.contains("correcto") || e.contains("aceptadocon"));
}

// A cancellation only moves to "anulada" when accepted. For a registration the duplicate code is
// checked first, so a duplicate reads "duplicado" even when its state is "incorrecto";
// "incorrecto" alone gives "rechazado", and any other state is kept in lowercase ("Correcto"
// becomes "correcto").
std::optional<QString> NuevoEstadoVerifactu(const RespuestaAeat& r, const QString& movimiento) {
    const QString e = r.estadoRegistro.trimmed().toLower();
    if (e.isEmpty()) return std::nullopt;
    if (movimiento == TextosVerifactu::kMovAnulacion) {
        if (RegistroAceptado(r)) return QString("anulada");
        return std::nullopt;
    }
    if (r.codigoError.trimmed().toLower() == SistemaFacturacion::kCodigoDuplicado) return QString("duplicado");
    if (e == "incorrecto") return QString("rechazado");
    return e;
}

bool ErrorCertificadoEnRespuesta(const QString& fichero) {
    QFile f(fichero);
    // An unreadable file gives false, as does one without the phrase.
    if (!f.open(QIODevice::ReadOnly)) return false;
    return QString::fromUtf8(f.readAll()).contains(T::kFraseCertificado);
}

namespace {

// The envelope's text without its XML declaration, or nothing when it is not well-formed.
std::optional<QByteArray> CuerpoDelSobre(const QString& xml) {
    // The whole envelope is parsed only to prove it is well-formed and has a root; the reader's
    // content is not used.
    QXmlStreamReader x(xml);
    bool raiz = false;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) raiz = true;
    }
    if (x.hasError() || !raiz) return std::nullopt;
    QString t = xml.trimmed();
    // Cuts up to the first "?>": "<?xml version=\"1.0\"?>\n<Envelope/>" becomes "<Envelope/>".
    if (t.startsWith("<?xml")) t = t.mid(t.indexOf("?>") + 2).trimmed();
    return t.toUtf8();
}

void GuardarResultado(const QString& carpeta, const QByteArray& cuerpo) {
    QSaveFile f(RutaResultadoVerifactu(carpeta));
    // Failures are ignored: a write that fails leaves the previous resultado.html in place.
    if (f.open(QIODevice::WriteOnly)) {
        f.write(cuerpo);
        f.commit();
    }
}

}  // namespace

namespace {

// A kept record whose answer never came, as it is posted again.
struct Pendiente {
    int codfactura = 0;
    RegistroVerifactu registro;
    QByteArray cuerpo;        // the bytes posted the first time
    QString estadoAnterior;   // the invoice's state before that send (empty: none)
};

// abrirPrimera takes one row, so one kept record per issuer is handled at a time. The issuer comes
// from the argument, and the xml is rebuilt from the stored bytes so the resend posts exactly
// them.
std::optional<Pendiente> LeerPendiente(BaseDatos& db, Transaccion& tr, const QString& cif) {
    Consulta q(db, tr,
               "SELECT CODFACTURA, MOVIMIENTO, HUELLA, HUELLA_ANTERIOR, CODIGOQR, NUMEROFACTURA, FECHAEXPEDICION, "
               "SOBRE, ESTADO_ANTERIOR FROM HUELLAS_PENDIENTE WHERE EMISORCIF = :E");
    q.bind("E", cif);
    if (!q.abrirPrimera()) return std::nullopt;
    Pendiente p;
    p.codfactura = q["CODFACTURA"].asInt();
    p.registro.movimiento = q["MOVIMIENTO"].asString().trimmed();
    p.registro.huella = q["HUELLA"].asString().trimmed();
    p.registro.huellaAnterior = q["HUELLA_ANTERIOR"].asString().trimmed();
    p.registro.codigoQR = q["CODIGOQR"].asString();
    p.registro.emisorCif = cif;
    p.registro.numSerie = q["NUMEROFACTURA"].asString();
    p.registro.fechaExpedicion = q["FECHAEXPEDICION"].asString();
    p.cuerpo = q["SOBRE"].asBlob();
    p.registro.xml = QString::fromUtf8(p.cuerpo);
    p.estadoAnterior = q["ESTADO_ANTERIOR"].asString().trimmed();
    return p;
}

// Binds the record's own columns (:H, :Q, :EM, :N, :FE, :M) as HUELLAS and HUELLAS_PENDIENTE
// keep them.
Consulta& ConRegistro(Consulta& q, const RegistroVerifactu& registro) {
    // Returns the same query so that callers can chain their own binds and execute.
    return q.bind("H", registro.huella)
        .bind("Q", registro.codigoQR)
        .bind("EM", registro.emisorCif)
        .bind("N", registro.numSerie)
        .bind("FE", registro.fechaExpedicion)
        .bind("M", registro.movimiento);
}

// Keeps a record that left without an answer, and holds its invoice.
void GuardarPendiente(BaseDatos& db, Transaccion& tr, int codfactura, const RegistroVerifactu& registro,
                      const QByteArray& cuerpo, const QString& estadoAnterior) {
    // The insert and the invoice update share this savepoint, which is confirmed only after both
    // have run.
    GuardaSavepoint sp(tr);
    Consulta i(db, tr,
               "INSERT INTO HUELLAS_PENDIENTE (EMISORCIF, CODFACTURA, MOVIMIENTO, HUELLA, HUELLA_ANTERIOR, CODIGOQR, "
               "NUMEROFACTURA, FECHAEXPEDICION, SOBRE, ESTADO_ANTERIOR, ENVIO) "
               "VALUES (:EM, :C, :M, :H, :HA, :Q, :N, :FE, :S, :EA, CURRENT_TIMESTAMP)");
    ConRegistro(i, registro)
        .bind("C", codfactura)
        .bind("HA", registro.huellaAnterior)
        .bind("S", cuerpo)
        .bind("EA", estadoAnterior.trimmed().isEmpty() ? QVariant() : QVariant(estadoAnterior.trimmed()))
        .execute();
    Consulta u(db, tr, "UPDATE HONORARIO_FACTURAS SET VERIFACTU_ESTADO = :E WHERE CODFACTURA = :C");
    u.bind("E", TextosVerifactu::kEstadoSinRespuesta).bind("C", codfactura).execute();
    sp.confirmar();
}

// Posts the body and writes what the answer says (see EnviarRegistro). With `pendiente`, the
// body is that kept record's, sent again: the agency's 3000 answer counts as its registration,
// and any status-200 answer settles it (its row goes).
ResultadoEnvio Postear(BaseDatos& db, Transaccion& tr, const ContextoEnvio& ctx, int codfactura,
                       const RegistroVerifactu& registro, const QByteArray& cuerpo, const Pendiente* pendiente) {
    // An empty URL in ctx.post falls back to the system's link; ctx.esperar, when set, wraps the
    // blocking post so a window can wait on it.
    ResultadoEnvio r;
    r.registro = registro;
    r.reenvio = pendiente != nullptr;
    OpcionesPost o = ctx.post;
    if (o.url.isEmpty()) o.url = ctx.sistema.link_verifactu;
    auto post = [&] { return PostSoap(o, cuerpo); };
    const RespuestaHttp h = ctx.esperar ? ctx.esperar(post) : post();
    if (!h.contesto) {
        // A failure before any request byte left leaves sinRespuesta false, so the caller keeps
        // nothing.
        r.sinRespuesta = h.enviado;
        r.error = T::kFalloConexion + h.error;
        if (r.sinRespuesta) r.error += QString::fromUtf8(T::kGuardadoSinRespuesta);
        return r;
    }
    // Checked before the answer is saved or parsed, so resultado.html keeps the previous answer
    // and nothing is written, whatever the status.
    if (h.cuerpo.contains(T::kCodigoCertificado)) {
        r.error = T::kCertificadoIncorrecto;
        return r;
    }
    GuardarResultado(ctx.carpeta, h.cuerpo);
    r.respuesta = LeerRespuestaAeat(h.cuerpo);
    // An answer that is not 200 is saved and parsed but changes no row, and a kept record stays
    // kept.
    if (h.estado != 200) {
        r.error = T::kErrorHacienda + TextoRespuestaError(r.respuesta.texto);
        return r;
    }
    r.respondido = true;
    r.aceptado = RegistroAceptado(r.respuesta);
    // The kept record sent again and answered "already registered": what the agency holds is
    // this very record, whose first answer was lost.
    const bool yaLoTiene = pendiente && !r.aceptado &&
                           r.respuesta.codigoError.trimmed().toLower() == SistemaFacturacion::kCodigoDuplicado;
    if (yaLoTiene) r.aceptado = true;
    r.refusado = !r.aceptado;
    if (yaLoTiene)
        r.estado = QString(registro.movimiento == TextosVerifactu::kMovAnulacion ? "anulada" : "correcto");
    else
        r.estado = NuevoEstadoVerifactu(r.respuesta, registro.movimiento);
    // The date written to HUELLAS comes from ctx.ahora when set, so a fixed clock gives a fixed
    // date.
    const QDate hoy = (ctx.ahora ? ctx.ahora() : QDateTime::currentDateTime()).date();
    {
        GuardaSavepoint sp(tr);
        // A fresh send whose answer gives no state writes nothing here. A kept record always
        // updates its invoice, to NULL when neither the answer nor its previous state gives one.
        if (r.estado || pendiente) {
            // A kept record that the answer leaves without a state gives the invoice back the
            // state it had before the lost send.
            QVariant estado;
            if (r.estado) estado = *r.estado;
            else if (!pendiente->estadoAnterior.isEmpty()) estado = pendiente->estadoAnterior;
            Consulta u(db, tr, "UPDATE HONORARIO_FACTURAS SET VERIFACTU_ESTADO = :E WHERE CODFACTURA = :C");
            u.bind("E", estado).bind("C", codfactura).execute();
        }
        if (r.aceptado) {
            Consulta i(db, tr,
                       "INSERT INTO HUELLAS (CODFACTURA, HUELLA, CODIGOQR, EMISORCIF, NUMEROFACTURA, FECHAEXPEDICION, "
                       "MOVIMIENTO, FECHAENVIO) VALUES (:C, :H, :Q, :EM, :N, :FE, :M, :FV)");
            ConRegistro(i, registro).bind("C", codfactura).bind("FV", FechaExpedicion(hoy)).execute();
        }
        if (pendiente) {
            // Deletes by issuer, matching the single kept row per issuer that LeerPendiente reads.
            Consulta d(db, tr, "DELETE FROM HUELLAS_PENDIENTE WHERE EMISORCIF = :E");
            d.bind("E", registro.emisorCif).execute();
        }
        sp.confirmar();
    }
    tr.commitRetainingFueraDeUnidad();
    return r;
}

}  // namespace

ResultadoEnvio EnviarRegistro(BaseDatos& db, Transaccion& tr, const ContextoEnvio& ctx, int codfactura,
                              const RegistroVerifactu& registro) {
    // Malformed XML is never posted and writes nothing.
    const std::optional<QByteArray> cuerpo = CuerpoDelSobre(registro.xml);
    if (!cuerpo) {
        ResultadoEnvio r;
        r.registro = registro;
        r.error = T::kErrorXml;
        return r;
    }
    return Postear(db, tr, ctx, codfactura, registro, *cuerpo, nullptr);
}

namespace {

// Locks the issuer's chain row inside the open savepoint; false when another workstation
// still holds it after the wait.
bool BloquearCadena(BaseDatos& db, Transaccion& tr, const ContextoEnvio& ctx, const QString& cif) {
    // Each failed try waits 100 ms, so with the default msEsperaCadena of 75000 there are about
    // 750 tries. A lock conflict, or a unique-key clash between two first inserts racing, is
    // retried; any other database error is rethrown. The updated row stays locked until the
    // caller's unit ends.
    QElapsedTimer reloj;
    reloj.start();
    for (;;) {
        try {
            // Each try has its own savepoint so that a failed try undoes only itself.
            GuardaSavepoint intento(tr);
            Consulta u(db, tr,
                       "UPDATE OR INSERT INTO HUELLAS_CADENA (EMISORCIF, ENVIO) VALUES (:CIF, CURRENT_TIMESTAMP) "
                       "MATCHING (EMISORCIF)");
            u.bind("CIF", cif).execute();
            intento.confirmar();
            return true;
        } catch (const ErrorBD& e) {
            if (!e.esConflictoBloqueo() && !e.esClaveUnica()) throw;
        }
        // Time is checked only after a failed try, so one try always runs even when msEsperaCadena
        // is 0.
        if (reloj.elapsed() >= ctx.msEsperaCadena) return false;
        if (ctx.pausa) ctx.pausa(100);
        else QThread::msleep(100);
    }
}

// Locks the invoice's row until the send's unit ends, so that nothing changes it between the
// record built from it and its answer written; false when another workstation holds it. An
// invoice that no longer exists locks nothing (its reading says so).
bool BloquearFactura(BaseDatos& db, Transaccion& tr, int codfactura) {
    try {
        // WITH LOCK takes the row lock at once, and a holder elsewhere shows up as a lock
        // conflict; the result of abrirPrimera is ignored, so a missing invoice still gives true.
        Consulta q(db, tr, "SELECT CODFACTURA FROM HONORARIO_FACTURAS WHERE CODFACTURA = :C WITH LOCK");
        q.bind("C", codfactura);
        q.abrirPrimera();
        q.close();
        return true;
    } catch (const ErrorBD& e) {
        if (e.esConflictoBloqueo()) return false;
        throw;
    }
}

}  // namespace

ResultadoEnvio RegistrarFacturaVerifactu(BaseDatos& db, Transaccion& tr, const ContextoEnvio& ctx, int codfactura,
                                         bool anulacion) {
    const QString cif = ctx.config.cif.trimmed();
    ResultadoEnvio r;
    {
        // The unit holds the chain row's lock and every write of the send; `escrito` records
        // whether anything in it must be kept.
        GuardaSavepoint unidad(tr);
        bool escrito = false;
        auto fallo = [](const char* texto) {
            ResultadoEnvio e;
            e.error = QString::fromUtf8(texto);
            return e;
        };
        // An immediately invoked lambda, so each failure can return early while the savepoint is
        // still handled below.
        r = [&]() -> ResultadoEnvio {
            if (!BloquearCadena(db, tr, ctx, cif)) return fallo(T::kOtroPuesto);
            // The issuer's record whose answer never came goes first, as it was.
            if (const std::optional<Pendiente> p = LeerPendiente(db, tr, cif)) {
                if (!BloquearFactura(db, tr, p->codfactura)) return fallo(T::kFacturaOcupada);
                const ResultadoEnvio rp = Postear(db, tr, ctx, p->codfactura, p->registro, p->cuerpo, &*p);
                // Without a status-200 answer to the kept record the new record is never built, so
                // the chain never moves past a record whose fate is unknown.
                if (!rp.respondido) return rp;
                escrito = true;
                // Same invoice and same kind: a kept registration of invoice 12 answers a call to
                // register 12, while a call to cancel 12 goes on to build the cancellation.
                if (p->codfactura == codfactura && (p->registro.movimiento == TextosVerifactu::kMovAnulacion) == anulacion)
                    return rp;
            }
            if (!BloquearFactura(db, tr, codfactura)) return fallo(T::kFacturaOcupada);
            const std::optional<FacturaVerifactu> f = LeerFacturaVerifactu(db, tr, codfactura);
            if (!f) return fallo(TextosVerifactu::kFacturaNoExiste);
            if (!f->hayComunidad) return fallo(TextosVerifactu::kComunidadNoExiste);
            // The previous link is read after any resend, so the new record chains to what that
            // answer left.
            const EslabonAnterior anterior = DameHuellaAnterior(db, tr);
            const QDateTime ahora = ctx.ahora ? ctx.ahora() : QDateTime::currentDateTime();
            const RegistroVerifactu registro = anulacion ? ConstruirAnulacion(ctx.config, ctx.sistema, *f, anterior, ahora)
                                                         : ConstruirAlta(ctx.config, ctx.sistema, *f, anterior, ahora);
            const std::optional<QByteArray> cuerpo = CuerpoDelSobre(registro.xml);
            if (!cuerpo) return fallo(T::kErrorXml);
            ResultadoEnvio rn = Postear(db, tr, ctx, codfactura, registro, *cuerpo, nullptr);
            if (rn.respondido) escrito = true;
            if (rn.sinRespuesta) {
                // The invoice's state read before this send is kept, so a later answer can give it
                // back.
                GuardarPendiente(db, tr, codfactura, registro, *cuerpo, f->estado);
                rn.estado = QString::fromUtf8(TextosVerifactu::kEstadoSinRespuesta);
                escrito = true;
            }
            return rn;
        }();
        // A send that wrote nothing lets go of the chain's row with the rest of its unit.
        if (escrito) unidad.confirmar();
    }
    // Ends the send: its writes are kept, and the chain's row is let go either way.
    tr.commitRetainingFueraDeUnidad();
    return r;
}
