#pragma once
// Sending a record to the tax agency, apart from any window: the client certificate (a
// PKCS#12 file named in verifactum.ini), the HTTPS post (libcurl), the reading of the answer
// by local element names, the state it gives the invoice, and the one unit that locks the
// issuer's chain, reads its last link, builds the record, posts it and writes the answer.
#include "ReglasVerifactu.h"
#include <QByteArray>
#include <QString>
#include <functional>

namespace TextosEnvioVerifactu {
inline constexpr const char* kCertificado = "Debe seleccionar previamente el certificado digital";
inline constexpr const char* kCertificadoNoSeLee =
    "No se puede leer el fichero del certificado digital %1: vuelva a seleccionar el certificado";
inline constexpr const char* kCertificadoNoP12 =
    "El fichero %1 no es un certificado digital PKCS#12: vuelva a seleccionar el certificado";
inline constexpr const char* kCertificadoClave =
    "La contraseña guardada del certificado digital no es la suya: vuelva a seleccionar el certificado con su "
    "contraseña";
inline constexpr const char* kCertificadoClaveIlegible =
    "La contraseña guardada del certificado digital no se puede leer con la clave de esta oficina: vuelva a "
    "seleccionar el certificado con su contraseña";
inline constexpr const char* kCertificadoOtroTitular =
    "El certificado digital %1 ya no es el que se seleccionó (%2): vuelva a seleccionar el certificado";
inline constexpr const char* kErrorXml = "Error al cargar la factura XML.";
inline constexpr const char* kFalloConexion = "Fallo al conectar con HACIENDA . ";
inline constexpr const char* kCertificadoIncorrecto =
    "El certificado seleccionado es incorrecto , debe seleccionar un certificado válido para el emisor de la factura";
inline constexpr const char* kErrorHacienda = "Hacienda ha devuelto el siguiente error";
inline constexpr const char* kOtroPuesto = "Otro puesto está enviando un registro a Hacienda; inténtelo de nuevo";
inline constexpr const char* kFacturaOcupada = "Otro puesto está modificando esta factura; inténtelo de nuevo";
// After the connection error of a record that left and got no answer.
inline constexpr const char* kGuardadoSinRespuesta =
    "\r\nNo se sabe si Hacienda ha recibido el registro: se ha guardado tal cual y se enviará de nuevo antes "
    "que ningún otro; mientras tanto la factura no se puede modificar ni eliminar.";
inline constexpr const char* kFraseCertificado = "Se ha producido un error al verificar el certificado presentado";
inline constexpr const char* kCodigoCertificado = "[4112]";
inline constexpr const char* kEsperando = "Enviando el registro a Hacienda...";
inline constexpr const char* kEsperandoPuesto = "Esperando a que otro puesto termine su envío a Hacienda...";
}

// Where the certificate setting and the last answer live: the installation folder of this
// workstation (CarpetaBase), which the program writes already (fincas.sys).
inline constexpr const char* kFicheroCertificado = "verifactum.ini";
inline constexpr const char* kFicheroResultado = "resultado.html";
// The PEM file of extra trusted authorities (conexion.conf), added to the system's.
inline constexpr const char* kAjusteRaicesExtra = "raices_extra";
QString RutaCertificadoVerifactu(const QString& carpeta = {});
QString RutaResultadoVerifactu(const QString& carpeta = {});

// The client certificate: the PKCS#12 file, the common name that must be its certificate's,
// and its passphrase (in memory only: never logged or shown).
struct CertificadoCliente {
    QString fichero;
    QString nombre;
    QString clave;
};
// The common name of the certificate in a PKCS#12 file opened with that passphrase; empty when
// the file is missing or does not open with it.
QString NombreCertificadoP12(const QString& fichero, const QString& clave);
// verifactum.ini: line 1 the file, line 2 "CN = " + the name, line 3 the passphrase encrypted
// under the office's key (`llave`). Written owner-only.
void GrabarCertificadoVerifactu(const QString& carpeta, const QString& fichero, const QString& clave,
                                const QByteArray& llave);
// The second line's name with every "CN = " removed, trimmed (empty when there is none).
QString NombreEnFicheroCertificado(const QString& carpeta);
// The certificate of verifactum.ini when it is usable: the file opens with the passphrase and
// its certificate's common name is line 2's name. Nothing otherwise.
std::optional<CertificadoCliente> LeerCertificadoVerifactu(const QString& carpeta, const QByteArray& llave);
// Why LeerCertificadoVerifactu gives nothing, for the user: none chosen (kCertificado), its
// file unreadable or not PKCS#12, the passphrase kept not opening it, or another holder.
QString MotivoCertificadoVerifactu(const QString& carpeta, const QByteArray& llave);

// A post that got no answer, in Spanish: what happened, then libcurl's own words in brackets.
QString TextoFalloPost(int codigoCurl, const QString& detalle);
// The text of an answer with an error status: an HTML page loses its markup (": " + its text);
// anything else is given as it is.
QString TextoRespuestaError(const QString& cuerpo);

// One HTTPS post.
struct OpcionesPost {
    QString url;
    CertificadoCliente certificado;
    QString raicesExtra;        // PEM file of extra trusted authorities (empty: none)
    int msConexion = 15000;
    int msPeticion = 60000;
};
struct RespuestaHttp {
    bool contesto = false;      // a whole answer came back
    int estado = 0;             // HTTP status
    QByteArray cuerpo;
    QString error;              // the client's error text when it did not answer
    // Without an answer: the request had begun to leave (the connection and its TLS were up and
    // bytes of it were written), so the server may have received it whole.
    bool enviado = false;
};
// Posts the body as "text/xml" with an empty SOAPAction, peer and host checks on. Blocking;
// callable from any thread.
RespuestaHttp PostSoap(const OpcionesPost& o, const QByteArray& cuerpo);

// The fields of an answer, each the text of the first element at that path of local names.
struct RespuestaAeat {
    bool esXml = false;
    QString estadoEnvio, estadoRegistro, codigoError, descripcion, faultstring;
    QString texto;   // the answer as text (the document, or the body when it is not XML)
};
RespuestaAeat LeerRespuestaAeat(const QByteArray& cuerpo);
bool RegistroAceptado(const RespuestaAeat& r);
// The invoice's new state; nothing when the answer leaves it as it was (a refused
// cancellation, an answer without EstadoRegistro).
std::optional<QString> NuevoEstadoVerifactu(const RespuestaAeat& r, const QString& movimiento);
// True when the file exists and holds the agency's certificate phrase.
bool ErrorCertificadoEnRespuesta(const QString& fichero);

// Everything one send needs.
struct ContextoEnvio {
    ConfigVerifactu config;
    TRegistroSistemaInformatico sistema;
    OpcionesPost post;                              // url: sistema.link_verifactu
    QString carpeta;                                // where resultado.html goes
    std::function<QDateTime()> ahora;               // local time (default: now)
    int msEsperaCadena = 75000;                     // how long another workstation's send is waited for
    // Runs the post; the windows show a wait window and keep the program responsive.
    std::function<RespuestaHttp(const std::function<RespuestaHttp()>&)> esperar;
    // Called between tries of the chain's lock.
    std::function<void(int ms)> pausa;
};

struct ResultadoEnvio {
    bool aceptado = false;
    QString error;                 // a message to show as an error; empty when none
    bool respondido = false;       // a status-200 answer came, and what it says was written
    bool sinRespuesta = false;     // the request left and no answer came: the agency may hold it
    bool reenvio = false;          // the answer to a kept record sent again
    bool refusado = false;         // the agency answered and did not accept (state window)
    RespuestaAeat respuesta;
    std::optional<QString> estado; // the state written, when one was
    RegistroVerifactu registro;
};

// Posts a built record and writes what its answer says: on a status-200 answer the invoice's
// state and, when accepted, its HUELLAS row (movement, fingerprint, QR text, today's date),
// in one savepoint, committed (retaining) unless the caller's unit is open. No answer, the
// certificate code "[4112]", or a status other than 200 change nothing (a record posted here,
// outside the chain's unit, is not kept when its answer is lost). Throws ErrorBD.
ResultadoEnvio EnviarRegistro(BaseDatos& db, Transaccion& tr, const ContextoEnvio& ctx, int codfactura,
                              const RegistroVerifactu& registro);

// The whole send of one record of the invoice (registration, or cancellation when
// `anulacion`): locks the issuer's chain row (waiting for another workstation's send up to
// msEsperaCadena), reads the invoice and the chain's last link, builds, posts and writes as
// EnviarRegistro, then commits (retaining), so the lock lasts one send. The invoice's row is
// locked from its reading until its answer is written (kFacturaOcupada when another
// workstation holds it): the record sent is the invoice as stored.
// A record that left and got no answer (sinRespuesta) is kept whole in HUELLAS_PENDIENTE, its
// exact bytes, fingerprint and previous fingerprint, and its invoice reads kEstadoSinRespuesta.
// The issuer's next send posts that record again, byte for byte, before anything else
// (reenvio): an acceptance registers it as usual, and the agency's "already registered"
// (3000) answer to it counts as its registration (state "correcto", or "anulada" for a
// cancellation, and its HUELLAS row); any other status-200 answer drops it, the invoice taking
// the state that answer gives (or the one it had before the lost send). Without an answer
// again it stays kept and nothing else is sent. When the kept record was this invoice's record
// of the same kind, its answer is this call's result; otherwise the new record follows,
// chained to what the answer left. Throws ErrorBD.
ResultadoEnvio RegistrarFacturaVerifactu(BaseDatos& db, Transaccion& tr, const ContextoEnvio& ctx, int codfactura,
                                         bool anulacion);
