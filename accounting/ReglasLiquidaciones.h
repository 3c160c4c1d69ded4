#pragma once
// Year-end closings of a community: the checks of a new closing, the closing itself (the
// database's SPLIQUIDACION, the debt figures and the report tables, all in one unit with one
// full commit) and the deletion of the newest closing.
#include "moduloDatos.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace TextosLiquidacion {
inline constexpr const char* kFaltaInicio = "Debe indicar la fecha de inicio";
inline constexpr const char* kFaltaFin = "Debe indicar la fecha de fin";
inline constexpr const char* kOrden = "la fecha inicio debe ser menor que la fecha fin";
inline constexpr const char* kSolape = "Ya existe un cierre de ejercicio con fecha posterior a la que \r\nestá indicando)";
inline constexpr const char* kNoUltima =
    "Esta liquidación no se puede eliminar porque hay liquidaciones posteriores, debe eliminar las "
    "liquidaciones en orden inverso a su creación";
inline constexpr const char* kConfirmarBorrado = "Está seguro de eliminar el registro actual?";
inline constexpr const char* kGenerando = "Generando Liquidación ....";
inline constexpr const char* kOrganizando = "Organizando datos...";
inline constexpr const char* kEliminando = "Eliminando liquidación, espere un momento ...";
// Why the database refused a closing. %1 the account, %2 its description, %3 the group.
inline constexpr const char* kRepartoCero =
    "No se puede cerrar el ejercicio: los importes de la cuenta %1 - %2 se reparten %3, que reparte por "
    "coeficiente, y todas sus propiedades tienen coeficiente 0. Indique los coeficientes de las propiedades o "
    "asigne la cuenta a otro grupo en Grupos de Reparto.";
inline constexpr const char* kRepartoSinFincas =
    "No se puede cerrar el ejercicio: los importes de la cuenta %1 - %2 se reparten %3, que no incluye ninguna "
    "propiedad. Marque en Grupos de Reparto los tipos de propiedad del grupo o asigne la cuenta a otro grupo.";
inline constexpr const char* kGrupo = "por el grupo de reparto %1 - %2";
inline constexpr const char* kGrupoCero = "entre todas las propiedades de la comunidad (la cuenta no tiene grupo de reparto)";
// %1 and %2 the period asked for, %3 and %4 the closing that holds it, %5 the first free day.
inline constexpr const char* kCierreSolapado =
    "No se puede cerrar el ejercicio del %1 al %2: la comunidad ya tiene un cierre de ejercicio del %3 al %4, "
    "que llega a la fecha de inicio indicada o la pasa. Un cierre nuevo empieza el %5, el día siguiente al del "
    "último cierre.";
}  // namespace TextosLiquidacion

// The windows a closing closes before it runs, and those a deletion closes.
QStringList VentanasCierre();
QStringList VentanasBorradoCierre();

// The dialog's proposal: after a closing the start is the day after its end and fixed.
struct PropuestaCierre {
    QDate inicio, fin;
    bool inicioFijo = false;
};
PropuestaCierre ProponerCierre(Tdm& m, int comunidad, const QDate& inicio, const QDate& fin);

// The checks of "&Grabar" in their order: empty when the period may be closed, else the
// message (the overlap one is shown as information, the others as warnings).
QString ComprobarCierre(Tdm& m, int comunidad, const QDate& inicio, const QDate& fin);

// The refusal of a closing in Spanish, naming what stops it: the account and the group whose
// expenses cannot be distributed, or the closing that already holds the period; any other
// procedure's exception by its own text. Other errors come back unchanged; the codes are kept.
ErrorBD ExplicarErrorCierre(Tdm& m, const ErrorBD& e, int comunidad, const QDate& inicio, const QDate& fin);

// Closes the period: the named windows are closed first, then SPLIQUIDACION, SP_RELLENA_DEUDORES,
// the three report fills and the removal of the pending receipts from the copies run in one
// savepoint, followed by one full commit. On any error the savepoint is rolled back (the books
// stay as they were) and the error (ErrorBD, explained by ExplicarErrorCierre) reaches the
// caller. Returns the new code.
int CrearCierre(Tdm& m, int comunidad, const QDate& inicio, const QDate& fin, const QString& maquina);

// True when the settlement may be deleted: its start is the latest start among the
// community's closings.
bool EsUltimoCierre(Tdm& m, int codigo);
// Deletes the settlement (its rows go with it; the live rows are opened again), closes the
// named windows and commits in full; nothing is committed on error.
void EliminarCierre(Tdm& m, int codigo);

// The balance sheet of a settlement as spreadsheet cells (row and column from 0): community,
// period, assets (debtors, treasury) and liabilities (result, creditors). Without a settlement
// (0) the sheet carries no name, empty dates and zero amounts.
#include "ExportarInforme.h"
QVector<ExportarInforme::CeldaHoja> CeldasBalance(Tdm& m, int liquidacion);
// Writes it into a new temporary .xlsx ("Resultado de la Consulta", landscape, font size 8) and
// returns the file; a failure (ErrorInforme) leaves no file.
QString EscribirBalance(Tdm& m, int liquidacion);
// Any such cells written the same way.
QString EscribirHojaResultado(const QVector<ExportarInforme::CeldaHoja>& celdas);
inline constexpr const char* kSinHojaCalculo = "No se ha podido iniciar, debe tener instalado Microsoft Excel.";

// The report tables of one settlement, each replacing that settlement's rows.
void RellenarCobrados(Tdm& m, int liquidacion);
void RellenarPendientes(Tdm& m, int liquidacion);
void RellenarConceptosAgrupados(Tdm& m, int liquidacion);
// Removes from the settlement's receipts those not collected in whole cents.
void BorrarPendientes(Tdm& m, int liquidacion);
// The debt figures of a settlement (SP_RELLENA_DEUDORES over its period).
void RellenarDeudores(Tdm& m, int liquidacion);
