#pragma once
// Rules of the map of the communities (Tfrmgeolocaliza): the map service's settings, the
// address each community is geocoded with, the marker titles, the request addresses, the
// reading of the geocoder's answers and the web-mercator arithmetic of the raster tiles.
// No widgets, no network: the window and the map widget call these.
#include <QByteArray>
#include <QPointF>
#include <QString>
#include <optional>

// The map service of the installation: lines of conexion.conf (LeerAjusteInstalacion) beside
// fincas.sys. The addresses are templates:
//  - mapa_teselas: a z/x/y raster tile, with {z}, {x}, {y} and {clave} (the map key);
//  - geocodificador: a geocoding request, with {direccion} (the address) and {clave} (the
//    geocoding key); a template without {direccion} gets "q=<address>" appended and one
//    without {clave} "apiKey=<key>". {idioma} becomes "es-ES" in both.
// Every value put in is URL-encoded. The keys are secrets: never logged, never shown.
struct AjustesMapa {
    QString plantillaTeselas;
    QString claveMapa;
    QString plantillaGeocodificador;
    QString claveGeocodificador;
    // Both addresses and both keys are there.
    bool completos() const;
};

namespace NombresAjusteMapa {
inline constexpr const char* kTeselas = "mapa_teselas";
inline constexpr const char* kClaveMapa = "mapa_clave";
inline constexpr const char* kGeocodificador = "geocodificador";
inline constexpr const char* kClaveGeocodificador = "geocodificador_clave";
}

AjustesMapa LeerAjustesMapa(const QString& carpetaBase);

namespace TextosGeolocaliza {
inline constexpr const char* kCaption = "Geolocalización de las comunidades";
inline constexpr const char* kEspera = "Geolocalizando comunidades, espere...";
inline constexpr const char* kSinAjustes =
    "No se puede mostrar el mapa de las comunidades: faltan las direcciones o las claves del "
    "servicio de mapas en los ajustes de la instalación (conexion.conf).";
inline constexpr const char* kIdioma = "es-ES";
}

namespace SqlGeolocaliza {
inline constexpr const char* kComunidades =
    "select CODIGO, NOMBRE, DIR, DIRNUM, PROVINCIA, POB from COMUNIDAD\nwhere activa ='S'";
}

// Default view of the map before any community is placed.
namespace VistaMapa {
inline constexpr double kLatitud = 40.4165;
inline constexpr double kLongitud = -3.70256;
inline constexpr int kZoom = 12;
inline constexpr int kZoomMinimo = 2;
inline constexpr int kZoomMaximo = 19;
inline constexpr int kLadoTesela = 256;
}

// Province, town, street and number, each trimmed, as "provincia,pob,dir dirnum" in lower
// case. Empty when all four are empty (nothing to look for).
QString DireccionComunidad(const QString& provincia, const QString& pob, const QString& dir, const QString& dirnum);
// "CODIGO-NOMBRE".
QString TituloMarcador(int codigo, const QString& nombre);
// The community code of a marker title: the text before the first "-" (0 when it is none).
int CodigoDeTitulo(const QString& titulo);

// The text URL-encoded as libcurl does (curl_easy_escape): everything but letters, digits
// and "-._~" as %XX of its UTF-8 bytes.
QString CodificarUrl(const QString& texto);
QString UrlGeocodificacion(const QString& plantilla, const QString& direccion, const QString& clave);
QString UrlTesela(const QString& plantilla, int z, int x, int y, const QString& clave);

// Latitude and longitude of the first result of a geocoder's answer; nothing when the answer
// is not JSON, has no result, or the first result has no numeric coordinate. Read: a list of
// results at the top, or under "items" or "results"; a result's coordinate as "position"
// {lat, lng}, or "lat" with "lon" or "lng" (numbers or numeric texts).
struct Coordenada {
    double latitud = 0;
    double longitud = 0;
};
std::optional<Coordenada> CoordenadaDeRespuesta(const QByteArray& respuesta);

// Web mercator: the point of a coordinate in the world of zoom 0 (a square of kLadoTesela
// units, origin top-left), and back. Latitudes beyond ±85.0511 are held at the edge.
QPointF PuntoMundo(const Coordenada& c);
Coordenada CoordenadaDePunto(const QPointF& p);
// The number of tiles along one side at zoom z (2^z).
int TeselasPorLado(int z);
