#pragma once
// The opening balances of a community's properties and its distribution groups: what the
// initial-balances and distribution-groups windows write, testable without them.
#include "ComunContabilidad.h"
#include "GrabacionFila.h"
#include "Money.h"
#include "moduloDatos.h"
#include <QMap>

namespace TextosSaldos {
inline constexpr const char* kConCierre =
    "Esta comunidad tiene un cierre de ejercicio, imposible modificar \r\nlos saldos iniciales";
inline constexpr const char* kDesviacion =
    "Existe una desviación entre el saldo de apertura en banco y la \r\nsuma de saldos de las propiedades , "
    "compruebe los saldos \r\nantes de cambiar de comunidad ";
inline constexpr const char* kEliminarGrupo = "¿Está seguro de eliminar el grupo seleccionado?";
inline constexpr const char* kGrupoEnUso =
    "No se puede eliminar el grupo de reparto porque hay cuentas contables que lo tienen asignado";
inline constexpr const char* kSinCuenta = "Debe seleccionar la cuenta bancaria cuyo saldo inicial quiere modificar";
}  // namespace TextosSaldos

// True when the community has a closed settlement (its opening balances are then fixed).
bool TieneCierre(Tdm& m, int comunidad);
// The first distribution: when no property has an opening balance other than 0, the accounts'
// opening balance is spread over them (REPARTE_SALDOINICIAL). True when it ran.
bool PrimerRepartoSaldos(Tdm& m, int comunidad);

struct TotalesSaldos {
    Money apertura;   // "Saldo de Apertura en Banco": the accounts' opening movements
    Money suma;       // "Suma de saldos Individuales"
    Money desviacion() const { return apertura - suma; }   // exact, to the ten-thousandth
};
// The totals, with the pending (not yet written) balances of some properties counted instead
// of the stored ones.
TotalesSaldos CalcularTotalesSaldos(Tdm& m, int comunidad, const QMap<int, Money>& pendientes = {});
// Writes the pending balances (property code -> balance) of the community's properties in one
// unit; refused (ErrorContabilidad) after a closing.
void GrabarSaldosIniciales(Tdm& m, int comunidad, const QMap<int, Money>& pendientes);

// After the opening movement of a bank account changed: its balance recomputed
// (ACTUALIZA_CUENTAS) and the opening balance spread again over the properties
// (REPARTE_SALDOINICIAL), in one unit.
void RepartirTrasSaldoInicial(Tdm& m, int comunidad, int cuenta);
// The opening movements of the community's bank accounts (CODCOMUNIDAD, CODCUENTACLIENTE,
// CODIGOMOVIMIENTO, FECHAMVTO, BANCO, SUCURSAL, DC, CUENTA, IBAN, ALIAS, SALDOINICIAL), and its
// properties (CODCOMUNIDAD, CODIGO, CODIGOFINCA, DEPARTAMENTO, COEFICIENTE, SALDO_INICIAL).
namespace SqlSaldos {
inline constexpr const char* kCuentas =
    "SELECT C.CODCOMUNIDAD, C.CODIGO AS CODCUENTACLIENTE, M.CODIGO AS CODIGOMOVIMIENTO, M.FECHAMVTO, C.BANCO, "
    "C.SUCURSAL, C.DC, C.CUENTA, C.IBAN, C.ALIAS, M.IMPORTE AS SALDOINICIAL FROM COMUN_CUENTASCLIENTE C "
    "JOIN COMUN_CUENTASCLIENTEMVTO M ON M.CODCUENTACLIENTE = C.CODIGO AND M.TIPOMVTO = 'SALDO INICIAL' "
    "AND M.REFRECIBO = 'INICIO' WHERE C.CODCOMUNIDAD = :CODCOMUNIDAD ORDER BY C.CODIGO";
inline constexpr const char* kInmuebles =
    "SELECT CODCOMUNIDAD, CODIGO, CODIGOFINCA, DEPARTAMENTO, COEFICIENTE, SALDO_INICIAL FROM INMUEBLES "
    "WHERE CODCOMUNIDAD = :CODCOMUNIDAD ORDER BY CODIGOFINCA, CODIGO";
}  // namespace SqlSaldos

// Deletes the community's provisional settlements (CERRADA "N"), but for those another
// workstation holds locked while it prints from them.
void BorrarLiquidacionesProvisionales(Tdm& m, int comunidad);
// Deletes a group (COMUNIDAD_GRUPOS, key CODCOMUNIDAD and CODIGO) with its property-type rows,
// only while it holds what was read (ErrorBD esCambiadoEnOtroPuesto otherwise, nothing
// deleted); refused (ErrorContabilidad) while an expense or income account of the community
// has it.
void EliminarGrupoReparto(Tdm& m, const FilaLeida& leida);
