#include "ClaveCorreo.h"
#include "Consulta.h"
#include "defines.h"
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <memory>

namespace {
constexpr int kLargoLlave = 32;
constexpr int kLargoNonce = 12;
constexpr int kLargoEtiqueta = 16;
const QByteArray kPrefijo = "v1:";
// Binds the cipher text to its place: a value copied into another column does not decrypt.
const QByteArray kContexto = "TornaVela EMPRESA.M_CLAVE";

using Contexto = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

[[noreturn]] void fallo(const QString& m) { throw ErrorClaveCorreo(m); }

QByteArray leerLlave(const QByteArray& b64, const QString& origen) {
    const QByteArray llave = QByteArray::fromBase64(b64.trimmed());
    if (llave.size() != kLargoLlave) fallo(QString("La clave de cifrado de %1 no es válida").arg(origen));
    return llave;
}
}

QByteArray LlaveInstalacion(const QString& carpeta, bool crear) {
    const QByteArray entorno = qgetenv(kVariableClaveCorreo);
    if (!entorno.isEmpty()) return leerLlave(entorno, kVariableClaveCorreo);

    const QString ruta = QDir(carpeta.isEmpty() ? CarpetaBase : carpeta).filePath(kFicheroClaveCorreo);
    QFile f(ruta);
    if (f.exists()) {
        if (!f.open(QIODevice::ReadOnly)) fallo(QString("No se puede leer la clave de cifrado %1").arg(ruta));
        return leerLlave(f.readAll(), ruta);
    }
    if (!crear) fallo(QString("No existe la clave de cifrado %1").arg(ruta));

    QByteArray llave(kLargoLlave, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(llave.data()), kLargoLlave) != 1)
        fallo("No se ha podido generar la clave de cifrado");
    QSaveFile nuevo(ruta);
    if (!nuevo.open(QIODevice::WriteOnly)) fallo(QString("No se puede crear la clave de cifrado %1").arg(ruta));
    // Owner-only before any byte of the key is written.
    nuevo.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    nuevo.write(llave.toBase64() + "\n");
    if (!nuevo.commit()) fallo(QString("No se puede crear la clave de cifrado %1").arg(ruta));
    QFile::setPermissions(ruta, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return llave;
}

QString CifrarClaveCorreo(const QString& clave, const QByteArray& llave) {
    if (clave.isEmpty()) return {};
    if (llave.size() != kLargoLlave) fallo("La clave de cifrado no es válida");
    const QByteArray claro = clave.toUtf8();
    QByteArray nonce(kLargoNonce, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(nonce.data()), kLargoNonce) != 1) fallo("No se ha podido cifrar la contraseña");

    Contexto ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    QByteArray cifrado(claro.size(), '\0');
    QByteArray etiqueta(kLargoEtiqueta, '\0');
    int n = 0, fin = 0;
    auto u = [](QByteArray& b) { return reinterpret_cast<unsigned char*>(b.data()); };
    auto c = [](const QByteArray& b) { return reinterpret_cast<const unsigned char*>(b.constData()); };
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kLargoNonce, nullptr) != 1 ||
        EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, c(llave), c(nonce)) != 1 ||
        EVP_EncryptUpdate(ctx.get(), nullptr, &n, c(kContexto), int(kContexto.size())) != 1 ||
        EVP_EncryptUpdate(ctx.get(), u(cifrado), &n, c(claro), int(claro.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), u(cifrado) + n, &fin) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kLargoEtiqueta, u(etiqueta)) != 1)
        fallo("No se ha podido cifrar la contraseña");
    cifrado.resize(n + fin);
    return QString::fromLatin1(kPrefijo + (nonce + cifrado + etiqueta).toBase64());
}

QString DescifrarClaveCorreo(const QString& guardado, const QByteArray& llave) {
    if (guardado.isEmpty()) return {};
    const QByteArray texto = guardado.toLatin1();
    if (!texto.startsWith(kPrefijo)) fallo("La contraseña guardada no está cifrada con el formato esperado");
    if (llave.size() != kLargoLlave) fallo("La clave de cifrado no es válida");
    const QByteArray datos = QByteArray::fromBase64(texto.mid(kPrefijo.size()));
    if (datos.size() < kLargoNonce + kLargoEtiqueta) fallo("La contraseña guardada está dañada");
    const QByteArray nonce = datos.left(kLargoNonce);
    QByteArray etiqueta = datos.right(kLargoEtiqueta);
    const QByteArray cifrado = datos.mid(kLargoNonce, datos.size() - kLargoNonce - kLargoEtiqueta);

    Contexto ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    QByteArray claro(cifrado.size(), '\0');
    int n = 0, fin = 0;
    auto u = [](QByteArray& b) { return reinterpret_cast<unsigned char*>(b.data()); };
    auto c = [](const QByteArray& b) { return reinterpret_cast<const unsigned char*>(b.constData()); };
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kLargoNonce, nullptr) != 1 ||
        EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, c(llave), c(nonce)) != 1 ||
        EVP_DecryptUpdate(ctx.get(), nullptr, &n, c(kContexto), int(kContexto.size())) != 1 ||
        EVP_DecryptUpdate(ctx.get(), u(claro), &n, c(cifrado), int(cifrado.size())) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kLargoEtiqueta, u(etiqueta)) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), u(claro) + n, &fin) != 1)
        fallo("La contraseña guardada no se puede descifrar con la clave de esta instalación");
    claro.resize(n + fin);
    return QString::fromUtf8(claro);
}

void GrabarClaveCorreo(BaseDatos& db, Transaccion& tr, const QString& clave, const QString& carpeta) {
    const QString cifrada = clave.isEmpty() ? QString() : CifrarClaveCorreo(clave, LlaveInstalacion(carpeta, true));
    Consulta q(db, tr, "UPDATE EMPRESA SET M_CLAVE = :CLAVE");
    q.bind("CLAVE", cifrada.isEmpty() ? QVariant() : QVariant(cifrada));
    q.execute();
}

QString LeerClaveCorreo(BaseDatos& db, Transaccion& tr, const QString& carpeta) {
    Consulta q(db, tr, "SELECT M_CLAVE FROM EMPRESA ORDER BY CODIGO");
    if (!q.abrirPrimera() || q["M_CLAVE"].isNull() || q["M_CLAVE"].asString().isEmpty()) return {};
    return DescifrarClaveCorreo(q["M_CLAVE"].asString(), LlaveInstalacion(carpeta, false));
}
