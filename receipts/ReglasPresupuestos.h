#pragma once
// Rules of the budgets, their groups, expense lines and coefficients, the quotas per property,
// the distribution of amounts, the quota table export and the real-expense load: the checks in
// the order the windows show them, the SQL steps and the texts, callable without the windows.
// Every routine works on dm's shared transaction; database errors (ErrorBD) reach the caller.
#include "Money.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

class ErrorBD;
class TfrmImprimir;
struct InformePreparado;
class TablaInforme;

namespace Presupuestos {

// The text of a database refusal as the user should read it: a procedure's own message
// without the server's frame, else the server's message.
QString TextoError(const ErrorBD& e);

// ---------------------------------------------------------------- budgets
// The save refusals of a budget in order; empty when it may be saved. A day below 100 (from
// the date origin) counts as empty.
struct Refusal {
    QString campo;
    QString texto;
};
std::optional<Refusal> ComprobarPresupuesto(const QDate& inicio, const QString& titulo);
bool FechaVacia(const QDate& d);
// Draws the key of a new budget (unique over all communities, never reused).
int NuevoCodigoPresupuesto();

// ---------------------------------------------------------------- groups and lines
struct GrupoPresupuesto {
    QString descripcion;
    QDate inicio;
    std::optional<QDate> proximaEmision;
    int numeroCuotas = 12;
    int cuotasRestantes = 12;
    bool porCoeficiente = false;
};
std::optional<Refusal> ComprobarGrupo(const GrupoPresupuesto& g);
// What is stored: remaining payments no more than the payments; the next issue, when empty,
// the start day.
GrupoPresupuesto NormalizarGrupo(GrupoPresupuesto g);
std::optional<Refusal> ComprobarGasto(const QString& descripcion, Money importe, const QString& cuenta);
// True when the account is in the chart (CONTA_CUENTAS.CUENTA).
bool ExisteCuenta(const QString& cuenta);
// Ledger-account typing: digits, "." and "/" only.
bool CaracterCuentaValido(QChar c);

// Group numbers chosen for the summary: "1,3,7" or "0". Anything that is not a whole number
// between 0 and 35 is dropped; no number left gives {0}.
QVector<int> LeerGruposListado(const QString& texto);
QString TextoGruposListado(const QVector<bool>& marcados);   // box n at index n-1
// Highest group number with expense lines in the budget (0 when none).
int UltimoGrupoConGastos(int codPresupuesto);

// ---------------------------------------------------------------- quotas
void GrabaCuota(int codComunidad);
// The budget's coefficients (CALCULAR_COEFICIENTES): all of them again, or with soloNuevos
// (before printing them) all but those the user typed, which stay.
void CalcularCoeficientes(int codComunidad, int codPresupuesto, bool soloNuevos = false);
// The community's active budget, 0 when none.
int PresupuestoActivo(int codComunidad);
// Loads the budget as its community's active one and recomputes the quotas; commit-retaining.
void CargarPresupuesto(int codComunidad, int codPresupuesto);

// Distribution of an amount ("Repartir el Importe"): the refusal shown, if any, then the call.
enum class AccionReparto { Sustituye = 1, Suma = 2, Resta = 3 };
std::optional<QString> ComprobarReparto(bool hayGrupos, Money importe);
void RepartirImporte(int codComunidad, Money importe, int pagos, int codConcepto, AccionReparto accion,
                     int codGrupo);
QString TextoRepartido(const QString& importeTecleado);

// Every amount of the concept raised ("Sumar") or lowered by the percentage, kept at four
// decimals, in one statement; commit-retaining.
void AplicarPorcentaje(int codComunidad, int codConcepto, Money porcentaje, bool sumar);

// List items "    7- DESCRIPCION" and the code read back from the first five characters.
QString ItemLista(int codigo, const QString& descripcion);
int CodigoDeItem(const QString& item);

// ---------------------------------------------------------------- printed detail
struct GrupoDetalle {
    QString descripcion;
    Money importe;
    int numeroCuotas = 1;
    QVector<QPair<QString, Money>> gastos;   // description, amount
};
struct FincaDetalle {
    QString departamento;
    QString coeficiente;
    Money cuota;   // PRINCIPAL + IVA
};
struct DatosDetalle {
    QString comunidad;
    QDate fechaInicio;
    QString titulo;
    int tipoFacturacion = 0;
    QVector<GrupoDetalle> grupos;
    QVector<FincaDetalle> fincas;
};
// The printed lines of the budget detail, in order.
QStringList LineasDetallePresupuesto(const DatosDetalle& d, bool catalan);
// Reads the budget's data (quotas through CALCULACUOTA, consumption included), after GRABA_CUOTA.
DatosDetalle LeerDetallePresupuesto(int codPresupuesto);
// Steps of the listing up to the carrier with its template: GRABA_CUOTA (for a budget that is
// not the community's loaded one, inside a savepoint taken back after reading, so that its
// quotas are printed but not stored), the lines written into
// this workstation's PRESUPUESTO_IMPRESION with one prepared statement and one commit, the
// datasets published.
std::unique_ptr<TfrmImprimir> PrepararDetalle(int codPresupuesto);
InformePreparado PrepararDetallePresupuesto(int codPresupuesto);

// "Resumen de gastos por grupo" (the chosen group numbers, bound one by one) and "Relación de
// cuentas" (every line): the carrier with fsListadoColumnas and its template loaded.
std::unique_ptr<TfrmImprimir> PrepararResumenGrupos(int codPresupuesto, const QVector<int>& grupos);
std::unique_ptr<TfrmImprimir> PrepararRelacionCuentas(int codPresupuesto);
// The coefficients of every group of the budget by group and property (fsDatosCoef) and the
// community (fsComunidadCoef), with the template CoeficientesPresu loaded.
std::unique_ptr<TfrmImprimir> PrepararCoeficientes(int codComunidad, int codPresupuesto);

// ---------------------------------------------------------------- quota table export
// Captions of GRUPO1..GRUPO35 (index 0..34): the active budget's groups, or the receipt
// concepts when the community has none, trimmed and in lower case; empty for no name.
QStringList RotulosCuadro(int codComunidad);
// The table as exported: Propietario, Propiedad, Coeficiente, the named group columns, Cuota
// Recibo and, for the full table, Atrasos, A Cuenta, A Pagar; a last row with the sums.
std::shared_ptr<TablaInforme> TablaCuadro(int codComunidad, bool completo);
// Writes the table into a new temporary .xlsx file and returns its name (empty on failure).
QString EscribirCuadro(int codComunidad, bool completo);
QString EscribirCuadro(TablaInforme& tabla, bool completo);
// Old temporary exports (".xlsx" files of the temporary folder made by this program) older
// than `dias` days go; returns how many.
int BorrarExportacionesAntiguas(const QString& carpeta, int dias = 3);

// ---------------------------------------------------------------- real expense
std::optional<Refusal> ComprobarPeriodo(const QDate& desde, const QDate& hasta);
// Opening of the real-expense window: amount rows and copies, open settlements removed,
// accounts listed.
void PrepararGastoReal(int codComunidad);
// Loads the period's invoices per concept and distributes each concept whose total is not 0
// over the group of its account (0 when none); `avance` gets each concept's description.
// Refused (text) when the community has no distribution group.
std::optional<QString> CargarGastoReal(int codComunidad, const QDate& desde, const QDate& hasta,
                                       const std::function<void(const QString&)>& avance = {});
bool TieneGrupos(int codComunidad);

// Fixed texts.
namespace Textos {
inline constexpr const char* kSinPermiso = "No tiene permisos de usuario para entrar en presupuestos";
inline constexpr const char* kSinFecha = "Debe indicar la fecha de inicio del presupuesto";
inline constexpr const char* kSinTitulo = "Debe indicar una descripción";
inline constexpr const char* kNoCoeficiente = "Este grupo de reparto no es por coeficiente";
inline constexpr const char* kPreguntaCoeficientes =
    "¿Desea que se calculen automáticamente los coeficientes de \r\ncada finca para cada grupo de reparto?";
inline constexpr const char* kSinGrupos = "Debe añadir primero los grupos de reparto";
inline constexpr const char* kEliminarGrupo = "¿Está seguro de eliminar el concepto?";
inline constexpr const char* kEliminarGasto = "¿Está seguro de eliminar el ";
inline constexpr const char* kTitulo = "Presupuestos de la comunidad: ";
inline constexpr const char* kGrupoSinDescripcion = "Debe indicar la descripción del grupo";
inline constexpr const char* kSinFechaInicio = "Debe indicar la fecha de inicio";
inline constexpr const char* kSinDescripcion = "Debe indicar la descripción";
inline constexpr const char* kSinImporte = "Debe indicar el importe";
inline constexpr const char* kSinCuenta = "Debe indicar la cuenta contable";
inline constexpr const char* kCuentaNoExiste = "La cuenta no está dada de alta";
inline constexpr const char* kSinPresupuestoCargado =
    "La comunidad selecionada no tiene ningún presupuesto \r\ncargado. Los coeficientes se calculan "
    "automáticamente para \r\nlos distintos grupos de reparto de los presupuestos";
inline constexpr const char* kSinGruposReparto =
    "Para poder repartir un importe, debe definir primero los grupos\r\nde reparto, desde la pantalla "
    "FICHEROS -> COMUNIDADES";
inline constexpr const char* kSinImporteReparto = "Debe indicar el importe a repartir";
inline constexpr const char* kSinConcepto = "Debe dar de alta previamente un concepto";
inline constexpr const char* kEliminarGrupoComunidad = "¿Está seguro de eliminar el grupo seleccionado?";
inline constexpr const char* kEliminarConcepto = "¿Está seguro de eliminar el concepto seleccionado?";
inline constexpr const char* kCargado = "El presupuesto ha sido cargado correctamente";
inline constexpr const char* kSinExcel = "No se ha podido iniciar, debe tener instalado Microsoft Excel.";
inline constexpr const char* kPeriodoSinInicio = "Debe indicar la fecha de inicio";
inline constexpr const char* kPeriodoSinFin = "Debe indicar la fecha fin";
inline constexpr const char* kPeriodoAlReves = "La fecha de inicio no puede ser posterior a la fecha fin";
inline constexpr const char* kTituloCuotas = "Cuotas a pagar por cada Propiedad COMUNIDAD : ";
inline constexpr const char* kEspereDetalle = "Espere un momento ... ";
inline constexpr const char* kPorcentajeIlegible = "El porcentaje indicado no es un número válido";
}

}  // namespace Presupuestos
