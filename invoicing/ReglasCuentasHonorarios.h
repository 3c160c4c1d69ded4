#pragma once
// The administrator's own bank accounts, from which the fee remittances are charged: the checks
// and the shaping of a save, apart from the window. A Spanish company's account is verified as
// a whole IBAN; any other company's is accepted as typed.
#include "GrabacionFila.h"
#include "ReglasHonorarios.h"

namespace TextosCuentasHonorarios {
inline constexpr const char* kTitulo = "Cuentas bancarias de honorarios";
inline constexpr const char* kSinIban = "Debe rellenar el código iban";
inline constexpr const char* kSinBanco = "Debe rellenar el banco";
inline constexpr const char* kSinSucursal = "Debe rellenar la sucursal bancria";
inline constexpr const char* kSinControl = "El dígito de control no es correcto";
inline constexpr const char* kSinCuenta = "Debe rellenar el número de cuenta";
inline constexpr const char* kSinSufijo = "Debe rellenar el sufijo, por defecto es 001";
inline constexpr const char* kSinCif = "Debe rellenar el cif del ordenante";
inline constexpr const char* kIbanIncorrecto = "El número de cuenta IBAN no es correcto";
inline constexpr const char* kEspana = "España";
}

struct CuentaHonorarios {
    int codigo = 0;   // 0: a new account
    QString alias, iban, banco, sucursal, cuenta1, cuenta2, cuenta3, dc, cuenta, sufijo, cif;
    // The stored row as read: an account is saved over, or deleted, only while it still holds
    // it (ErrorBD esCambiadoEnOtroPuesto otherwise, nothing written).
    FilaLeida leida;
};

// The checks of the save in their order (the first failure thrown, naming its column), then
// the shaping: prefix, bank and branch padded with "0" to 4; for a company of `pais` "España"
// the groups padded to 4 and the whole IBAN verified (kIbanIncorrecto, on IBAN); DC and CUENTA
// are characters 1-2 and 3-12 of the three groups joined.
void PrepararCuentaHonorarios(CuentaHonorarios& c, const QString& pais);
// The checks and shaping above, then the row (a new key from GEN_COMUN_CUENTA_HONORARIOS_ID);
// commits. Returns the key.
int GrabarCuentaHonorarios(CuentaHonorarios& c, const QString& pais, Tdm& m = *dm);
// Every account, newest first.
QVector<CuentaHonorarios> LeerCuentasHonorarios(Tdm& m = *dm);
// Deletes the account as it was read (ErrorBD esCambiadoEnOtroPuesto when changed elsewhere),
// committed.
void EliminarCuentaHonorarios(const FilaLeida& leida, Tdm& m = *dm);
// The same on the account as it is now.
void EliminarCuentaHonorarios(int codigo, Tdm& m = *dm);
// The groups from an account worked out by the IBAN calculator: CUENTA1..3 are characters
// 1-4, 5-8 and 9-12 of control digits + account.
void GruposDesdeCcc(CuentaHonorarios& c, const QString& iban, const QString& banco, const QString& sucursal,
                    const QString& dc, const QString& cuenta);
