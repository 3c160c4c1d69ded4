#pragma once
// Rules of the receipt listings: the receipts listing, the receipts by property, the payments
// received between dates, the pending receipts, the debts by property, the payment
// certificate, the receipts of closed years, the owner balances and the community listings.
// Each listing is a query text with its bound parameters (every user value a parameter) and
// the template it prints with; the windows gather the filter, call these and show.
//
// Whole cents truncate on both sides (TRUNC(x * 100)); a cast to an integer would round.
#include "ReglasImpresionMasiva.h"   // CondicionRecibos
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class Consulta;
class QWidget;
class TfrmImprimir;

namespace Listados {
inline constexpr const char* kSinRegistros = "No existen registros para esta consulta.";
inline constexpr const char* kFechasInvertidas = "La fecha incio debe ser menor o igual que la fecha hasta";
inline constexpr const char* kDebeComunidad = "Debe indicar la comunidad";
inline constexpr const char* kComunidadNoExiste = "La comunidad indicada no existe";
inline constexpr const char* kLaComunidadNoExiste = "La comunidad no existe";
inline constexpr const char* kPreguntaRemesa = "¿Desea indicar la remesa a la que pertenecen los recibos?";
inline constexpr const char* kPreguntaNombre = "¿Desea incluir el nombre del propietario en el listado? ";
inline constexpr const char* kNoAlCorriente =
    "Esta propiedad no está al corriente de pago, ¿Desea listar las deudas \r\npendientes?";
inline constexpr const char* kSinExplorer = "No se ha podido iniciar, debe tener instalado Microsoft Explorer.";
inline constexpr const char* kCertificadoNoDisponible =
    "El certificado de pagos al día (documento \"CER_PAGO_D\") no está disponible todavía: "
    "llegará con el módulo de documentos.";
}  // namespace Listados

// ---- Shared bounds -----------------------------------------------------------------------

// A date that was given (not null, not one of the "empty" dates).
bool FechaDada(const QDate& d);
// An empty lower bound is 01/01/1900, an empty upper bound today plus 18250 days.
QDate FechaDesdeListado(const QDate& d);
QDate FechaHastaListado(const QDate& d);
// Both dates given and the end before the start.
bool FechasInvertidas(const QDate& desde, const QDate& hasta);
// Community (40) and owner (50) ranges through the shared name-range routine: " AND (...)"
// on the column with its parameters. Equal community texts take that community only; owners
// have no equal-bounds rule (equal texts take every name that begins with the text).
void AnadirRangoComunidad(CondicionRecibos& c, const QString& columna, const QString& desde, const QString& hasta,
                          const QString& prefijo);
void AnadirRangoPropietario(CondicionRecibos& c, const QString& columna, const QString& desde,
                            const QString& hasta, const QString& prefijo);
// The same for a text column of another width (properties: 20), equal texts exact.
void AnadirRango(CondicionRecibos& c, const QString& columna, const QString& desde, const QString& hasta, int ancho,
                 const QString& prefijo);

// The status boxes of the listings: a condition is added only when one box of a pair is
// checked alone; the judicial box adds its own.
struct EstadosRecibo {
    bool cobrados = true, pendientes = true, domiciliados = true, sinDomiciliar = true, judiciales = false;
};

// A listing's query opened over the shared transaction.
std::unique_ptr<Consulta> AbrirListado(const CondicionRecibos& c);
// Runs a template over the datasets already published on the carrier, in the modal preview;
// errors reported by the carrier. True when shown.
bool MostrarListado(TfrmImprimir& imp, const QString& plantilla, QWidget* parent);

// ---- "Informe de Recibos" ----------------------------------------------------------------
struct FiltroListadoRecibos {
    QString desdeComunidad, hastaComunidad, desdePropietario, hastaPropietario;
    QDate desde, hasta;          // issue dates
    EstadosRecibo estados;
    bool porFecha = false;       // "Ordenar por fecha de emisión"
    bool conRemesa = false;
};
// Current receipts united with the fully paid receipts of closed settlements.
CondicionRecibos ConsultaListadoRecibos(const FiltroListadoRecibos& f);
QString PlantillaListadoRecibos(const FiltroListadoRecibos& f);

// ---- "Recibos por propiedad" -------------------------------------------------------------
struct FiltroRecibosPropiedad {
    int comunidad = 0;
    QString desdePropiedad, hastaPropiedad;   // DEPARTAMENTO texts
    QDate desde, hasta;
    EstadosRecibo estados;
    bool conRemesa = false;
};
// Deletes this workstation's RECIBOS_PROPIEDAD rows of the community, runs
// SP_RECIBOS_PROPIEDAD for each property in the bounds, and commits (commit-retaining).
// Returns the number of properties run.
int RellenarRecibosPropiedad(const FiltroRecibosPropiedad& f);
CondicionRecibos ConsultaRecibosPropiedad(const FiltroRecibosPropiedad& f);
QString PlantillaRecibosPropiedad(bool conRemesa);

// ---- "Recibos cobrados entre fechas" -----------------------------------------------------
struct FiltroRecibosCobrados {
    QString desdeComunidad, hastaComunidad, desdePropietario, hastaPropietario;
    QDate desdePago, hastaPago, desde, hasta;
    bool conRemesa = false;
};
CondicionRecibos ConsultaRecibosCobrados(const FiltroRecibosCobrados& f);
QString PlantillaRecibosCobrados(bool conRemesa);

// ---- Pending receipts --------------------------------------------------------------------
// Pending: issued above paid in whole cents and not cancelled.
// "A receipt still owed" in the form the receipts' index of pending ones is made of.
QString CondicionIndicePendiente(const QString& alias);
CondicionRecibos ConsultaPendientesRangos(const QString& desdeComunidad, const QString& hastaComunidad,
                                          const QString& propietario);
CondicionRecibos ConsultaPendientesPropietario(int comunidad, int propietario);
CondicionRecibos ConsultaPendientesComunidad(int comunidad);
QString PlantillaPendientes(bool conRemesa);
// Opens the query; none: "No existen registros para esta consulta." and false. Otherwise
// publishes fsDatosPend and fsEmpresaPend and shows the template (conRemesa asked through
// `preguntar` when it is set). Shared transaction, no commit.
bool ImprimirPendientes(const CondicionRecibos& c, bool conRemesa, QWidget* parent = nullptr,
                        bool preguntar = false);
// The entry routines of the pending receipts.
void ImprimirPendientesPropietario(int comunidad, int propietario);
void ImprimirPendientesComunidad(int comunidad, bool conRemesa);

// ---- Debts by property (AbrirLiquidacionesComunidad) ------------------------------------
// Per property of the community with a debt, ordered by CODIGOFINCA: the sum over the items
// of its lines in pending receipts of EUROIMPORTE - AEUROIMPORTE (CODIGO, CODIGOFINCA,
// DEPARTAMENTO, APEYNOM of the property's owner, DEUDA). A property whose items owe nothing in
// whole cents is left out.
CondicionRecibos ConsultaDeudasPropiedad(int comunidad);
// Sets the current community, asks whether to include the owner's name and shows
// "liquidacionRecPend" (No) or "liquidacionRecPend2" (Yes) with fsDeudas (also as fsDeudores)
// and fsComunidad.
void AbrirLiquidacionesComunidad(int comunidad, const QString& nombre);
// The debts summary window's community: the active community of that exact name (0 none).
int CodigoComunidadActiva(const QString& nombre);

// ---- Payment certificate -----------------------------------------------------------------
// The property's receipt lines whose receipt is not cancelled and whose issued and paid
// amounts differ in whole cents (an overpaid receipt counts: it blocks the certificate).
int LineasNoSaldadasPropiedad(int codinmueble);
// The debts the certificate lists: SP_RECIBOS_PROPIEDAD over every date, then the rows of
// the property owing above one cent, by issue date.
CondicionRecibos ConsultaDeudasCertificado(int comunidad, int codinmueble);
// The print button: the certificate when the property is up to date, otherwise the question
// and the listing of its debts. Returns the template shown ("" when none).
QString ImprimirCertificado(int comunidad, int codinmueble, QWidget* parent = nullptr);

// ---- Receipts of closed years ------------------------------------------------------------
// The fully paid receipts of the community in closed settlements (parameter :CODCOMUNIDAD).
const char* SqlCajaHistorico();

// ---- Owner balances ----------------------------------------------------------------------
// Resolves the window's texts: the message to show (empty when all is well), the community
// code and the owner key (0: every owner). An owner text that names no owner of the
// community is reported, never taken as "every owner".
struct ResultadoSaldos {
    QString mensaje;
    int comunidad = 0;
    int propietario = 0;
};
ResultadoSaldos ResolverSaldos(const QString& comunidad, const QString& propietario);
// SP_PAGOS with the bounds of the window: an empty start is 14/01/2004, the end today plus
// 1095 days.
void RellenarPagos(int comunidad, int propietario, const QDate& desde);
CondicionRecibos ConsultaSaldos(int comunidad, int propietario, const QDate& hasta);

// ---- Community listings ------------------------------------------------------------------
enum class OrdenComunidades { Nombre, Codigo, FechaInicio };
CondicionRecibos ConsultaComunidades(const QString& desde, const QString& hasta, OrdenComunidades orden);
CondicionRecibos ConsultaComunidadesCuentas(const QString& desde, const QString& hasta, bool soloConSaldo,
                                            bool porCodigo);
// The account of the export: IBAN, BANCO, SUCURSAL, CUENTA1, CUENTA2, CUENTA3 without separator.
QString CuentaSinSeparador(const QStringList& partes);

// ---- Mail selection ----------------------------------------------------------------------
struct FiltroMail {
    QString desdeComunidad, hastaComunidad, desdePropietario, hastaPropietario;
    QDate desde, hasta;
};
// The distinct receipts of the bounds whose owner's MAIL holds an at sign.
QStringList RecibosParaMail(const FiltroMail& f);
