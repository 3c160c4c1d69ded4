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
