#pragma once
// Rules of the expense and income invoices of a community, apart from their windows: the
// amounts, the checks of the invoice dialog in their order, the file number (proposal and
// draw), the save of one invoice, the duplicate, the delete, and the cancellation of a
// payment. Each writing routine is one unit (a savepoint) that ends in one commit-retaining,
// unless the caller holds a unit of its own (then the caller's commit covers it). The routines
// take the data module they work on, so a second workstation can be driven from a test.
#include "ComunContabilidad.h"
#include "GrabacionFila.h"
#include "Money.h"
#include <QDate>
#include <QString>
#include <QHash>
#include <QVector>
#include <memory>
#include <utility>

class Tdm;
extern Tdm* dm;

namespace TextosGastos {
inline constexpr const char* kSinTipo = "Debe indicar si es gastos o ingreso";
inline constexpr const char* kSinDescripcion = "Debe indicar la descripción";
inline constexpr const char* kSinCuenta = "Debe indicar la cuenta contable";
inline constexpr const char* kSinBase = "Debe indicar la base imponible";
inline constexpr const char* kIrpfSinProveedor = "Esta factura incluye IRPF, debe indicar el proveedor";
inline constexpr const char* kCuentaNoExiste = "La cuenta no está dada de alta";
inline constexpr const char* kArchivoExiste = "El número de archivo del documento ya existe";
inline constexpr const char* kCerrada =
    "La fecha es incorrecta, existe una liquidación de ejercicio \r\ncerrada con fecha posterior.";
inline constexpr const char* kImportesPagada = "Esta factura ya está pagada, no podrá modificar los importes";
inline constexpr const char* kFechaInvalida = "Fecha de grabación inválida";
inline constexpr const char* kPorcentajeIva =
    "El porcentaje de Iva/Igic debe estar entre 0 y 99,99, con dos decimales como mucho";
inline constexpr const char* kPorcentajeIrpf =
    "El porcentaje de Irpf debe estar entre 0 y 99,99, con dos decimales como mucho";
inline constexpr const char* kOtroPuesto =
    "Otro puesto está trabajando con esta factura en este momento; inténtelo de nuevo cuando termine";
inline constexpr const char* kNoExiste = "La factura ya no existe: ha sido eliminada en otro puesto";
inline constexpr const char* kTituloAlta = " Alta de Gastos";
inline constexpr const char* kTituloModificacion = " Modificación de Gastos";
inline constexpr const char* kAyudaArchivo =
    "Este número se utliza como ayuda para archivar la factura y poderla\r\nlocalizar posteriormente en los "
    "archivos de la oficina";
// The community window.
inline constexpr const char* kTituloVentana = " FICHERO DE GASTOS E INGRESOS EXTRAS - COMUNIDAD:";
inline constexpr const char* kPagarGasto = " Desea hacer el pago de la factura? ";
inline constexpr const char* kPagarIngreso = "¿Desea realizar el ingreso de la factura?";
inline constexpr const char* kYaPagado = "El registro ya está pagado";
inline constexpr const char* kNoCobrado = "El registro no está cobrado";
inline constexpr const char* kPagoEnCierre =
    "No es posible eliminar este pago, porque está incluido en una liquidación de \r\nejercicio, para eliminar "
    "el pago debe eliminar previamente la liquidación.";
inline constexpr const char* kConfirmarAnular = "¿Desea eliminar el cobro al registro seleccionado?";
inline constexpr const char* kNoEliminarCobrado = "No se puede eliminar el registro porque está cobrado";
inline constexpr const char* kEliminarConsumo =
    "Esta factura se ha generado de forma automática cuando se ha creado la remesa de consumos, si la elimina "
    "se eliminará la \r\nremesa de consumos. ¿Está seguro de continuar?";
inline constexpr const char* kDuplicar = "¿Está seguro que desea duplicar la factura seleccionada?";
inline constexpr const char* kTituloGrafico = "Gráfico de gastos por cuenta contable";
inline constexpr const char* kSinExcel = "No se ha podido iniciar, debe tener instalado Microsoft Excel.";
}

inline constexpr const char* kTipoGasto = "GASTO";
inline constexpr const char* kTipoIngreso = "INGRESO";

// The fields a refusal sends the focus to.
namespace FocoGasto {
inline constexpr const char* Tipo = "TIPO";
inline constexpr const char* Descripcion = "DESCRIPCION";
inline constexpr const char* Cuenta = "CUENTACONTABLE";
inline constexpr const char* Base = "EUROPRINCIPAL";
inline constexpr const char* Proveedor = "CODPROVEEDOR";
inline constexpr const char* Numero = "CONTADOR_DOCUMENTO";
inline constexpr const char* Fecha = "FECHAALTA";
inline constexpr const char* PorcentajeIva = "PORCENTAJEIVA";
inline constexpr const char* PorcentajeIrpf = "PORCENTAJEIRPF";
inline constexpr const char* Iva = "EUROIVA";
inline constexpr const char* Irpf = "EUROIRPF";
inline constexpr const char* Total = "EUROIMPORTE";
}

using ErrorGasto = ErrorContabilidad;

// ---- Amounts ------------------------------------------------------------------------------

struct ImportesGasto {
    Money iva, irpf, total;
};
// After a key in the base or a percentage: VAT and IRPF amounts are base x % / 100 rounded to
// the cent (halves away from zero); the total is base + VAT - IRPF. For a base and percentages
// within their fields' bounds (FalloDinero, PorcentajeValido); others give nothing (all 0).
ImportesGasto CalcularImportesGasto(Money base, Money porcentajeIva, Money porcentajeIrpf);
// A VAT or IRPF percentage as its column holds it (numeric(4,2)): 0 to 99.99, whole hundredths.
bool PorcentajeValido(Money porcentaje);
// After a key in the total only the VAT moves: total - base + IRPF.
Money IvaDesdeTotal(Money total, Money base, Money irpf);
// Whole cents of the total equal to those of the paid amount (truncated toward zero).
bool GastoPagado(Money total, Money pagado);

// ---- One invoice --------------------------------------------------------------------------

struct DatosGasto {
    int codigo = 0;             // 0 for a new invoice that has no code yet (drawn on save)
    bool nuevo = true;
    int comunidad = 0;
    QString tipo = kTipoGasto;
    QString descripcion;
    QDate fechaAlta;
    QString numFactura;
    int proveedor = 0;          // 0: none
    QString cuentaContable;
    Money base, porcentajeIva, porcentajeIrpf;
    Money iva, irpf, total;
    int inmueble = 0;           // 0: the whole community (and always for an income)
    QString anio;               // file number: two digits of the year ...
    QString numero;             // ... and six of the counter
    // The number shown is the dialog's proposal, not one typed: a new invoice draws its
    // number from the counter on save instead.
    bool numeroPropuesto = true;
    QString comentarios;
    int consumo = 0;            // CONSUMO that generated it (0: typed by hand)
    int cuentaCobro = 0;        // a new invoice's CODCUENTACOBRO (0: none)
    // The stored row as LeerGasto read it: a modified invoice is saved, and an invoice
    // deleted, only while the row still holds it (ErrorBD esCambiadoEnOtroPuesto otherwise).
    FilaLeida leida;
};

// "yy" of a date (year - 2000, two digits).
QString AnioArchivo(const QDate& fecha);
// The file number as stored: year padded to 2 + number padded to 6.
QString NumeroArchivo(const QString& anio, const QString& numero);

// The proposal of the dialog for the year, without drawing it (PROPON_CONTADOR_DOCUMENTO, which
// shares the highest number held with the draw): one above the highest number of
// the year among the community's invoices, the copies of its closed settlements and its
// counter; six digits ("000001" when there is none).
QString ProponerNumeroArchivo(int comunidad, const QString& anio, Tdm& m = *dm);

// True when the file number belongs to another invoice of the community (live, or kept by a
// closed settlement), leaving out the invoice `excepto` and its own copies.
bool NumeroArchivoUsado(int comunidad, const QString& numero, int excepto = 0, Tdm& m = *dm);

// The checks of the dialog in their order. Steps 1 to 5 stop at the first failure (after the
// base, the fields' bounds: the base, the two percentages, VAT, IRPF and total as money is typed
// (FalloDinero) and the percentages from 0 to 99.99; and a date the program would count as
// empty); an account that does not exist is reported and the checks go on with the file number
// (which is checked for a new invoice, and for a modified one whose number changed). Empty when
// all pass.
QVector<ErrorGasto> ComprobarGasto(const DatosGasto& d, Tdm& m = *dm);

// Saves one invoice: an income's amounts made positive (an income is money in: typed negative,
// base, VAT, IRPF and total change sign; a total still negative is taken positive and the VAT
// follows it), the checks above (the first failure is thrown), the closed-period guard
// (a new invoice, or a change of date, amounts, type, account or charged property of an
// invoice, dated on or before the end of the community's last closed settlement, before or
// after the change, is refused with kCerrada), a paid invoice's fixed fields (kImportesPagada), the file number (a
// kept proposal drawn from the counter, a typed one checked again inside the unit) and the
// insert or update. A number taken meanwhile at another workstation is drawn again when it was
// a proposal and refused (kArchivoExiste) when typed. One unit; commits unless the caller holds
// one. Throws ErrorGasto or ErrorBD. Returns the invoice's code, and leaves the stored file
// number in d.anio / d.numero.
int GrabarGasto(DatosGasto& d, Tdm& m = *dm);

// Many new invoices saved by the rules of GrabarGasto (the same checks, guard, key, file number
// and row) inside the caller's unit: the caller holds a savepoint of its own and commits once at
// its end, and a row that fails throws and leaves that unit for the caller to roll back. The
// batch prepares its statements once for all its rows. Its file numbers are drawn from the
// community's counter inside the unit (DAME_CONTADOR_DOCUMENTO_UNIDAD, no commit of its own):
// a unit that does not finish gives them back, and the counters drawn stay locked until it ends.
struct SentenciasGasto;
class LoteGastos {
public:
    explicit LoteGastos(Tdm& m = *dm);
    ~LoteGastos();
    LoteGastos(const LoteGastos&) = delete;
    LoteGastos& operator=(const LoteGastos&) = delete;

    // The checks of ComprobarGasto.
    QVector<ErrorGasto> comprobar(const DatosGasto& d);
    // The caller has run, in its unit, the closed-period guard of the community for the date
    // (the community's writer mark taken, no closed settlement ending on or after the date):
    // rows of the community dated on or after it skip the guard. Any other row runs it itself.
    void periodoComprobado(int comunidad, const QDate& fecha);
    // Saves one invoice as GrabarGasto does, without a savepoint or a commit of its own.
    // Throws ErrorGasto or ErrorBD. Returns its code.
    int grabar(DatosGasto& d);

private:
    std::unique_ptr<SentenciasGasto> s_;
    QHash<int, QDate> comprobado_;
};

// The stored invoice (for the modify dialog, and the duplicate). Throws ErrorGasto kNoExiste.
DatosGasto LeerGasto(int codigo, Tdm& m = *dm);

// A copy of the invoice dated today, unpaid, with the next file number of today's year from
// the counter; REMESA, CODIGOLIQUIDACION, CODCONSUMO and FECHACOBRO empty. Committed at once
// (unless the caller holds a unit). Returns the copy's code.
int DuplicarGasto(int codigo, Tdm& m = *dm);

// What deleting the invoice needs: throws ErrorGasto (a paid amount kNoEliminarCobrado, an
// invoice dated in a closed period kCerrada). Returns its consumption batch (0: none), whose
// deletion the user confirms first.
int ComprobarEliminarGasto(int codigo, Tdm& m = *dm);
// Deletes the invoice as it was read, and the consumption batch that generated it, in one unit
// with its commit (after the checks above, run again inside the unit). An invoice changed or
// deleted elsewhere since it was read: ErrorBD (esCambiadoEnOtroPuesto) and nothing deleted.
void EliminarGasto(const DatosGasto& leido, Tdm& m = *dm);
// The same on the invoice as it is now.
void EliminarGasto(int codigo, Tdm& m = *dm);

// The checks of "Anular el pago" after the permission: no paid amount (kNoCobrado), the latest
// payment dated in a closed period (kPagoEnCierre). Throws ErrorGasto.
void ComprobarAnularPago(int codigo, Tdm& m = *dm);
// ELIMINACOBROGASTO on the invoice, the row locked and the checks run again inside the unit.
void AnularPagoGasto(int codigo, Tdm& m = *dm);

// The chart of the window: per ledger-account description (lower case), the sum of EUROIMPORTE
// of the community's invoices on that account.
QVector<std::pair<QString, Money>> GastosPorCuenta(int comunidad, Tdm& m = *dm);

// <CarpetaDocumentos>/ARCHIVOS/GASTOS/<code padded to 7 digits; a longer code whole>.
QString CarpetaGasto(int codigo);

namespace SqlGastos {
// The window's list, without its order (a filter goes before it).
inline constexpr const char* kLista =
    "SELECT G.*, P.EMPRESA, K.IBAN, K.BANCO, K.SUCURSAL, K.CUENTA1, K.CUENTA2, K.CUENTA3, K.ALIAS "
    "FROM GASTOSINGRESOS G LEFT JOIN PROVEEDORES P ON P.CODIGO = G.CODPROVEEDOR "
    "LEFT JOIN COMUN_CUENTASCLIENTE K ON K.CODIGO = G.CODCUENTACOBRO WHERE G.CODCOMUNIDAD = :CODCOMUNIDAD";
inline constexpr const char* kOrden = " ORDER BY G.CODIGO DESC";
inline constexpr const char* kPagos =
    "SELECT CODCOBROBASE_MVTO, FECHAMVTO, EUROIMPORTE, TIPOMVTO FROM GASTOS_COBRO_BASE_MVTO "
    "WHERE CODIGOGASTO = :CODIGO ORDER BY FECHAMVTO DESC, CODCOBROBASE_MVTO DESC";
}
