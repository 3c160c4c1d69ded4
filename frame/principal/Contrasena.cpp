/*
 * Hashes users' passwords with PBKDF2-HMAC-SHA256 and checks typed passwords against the stored
 * text. Cifrar draws a random salt and passes it to CifrarCon, which derives the hash and joins
 * scheme, iteration count, base64 salt and base64 hash with '$'. leer splits a stored text back
 * into those parts; EsCifrada is only that parse. Coincide derives again with the stored salt and
 * cost and compares, or compares the text as it stands when it does not parse.
 */
#include "Contrasena.h"
#include <QByteArray>
#include <QStringList>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <stdexcept>

namespace Contrasena {

namespace {
QByteArray derivar(const QByteArray& clave, const QByteArray& sal, int iteraciones) {
    QByteArray salida(kBytesHash, '\0');
    // An OpenSSL failure throws instead of returning the zero-filled buffer, which would otherwise
    // be taken as a real hash.
    if (PKCS5_PBKDF2_HMAC(clave.constData(), int(clave.size()),
                          reinterpret_cast<const unsigned char*>(sal.constData()), int(sal.size()),
                          iteraciones, EVP_sha256(), int(salida.size()),
                          reinterpret_cast<unsigned char*>(salida.data())) != 1)
        throw std::runtime_error("No se ha podido calcular la huella de la contraseña");
    return salida;
}

bool igualesTiempoConstante(const QByteArray& a, const QByteArray& b) {
    // Lengths are not secret; the contents are compared without an early exit.
    if (a.size() != b.size()) return false;
    return CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

struct Partes {
    int iteraciones = 0;
    QByteArray sal;
    QByteArray hash;
};

bool leer(const QString& guardada, Partes& p) {
    const QStringList t = guardada.trimmed().split('$');
    // A well-formed text splits into exactly four pieces: the scheme, the cost, the salt and the
    // hash. Any extra '$' gives more pieces and the text is rejected.
    if (t.size() != 4 || t[0] != QLatin1String(kEsquema)) return false;
    bool ok = false;
    p.iteraciones = t[1].toInt(&ok);
    // A cost that is not a number, or is below 1, is refused, so derivar is never asked for zero
    // iterations.
    if (!ok || p.iteraciones < 1) return false;
    auto sal = QByteArray::fromBase64Encoding(t[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    auto hash = QByteArray::fromBase64Encoding(t[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // With the abort flag, invalid base64 gives an empty optional. The hash must be exactly
    // kBytesHash bytes so that the constant-time comparison sees equal lengths.
    if (!sal || !hash || (*sal).isEmpty() || (*hash).size() != kBytesHash) return false;
    p.sal = *sal;
    p.hash = *hash;
    return true;
}
}

QString CifrarCon(const QString& clave, const QByteArray& sal, int iteraciones) {
    const QByteArray h = derivar(clave.toUtf8(), sal, iteraciones);
    return QString("%1$%2$%3$%4")
        .arg(QLatin1String(kEsquema))
        .arg(iteraciones)
        .arg(QString::fromLatin1(sal.toBase64()), QString::fromLatin1(h.toBase64()));
}

QString Cifrar(const QString& clave) {
    QByteArray sal(kBytesSal, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(sal.data()), int(sal.size())) != 1)
        throw std::runtime_error("No se han podido obtener datos aleatorios para la contraseña");
    return CifrarCon(clave, sal, kIteraciones);
}

bool EsCifrada(const QString& guardada) {
    Partes p;
    return leer(guardada, p);
}

bool Coincide(const QString& clave, const QString& guardada) {
    Partes p;
    // The stored salt and cost are used, not kIteraciones, so rows written with another cost still
    // match.
    if (leer(guardada, p)) return igualesTiempoConstante(derivar(clave.toUtf8(), p.sal, p.iteraciones), p.hash);
    // A row of an older installation: the password in the clear. An empty stored text never
    // matches, so a row without password cannot be entered with an empty one.
    const QByteArray g = guardada.trimmed().toUtf8();
    if (g.isEmpty()) return false;
    // Only the stored text is trimmed here; the typed password is compared as typed.
    return igualesTiempoConstante(clave.toUtf8(), g);
}

}
