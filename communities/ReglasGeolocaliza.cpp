/*
 * Implements the map rules declared in the header. Settings come from the installation's
 * configuration lines. Community addresses and marker titles are built and read back. Request
 * addresses are filled from templates with URL-encoded values. A geocoder's JSON answer is reduced
 * to one coordinate, and coordinates are converted to and from the zoom-0 web mercator plane. All
 * functions are free and keep no state, sharing only the header's constants. TituloMarcador and
 * CodigoDeTitulo are inverses, as are PuntoMundo and CoordenadaDePunto within the clamped latitude
 * range.
 */
#include "ReglasGeolocaliza.h"
#include "defines.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>
#include <curl/curl.h>
#include <numbers>

bool AjustesMapa::completos() const {
    // All four values must be non-empty as read; nothing is trimmed here, so a value of spaces
    // counts as present.
    return !plantillaTeselas.isEmpty() && !claveMapa.isEmpty() && !plantillaGeocodificador.isEmpty() &&
           !claveGeocodificador.isEmpty();
}

AjustesMapa LeerAjustesMapa(const QString& carpetaBase) {
    AjustesMapa a;
    a.plantillaTeselas = LeerAjusteInstalacion(carpetaBase, NombresAjusteMapa::kTeselas);
    a.claveMapa = LeerAjusteInstalacion(carpetaBase, NombresAjusteMapa::kClaveMapa);
    a.plantillaGeocodificador = LeerAjusteInstalacion(carpetaBase, NombresAjusteMapa::kGeocodificador);
    a.claveGeocodificador = LeerAjusteInstalacion(carpetaBase, NombresAjusteMapa::kClaveGeocodificador);
    return a;
}

QString DireccionComunidad(const QString& provincia, const QString& pob, const QString& dir, const QString& dirnum) {
    // When all four are blank the result is empty; otherwise blank parts keep their separators.
    // For example, provincia "Madrid ", pob "Madrid", dir "Gran Via" and no number give
    // "madrid,madrid,gran via " with a trailing space.
    if (provincia.trimmed().isEmpty() && pob.trimmed().isEmpty() && dir.trimmed().isEmpty() &&
        dirnum.trimmed().isEmpty())
        return {};
    return (provincia.trimmed() + ',' + pob.trimmed() + ',' + dir.trimmed() + ' ' + dirnum.trimmed()).toLower();
}

QString TituloMarcador(int codigo, const QString& nombre) {
    return QString::number(codigo) + '-' + nombre.trimmed();
}

int CodigoDeTitulo(const QString& titulo) {
    // "12-Casa" gives 12. A title without "-" is read whole, so "abc" gives 0 because toInt fails.
    // "-x" gives 0 from the empty left part.
    const qsizetype guion = titulo.indexOf('-');
    return (guion < 0 ? titulo : titulo.left(guion)).trimmed().toInt();
}

QString CodificarUrl(const QString& texto) {
    const QByteArray utf8 = texto.toUtf8();
    // A null result from libcurl yields an empty string. The escaped text is ASCII, so Latin-1
    // decoding reads it exactly, and the buffer is released with curl_free.
    char* c = curl_easy_escape(nullptr, utf8.constData(), int(utf8.size()));
    if (!c) return {};
    const QString r = QString::fromLatin1(c);
    curl_free(c);
    return r;
}

namespace {
// Appends "nombre=valor" to the query of the address.
void anadirParametro(QString& url, const char* nombre, const QString& valor) {
    // The separator is "?" when the address has no query, nothing when it already ends in "?" or
    // "&", and "&" otherwise. For example, "h/g" becomes "h/g?q=..." and "h/g?a=1" becomes
    // "h/g?a=1&q=...".
    url += url.contains('?') ? (url.endsWith('?') || url.endsWith('&') ? "" : "&") : "?";
    url += QLatin1String(nombre) + '=' + valor;
}
}

QString UrlGeocodificacion(const QString& plantilla, const QString& direccion, const QString& clave) {
    QString url = plantilla.trimmed();
    // Both presence tests below run before any replacement, because afterwards the placeholders
    // are gone and both parameters would always be appended.
    const QString d = CodificarUrl(direccion), k = CodificarUrl(clave);
    // The values go in escaped: no brace of theirs can be taken for a placeholder.
    const bool conDireccion = url.contains(QLatin1String("{direccion}"));
    const bool conClave = url.contains(QLatin1String("{clave}"));
    url.replace(QLatin1String("{idioma}"), QLatin1String(TextosGeolocaliza::kIdioma));
    url.replace(QLatin1String("{clave}"), k);
    url.replace(QLatin1String("{direccion}"), d);
    if (!conDireccion) anadirParametro(url, "q", d);
    if (!conClave) anadirParametro(url, "apiKey", k);
    return url;
}

// Unlike the geocoding address, a tile template without {clave} gets no key appended. The values
// of z, x and y go in as plain decimals.
QString UrlTesela(const QString& plantilla, int z, int x, int y, const QString& clave) {
    QString url = plantilla.trimmed();
    url.replace(QLatin1String("{idioma}"), QLatin1String(TextosGeolocaliza::kIdioma));
    url.replace(QLatin1String("{z}"), QString::number(z));
    url.replace(QLatin1String("{x}"), QString::number(x));
    url.replace(QLatin1String("{y}"), QString::number(y));
    url.replace(QLatin1String("{clave}"), CodificarUrl(clave));
    return url;
}

namespace {
// Accepts a JSON number, or a string that parses whole as a number after trimming, so 40.4 and
// "40.4" both work. Anything else, and any infinite or NaN result, gives nothing.
std::optional<double> numero(const QJsonValue& v) {
    double d = 0;
    if (v.isDouble()) d = v.toDouble();
    else if (v.isString()) {
        bool ok = false;
        d = v.toString().trimmed().toDouble(&ok);
        if (!ok) return std::nullopt;
    } else
        return std::nullopt;
    if (!std::isfinite(d)) return std::nullopt;
    return d;
}
}

std::optional<Coordenada> CoordenadaDeRespuesta(const QByteArray& respuesta) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(respuesta, &error);
    // A parse error rejects the whole answer before any field is looked at.
    if (error.error != QJsonParseError::NoError) return std::nullopt;
    QJsonArray resultados;
    // Lookup order is a top-level array, then "items", then "results". A document that is none of
    // these leaves the list empty and gives nothing.
    if (doc.isArray()) resultados = doc.array();
    else if (doc.object().value("items").isArray()) resultados = doc.object().value("items").toArray();
    else if (doc.object().value("results").isArray()) resultados = doc.object().value("results").toArray();
    if (resultados.isEmpty() || !resultados.first().isObject()) return std::nullopt;
    QJsonObject r = resultados.first().toObject();
    // A nested "position" object replaces the result, so its lat and lng are read instead of the
    // result's own fields.
    if (r.value("position").isObject()) r = r.value("position").toObject();
    const auto lat = numero(r.value("lat"));
    // "lng" wins when present, even if "lon" is also there.
    const auto lon = numero(r.contains("lng") ? r.value("lng") : r.value("lon"));
    // Out-of-range values are rejected; for example, lat 91 or lon -181 gives nothing.
    if (!lat || !lon || std::abs(*lat) > 90 || std::abs(*lon) > 180) return std::nullopt;
    return Coordenada{*lat, *lon};
}

namespace {
// At this latitude the mercator y reaches exactly 0 or the tile side, which keeps the world
// square.
constexpr double kLatitudMaxima = 85.0511287798;
}

QPointF PuntoMundo(const Coordenada& c) {
    const double lado = VistaMapa::kLadoTesela;
    // Clamping keeps tan and 1/cos finite near the poles. Latitude 0 and longitude 0 give ln(1) =
    // 0, so the point is (128, 128), the centre of a 256 side; longitude -180 gives x = 0.
    const double lat = std::clamp(c.latitud, -kLatitudMaxima, kLatitudMaxima) * std::numbers::pi / 180.0;
    const double x = (c.longitud + 180.0) / 360.0 * lado;
    const double y = (1.0 - std::log(std::tan(lat) + 1.0 / std::cos(lat)) / std::numbers::pi) / 2.0 * lado;
    return {x, y};
}

Coordenada CoordenadaDePunto(const QPointF& p) {
    const double lado = VistaMapa::kLadoTesela;
    // This inverts PuntoMundo: y = 128 gives n = 0 and latitude 0, while y = 0 gives n = pi and
    // the edge latitude. x is not wrapped, so points outside the square give longitudes beyond
    // ±180.
    const double n = std::numbers::pi - 2.0 * std::numbers::pi * p.y() / lado;
    return {180.0 / std::numbers::pi * std::atan(std::sinh(n)), p.x() / lado * 360.0 - 180.0};
}

int TeselasPorLado(int z) {
    // z is clamped to 0..30 so the shift stays within a 32-bit int; z = 12 gives 4096 and z = -1
    // gives 1.
    return 1 << std::clamp(z, 0, 30);
}
