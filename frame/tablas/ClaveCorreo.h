#pragma once
// The company's mail password (EMPRESA.M_CLAVE) is sent on to the mail server, so it is kept
// in a reversible form; it is never stored in the clear. It is encrypted with AES-256-GCM
// under the office's key, one for every workstation of the office, kept outside the
// database and the program:
//  - the environment variable TORNAVELA_CLAVE_CORREO (the 32-byte key in base64), or else
//  - the file "clave_correo.key" in the office folder (CarpetaClaveOficina): the folder that
//    holds DATOS, as every workstation reaches it (the shared folder of a server, mounted
//    where conexion.conf's documentos_red says), readable only by its owner, made with a
//    random key the first time a password is stored.
// Copying the DATOS folder elsewhere does not carry the password with it: without the key the
// stored value cannot be read (DescifrarClaveCorreo refuses it).
#include <QByteArray>
#include <QString>
#include <stdexcept>

class BaseDatos;
class Transaccion;

inline constexpr const char* kVariableClaveCorreo = "TORNAVELA_CLAVE_CORREO";
inline constexpr const char* kFicheroClaveCorreo = "clave_correo.key";

class ErrorClaveCorreo : public std::runtime_error {
public:
    explicit ErrorClaveCorreo(const QString& m) : std::runtime_error(m.toStdString()), mensaje_(m) {}
    const QString& mensaje() const { return mensaje_; }
private:
    QString mensaje_;
};

// The folder of the office's key for this workstation: the folder of the databases derived
// from UbicacionDatos, or where its shared folder is mounted (conexion.conf of CarpetaBase).
// Empty when this system cannot reach it (a network path that is not mounted).
QString CarpetaClaveOficina();

// The office's key (32 bytes) from the key file in `carpeta` (CarpetaClaveOficina when
// empty). With `crear`, a missing key file is made (random key, owner-only permissions).
// A key file of an older version beside fincas.sys is moved to the office folder. Throws
// ErrorClaveCorreo, saying where the key is looked for, when there is no usable key.
QByteArray LlaveInstalacion(const QString& carpeta, bool crear);

// "v1:" + base64(nonce | cipher text | tag); an empty password stays empty. A new random
// nonce each time, so the same password never gives the same text twice.
QString CifrarClaveCorreo(const QString& clave, const QByteArray& llave);
// The password back; throws ErrorClaveCorreo when the text was not made with this key or was
// altered. An empty text is an empty password.
QString DescifrarClaveCorreo(const QString& guardado, const QByteArray& llave);

// EMPRESA.M_CLAVE of the company row through the given transaction, with the office's key
// in `carpeta` (CarpetaClaveOficina when empty). The caller commits. A new key is made only
// while no password is stored: a stored one was encrypted with the office's key, and a second
// key would leave it unreadable everywhere else (ErrorClaveCorreo instead).
void GrabarClaveCorreo(BaseDatos& db, Transaccion& tr, const QString& clave, const QString& carpeta = {});
QString LeerClaveCorreo(BaseDatos& db, Transaccion& tr, const QString& carpeta = {});

// For the start of the program: the message to show when a password is stored and this
// workstation cannot read it (no key, or another key); empty when all is well.
QString AvisoClaveCorreo(BaseDatos& db, Transaccion& tr, const QString& carpeta = {});
