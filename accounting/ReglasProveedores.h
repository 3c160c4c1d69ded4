#pragma once
// Rules of the supplier file, apart from its windows: the checks of "Grabar" in their order,
// the account groups, the duplicate CIF of a new supplier, the services and communities a
// supplier is linked to, its deletion, its mail address and its attachment folder, and the
// service types. Writing routines are one unit each and end in commit-retaining unless the
// caller holds a unit.
#include "GrabacionFila.h"
#include "ComunContabilidad.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVector>
#include <optional>

class DatasetEditable;
class Tdm;
extern Tdm* dm;

namespace TextosProveedores {
inline constexpr const char* kTitulo = "Fichero de Proveedores";
inline constexpr const char* kSinEmpresa = "Debe indicar el nombre de la empresa";
inline constexpr const char* kSinCif = "Debe indicar el Cif del proveedor";
inline constexpr const char* kSinDireccion = "Debe indicar la dirección";
inline constexpr const char* kSinPoblacion = "Debe indicar la población";
inline constexpr const char* kSinCodPostal = "Debe indicar el codigo postal";
inline constexpr const char* kSinProvincia = "Debe indicar la provincia";
inline constexpr const char* kIbanIncorrecto = "El número de cuenta IBAN no es correcto";
inline constexpr const char* kCifRepetido = "Ya existe un proveedor con el mismo cif";
inline constexpr const char* kGrabarPrimero = "Debe grabar primero el proveedor";
inline constexpr const char* kSinMail = "No ha indicado la cuenta de correo";
inline constexpr const char* kComunidadYaAsociada = "La comunidad ya está asociada a este proveedor";
inline constexpr const char* kEliminarProveedor = "¿Está seguro de eliminar el proveedor actual? ";
inline constexpr const char* kNoEliminar = "Imposible eliminar el registro porque está incluido en otras tablas";
inline constexpr const char* kSinRegistros = "No existen registros para esta consulta.";
inline constexpr const char* kTituloListado = "Listado de proveedores";
inline constexpr const char* kCabeceraListado = " LISTADO DE PROVEEDORES";
// Service types.
inline constexpr const char* kTituloServicios = "Tipo de Servicio de los proveedores";
inline constexpr const char* kSinServicio = "Debe indicar el tipo de servicio";
}

using ErrorProveedor = ErrorContabilidad;

namespace SqlProveedores {
inline constexpr const char* kSelect = "SELECT * FROM PROVEEDORES ORDER BY EMPRESA";
inline constexpr const char* kSelectUno = "SELECT * FROM PROVEEDORES WHERE CODIGO = :CODIGO";
inline constexpr const char* kPorServicio =
    "SELECT * FROM PROVEEDORES WHERE CODIGO IN (SELECT CODPROVEEDOR FROM PROVEEDORES_SERVASOC "
    "WHERE CODSERVICIO = :CODSERVICIO) ORDER BY EMPRESA";
inline constexpr const char* kPorComunidad =
    "SELECT * FROM PROVEEDORES WHERE CODIGO IN (SELECT CODPROVEEDOR FROM PROVEEDORES_COMASOC "
    "WHERE CODCOMUNIDAD = :CODCOMUNIDAD) ORDER BY EMPRESA";
inline constexpr const char* kInsert =
    "INSERT INTO PROVEEDORES (CODIGO, EMPRESA, CONTACTO, DOMICILIO, POBLACION, PROVINCIA, CODPOSTAL, TELEFONO, "
    "FAX, MOVIL, EMAIL, WWW, CIF, OBERVACIONES, IBAN, BANCO, SUCURSAL, CUENTA1, CUENTA2, CUENTA3, DC, CUENTA, "
    "CUENTA_AMERICA, EN_347) VALUES (:CODIGO, :EMPRESA, :CONTACTO, :DOMICILIO, :POBLACION, :PROVINCIA, "
    ":CODPOSTAL, :TELEFONO, :FAX, :MOVIL, :EMAIL, :WWW, :CIF, :OBERVACIONES, :IBAN, :BANCO, :SUCURSAL, :CUENTA1, "
    ":CUENTA2, :CUENTA3, :DC, :CUENTA, :CUENTA_AMERICA, :EN_347)";
inline constexpr const char* kModify =
    "UPDATE PROVEEDORES SET EMPRESA = :EMPRESA, CONTACTO = :CONTACTO, DOMICILIO = :DOMICILIO, "
    "POBLACION = :POBLACION, PROVINCIA = :PROVINCIA, CODPOSTAL = :CODPOSTAL, TELEFONO = :TELEFONO, FAX = :FAX, "
    "MOVIL = :MOVIL, EMAIL = :EMAIL, WWW = :WWW, CIF = :CIF, OBERVACIONES = :OBERVACIONES, IBAN = :IBAN, "
    "BANCO = :BANCO, SUCURSAL = :SUCURSAL, CUENTA1 = :CUENTA1, CUENTA2 = :CUENTA2, CUENTA3 = :CUENTA3, DC = :DC, "
    "CUENTA = :CUENTA, CUENTA_AMERICA = :CUENTA_AMERICA, EN_347 = :EN_347 WHERE CODIGO = :OLD_CODIGO";
inline constexpr const char* kDelete = "DELETE FROM PROVEEDORES WHERE CODIGO = :OLD_CODIGO";
// The supplier's services and (active) communities, as the pages list them.
inline constexpr const char* kServicios =
    "SELECT A.CODIGO, A.CODSERVICIO, S.DESCRIPCION FROM PROVEEDORES_SERVASOC A "
    "JOIN PROVEEDORES_SERVICIOS S ON S.CODIGO = A.CODSERVICIO WHERE A.CODPROVEEDOR = :CODPROVEEDOR "
    "ORDER BY S.DESCRIPCION";
inline constexpr const char* kComunidades =
    "SELECT A.CODIGO, A.CODCOMUNIDAD, C.NOMBRE, C.NIF FROM PROVEEDORES_COMASOC A "
    "JOIN COMUNIDAD C ON C.CODIGO = A.CODCOMUNIDAD WHERE A.CODPROVEEDOR = :CODPROVEEDOR AND C.ACTIVA = 'S' "
    "ORDER BY C.NOMBRE";
// The browser's list.
inline constexpr const char* kListado =
    "SELECT CODIGO, EMPRESA, CIF, CONTACTO, DOMICILIO, POBLACION, PROVINCIA, TELEFONO, FAX, MOVIL, EMAIL "
    "FROM PROVEEDORES ORDER BY EMPRESA";
// Service types.
inline constexpr const char* kServiciosTipo = "SELECT * FROM PROVEEDORES_SERVICIOS ORDER BY DESCRIPCION";
inline constexpr const char* kServiciosBusca =
    "SELECT * FROM PROVEEDORES_SERVICIOS WHERE DESCRIPCION LIKE :DESCRIPCION ESCAPE '\\' ORDER BY DESCRIPCION";
inline constexpr const char* kServicioInsert =
    "INSERT INTO PROVEEDORES_SERVICIOS (CODIGO, DESCRIPCION) VALUES (:CODIGO, :DESCRIPCION)";
inline constexpr const char* kServicioModify =
    "UPDATE PROVEEDORES_SERVICIOS SET DESCRIPCION = :DESCRIPCION WHERE CODIGO = :OLD_CODIGO";
inline constexpr const char* kServicioDelete = "DELETE FROM PROVEEDORES_SERVICIOS WHERE CODIGO = :OLD_CODIGO";
}

// The account fields of a supplier as the window holds them.
struct CuentaProveedor {
    QString iban, banco, sucursal, cuenta1, cuenta2, cuenta3;
    QString dc, cuenta;   // derived
};
// The groups of a Spanish account (IBAN beginning with "ES" and a bank given) trimmed and
// padded with "0" (or cut) to 4 characters; the IBAN prefix only trimmed, never padded. DC and
// CUENTA are derived from CUENTA1 + CUENTA2 + CUENTA3 whatever the IBAN: DC their first two
// characters, CUENTA the next ten.
void NormalizarCuentaProveedor(CuentaProveedor& c);
// The control digits followed by the account number (12 characters) that the IBAN calculator
// returns, split into the three groups: characters 1-4, 5-8 and 9-12.
void RepartirGruposCuenta(const QString& dcCuenta, CuentaProveedor& c);
// Characters CUENTA3 takes: 4 for a Spanish IBAN, 10 otherwise.
int LongitudCuenta3(const QString& iban);

// The checks of "Grabar" (and of adding a service or a community to an unsaved supplier) on
// the dataset's current row, in their order: company, CIF, address, town, postal code,
// province (errors, focus on the field), then a Spanish account with a bank whose IBAN prefix
// is shorter than 4 characters (kIbanIncorrecto). On success the account fields are written
// back normalised, and a new supplier (`nuevo`) whose trimmed CIF another supplier already has
// is refused (kCifRepetido, a warning). Throws ErrorProveedor.
void PrepararGrabarProveedor(DatasetEditable& ds, bool nuevo, Tdm& m = *dm);

// Defaults of a new supplier: its code from COD_PROVEEDOR and EN_347 "S".
void NuevoProveedor(DatasetEditable& ds, Tdm& m = *dm);

// Links a service type to the supplier (PROVEEDORES_SERVASOC, key SP_GEN_PROVEEDORES_SERVASOC_ID).
int AnadirServicioProveedor(int proveedor, int servicio, Tdm& m = *dm);
// Links a community; false (nothing written) when it is already linked.
bool AnadirComunidadProveedor(int proveedor, int comunidad, Tdm& m = *dm);
void EliminarServicioProveedor(int codigo, Tdm& m = *dm);
void EliminarComunidadProveedor(int codigo, Tdm& m = *dm);
// Deletes the supplier as it was read (a row of the list), with its services and communities;
// refused with kNoEliminar (an information message) while invoices, contracts or incident
// tasks refer to it, and with ErrorBD (esCambiadoEnOtroPuesto) when changed or deleted
// elsewhere since it was read.
void EliminarProveedor(const FilaLeida& leido, Tdm& m = *dm);
// The same on the supplier as it is now.
void EliminarProveedor(int codigo, Tdm& m = *dm);

// "mailto:" + the address, built from its parts.
QUrl MailtoProveedor(const QString& email);
// <CarpetaDocumentos>/ARCHIVOS/PROVEEDORES/<code padded to 8 digits; a longer code whole>.
QString CarpetaProveedor(int codigo);

// The side panel of the browser.
struct GestionPendiente {
    int codigo = 0, comunidad = 0;
    QDate fecha;
    QString origen;
};
struct ContactoProveedor {
    QString contacto, direccion, telefono, movil, mail;
    QStringList comunidades;             // active ones, by name
    QVector<GestionPendiente> gestiones; // open incidents with a task of the supplier, newest first
};
ContactoProveedor DatosContactoProveedor(int codigo, Tdm& m = *dm);

// Service types: the search parameter of the list ("%" + text + "%", the text upper-cased and
// trimmed, its own "%" and "_" taken literally); empty text: all rows (an empty value).
QString PatronServicio(const QString& texto);
// "Grabar" of a service type: an empty description is refused (kSinServicio).
std::optional<QString> ComprobarServicio(const QString& descripcion);
