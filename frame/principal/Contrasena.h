#pragma once
// Stored form of the users' passwords: PBKDF2-HMAC-SHA256 with a random salt of its own per
// password, kept as "pbkdf2-sha256$<iterations>$<salt base64>$<hash base64>" so that the cost
// can be raised later without breaking the rows already written. The typed password never
// reaches the database.
#include <QString>

namespace Contrasena {

inline constexpr int kIteraciones = 210000;
inline constexpr int kBytesSal = 16;
inline constexpr int kBytesHash = 32;
inline constexpr const char* kEsquema = "pbkdf2-sha256";

// The stored form of a password with a fresh random salt (two calls never give the same text).
// Throws std::runtime_error when the system cannot give random bytes.
QString Cifrar(const QString& clave);
// The same with a given salt and cost (for checking and for tests).
QString CifrarCon(const QString& clave, const QByteArray& sal, int iteraciones);

// True when the typed password gives the stored form. The comparison takes the same time
// whatever bytes differ. A stored text that is not of our form is taken as a password kept in
// the clear by an older installation (compared in constant time as well); see EsCifrada.
bool Coincide(const QString& clave, const QString& guardada);
// True when the stored text is of our hashed form (an older plain row is rewritten on log-in).
bool EsCifrada(const QString& guardada);

}
