/*
 * Encrypts the company mail password with AES-256-GCM through OpenSSL and keeps it in
 * EMPRESA.M_CLAVE. LlaveInstalacion finds the 32-byte key in this order: the environment variable,
 * the key file in the office folder, a key file in CarpetaBase that it moves to the office folder,
 * and, only when asked to create, a new random key. CifrarClaveCorreo and DescifrarClaveCorreo
 * turn a password into "v1:" plus base64 of nonce, cipher text and tag and back, authenticating
 * kContexto as extra data. GrabarClaveCorreo, LeerClaveCorreo and AvisoClaveCorreo join key and
 * cipher through the caller's transaction, and every failure is thrown as ErrorClaveCorreo through
 * fallo.
 */
#include "ClaveCorreo.h"
#include "Consulta.h"
#include "defines.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <memory>

namespace {
// AES-256 takes a 32-byte key; the 12-byte nonce and 16-byte tag are the GCM sizes set and read
// below.
constexpr int kLargoLlave = 32;
constexpr int kLargoNonce = 12;
constexpr int kLargoEtiqueta = 16;
// Marks the format; DescifrarClaveCorreo refuses stored text without it.
const QByteArray kPrefijo = "v1:";
// Binds the cipher text to its place: a value copied into another column does not decrypt.
const QByteArray kContexto = "TornaVela EMPRESA.M_CLAVE";

using Contexto = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

[[noreturn]] void fallo(const QString& m) { throw ErrorClaveCorreo(m); }

// Whitespace, such as the newline escribirLlave adds, is trimmed before decoding; anything that
// does not decode to exactly 32 bytes (44 base64 characters) is refused, naming its origin.
QByteArray leerLlave(const QByteArray& b64, const QString& origen) {
    const QByteArray llave = QByteArray::fromBase64(b64.trimmed());
    if (llave.size() != kLargoLlave) fallo(QString("La clave de cifrado de %1 no es válida").arg(origen));
    return llave;
}
}

QString CarpetaClaveOficina() {
    const QString carpeta = AplicarCarpetaRed(DerivarCarpetaDocumentos(UbicacionDatos), LeerCarpetaRed(CarpetaBase));
#ifndef Q_OS_WIN
    // A Windows network path is no folder of this system until it is mounted.
    if (carpeta.startsWith(QLatin1String("\\\\"))) return {};
#endif
    return carpeta;
}

namespace {
QString sinLlave(const QString& ruta) {
    // An empty path means the office folder could not be reached, and the message says so instead
    // of naming a file.
    return QString::fromUtf8("Este puesto no encuentra la clave de cifrado de la oficina (%1), con la que se guarda "
                             "la contraseña del correo de la empresa. Conecte la carpeta compartida de los datos, o "
                             "copie en ella el fichero %2 del puesto donde se guardó la contraseña (o indique la "
                             "clave en la variable %3).")
        .arg(ruta.isEmpty() ? QString::fromUtf8("la carpeta compartida de los datos no está accesible")
                            : QDir::toNativeSeparators(ruta),
             QString::fromLatin1(kFicheroClaveCorreo), QString::fromLatin1(kVariableClaveCorreo));
}

QByteArray leerFichero(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) fallo(QString("No se puede leer la clave de cifrado %1").arg(ruta));
    return leerLlave(f.readAll(), ruta);
}

void escribirLlave(const QString& ruta, const QByteArray& llave) {
    // QSaveFile writes to a temporary file and replaces ruta only on commit, so a failed write
    // leaves no partial key file.
    QSaveFile nuevo(ruta);
    if (!nuevo.open(QIODevice::WriteOnly)) fallo(QString("No se puede crear la clave de cifrado %1").arg(ruta));
    // Owner-only before any byte of the key is written.
    nuevo.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    nuevo.write(llave.toBase64() + "\n");
    if (!nuevo.commit()) fallo(QString("No se puede crear la clave de cifrado %1").arg(ruta));
    // The owner-only permissions are set again on the committed file by its path.
    QFile::setPermissions(ruta, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
}

QByteArray LlaveInstalacion(const QString& carpeta, bool crear) {
    const QByteArray entorno = qgetenv(kVariableClaveCorreo);
    // A key in the environment wins: no file is read, moved or created.
    if (!entorno.isEmpty()) return leerLlave(entorno, kVariableClaveCorreo);

    const QString oficina = carpeta.isEmpty() ? CarpetaClaveOficina() : carpeta;
    // No reachable office folder is an error even with crear: a key is never made anywhere else.
    if (oficina.isEmpty() || !QFileInfo(oficina).isDir()) fallo(sinLlave(oficina));
    const QString ruta = QDir(oficina).filePath(kFicheroClaveCorreo);
    // An existing key file is used as it is and never overwritten.
    if (QFileInfo::exists(ruta)) return leerFichero(ruta);

    // An older version kept the key beside fincas.sys: the office takes that one.
    const QString antigua = QDir(CarpetaBase).filePath(kFicheroClaveCorreo);
    // Only without an explicit folder, and only when the two paths differ: moving a file onto
    // itself and then removing it would delete the only key.
    if (carpeta.isEmpty() && !CarpetaBase.isEmpty() && QFileInfo(antigua).absoluteFilePath() != QFileInfo(ruta).absoluteFilePath() &&
        QFileInfo::exists(antigua)) {
        const QByteArray llave = leerFichero(antigua);
        escribirLlave(ruta, llave);
        // The old file is removed only after the copy was written, since escribirLlave throws on
        // any failure.
        QFile::remove(antigua);
        return llave;
    }
    // Without crear a missing key is an error naming the file that was looked for.
    if (!crear) fallo(sinLlave(ruta));

    QByteArray llave(kLargoLlave, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(llave.data()), kLargoLlave) != 1)
        fallo("No se ha podido generar la clave de cifrado");
    escribirLlave(ruta, llave);
    return llave;
}

QString CifrarClaveCorreo(const QString& clave, const QByteArray& llave) {
    // An empty password needs no key; GrabarClaveCorreo then stores NULL.
    if (clave.isEmpty()) return {};
    if (llave.size() != kLargoLlave) fallo("La clave de cifrado no es válida");
    const QByteArray claro = clave.toUtf8();
    // A new random nonce per call, so encrypting the same password twice gives different text.
    QByteArray nonce(kLargoNonce, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(nonce.data()), kLargoNonce) != 1) fallo("No se ha podido cifrar la contraseña");

    Contexto ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    // GCM adds no padding, so the cipher text is exactly as long as the UTF-8 text.
    QByteArray cifrado(claro.size(), '\0');
    QByteArray etiqueta(kLargoEtiqueta, '\0');
    int n = 0, fin = 0;
    auto u = [](QByteArray& b) { return reinterpret_cast<unsigned char*>(b.data()); };
    auto c = [](const QByteArray& b) { return reinterpret_cast<const unsigned char*>(b.constData()); };
    // The cipher is chosen first, then the nonce length, then key and nonce; the update with no
    // output buffer feeds kContexto as authenticated data, the next one encrypts, and the tag is
    // read after Final. Any failing step gives the same error.
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kLargoNonce, nullptr) != 1 ||
        EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, c(llave), c(nonce)) != 1 ||
        EVP_EncryptUpdate(ctx.get(), nullptr, &n, c(kContexto), int(kContexto.size())) != 1 ||
        EVP_EncryptUpdate(ctx.get(), u(cifrado), &n, c(claro), int(claro.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), u(cifrado) + n, &fin) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kLargoEtiqueta, u(etiqueta)) != 1)
        fallo("No se ha podido cifrar la contraseña");
    cifrado.resize(n + fin);
    // A 10-byte UTF-8 password gives 12 + 10 + 16 = 38 bytes, 52 base64 characters, 55 with the
    // prefix.
    return QString::fromLatin1(kPrefijo + (nonce + cifrado + etiqueta).toBase64());
}

QString DescifrarClaveCorreo(const QString& guardado, const QByteArray& llave) {
    if (guardado.isEmpty()) return {};
    // The stored text is the prefix plus base64, all ASCII.
    const QByteArray texto = guardado.toLatin1();
    if (!texto.startsWith(kPrefijo)) fallo("La contraseña guardada no está cifrada con el formato esperado");
    if (llave.size() != kLargoLlave) fallo("La clave de cifrado no es válida");
    const QByteArray datos = QByteArray::fromBase64(texto.mid(kPrefijo.size()));
    // Fewer than 28 bytes cannot hold nonce and tag; exactly 28 is an empty cipher text.
    if (datos.size() < kLargoNonce + kLargoEtiqueta) fallo("La contraseña guardada está dañada");
    const QByteArray nonce = datos.left(kLargoNonce);
    QByteArray etiqueta = datos.right(kLargoEtiqueta);
    const QByteArray cifrado = datos.mid(kLargoNonce, datos.size() - kLargoNonce - kLargoEtiqueta);

    Contexto ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    QByteArray claro(cifrado.size(), '\0');
    int n = 0, fin = 0;
    auto u = [](QByteArray& b) { return reinterpret_cast<unsigned char*>(b.data()); };
    auto c = [](const QByteArray& b) { return reinterpret_cast<const unsigned char*>(b.constData()); };
    // The expected tag must be set before Final, which fails when the key, the context or any
    // stored byte differs from those used to encrypt.
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kLargoNonce, nullptr) != 1 ||
        EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, c(llave), c(nonce)) != 1 ||
        EVP_DecryptUpdate(ctx.get(), nullptr, &n, c(kContexto), int(kContexto.size())) != 1 ||
        EVP_DecryptUpdate(ctx.get(), u(claro), &n, c(cifrado), int(cifrado.size())) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kLargoEtiqueta, u(etiqueta)) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), u(claro) + n, &fin) != 1)
        fallo("La contraseña del correo guardada no se puede descifrar con la clave de cifrado que tiene este puesto: no es la clave de la oficina con la que se guardó. Copie en este puesto el fichero clave_correo.key de la carpeta compartida de los datos");
    claro.resize(n + fin);
    return QString::fromUtf8(claro);
}

namespace {
QString claveGuardada(BaseDatos& db, Transaccion& tr) {
    // The first EMPRESA row by CODIGO; no row or a NULL value reads as no password.
    Consulta q(db, tr, "SELECT M_CLAVE FROM EMPRESA ORDER BY CODIGO");
    if (!q.abrirPrimera() || q["M_CLAVE"].isNull()) return {};
    return q["M_CLAVE"].asString();
}
}

void GrabarClaveCorreo(BaseDatos& db, Transaccion& tr, const QString& clave, const QString& carpeta) {
    QString cifrada;
    if (!clave.isEmpty()) {
        // A key is made only while no password depends on the office's existing one.
        const bool crear = claveGuardada(db, tr).isEmpty();
        cifrada = CifrarClaveCorreo(clave, LlaveInstalacion(carpeta, crear));
    }
    // Without a WHERE clause every EMPRESA row receives the value.
    Consulta q(db, tr, "UPDATE EMPRESA SET M_CLAVE = :CLAVE");
    // An empty password is stored as NULL, which claveGuardada reads as none.
    q.bind("CLAVE", cifrada.isEmpty() ? QVariant() : QVariant(cifrada));
    q.execute();
}

QString LeerClaveCorreo(BaseDatos& db, Transaccion& tr, const QString& carpeta) {
    const QString guardada = claveGuardada(db, tr);
    if (guardada.isEmpty()) return {};
    // Reading never creates a key.
    return DescifrarClaveCorreo(guardada, LlaveInstalacion(carpeta, false));
}

QString AvisoClaveCorreo(BaseDatos& db, Transaccion& tr, const QString& carpeta) {
    try {
        // The password itself is discarded: only whether it decrypts matters; other exceptions,
        // such as database errors, reach the caller.
        LeerClaveCorreo(db, tr, carpeta);
    } catch (const ErrorClaveCorreo& e) {
        return e.mensaje();
    }
    return {};
}
