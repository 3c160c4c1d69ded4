#pragma once
// Rules of the municipalities file apart from its windows: the list and its search, the
// duplicate check of the add dialog and what the picker returns.
#include <QString>
#include <functional>
#include <optional>
#include "ReglasEmpresa.h"   // FallaCampo

class BaseDatos;
class Transaccion;

namespace TextosMunicipios {
inline constexpr const char* kPais = "Debe indicar el pais";
inline constexpr const char* kProvincia = "Debe indicar la provincia";
inline constexpr const char* kMunicipio = "Debe indicar el municipio";
inline constexpr const char* kExiste = "El municipio ya existe";
}

namespace SqlMunicipios {
inline constexpr const char* kSelect =
    "select DESMUNIINE, DESPROVINCIA, ID,DESPAIS from MUNICIPIOS ORDER BY DESMUNIINE, DESPROVINCIA";
inline constexpr const char* kInsert =
    "INSERT INTO MUNICIPIOS (ID, DESPROVINCIA, DESMUNIINE, DESPAIS) VALUES (:ID, :DESPROVINCIA, :DESMUNIINE, :DESPAIS)";
inline constexpr const char* kModify =
    "UPDATE MUNICIPIOS SET DESPROVINCIA = :DESPROVINCIA, DESMUNIINE = :DESMUNIINE, DESPAIS = :DESPAIS "
    "WHERE ID = :OLD_ID";
inline constexpr const char* kDelete = "DELETE FROM MUNICIPIOS WHERE ID = :OLD_ID";
// The key of a new row, from the database.
inline constexpr const char* kProcedimientoClave = "SPCODMUNICIPIO";
// The parameter that carries the searched text.
inline constexpr const char* kParametro = "MUNICIPIO";
}

// The list's statement for a search text: the towns whose name begins with the text (as
// stored, case-sensitive), in the database's order; all towns, ordered, for a blank text.
// The text is the value of the parameter kParametro (see TextoBusquedaMunicipio).
QString SqlBuscarMunicipios(const QString& texto);
// The value bound to the parameter: the text as typed, upper-cased.
QString TextoBusquedaMunicipio(const QString& texto);

// SPEXISTE_MUNICIPIO: a municipality with that country, province and town exists.
bool ExisteMunicipio(BaseDatos& db, Transaccion& tr, const QString& pais, const QString& provincia,
                     const QString& municipio);

// The checks of "&Aceptar", in their order; the duplicate check only when adding (a row
// modified into a duplicate is accepted). `existe` is asked only when the fields are filled.
std::optional<FallaCampo> ComprobarMunicipio(const QString& pais, const QString& provincia, const QString& municipio,
                                             bool esAlta, const std::function<bool()>& existe);

// What the picker returns for a row: the province's first 35 characters and the town's first
// 30, trimmed, and the trimmed country.
struct TMunicipioElegido {
    QString provincia;
    QString municipio;
    QString pais;
};
TMunicipioElegido MunicipioElegido(const QString& provincia, const QString& municipio, const QString& pais);
