#pragma once
// Rules of one fee invoice apart from its windows: the editor's save and lines, the browser's
// blocks, delete and paid mark, and the checks of the mass print. The invoice's register state (VERIFACTU_ESTADO) is
// written only by the register's sends, never here.
#include "GrabacionFila.h"
#include "ReglasHonorarios.h"

namespace TextosFacturaHonorario {
inline constexpr const char* kTitulo = "Fichero de Facturas de honorarios";
inline constexpr const char* kSinFecha = "Debe indicar la fecha de facturación";
inline constexpr const char* kSinDescripcion = "Debe indicar la descripcion de la factura";
inline constexpr const char* kSinComunidad = "Debe la comunidad a facturar";
inline constexpr const char* kConfirmarGrabar = "¿Está seguro de grabar los cambios?";
inline constexpr const char* kNumeroExiste = "Ya existe una factura con ese número en ese año";
inline constexpr const char* kNoExiste = "La factura ya no existe: ha sido eliminada en otro puesto";
inline constexpr const char* kOtroPuesto =
    "Otro puesto está trabajando con esta factura en este momento; inténtelo de nuevo cuando termine";
inline constexpr const char* kLineaSinTexto = "No especificado";
inline constexpr const char* kLineaSinDescripcion = "Debe introducir la descripción del concepto";
inline constexpr const char* kLineaSinImporte = "Debe introducir el importe del concepto";
// The browser.
inline constexpr const char* kNoEditable =
    "La factura está presentada en hacienda mediante Verifactu y no se puede editar , deberá anular previamente "
    "el envió de Verifactu";
inline constexpr const char* kNoEliminable =
    "La factura está presentada en hacienda mediante Verifactu y no se puede eliminar , deberá anular previamente "
    "el envió de Verifactu";
inline constexpr const char* kConHuellas = "La factura tiene registros en hacienda y no se puede eliminar";
inline constexpr const char* kEsperandoRespuesta =
    "La factura se ha enviado a hacienda mediante Verifactu y no ha llegado su respuesta: no se puede modificar "
    "ni eliminar hasta que el próximo envío a hacienda la confirme";
inline constexpr const char* kConfirmarEliminar = "¿Está seguro de eliminar la factura? ";
inline constexpr const char* kSinEnviar =
    "No es posible continuar debido a que hay facturas sin enviar a la aeat mediante VeriFactu, debe realizar "
    "previamente el envío de las facturas a la aeat";
}

struct DatosFacturaHonorario {
    int codigo = 0;
    int comunidad = 0;
    QString descripcion;
    QDate fecha;
    QString numero;
    QDate emision;
    int remesa = 0;
    QString ticketEstado;
    // Read only.
    QString estado;        // VERIFACTU_ESTADO
    Money importe;         // EUROIMPORTE, kept by the database
    QString cobrada;
    // The stored row as read (LeerFacturaHonorario, or the last save): the header is saved
    // only while its columns still hold it (ErrorBD esCambiadoEnOtroPuesto otherwise).
    FilaLeida leida;
};

// The number as stored: its digits, left-padded with "0" to 5.
QString NumeroFacturaHonorarioTecleado(const QString& texto);

DatosFacturaHonorario LeerFacturaHonorario(int codigo, Tdm& m = *dm);
// The checks of the save in their order (the first failure thrown).
void ComprobarFacturaHonorario(const DatosFacturaHonorario& d);
// Saves the invoice's own columns (the number padded); never VERIFACTU_ESTADO, EUROIMPORTE nor
// COBRADA. A number of that year held by another invoice is refused (kNumeroExiste). An
// invoice presented to the register (kNoEditable) or waiting for the answer of a record sent
// (kEsperandoRespuesta), as stored under its lock, is refused. Commits.
void GrabarFacturaHonorario(DatosFacturaHonorario& d, Tdm& m = *dm);

struct LineaHonorario {
    int codigo = 0;        // 0: a new line
    int factura = 0;
    QString descripcion;
    Money base;
    Money porcentajeIva = Money::fromUnits(21);
    Money porcentajeIrpf;
    Money iva, irpf;       // computed on save
    FilaLeida leida;       // the stored row as read, as the header's
};
QVector<LineaHonorario> LeerLineasHonorario(int factura, Tdm& m = *dm);
// Saves one line with its amounts computed (an empty text is "No especificado"). Commits.
// Returns its code. Refused, as the invoice's save, for an invoice presented or waiting.
int GrabarLineaHonorario(LineaHonorario& l, Tdm& m = *dm);
// Deletes the line as it was read (ErrorBD esCambiadoEnOtroPuesto when changed elsewhere), or
// as it is now. Commits.
void EliminarLineaHonorario(const FilaLeida& leida, Tdm& m = *dm);
void EliminarLineaHonorario(int codigo, Tdm& m = *dm);

// A register state that blocks editing and deleting ("correcto" inside it).
bool FacturaPresentada(const QString& estado);
// The state of an invoice whose record left for the register without an answer: it is held
// until the next send settles it (no edit, no delete).
bool FacturaSinRespuesta(const QString& estado);
// The refusal of a change to an invoice of that state (`presentada` is the text for a
// presented one: kNoEditable or kNoEliminable); empty when it may be changed.
QString BloqueoFacturaHonorario(const QString& estado, const char* presentada);
// Deletes the invoice with its lines: refused when presented (kNoEliminable), waiting
// (kEsperandoRespuesta) or when it has any record of the register (kConHuellas). One unit
// with its commit.
void EliminarFacturaHonorario(int codigo, Tdm& m = *dm);
// The same on the invoice as it was read (a row of the list): changed or deleted elsewhere
// since, ErrorBD (esCambiadoEnOtroPuesto) and nothing deleted.
void EliminarFacturaHonorario(const FilaLeida& leida, Tdm& m = *dm);
void MarcarCobradaHonorario(int codigo, bool cobrada, Tdm& m = *dm);

// The mass print's invoices: FECHAFACTURA in the range, the community's name within the
// bounds, by CODFACTURA then NUMEROFACTURA.
struct FiltroHonorarios {
    QDate desde, hasta;          // invalid: 01/01/1900 and today + 18250 days
    QString comunidadDesde, comunidadHasta;
};
// The name bounds: from = name padded with spaces to 40; to = name padded with "Ú" to 40, or
// the space-padded name when both are given and equal.
std::pair<QString, QString> LimitesNombreComunidad(const QString& desde, const QString& hasta);
QVector<int> FacturasEmision(const FiltroHonorarios& f, Tdm& m = *dm);
// For an obliged company, every invoice issued on or after the register's start date must be
// "correcto": the first one that is not throws kSinEnviar. Without an issue date an invoice
// counts as before the start.
void ComprobarEmisionMasiva(const QVector<int>& facturas, Tdm& m = *dm);
