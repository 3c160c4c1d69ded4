#pragma once
// Rules of a community's bank accounts: the checks of an account in their order (with the
// padding they apply), the parts derived on saving, the defaults of a new account and the
// refusal to delete an account with movements.
#include <QDate>
#include <QString>
#include <optional>

class DatasetEditable;

namespace TextosCuentas {
inline constexpr const char* kIban = "Debe rellenar el código iban";
inline constexpr const char* kBanco = "Debe rellenar el banco";
inline constexpr const char* kSucursal = "Debe rellenar la sucursal bancria";
inline constexpr const char* kControl = "El dígito de control no es correcto";
inline constexpr const char* kCuenta = "Debe rellenar el número de cuenta";
inline constexpr const char* kSufijo = "Debe rellenar el sufijo, por defecto es 001";
inline constexpr const char* kIbanIncorrecto = "El número de cuenta IBAN no es correcto";
inline constexpr const char* kConMovimientos = "Esta cuenta no se puede eliminar porque tiene movimientos";
}

namespace SqlCuentas {
// Every column of an account but TOKEN (the bank connection's credential is never read
// into a window, a list or a report).
inline constexpr const char* kColumnas =
    "CODIGO, CODCOMUNIDAD, IBAN, BANCO, SUCURSAL, DC, CUENTA, CUENTA1, CUENTA2, CUENTA3, SUFIJO, SALDO, "
    "SALDO_MOVIMIENTOS, FECHAINICIO, ALIAS, CUENTA_AMERICA, AGREGADA, CONECTADA, ACTUALIZADA, FECHADESCARGA, "
    "FECHACONSENTIMIENTO, ULTIMO_ID_TRANSACCION, ULTIMA_HORA_ACTUALIZA";
inline constexpr const char* kSelect =
    "SELECT CODIGO, CODCOMUNIDAD, IBAN, BANCO, SUCURSAL, DC, CUENTA, CUENTA1, CUENTA2, CUENTA3, SUFIJO, SALDO, "
    "SALDO_MOVIMIENTOS, FECHAINICIO, ALIAS, CUENTA_AMERICA, AGREGADA, CONECTADA, ACTUALIZADA, FECHADESCARGA, "
    "FECHACONSENTIMIENTO, ULTIMO_ID_TRANSACCION, ULTIMA_HORA_ACTUALIZA "
    "FROM COMUN_CUENTASCLIENTE WHERE CODCOMUNIDAD = :CODCOMUNIDAD ORDER BY CODIGO";
inline constexpr const char* kInsert =
    "INSERT INTO COMUN_CUENTASCLIENTE (CODIGO, CODCOMUNIDAD, IBAN, BANCO, SUCURSAL, DC, CUENTA, CUENTA1, "
    "CUENTA2, CUENTA3, SUFIJO, SALDO, SALDO_MOVIMIENTOS, FECHAINICIO, ALIAS, CUENTA_AMERICA, AGREGADA, "
    "CONECTADA) VALUES (:CODIGO, :CODCOMUNIDAD, :IBAN, :BANCO, :SUCURSAL, :DC, :CUENTA, :CUENTA1, :CUENTA2, "
    ":CUENTA3, :SUFIJO, :SALDO, :SALDO_MOVIMIENTOS, :FECHAINICIO, :ALIAS, :CUENTA_AMERICA, :AGREGADA, :CONECTADA)";
// The balance changes only through movements once the account exists.
inline constexpr const char* kModify =
    "UPDATE COMUN_CUENTASCLIENTE SET IBAN = :IBAN, BANCO = :BANCO, SUCURSAL = :SUCURSAL, DC = :DC, "
    "CUENTA = :CUENTA, CUENTA1 = :CUENTA1, CUENTA2 = :CUENTA2, CUENTA3 = :CUENTA3, SUFIJO = :SUFIJO, "
    "ALIAS = :ALIAS, CUENTA_AMERICA = :CUENTA_AMERICA WHERE CODIGO = :OLD_CODIGO";
inline constexpr const char* kDelete = "DELETE FROM COMUN_CUENTASCLIENTE WHERE CODIGO = :OLD_CODIGO";
// Any movement keeps the account: a transfer's other leg and its journal rows point at it.
inline constexpr const char* kTieneMovimientos =
    "SELECT FIRST 1 1 FROM COMUN_CUENTASCLIENTEMVTO WHERE CODCUENTACLIENTE = :CODIGO";
}

// kColumnas with a table alias ("C.CODIGO, C.CODCOMUNIDAD, ...").
QString ColumnasCuenta(const QString& alias);

struct FallaCuenta {
    QString campo;
    QString texto;
};

// The checks of "Grabar" and "&Aceptar" over the current row, in their order; the bank codes
// are padded on the way as the checks say. `aviso` receives the information message of an
// IBAN prefix that is not Spanish (shown by the caller; the account is valid).
std::optional<FallaCuenta> ValidarCuentaComunidad(DatasetEditable& ds, const QString& pais, QString* aviso);
// DC and CUENTA from CUENTA1..CUENTA3, an empty balance as 0, and for a new account the
// movements' balance equal to the balance.
void PrepararGrabacionCuenta(DatasetEditable& ds, bool nueva);
void ValoresNuevaCuenta(DatasetEditable& ds, int comunidad, const QDate& hoy);
// True when the account has any movement.
bool CuentaConMovimientos(int codigo);
