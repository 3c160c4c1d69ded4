#pragma once
// The office's contacts: their SQL, the check of a contact and the address handed to the
// desktop's mail program.
#include <QString>
#include <QUrl>
#include <optional>

namespace TextosContactos {
inline constexpr const char* kNombre = "Debe indicar el nombre del contacto";
inline constexpr const char* kSinCuenta = "No ha indicado la cuenta de correo";
inline constexpr const char* kSinRegistros = "No existen registros para esta consulta.";
}

namespace SqlContactos {
inline constexpr const char* kSelect =
    "select CODIGO, NOMBRE, DOMICILIO, POBLACION, CODPOSTAL, PROVINCIA, TELEFONO, FAX, MOVIL, EMAIL, WWW, "
    "OBSERVACIONES from CONTACTOS order by NOMBRE";
inline constexpr const char* kInsert =
    "insert into CONTACTOS (CODIGO, NOMBRE, DOMICILIO, POBLACION, CODPOSTAL, PROVINCIA, TELEFONO, FAX, MOVIL, "
    "EMAIL, WWW, OBSERVACIONES) values (:CODIGO, :NOMBRE, :DOMICILIO, :POBLACION, :CODPOSTAL, :PROVINCIA, "
    ":TELEFONO, :FAX, :MOVIL, :EMAIL, :WWW, :OBSERVACIONES)";
inline constexpr const char* kModify =
    "update CONTACTOS set NOMBRE = :NOMBRE, DOMICILIO = :DOMICILIO, POBLACION = :POBLACION, "
    "CODPOSTAL = :CODPOSTAL, PROVINCIA = :PROVINCIA, TELEFONO = :TELEFONO, FAX = :FAX, MOVIL = :MOVIL, "
    "EMAIL = :EMAIL, WWW = :WWW, OBSERVACIONES = :OBSERVACIONES where CODIGO = :OLD_CODIGO";
inline constexpr const char* kDelete = "delete from CONTACTOS where CODIGO = :OLD_CODIGO";
inline constexpr const char* kProcedimiento = "SP_GEN_CONTACTOS_ID";
inline constexpr const char* kPlantilla = "contactos";
}

// A contact needs a name that is not only blanks.
std::optional<QString> ComprobarContacto(const QString& nombre);

// "mailto:" + the address, every character but letters, digits, "-._~" and "@"
// percent-encoded, so that "?" or "&" in an address never start a query of the URL.
QUrl UrlMailto(const QString& direccion);
