#pragma once
// The journal reports of a community over a chosen period: the budget study (SPCIERRE into the
// connection's CIERRE rows, printed or exported), the expenses and incomes per owner and the
// account movements. The period travels as values: the community's stored fiscal year is
// never written.
#include "ExportarInforme.h"
#include "FuenteInforme.h"
#include "moduloDatos.h"
#include <QDate>
#include <QString>
#include <memory>

namespace TextosDiario {
inline constexpr const char* kTituloEstudio = "Estudio comparativo entre presupuesto y gasto real";
inline constexpr const char* kTituloPropietarios = "Informe de gastos e ingresos por propietarios";
inline constexpr const char* kTituloMovimientos = "Movimientos de las cuentas";
inline constexpr const char* kUnoPorPagina = "¿Desea listar un solo propietario por página?";
inline constexpr const char* kExportando = "EXPORTANDO PRESUPUESTO";
inline constexpr const char* kPlantillaEstudio = "GastosIngresosacumulado";
inline constexpr const char* kPlantillaPropietarios = "GastosIngresosPropietario";
inline constexpr const char* kPlantillaPropietariosPagina = "GastosIngresosPropietario3";
}  // namespace TextosDiario

// The dialog's caption of report 1 to 3 (empty outside).
QString TituloListadoDiario(int n);

// The community row (every column of COMUNIDAD) with the period in place of its stored fiscal
// year: the templates' fsComunidad.
std::shared_ptr<TablaInforme> ComunidadDelPeriodo(Tdm& m, int comunidad, const QDate& inicio, const QDate& fin);
// The journal window's rows: the community's entries dated in the period, with the community's
// NOMBRE and DOCU_MINI (the description in lower case), newest code first. :C, :DESDE, :HASTA.
QString SqlDiario();
// The number of those rows.
int EntradasDiario(Tdm& m, int comunidad, const QDate& inicio, const QDate& fin);

// SPCIERRE for the community and period, then commit-retaining (outside a caller's unit); the
// connection's CIERRE rows by GRUPO, CUENTA.
std::shared_ptr<TablaInforme> EstudioPresupuesto(Tdm& m, int comunidad, const QDate& inicio, const QDate& fin);
// The spreadsheet of the study (rows and columns from 0, amounts as Money): the community's
// name, the title, the period as the region shows dates, the header row and one row per CIERRE
// row from the seventh.
QVector<ExportarInforme::CeldaHoja> CeldasPresupuesto(const QString& nombre, const QDate& inicio, const QDate& fin,
                                                      TablaInforme& cierre);
// The per-owner sums of the community's receipts issued in the period.
std::shared_ptr<TablaInforme> GastosPropietariosComunidad(Tdm& m, int comunidad, const QDate& inicio, const QDate& fin);
