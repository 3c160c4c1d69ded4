#pragma once
// The company's mail password (EMPRESA.M_CLAVE) is sent on to the mail server, so it is kept
// in a reversible form; it is never stored in the clear. It is encrypted with AES-256-GCM
// under a key that belongs to the installation and never to the database or the program:
//  - the environment variable TORNAVELA_CLAVE_CORREO (the 32-byte key in base64), or else
//  - the file "clave_correo.key" beside fincas.sys (CarpetaBase), readable only by its owner,
//    made with a random key the first time a password is stored.
// Copying the database elsewhere does not carry the password with it: without the key the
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

// The installation's key (32 bytes). With `crear`, a missing key file is made (random key,
// owner-only permissions). Throws ErrorClaveCorreo when there is no usable key.
QByteArray LlaveInstalacion(const QString& carpeta, bool crear);

// "v1:" + base64(nonce | cipher text | tag); an empty password stays empty. A new random
// nonce each time, so the same password never gives the same text twice.
QString CifrarClaveCorreo(const QString& clave, const QByteArray& llave);
// The password back; throws ErrorClaveCorreo when the text was not made with this key or was
// altered. An empty text is an empty password.
QString DescifrarClaveCorreo(const QString& guardado, const QByteArray& llave);

// EMPRESA.M_CLAVE of the company row through the given transaction, with the key of the
// installation in `carpeta` (CarpetaBase when empty). The caller commits.
void GrabarClaveCorreo(BaseDatos& db, Transaccion& tr, const QString& clave, const QString& carpeta = {});
QString LeerClaveCorreo(BaseDatos& db, Transaccion& tr, const QString& carpeta = {});
