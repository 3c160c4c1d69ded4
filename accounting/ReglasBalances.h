#pragma once
// The settlement reports of any period (the report dispatcher and its provisional settlement),
// a community's balance of rights and obligations with the economic situation of all
// communities, and the receipts' concepts charged to one owner between two dates.
#include "FuenteInforme.h"
#include "Money.h"
#include "moduloDatos.h"
#include <QDate>
#include <QString>
#include <functional>
#include <memory>

namespace TextosBalances {
inline constexpr const char* kTituloBalance = "Informe Balance de sitación";
inline constexpr const char* kFechasInvertidas = "La fecha de inicio no puede ser posterior a la fecha fin";
inline constexpr const char* kCierrePosterior =
    "Ya existe un cierre de ejercicio con fecha posterior a la que \r\nestá indicando , si desea listar los datos "
    "con estas fechas debe \r\nacceder al cierre de ejercicio (CONTABILIDAD -> REALIZAR \r\nCIERRE DE EJERCICIO )";
inline constexpr const char* kGenerando = "Generando Documento ....";
inline constexpr const char* kSinRegistros = "No existen registros para esta consulta.";
inline constexpr const char* kFaltaPropietario = "Debe indicar el propietario";
inline constexpr const char* kCalculando = "Calculando: ";
inline constexpr const char* kTituloSaldo = "Saldo de la comunidad";
inline constexpr const char* kTituloSaldoDe = "Saldo cuentas comunidad ";
inline constexpr const char* kTituloGastosPropietario = "Informe de gastos por propietario";
// The printing of a settlement report that this installation does not hold.
inline constexpr const char* kSinInforme = "El informe \"%1\" no está disponible.";
inline constexpr const char* kPlantillaEstado = "estadocomu";
inline constexpr const char* kPlantillaPropietario = "GastosIngresosPropietario2";
}  // namespace TextosBalances

// ---- The report dispatcher ---------------------------------------------------------------------

// One of its fifteen reports: the main window's item, the dialog's caption (null: the design
// caption stays), the settlements window's print action that prints it (null for 7, the
// distribution grid) and whether its provisional settlement is individualised.
struct InformeBalance {
    int numero;
    const char* elemento;
    const char* titulo;
    const char* accion;
    bool individualizado;
};
// Report n (1 to 15); null outside.
const InformeBalance* BuscarInformeBalance(int n);

// The checks of "&Imprimir" in their order: empty when the period may be printed, else the
// message and its kind (the dates the wrong way round: error; a closed settlement ending on or
// after the start: information).
struct RechazoBalance {
    QString texto;
    int tipo = 0;
    bool vacio() const { return texto.isEmpty(); }
};
RechazoBalance ComprobarPeriodoBalance(Tdm& m, int comunidad, const QDate& inicio, const QDate& fin);

// A provisional settlement (CERRADA "N") for the length of one report: computed by SPLIQUIDACION
// in a unit of its own (no live row and no closed settlement changes) and committed, then held
// locked by a transaction of its own so that no other workstation's clean-up deletes it while
// the report runs. Borrar() (or the destructor) lets the lock go and deletes it with all its
// rows, committed. A failed computation leaves nothing and reaches the caller (ErrorBD).
class LiquidacionProvisional {
public:
    LiquidacionProvisional(Tdm& m, int comunidad, const QDate& inicio, const QDate& fin, bool individualizado,
                           const QString& maquina);
    ~LiquidacionProvisional();
    LiquidacionProvisional(const LiquidacionProvisional&) = delete;
    LiquidacionProvisional& operator=(const LiquidacionProvisional&) = delete;
    int codigo() const { return codigo_; }
    bool bloqueada() const { return bloqueo_ != nullptr; }
    void Borrar();

private:
    Tdm& m_;
    int codigo_ = 0;
    std::unique_ptr<Transaccion> bloqueo_;
};

// ---- A community's balance ---------------------------------------------------------------------

// The columns of CUENTAS_COMUNIDAD as the window shows them: field, label, side (rights or
// obligations) and whether the user types it (the others are ACTU_CAJA's).
struct ColumnaSaldo {
    const char* campo;
    const char* etiqueta;
    bool derecho;
    bool editable;
};
const QVector<ColumnaSaldo>& ColumnasSaldo();
// The calculated total of a row: rights less obligations, in code and in SQL (alias C).
Money TotalSaldo(const std::function<Money(const QString& campo)>& valor);
QString SqlTotalSaldo(const QString& alias = "C");
// ACTU_CAJA for one community (its row made when missing), then commit-retaining outside a
// caller's unit.
void ActualizarCaja(Tdm& m, int comunidad);
// ACTU_CAJA for every community, active or not, by name, in one unit committed at its end;
// `paso` is told each community's name before it is computed.
void ActualizarCajaTodas(Tdm& m, const std::function<void(const QString& nombre)>& paso = {});
// The listing of the economic situation: the rows of the active communities with their name
// and TOTAL, by name.
std::shared_ptr<TablaInforme> ListadoEstadoComunidades(Tdm& m);

// ---- Expenses per owner ------------------------------------------------------------------------

// The period of the per-owner report: an empty from date is 1 January 1900, an empty to date
// today plus 18250 days.
QDate DesdeGastosPropietario(const QDate& d);
QDate HastaGastosPropietario(const QDate& d);
// The receipt lines of the receipts of that owner's name issued in the period (both included),
// summed by owner name and line description (IMPORTE, PAGADO): owners of several communities
// with the one name are summed together.
// The statement of those sums over the receipts that `condicion` keeps (V is VOLUNTA), with
// the parameters :DESDE and :HASTA for the issue dates.
QString SqlGastosPropietarios(const QString& condicion);
std::shared_ptr<TablaInforme> GastosDePropietario(Tdm& m, const QString& propietario, const QDate& desde,
                                                  const QDate& hasta);
