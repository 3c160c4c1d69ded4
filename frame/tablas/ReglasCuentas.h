#pragma once
// Rules of the ledger accounts and the document types apart from their windows: the lists
// and searches, the checks of "Grabar", and the delete and rename guards of an account.
#include "ReglasEmpresa.h"   // FallaCampo
#include <QString>
#include <functional>
#include <optional>

class BaseDatos;
class DatasetEditable;
class Transaccion;

namespace TextosCuentas {
inline constexpr const char* kFaltan = "Debe indicar el número y descripción de la cuenta";
inline constexpr const char* kExiste = "La cuenta ya existe";
inline constexpr const char* kEnUso = "Esta cuenta no se puede eliminar porque existen facturas o \r\nconceptos asociados";
// An account still used by invoices or receipt items keeps its number: those rows store it.
inline constexpr const char* kRenombrarEnUso =
    "Esta cuenta no se puede cambiar de número porque existen facturas o \r\nconceptos asociados";
}

namespace SqlCuentas {
// The owners' accounts ("43...") are not shown.
inline constexpr const char* kSelect =
    "SELECT CUENTA, DESCRIPCION, CODIGO FROM CONTA_CUENTAS WHERE CUENTA NOT STARTING WITH '43' ORDER BY CUENTA";
inline constexpr const char* kInsert =
    "INSERT INTO CONTA_CUENTAS (CUENTA, DESCRIPCION, CODIGO) VALUES (:CUENTA, :DESCRIPCION, :CODIGO)";
inline constexpr const char* kModify =
    "UPDATE CONTA_CUENTAS SET CUENTA = :CUENTA, DESCRIPCION = :DESCRIPCION, CODIGO = :CODIGO "
    "WHERE CUENTA = :OLD_CUENTA";
inline constexpr const char* kDelete = "DELETE FROM CONTA_CUENTAS WHERE CUENTA = :OLD_CUENTA";
inline constexpr const char* kParametroNombre = "DESCRIPCION";
}

// The list for a name search: the accounts not beginning with "430" whose upper-cased name
// contains the upper-cased text (a bound parameter), ordered by number; for an empty text,
// every account not beginning with "430".
QString SqlCuentasPorNombre(const QString& texto);
// The value bound to kParametroNombre for a text.
QString PatronCuentasPorNombre(const QString& texto);

// A new account's surrogate number, from GEN_CONTA_CUENTAS_ID.
int NuevoCodigoCuenta(BaseDatos& db, Transaccion& tr);

// Another account (CODIGO different) already has this number.
bool CuentaDuplicada(BaseDatos& db, Transaccion& tr, const QString& cuenta, const QVariant& codigo);

// Invoices, receipt items and kept invoices of settlements that are not provisional which
// store the account. The copies of provisional settlements (report scratch, remade on every
// print) do not count.
int UsosCuenta(BaseDatos& db, Transaccion& tr, const QString& cuenta);

// The checks of "Grabar", in their order. `cuentaAnterior` is the number the row had when it
// was read (empty for a new account); a change of number of an account in use is refused.
std::optional<FallaCampo> ComprobarCuenta(BaseDatos& db, Transaccion& tr, const QString& cuenta,
                                          const QString& descripcion, const QVariant& codigo,
                                          const QString& cuentaAnterior);

// The delete guard: the refusal, or nothing when the account may go.
std::optional<FallaCampo> ComprobarBorradoCuenta(BaseDatos& db, Transaccion& tr, const QString& cuenta);

// Deletes the current account of the dataset, with the provisional settlements that kept an
// invoice of it (their copies would print an account that no longer exists), as one unit;
// then commit-retaining. Provisional settlements of other accounts stay. Throws ErrorBD; on a
// failure nothing is deleted and the row is back in the list.
void BorrarCuenta(DatasetEditable& ds, BaseDatos& db, Transaccion& tr);

// Document types.
namespace SqlDocumentos {
inline constexpr const char* kSelect = "select  * from DOCUMENTOS";
inline constexpr const char* kInsert = "INSERT INTO DOCUMENTOS (CODIGO, DESCIPCION) VALUES (:CODIGO, :DESCIPCION)";
inline constexpr const char* kModify = "UPDATE DOCUMENTOS SET DESCIPCION = :DESCIPCION WHERE CODIGO = :OLD_CODIGO";
inline constexpr const char* kDelete = "DELETE FROM DOCUMENTOS WHERE CODIGO = :OLD_CODIGO";
inline constexpr const char* kProcedimiento = "SPCODDOCU";
inline constexpr const char* kParametro = "DESCIPCION";
}

// The list for a search text: the types whose description contains the upper-cased text,
// as stored, in no order; an empty text lists every type with a description.
QString SqlBuscarDocumentos();
QString PatronDocumentos(const QString& texto);
