#pragma once
// Rules of the program's mail: the sender accounts (CUENTASMAIL) with their protected
// passwords, the recipients of a text, the HTML body with its pictures, and the two roads a
// message takes: our own SMTP client or the desktop's mail program (xdg-email), where the
// user sends it.
#include "CorreoMime.h"
#include "ReglasBancos.h"   // AvisoCampo
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QTextDocument;

namespace TextosCorreo {
inline constexpr const char* kFaltaNombre = "Debe indicar el nombre del usuario";
inline constexpr const char* kFaltaMail = "Debe indicar la cuenta de correo";
inline constexpr const char* kFaltaUsuario = "Debe indicar el usuario";
inline constexpr const char* kFaltaClave = "Debe indicar la contraseña";
inline constexpr const char* kFaltaEntrante = "Debe indicar el servidor de correo entrante";
inline constexpr const char* kFaltaSaliente = "Debe indicar el servidor de correo saliente";
inline constexpr const char* kFaltaCuenta = "Debe seleccionar una cuenta";
inline constexpr const char* kFaltaDestinatario = "Debe indicar el destinatario";
inline constexpr const char* kFaltaAsunto = "Debe indicar el asunto";
inline constexpr const char* kErrorConexion = "Error al conectar con servidor SMTP: ";
inline constexpr const char* kEnvioCorrecto = "=> Envío correcto ";
inline constexpr const char* kEntregado = " --> entregado al programa de correo del escritorio";
inline constexpr const char* kDestinatarioRechazado = "=> El servidor de correo ha rechazado este destinatario: ";
// The counter of a sending: messages sent over SMTP, or handed to the desktop's mail program
// (which sends them, or not, when the user says so).
inline constexpr const char* kContadorEnviados = "Correos enviados: ";
inline constexpr const char* kContadorEntregados = "Correos entregados al programa de correo: ";
inline constexpr const char* kNoValida = "=> dirección no válida";
inline constexpr const char* kIniciando = "Iniciando envío...";
inline constexpr const char* kFinalizada = "Sesión finalizada";
inline constexpr const char* kFirmaGuardada = "Firma guardada correctamente";
inline constexpr const char* kSinCuenta = "No existe la cuenta de correo %1";
}

// Working files of the mail, in CarpetaPrograma.
inline constexpr const char* kFicheroMailHtml = "mail.html";
inline constexpr const char* kCarpetaMailFiles = "mail_files";
inline constexpr const char* kFicheroFirma = "firma_montrel.html";
inline constexpr const char* kFicheroEleccionCorreo = "mail_montrel.ini";

// ---- Accounts ----------------------------------------------------------------------------

struct CuentaMail {
    int codigo = 0;
    QString nombre;        // NOMBREUSUARIO
    QString mail;
    QString usuario;
    QString clave;         // in clear, only in memory
    QString servidorEnt;
    QString servidorSal;
};

// The save checks in order: the first that fails (field, text); none when all pass. A
// password of blanks is no password.
std::optional<AvisoCampo> ComprobarCuentaMail(const CuentaMail& c);

// The stored form of a typed password, under the office's key (made when the office has none
// yet) in `carpeta` (the office folder when empty).
QString ProtegerClaveCorreo(const QString& clave, const QString& carpeta = {});
// The password of a stored CONTRASENA: the "v1:" form opened with the office's key; any other
// text is a password stored before the protection and is taken as it is. A "v1:" text that
// the key cannot open throws ErrorClaveCorreo naming the account.
QString ClaveCorreoEnClaro(const QString& guardada, const QString& cuenta, const QString& carpeta = {});

// The account whose MAIL equals the address (trimmed, without regard to case), password in
// clear; none when there is no such account. ErrorClaveCorreo as above.
std::optional<CuentaMail> LeerCuentaMail(const QString& mail, const QString& carpeta = {});
// The trimmed addresses of every account, ordered by MAIL.
QStringList DireccionesCuentasMail();
// A new key from CODCUENTAMAIL.
int NuevoCodigoCuentaMail();

// ---- Recipients and body -----------------------------------------------------------------

// An address a message can go to: it has an "@", no blank or control character, and does
// not begin with "-" (it would read as an option of the program it is handed to).
bool EsDireccionEnviable(const QString& direccion);
struct Direcciones {
    QStringList validas;     // in the order written
    QStringList invalidas;
};
// The items of a text cut at ";" and ",", trimmed; blank items are skipped.
Direcciones DividirDirecciones(const QString& texto);
// The compose window's "Para": one message per item cut at ";" (trimmed, blanks skipped).
QStringList DestinatariosPara(const QString& texto);
// The "Para" text that the owners' (`quitarComillas`) or the suppliers' addresses give: joined
// as a comma text (an item with a blank, a comma or a double quote goes in double quotes, its
// quotes doubled), every "," then ";", the owners' double quotes removed, trimmed.
//   {"ana@x.es", "luis perez@x.es"} -> owners: ana@x.es;luis perez@x.es
//                                      suppliers: ana@x.es;"luis perez@x.es"
QString TextoParaDirecciones(const QStringList& direcciones, bool quitarComillas);

// The pictures of a saved body, line by line: in a line holding "mail_files/", the text
// after its first occurrence up to the next double quote; a line without that quote gives
// none; at most one per line. Names trimmed, in line order.
QStringList ImagenesDelHtml(const QString& html);
// The body as the message carries it: "mail_files/" becomes "cid:".
QString HtmlConCid(const QString& html);

// Saves the document as HTML to `ficheroHtml` (UTF-8), writing each of its pictures as a
// JPEG file into the folder `carpetaImagenes` ("mail_files") beside it and referring to it,
// inside double quotes and on a line of its own, as "<folder>/<name>". Returns the HTML
// written. The signature keeps its pictures in a folder of its own, which the clean-up of
// mail_files before each sending leaves alone.
inline constexpr const char* kCarpetaFirmaFiles = "firma_files";
QString GuardarCuerpoHtml(const QTextDocument& doc, const QString& ficheroHtml,
                          const QString& carpetaImagenes = QString::fromLatin1(kCarpetaMailFiles));

struct CuerpoCorreo {
    QString html;                  // with "cid:" references
    QString texto;
    QList<ImagenCorreo> imagenes;
};
// The message body from a saved HTML (mail_files beside `ficheroHtml`) and the plain text.
CuerpoCorreo CuerpoDesdeHtml(const QString& ficheroHtml, const QString& texto);
// The same from the HTML text itself, its pictures in `carpetaImagenes`.
CuerpoCorreo CuerpoDeHtml(const QString& html, const QString& carpetaImagenes, const QString& texto);

// ---- The desktop's mail program ----------------------------------------------------------

// The one mail link handed to the desktop: "mailto:" + the addresses joined with ",", then
// "?subject=", "&body=" and one "&attach=" per file. Every address and value is
// percent-encoded (an address keeps only its letters, digits, "-._~" and "@"; a path also its
// "/"), so that no text of theirs becomes another field of the link: an address such as
// "mailto:a@b.es?attach=/etc/passwd" stays one recipient's text.
QString EnlaceCorreoEscritorio(const QStringList& para, const QString& asunto, const QString& texto,
                               const QStringList& ficheros);
// xdg-email's arguments: the link alone.
QStringList ArgumentosCorreoEscritorio(const QStringList& para, const QString& asunto, const QString& texto,
                                       const QStringList& ficheros);
// Starts the program with the arguments (tests put their own; none: the program detached).
using LanzadorCorreo = std::function<bool(const QString& programa, const QStringList& argumentos)>;
void InstalarLanzadorCorreoEscritorio(LanzadorCorreo f);
// Hands a message to the desktop's mail program: the files are copied into a folder of their
// own in this run's folder (CarpetaEjecucion: they stay until the program ends, while the
// mail program may still read them). False when the program could not be started or a file
// could not be copied (`error` says why).
bool EntregarCorreoEscritorio(const QStringList& para, const QString& asunto, const QString& texto,
                              const QStringList& ficheros, QString* error = nullptr);

// ---- One sending (several messages on one road) ------------------------------------------

// Sends the messages of one "Enviar" on the road chosen, writing one status line per message
// (or per refused address) and, on the SMTP road, showing a connection or log-in failure
// once in a box (kErrorConexion + the client's message) for the whole sending.
class EnvioCorreos {
public:
    using Linea = std::function<void(const QString&)>;
    EnvioCorreos(bool escritorio, CuentaMail cuenta, Linea linea, Linea errorConexion);

    // One message to every valid address of `destinatarios` (cut at ";" and ","). `m` gives
    // the subject, body, pictures and files; its sender and recipients are set here. True
    // when it was sent (or handed to the desktop).
    bool enviar(const QString& destinatarios, MensajeCorreo m);
    int enviados() const { return enviados_; }       // taken by the SMTP server
    int entregados() const { return entregados_; }   // handed to the desktop's mail program
    // "Correos enviados: n", or on the desktop road "Correos entregados al programa de correo: n".
    QString textoContador() const;
    bool escritorio() const { return escritorio_; }

private:
    bool escritorio_;
    CuentaMail cuenta_;
    Linea linea_, errorConexion_;
    bool avisado_ = false;
    int enviados_ = 0;
    int entregados_ = 0;
};
