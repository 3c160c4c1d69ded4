#pragma once
// Rules of the owners file of a community, apart from its window: the statements, the bank
// account as it is stored, the validation in its order, the new owner's defaults, the ledger
// account, and the save with its propagation to the receipts and the properties as one unit.
#include "ReglasBancos.h"   // AvisoCampo
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class BaseDatos;
class DatasetEditable;
class Transaccion;

namespace TextosPropietarios {
inline constexpr const char* kTitulo = "Fichero de Propietarios";
inline constexpr const char* kPrefijoTitulo = "Propietarios ";
inline constexpr const char* kApeynom = "Debe indicar los apellidos y nombre del propietario";
inline constexpr const char* kSigla = "Debe indicar la sigla de la vía";
inline constexpr const char* kVia = "Debe indicar el nombre de la vía";
inline constexpr const char* kNumero = "Debe indicar el número de la via";
inline constexpr const char* kMunicipio = "Debe indicar el municipio";
inline constexpr const char* kProvincia = "Debe indicar la provincia";
inline constexpr const char* kMail = "El correo electrónico no es correcto";
inline constexpr const char* kIdioma = "Debe indicar el idioma preferente para las plantillas word";
inline constexpr const char* kIban = "El número de cuenta IBAN no es correcto";
inline constexpr const char* kDuplicado =
    "Ya existe un propietario con el mismo nombre, es probable \r\nque esté duplicando el propietario";
inline constexpr const char* kNumeroOcupado = "Ya existe un propietario con el código %1 en esta comunidad";
inline constexpr const char* kCodigoNoValido = "El código del propietario debe ser un número entero de hasta 9 cifras";
inline constexpr const char* kCuentaContable =
    "No se puede dar de alta el propietario: su clave %1 daría la cuenta contable %2, que no cabe en las siete "
    "cifras de las cuentas contables";
inline constexpr const char* kCambioComunidad = "Se ha cambiado de comunidad";
inline constexpr const char* kSinCorreo = "No ha indicado la cuenta de correo";
inline constexpr const char* kEspana = "ESPAÑA";
inline constexpr const char* kEspanol = "Español";
inline constexpr const char* kCatalan = "Catalan";
}

namespace SqlPropietarios {
inline constexpr const char* kSelect =
    "SELECT C.*, TRIM(TRIM(COALESCE(C.DIRSIGLA, '')) || ' ' || TRIM(COALESCE(C.DIR, '')) || ' ' || "
    "TRIM(COALESCE(C.DIRNUM, '')) || ' ' || TRIM(COALESCE(C.DIRPISO, '')) || ' ' || TRIM(COALESCE(C.DIRLETRA, ''))) "
    "AS DIRECCION FROM CLIENTES C WHERE C.CODCOMUNIDAD = :CODCOMUNIDAD ORDER BY C.CODIGOCLIENTE, C.APEYNOM";
// IDZAGUARA is not in the insert: a new owner has no portal identifier.
inline constexpr const char* kInsert =
    "INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, CODIGOCLIENTE, APEYNOM, NIF, DIRSIGLA, DIR, DIRNUM, DIRPISO, "
    "DIRLETRA, POB, CP, PROVINCIA, PAIS, TEL, FAX, MAIL, LOPD, AGRUPAR_RECIBOS, IDIOMA, IBAN, BANCO, SUCURSAL, "
    "CUENTA1, CUENTA2, CUENTA3, DC, CUENTA, CUENTACONTA, REGIMENIVA, TITULAR, DOMICILIACION_AMERICA, "
    "OBSERVACIONES, OBSERVACIONES_LINEAS) VALUES (:CODIGO, :CODCOMUNIDAD, :CODIGOCLIENTE, :APEYNOM, :NIF, "
    ":DIRSIGLA, :DIR, :DIRNUM, :DIRPISO, :DIRLETRA, :POB, :CP, :PROVINCIA, :PAIS, :TEL, :FAX, :MAIL, :LOPD, "
    ":AGRUPAR_RECIBOS, :IDIOMA, :IBAN, :BANCO, :SUCURSAL, :CUENTA1, :CUENTA2, :CUENTA3, :DC, :CUENTA, "
    ":CUENTACONTA, :REGIMENIVA, :TITULAR, :DOMICILIACION_AMERICA, :OBSERVACIONES, :OBSERVACIONES_LINEAS)";
inline constexpr const char* kModify =
    "UPDATE CLIENTES SET CODIGO = :CODIGO, CODCOMUNIDAD = :CODCOMUNIDAD, CODIGOCLIENTE = :CODIGOCLIENTE, "
    "APEYNOM = :APEYNOM, NIF = :NIF, DIRSIGLA = :DIRSIGLA, DIR = :DIR, DIRNUM = :DIRNUM, DIRPISO = :DIRPISO, "
    "DIRLETRA = :DIRLETRA, POB = :POB, CP = :CP, PROVINCIA = :PROVINCIA, PAIS = :PAIS, TEL = :TEL, FAX = :FAX, "
    "MAIL = :MAIL, LOPD = :LOPD, AGRUPAR_RECIBOS = :AGRUPAR_RECIBOS, IDIOMA = :IDIOMA, IBAN = :IBAN, "
    "BANCO = :BANCO, SUCURSAL = :SUCURSAL, CUENTA1 = :CUENTA1, CUENTA2 = :CUENTA2, CUENTA3 = :CUENTA3, DC = :DC, "
    "CUENTA = :CUENTA, CUENTACONTA = :CUENTACONTA, REGIMENIVA = :REGIMENIVA, TITULAR = :TITULAR, "
    "DOMICILIACION_AMERICA = :DOMICILIACION_AMERICA, OBSERVACIONES = :OBSERVACIONES, "
    "OBSERVACIONES_LINEAS = :OBSERVACIONES_LINEAS, IDZAGUARA = :IDZAGUARA WHERE CODIGO = :OLD_CODIGO";
inline constexpr const char* kDelete = "DELETE FROM CLIENTES WHERE CODIGO = :OLD_CODIGO";
inline constexpr const char* kDuplicado =
    "SELECT COUNT(*) FROM CLIENTES C WHERE C.APEYNOM =:APEYNOM AND C.CODCOMUNIDAD =:CODCOMUNIDAD AND C.CODIGO <> :CODIGO";
inline constexpr const char* kAnterior =
    "select iban, banco,sucursal,cuenta1,cuenta2,cuenta3, apeynom from clientes where codigo =:codigo";
inline constexpr const char* kRenombrarRecibos =
    "update volunta set apeynom =:new_apeynom where codcomunidad =:new_codcomunidad and codcliente =:new_codigo "
    "and apeynom =:old_apeynom";
inline constexpr const char* kRenombrarLiquidados =
    "update liquidaciones_volunta set apeynom =:new_apeynom where codcomunidad =:new_codcomunidad and "
    "codcliente =:new_codigo and apeynom =:old_apeynom";
inline constexpr const char* kCuentaPropiedades =
    "UPDATE INMUEBLES SET IBAN = :IBAN, BANCO = :BANCO, SUCURSAL = :SUCURSAL, DC = :DC, CUENTA = :CUENTA, "
    "CUENTA1 = :CUENTA1, CUENTA2 = :CUENTA2, CUENTA3 = :CUENTA3, DESACTIVAR_CUENTA = 'N' WHERE CODCLIENTE = :CODIGO "
    "AND ((BANCO = :BANCO_ANT AND SUCURSAL = :SUCURSAL_ANT AND CUENTA1 = :CUENTA1_ANT AND CUENTA2 = :CUENTA2_ANT "
    "AND CUENTA3 = :CUENTA3_ANT AND IBAN = :IBAN_ANT) OR CUENTA IS NULL OR CUENTA = '')";
inline constexpr const char* kComunidad = "select codigo,nombre from comunidad where codigo =:codigo";
inline constexpr const char* kComunidadDe = "select codcomunidad from clientes where codigo =:codigo";
inline constexpr const char* kDireccionComunidad =
    " select d.dirsigla,d.dir, d.dirnum,d.cp,d.pob,d.provincia  from comunidad d  where codigo =:codigo ";
inline constexpr const char* kIdiomas = "SELECT CODIGO, IDIOMA FROM IDIOMA ORDER BY CODIGO";
}

// An account as the owner and property rows hold it (IBAN, bank, branch, the three groups as
// typed, and the control digits and account number derived from them).
struct CuentaBancaria {
    QString iban, banco, sucursal, cuenta1, cuenta2, cuenta3, dc, cuenta;
    // Trimmed IBAN + bank + branch + the three groups: what tells two accounts apart.
    QString unida() const;
    bool vacia() const { return banco.trimmed().isEmpty(); }
    bool operator==(const CuentaBancaria&) const = default;
    // Read from / written to the columns of a row, with a prefix ("" or "INQ_").
    static CuentaBancaria DeFila(const std::function<QVariant(const QString&)>& valor, const QString& prefijo = {});
    void AFila(DatasetEditable& ds, const QString& prefijo = {}) const;
};

// The account as it is stored, and its check. An account without IBAN, bank, branch or first
// group is emptied (no message); one without bank stays empty; otherwise DC and CUENTA come
// from the three groups (characters 1-2 and 3-12), and a Spanish one ("ES...") is padded
// with "0" to four characters per part. A Spanish company checks the IBAN; a wrong one fails
// with kIban on `campoIban`.
CuentaBancaria NormalizarCuenta(const CuentaBancaria& c);
std::optional<AvisoCampo> ComprobarCuenta(const CuentaBancaria& c, const QString& paisEmpresa,
                                          const QString& campoIban);

// What "Grabar" validates, as typed.
struct DatosPropietario {
    QString apeynom, dirsigla, dir, dirnum, pob, provincia, pais, mail, idioma;
    CuentaBancaria cuenta;
};
// Validar: the account normalised, an empty country made kEspana, then the checks in their
// order; the first failure only (field = the column to focus).
std::optional<AvisoCampo> ValidarPropietario(DatosPropietario& d, const QString& paisEmpresa);

// The owner's ledger account: 4300000 + the key, seven digits. A key that would need more
// (5,700,000 or more) is refused: std::range_error with kCuentaContable.
QString CuentaContablePropietario(qint64 clave);
// The owner number as typed ("Código"): empty, or a whole number of up to 9 digits.
std::optional<AvisoCampo> ComprobarNumeroPropietario(const QString& numero);
bool NumeroPropietarioOcupado(int comunidad, int numero, int codigo);
// Another owner of the community (key other than `codigo`) has that trimmed name.
bool NombrePropietarioRepetido(const QString& apeynom, int comunidad, int codigo);
// The language of a new owner.
QString IdiomaInicial(int indiceIdioma);

// The defaults of a new owner row (key from CODCLIENTE, ledger account, owner number from
// CODIGOCLIENTE, language). Throws ErrorBD, or std::range_error for a key too large.
void NuevoPropietario(DatasetEditable& ds, int comunidad, int indiceIdioma);

// The save, after the checks and the confirmation: the owner row (posted from the dataset),
// the renaming of the receipts of open and closed years that carried the owner's previous
// name, and the account of his properties that had the previous account or none, all as one
// unit; then commit-retaining. The previous name and account are read from the database at
// this moment. On any failure nothing is written, the dataset keeps the typed row, and the
// error (ErrorBD) reaches the caller.
void GrabarPropietario(DatasetEditable& ds, BaseDatos& db, Transaccion& tr);
