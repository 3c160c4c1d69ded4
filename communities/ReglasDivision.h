#pragma once
// Rules of the division of a community into properties, of its property types and of its
// distribution groups, apart from their windows: statements, checks in the windows' order,
// numbering, the typing rules of the number and coefficient fields and the list's footer.
#include "Money.h"
#include "ReglasBancos.h"   // AvisoCampo
#include <QString>
#include <QVariant>
#include <optional>

class DatasetEditable;

namespace TextosDivision {
inline constexpr const char* kDepartamento = "Debe indicar el Departamento";
inline constexpr const char* kTipo = "Debe indicar el tipo de finca";
inline constexpr const char* kNumeroNoValido = "El código de la propiedad debe ser un número entero";
inline constexpr const char* kCoeficienteNoValido = "El coeficiente no es correcto";
inline constexpr const char* kNumeroOcupado = "Ya existe una propiedad con el código %1 en esta comunidad";
inline constexpr const char* kDescripcionTipo = "Debe indicar la descripción";
inline constexpr const char* kTipoOcupado = "Ya existe un tipo de propiedad con el código %1 en esta comunidad";
inline constexpr const char* kCodigoTipoNoValido = "El código del tipo debe ser un número entre 1 y 32767";
inline constexpr const char* kDescripcionGrupo = "Debe indicar la descripción del grupo";
}

namespace SqlDivision {
inline constexpr const char* kSelect =
    "select CODCOMUNIDAD, CAST((CODIGOFINCA) AS INTEGER) AS CODIGOFINCA, CODIGO, DEPARTAMENTO, OBSERVACIONES, "
    "CODTIPOFINCA, COEFICIENTE, SALDO_INICIAL\nFROM INMUEBLES\nWHERE CODCOMUNIDAD =:CODCOMUNIDAD\n"
    "ORDER BY CODIGOFINCA";
inline constexpr const char* kInsert =
    "INSERT INTO INMUEBLES (CODCOMUNIDAD, CODIGOFINCA, CODIGO, DEPARTAMENTO, OBSERVACIONES, CODTIPOFINCA, "
    "COEFICIENTE, SALDO_INICIAL, MOROSO) VALUES (:CODCOMUNIDAD, :CODIGOFINCA, :CODIGO, :DEPARTAMENTO, "
    ":OBSERVACIONES, :CODTIPOFINCA, :COEFICIENTE, :SALDO_INICIAL, 'N')";
inline constexpr const char* kModify =
    "UPDATE INMUEBLES SET CODCOMUNIDAD = :CODCOMUNIDAD, CODIGOFINCA = :CODIGOFINCA, CODIGO = :CODIGO, "
    "DEPARTAMENTO = :DEPARTAMENTO, OBSERVACIONES = :OBSERVACIONES, CODTIPOFINCA = :CODTIPOFINCA, "
    "COEFICIENTE = :COEFICIENTE, SALDO_INICIAL = :SALDO_INICIAL WHERE CODIGO = :OLD_CODIGO";
inline constexpr const char* kDelete = "DELETE FROM INMUEBLES WHERE CODIGO = :OLD_CODIGO";
inline constexpr const char* kTipos = "SELECT * FROM TIPO_FINCA\nWHERE CODCOMUNIDAD =:CODCOMUNIDAD\nORDER BY CODIGO";
inline constexpr const char* kNuevaClave = "SELECT NEXT VALUE FOR GEN_INMUEBLE FROM RDB$DATABASE";
}

namespace SqlTiposFinca {
inline constexpr const char* kSelect = "select * from tipo_finca\nwhere codcomunidad =:codcomunidad\norder by codigo";
inline constexpr const char* kInsert =
    "INSERT INTO TIPO_FINCA (CODIGO, CODCOMUNIDAD, DESCRIPCION) VALUES (:CODIGO, :CODCOMUNIDAD, :DESCRIPCION)";
inline constexpr const char* kModify =
    "UPDATE TIPO_FINCA SET CODIGO = :CODIGO, CODCOMUNIDAD = :CODCOMUNIDAD, DESCRIPCION = :DESCRIPCION "
    "WHERE CODIGO = :OLD_CODIGO AND CODCOMUNIDAD = :OLD_CODCOMUNIDAD";
inline constexpr const char* kDelete =
    "DELETE FROM TIPO_FINCA WHERE CODIGO = :OLD_CODIGO AND CODCOMUNIDAD = :OLD_CODCOMUNIDAD";
}

namespace SqlGrupos {
inline constexpr const char* kSelect =
    "select * from COMUNIDAD_GRUPOS\nwhere Codcomunidad=:Codcomunidad\nand codigo =:codigo";
inline constexpr const char* kInsert =
    "INSERT INTO COMUNIDAD_GRUPOS (CODCOMUNIDAD, CODIGO, DESCRIPCION, COEFICIENTE) "
    "VALUES (:CODCOMUNIDAD, :CODIGO, :DESCRIPCION, :COEFICIENTE)";
inline constexpr const char* kModify =
    "UPDATE COMUNIDAD_GRUPOS SET CODCOMUNIDAD = :CODCOMUNIDAD, CODIGO = :CODIGO, DESCRIPCION = :DESCRIPCION, "
    "COEFICIENTE = :COEFICIENTE WHERE CODCOMUNIDAD = :OLD_CODCOMUNIDAD AND CODIGO = :OLD_CODIGO";
}

// ---- Typing rules ------------------------------------------------------------------------

// What a key typed into a filtered field becomes: itself, another character, or a backspace
// (the character before the cursor goes).
struct TeclaFiltrada {
    bool retroceso = false;
    QChar caracter;
    bool descartar = false;   // the key is dropped
};
// While an IBAN begins with "ES" the account parts take only digits (other keys are dropped).
TeclaFiltrada FiltrarTeclaCuenta(const QString& iban, QChar c);
// Postal codes of a Spanish company: digits and "-"; any other key becomes a backspace.
TeclaFiltrada FiltrarTeclaCodigoPostal(QChar c, bool espana);
// The property number takes digits and ",".
TeclaFiltrada FiltrarTeclaNumeroFinca(QChar c);
// The coefficient, for a Spanish company: "." becomes ","; a second "," and any key other
// than "," or a digit become a backspace. Other countries: every key as typed.
TeclaFiltrada FiltrarTeclaCoeficiente(const QString& texto, QChar c, bool espana);
// The coefficient as typed ("0,5", "12.25"); empty is no coefficient (nullopt with ok true).
std::optional<Money> LeerCoeficiente(const QString& texto, bool* ok = nullptr);
// The coefficient as the field shows it: up to four decimals, without trailing zeros, with
// "," for a Spanish company.
QString TextoCoeficiente(const QVariant& valor, bool espana);

// ---- Checks ------------------------------------------------------------------------------

// "Grabar" of the division, in its order: designation, type, then the number and the
// coefficient as typed (a number that is not whole, or a coefficient that is not a number, is
// refused; empty passes). Field names are the columns.
std::optional<AvisoCampo> ComprobarPropiedad(const QString& departamento, const QVariant& tipo,
                                             const QString& numero, const QString& coeficiente);
// True when another property of the community (key other than `codigo`) has that number.
bool NumeroFincaOcupado(int comunidad, int numero, int codigo);
std::optional<AvisoCampo> ComprobarTipoFinca(const QString& descripcion, const QString& codigo);
// True when the community has another type (other than the one read as `codigoAnterior`,
// 0 for a new one) with that code.
bool TipoFincaOcupado(int comunidad, int codigo, int codigoAnterior);
std::optional<AvisoCampo> ComprobarGrupo(const QString& descripcion);

// ---- Footer ------------------------------------------------------------------------------

struct PieDivision {
    Money coeficientes;   // sum of the coefficients of the rows shown
    int propiedades = 0;
};
PieDivision CalcularPieDivision(const DatasetEditable& ds);
