#pragma once
// Spanish tax identifiers: classification and control character (DNI, NIE, CIF, passports).
// Pure computation; the company's country is an argument here so that this library needs no
// data module (the one-argument form that reads RegionEmpresa is in frame/base/NifEmpresa.h).
#include <QString>

// Result of ValidarNif.
struct TRegistro {
    bool lVuelta = false;   // typed control character equals the computed one
    QString cDcNew;         // computed control character; "?" when the number is too short
    QString Relleno1;       // identifier without its control character, normalised
    QString Relleno2;       // Relleno1 + cDcNew: what the callers store
    QString cTipoCalc;      // "PF" person, "PJ" legal entity, "XX" passport, "MM" minor
    QString cTipoNif;       // description of the kind of identifier
};

namespace Nif {
// Letter of persons (DNI and NIE), indexed by the number modulo 23.
inline constexpr const char* kLetrasPersonas = "TRWAGMYFPDXBNJZSQVHLCKE";
// Control letter of legal entities for the values 1..9, 0 -> "J".
inline constexpr const char* kLetrasEntidades = "ABCDEFGHIJ";
inline constexpr const char* kDigitosEntidades = "1234567890";
// The country for which identifiers are checked (compared without regard to case).
inline const QString kPaisEspana = QStringLiteral("España");
}

// Classifies `nif` and completes it with its control character. Lower-case letters count as
// capitals and separators (spaces, "-", ".", "/") are dropped before the first nine
// characters are taken. When `paisEmpresa` is not Spain the text comes back unchanged in
// Relleno1/Relleno2 with lVuelta false.
TRegistro ValidarNif(const QString& nif, const QString& paisEmpresa);
