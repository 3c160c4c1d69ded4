#pragma once
// The receipt print table IMP_RECIBO: each receipt turned into one print-ready row (concept
// lines, addresses, amount due, how it is paid, counter-collection data and bar code) that
// the receipt layouts read as fsRecibo.
//
// IMP_RECIBO is a per-connection table: a print run empties it, prepares its receipts and reads
// back the rows between its first and last key in key order (the order of preparation), so
// neither another workstation's rows nor a list of keys in the SQL text enter the run.
#include "Money.h"
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

namespace ImpRecibo {

// The texts of the print table (also compared by the tests).
inline constexpr const char* kErrorRecibo = "Error al imprimir el recibo ";
inline constexpr const char* kSinCodigoBarras =
    "Los siguientes recibos se han preparado sin código de barras porque los datos de cobro en "
    "ventanilla (emisora, sufijo o referencia) no son numéricos: ";
inline constexpr const char* kVaciar = "DELETE FROM IMP_RECIBO";
// The rows of one run: its keys lie between the first and the last it was handed.
inline constexpr const char* kSqlFilas =
    "SELECT * FROM IMP_RECIBO WHERE CODIGO BETWEEN :PRIMERA AND :ULTIMA ORDER BY CODIGO";

// One item of a receipt as CONCEPTOS_RECIBOS gives it.
struct ItemConcepto {
    int codInmueble = 0;
    int codigoFinca = 0;
    QString departamento;
    QString desconcepto;
    Money importe;
    QString esConsumo;         // "S" metered item, "N" the rest
    QVariant lecturaAnt, lecturaAct, consumo;   // Money or null
    QString desgrupo;
};

// An amount or reading as the concept lines write it: two decimals (rounded), the program's
// decimal separator, no blanks.
QString Cantidad(Money m);
// The twenty concept lines of a receipt (detailed or summary mode); lines not used are empty.
QStringList LineasConcepto(const QVector<ItemConcepto>& items, bool detallado);

// The owner's account as the receipt print table keeps it: with `asteriscos` the account number
// is hidden ("ES12" "2100" "0001" "45" then "********", no separators); otherwise the five
// parts separated by blanks. Empty when the bank is empty.
QString CuentaImpresa(const QString& iban, const QString& banco, const QString& sucursal, const QString& dc,
                      const QString& cuenta, bool asteriscos);
// The owner's account of the detailed layout (fsReciboEsp): the parts separated by blanks;
// with `asteriscos` the account number becomes ten asterisks right after the check digits
// ("ES12 2100 0001 45**********"). Empty when the bank is empty.
QString CuentaDetallada(const QString& iban, const QString& banco, const QString& sucursal, const QString& dc,
                        const QString& cuenta, bool asteriscos);
// CLIENTE_DOMICILIACION: empty unless the community prints the debit account and the receipt
// has a bank.
QString TextoDomiciliacion(bool imprimirCuentaDomi, bool asteriscos, const QString& iban, const QString& banco,
                           const QString& sucursal, const QString& dc, const QString& cuenta);

// Counter-collection (CSB57) data of one receipt.
struct DatosCSB57 {
    QString emisora, sufijo, identificacion, dc, codigoBarras, bancos;
    QDate vencimiento;
    bool numerico = true;      // false: emitter, suffix or reference not numeric (no bar code)
};
// `hayFila` false: the community has no CSB57 row (empty texts, 0 days, no bar code).
// The amount in the bar code is the pending amount in whole cents, truncated (0 when below).
DatosCSB57 CalcularCSB57(bool hayFila, const QString& emisora, const QString& sufijo, int plazoPago,
                         const QString& bancos, const QDate& emision, Money pendiente, const QString& refrecibo);

// The acute accent, the grave accent and the double quote become blanks.
QString LimpiarTexto(QString s);

// Result of a preparation beyond the keys.
struct Resultado {
    QStringList sinCodigoBarras;   // REFRECIBO of the receipts prepared without bar code
    bool cancelado = false;        // the progress hook said stop
    bool error = false;            // a receipt failed (reported); the earlier ones are there
};

// Called before each receipt with the number done and the total; false stops the run.
using Progreso = std::function<bool(int hechos, int total)>;

}  // namespace ImpRecibo

// Fills IMP_RECIBO with one row per receipt code (CODRECAUDACION as text), in order; `claves`
// is cleared and receives the key of each row written. `historico` reads the receipts from
// LIQUIDACIONES_VOLUNTA. Neither empties the table nor commits (shared transaction). An error
// on a receipt is reported ("Error al imprimir el recibo " + REFRECIBO + the error) and ends
// the run normally; receipts whose counter-collection data are not numeric are prepared without
// bar code and named in one message at the end. Pending window events run between receipts.
void PrepararImpresionRecibo(const QStringList& codigos, QList<int>& claves, bool historico);
ImpRecibo::Resultado PrepararImpresionRecibo(const QStringList& codigos, QList<int>& claves, bool historico,
                                             const ImpRecibo::Progreso& progreso);
