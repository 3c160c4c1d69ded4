#pragma once
// Bank lookups in COMUN_BANCOS and COMUN_SUCURSALES, on the main database and the shared
// transaction of the data module. Database errors (ErrorBD) go to the caller.
#include "ReglasBancos.h"
#include <QString>

// The BIC (SWIFT) of a bank, trimmed; empty when the bank is not in the file or has none.
// Runs the data module's qryDatos_Swift.
QString DameBic(const QString& banco);
// Whether COMUN_BANCOS has a row with that code (trimmed).
bool ExisteBanco(const QString& codigo);
// Whether COMUN_SUCURSALES has that branch of that bank (both trimmed).
bool ExisteSucursal(const QString& banco, const QString& sucursal);

// The bank dialog's and the branch dialog's checks with the duplicate test in the database.
AvisosCampo ComprobarBancoBD(const DatosBanco& b, bool alta);
AvisosCampo ComprobarSucursalBD(const DatosSucursal& s, bool alta);
