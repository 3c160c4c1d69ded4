#pragma once
// Rules of the accounts' movements: the opening balance, the change of a movement's date (and
// of the opening balance's amount), the deletions the movements window allows, and transfers
// between two accounts of a community. The running balances and the journal rows are kept by
// the database procedures (MVTO_ALTA, MVTO_BORRA, TRANSFERENCIA...); each action here is one
// savepoint with a commit-retaining at its end unless a caller's unit is open. Database errors
// (ErrorBD) and refusals (ErrorCuentas) reach the caller; nothing is left half done.
#include "ErrorRegla.h"
#include "FormatoRegion.h"
#include "Money.h"
#include <QDate>
#include <QPointF>
#include <QVector>
#include <QString>
#include <stdexcept>

class Tdm;
extern Tdm* dm;

namespace TextosMovimientos {
inline constexpr const char* kYaSaldoInicial = "Esta cuenta ya dispone de saldo inicial";
inline constexpr const char* kSaldoInicialCreado = "El movimiento de saldo inicial se ha creado correctamente";
inline constexpr const char* kModificarOrigen =
    "Para modificar este movimiento debe modificar el recibo/factura de procedencia";
inline constexpr const char* kEliminarOrigen =
    "Para eliminar este movimiento debe pagar/anular el \r\nrecibo/factura de procedencia";
inline constexpr const char* kEliminarRegistro = "¿Está seguro de eliminar el registro actual?";
inline constexpr const char* kEliminarTransferencia = "¿Está seguro de eliminar la transferencia?";
inline constexpr const char* kEliminarEntrega = "¿Está seguro de eliminar el movimiento seleccionado?";
inline constexpr const char* kSinImporte = "Debe indicar el importe a transferir";
inline constexpr const char* kMaximoTransferencia = "El importe a transferir no puede ser mayor de 1.000.000,00";
inline constexpr const char* kImporteInvalido = FormatoRegion::Textos::kImporteIlegible;
inline constexpr const char* kMismaCuenta = "La cuenta ordenante y destino no pueden ser la misma";
inline constexpr const char* kCuentasNulas = "La cuenta ordenante y destino no pueden ser nulas";
inline constexpr const char* kConfirmarTransferencia = "¿Está seguro de realizar la transferencia por importe de ";
inline constexpr const char* kTransferenciaHecha = "La transferencia se ha realizado correctamente";
inline constexpr const char* kFechaInvalida = "Fecha de grabación inválida";
inline constexpr const char* kConfirmarGrabar = "¿Está seguro de grabar los datos?";
inline constexpr const char* kFinalizado = "El proceso ha finalizado correctamente";
inline constexpr const char* kNoRealizado = "El proceso no se ha podido realizar";
inline constexpr const char* kPeriodoCerrado =
    "La fecha es incorrecta, existe una liquidación de ejercicio \r\ncerrada con fecha posterior.";
inline constexpr const char* kCierreSaldoInicial =
    "Esta comunidad tiene un cierre de ejercicio, imposible modificar \r\nlos saldos iniciales";
inline constexpr const char* kTituloSaldoInicial = "Modifica Saldo Inicial";
inline constexpr const char* kTituloDevolucion = "Modifica la devolución";
}

// A refusal with its message text and kind (TipoMensaje).
class ErrorCuentas : public ErrorRegla {
public:
    using ErrorRegla::ErrorRegla;
};

struct MovimientoCuenta {
    int codigo = 0;
    int cuenta = 0;
    int comunidad = 0;
    QString tipo;          // TIPOMVTO, trimmed
    QString referencia;    // REFRECIBO, trimmed
    Money importe;
    QDate fecha;
    int transferencia = 0;
};

// What the movements window may do with a movement.
enum class ClaseMovimiento {
    SaldoInicial,    // "SALDO INICIAL" with reference "INICIO": amount and date, deletion
    Devolucion,      // "ANULACION": its date only
    Transferencia,   // a transfer leg: deletion of both legs
    Entrega,         // "ENTREGA": deletion by F9
    Origen           // anything else: changed only at its receipt or invoice
};

namespace SqlMovimientos {
// The accounts of the active communities, by community name (the movements window's upper list).
inline constexpr const char* kCuentas =
    "SELECT C.CODIGO, M.NOMBRE, C.IBAN, C.BANCO, C.SUCURSAL, C.DC, C.CUENTA, C.SUFIJO, C.SALDO, C.CODCOMUNIDAD "
    "FROM COMUN_CUENTASCLIENTE C JOIN COMUNIDAD M ON M.CODIGO = C.CODCOMUNIDAD WHERE M.ACTIVA = 'S' "
    "ORDER BY M.NOMBRE, C.CODIGO";
// The movements of the current account, newest first (its lower list); :CODIGO is the account.
inline constexpr const char* kMovimientos =
    "SELECT CODIGO, TIPOMVTO, IMPORTE, FECHAMVTO, REFRECIBO, APEYNOM, SALDO_MOVIMIENTO, CODCUENTACLIENTE, "
    "CODTRANSFERENCIA FROM COMUN_CUENTASCLIENTEMVTO WHERE CODCUENTACLIENTE = :CODIGO "
    "ORDER BY CODCUENTACLIENTE DESC, FECHAMVTO DESC, CODIGO DESC";
// The accounts of one community for the transfer lists, in the query's order.
inline constexpr const char* kCuentasComunidad =
    "SELECT CODIGO, IBAN, BANCO, SUCURSAL, CUENTA1, CUENTA2, CUENTA3, ALIAS, CUENTA_AMERICA "
    "FROM COMUN_CUENTASCLIENTE WHERE CODCOMUNIDAD = :C ORDER BY CODIGO";
// The cash boxes of the active communities with their balance ("fsCaja").
inline constexpr const char* kCaja =
    "SELECT M.NOMBRE, C.SALDO FROM COMUN_CUENTASCLIENTE C JOIN COMUNIDAD M ON M.CODIGO = C.CODCOMUNIDAD "
    "WHERE TRIM(C.BANCO) = 'CAJA' AND M.ACTIVA = 'S' ORDER BY M.NOMBRE";
}

// The points of the balance chart of an account: (position, SALDO_MOVIMIENTO) in (FECHAMVTO,
// CODIGO) order; an account of more than `maximo` movements is thinned to that many points,
// keeping its last one.
QVector<QPointF> PuntosSaldo(int cuenta, int maximo = 2000, Tdm& m = *dm);

// One account as the transfer lists show it: for a company in Spain IBAN, bank, branch, the
// three groups and the trimmed alias separated by single blanks; otherwise its free number.
struct CuentaTransferencia {
    int codigo = 0;
    QString texto;
};
QVector<CuentaTransferencia> CuentasTransferencia(int comunidad, bool espana, Tdm& m = *dm);

MovimientoCuenta LeerMovimiento(int codigo, Tdm& m = *dm);
ClaseMovimiento Clasificar(const MovimientoCuenta& mv);
bool ComunidadConCierre(int comunidad, Tdm& m = *dm);

// The opening movement of the account (amount 0, today, with its opening journal entry), then
// the spread over the community's properties. Refused when it already has one, or once the
// community has a closing. Returns the movement's code.
int CrearSaldoInicial(int cuenta, const QDate& hoy = QDate::currentDate(), Tdm& m = *dm);
// The date (and, when importeEditable, the amount and the opening entry) of a movement; the
// account's balances recomputed. A date the program would count as empty is refused
// (kFechaInvalida), and an editable amount as money typed is (FalloDinero's text). The opening
// balance is refused once the community has a closing, any other movement when its old or new
// date lies in a closed period.
void ModificarMovimiento(int movimiento, bool importeEditable, const Money& importe, const QDate& fecha,
                         Tdm& m = *dm);
// Deletes the opening balance (with its entry, then the spread again), a transfer (both legs
// and its entries, both accounts recomputed) or a payment-on-account movement, by its class;
// a movement from a receipt or invoice is refused with kEliminarOrigen.
void BorrarMovimiento(int movimiento, Tdm& m = *dm);

struct DatosTransferencia {
    int comunidad = 0;
    int ordenante = 0;
    int destino = 0;
    Money importe;
    QDate fecha;
    QString concepto;
};
// The largest amount of one transfer.
inline constexpr Money kImporteMaximoTransferencia = Money::fromUnits(1000000);
// The checks of "&Realizar Transferencia" in their order (ErrorCuentas, kind error): the amount
// above 0, at most kImporteMaximoTransferencia (kMaximoTransferencia) and in whole cents
// (FalloDinero); the two accounts; a date (one the program counts as empty is none).
void ValidarTransferencia(const DatosTransferencia& d);
// Both legs under one new transfer code, in one unit, both accounts locked first in the order
// of their codes. Returns the transfer code.
int RealizarTransferencia(const DatosTransferencia& d, Tdm& m = *dm);
