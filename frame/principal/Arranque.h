#pragma once
// The main window's start-up rules, apart from the window: the configuration check, the
// correction of the database location and the file that remembers the language.
#include "ErrorBD.h"
#include <QString>

namespace Arranque {

inline constexpr const char* kVersionDistinta =
    "La versión del programa no corresponde con la versión \r\n de la base de datos. Actualice el programa ";
inline constexpr const char* kImposibleConectar = "Imposible conectar con la base de datos: ";

// True when opening the databases failed because the database belongs to a newer program
// (the data module refuses it before touching anything).
bool EsErrorVersion(const ErrorBD& e);

// "select docu_red from configuracion" in a query of its own on the shared transaction.
// Throws ErrorBD when the database lacks what this version reads (an older schema).
QString LeerDocuRed();

// The shared documents folder once the configuration is read. Without DOCU_RED "S" it is the
// installation's own folder. With it, the folder derived from the location (or where its
// network path is mounted: documentos_red of conexion.conf, TORNAVELA_DOCS_RED) when that is
// a folder of this system; otherwise `aviso` gets a warning and the installation's folder is
// used, never a network path's text taken as a folder relative to wherever the program runs.
QString ResolverCarpetaDocumentos(const QString& docuRed, const QString& derivada, const QString& carpetaBase,
                                  QString* aviso);
inline constexpr const char* kSinCarpetaRed =
    "La documentación adjunta se comparte en red, pero la carpeta \"%1\" no existe en este puesto. "
    "Indique dónde está montada la carpeta compartida (documentos_red= en conexion.conf o la variable "
    "TORNAVELA_DOCS_RED). Mientras tanto se usa la carpeta de la instalación \"%2\".";

// The location with which the connection is tried again: a bare local path (a drive path, or
// on this system one that begins with "/") gets "LOCALHOST:" in front; a location that holds
// "LOCALHOST" loses every "LOCALHOST:"; anything else (a server) stays as it is.
QString CorregirUbicacion(const QString& ubicacion);

// Replaces the content of fincas.sys in carpetaBase with the location, one line without a
// line end. Throws std::runtime_error when it cannot be written.
void EscribirUbicacion(const QString& carpetaBase, const QString& ubicacion);

// The language chosen last (0 Spanish, 1 Catalan), kept in "tornavela.ini" beside the program
// so that it holds for every user of this installation.
int LeerIdioma(const QString& carpetaBase);
void GuardarIdioma(const QString& carpetaBase, int indice);

// The folder of the report templates for a language: the Catalan copy lives in "cat".
QString CarpetaProgramaIdioma(const QString& carpetaPrograma, int indice);

}
