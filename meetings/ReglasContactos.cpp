/*
 * Rejects a contact name made only of blanks and builds the strict mailto URL from the trimmed
 * address.
 */
#include "ReglasContactos.h"

std::optional<QString> ComprobarContacto(const QString& nombre) {
    if (nombre.trimmed().isEmpty()) return QString::fromUtf8(TextosContactos::kNombre);
    return std::nullopt;
}

QUrl UrlMailto(const QString& direccion) {
    return QUrl::fromEncoded("mailto:" + QUrl::toPercentEncoding(direccion.trimmed(), "@"), QUrl::StrictMode);
}
