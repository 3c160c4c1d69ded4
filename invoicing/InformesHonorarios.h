#pragma once
// The datasets of the fee-invoice printouts, published on a report carrier, and the printouts
// themselves. Templates (resources/informes):
//   facturahonorario   one invoice: fsFacturas (the invoice, its community's columns, VERIFACTU_QR
//                      of its latest register record, TICKETBAI_QR and the sums of its lines
//                      SUMA_PRINCIPAL, SUMA_IVA, SUMA_IRPF), fsConceptos (its lines),
//                      COMUNIDAD (name, tax id, address) and the company (fsEmpresa);
//   facturahonorario2  the mass print: fsFacturas and fsConceptos over many invoices;
//   HonorariosEntreFechas / HonorariosEntreFechas2  fsHonorarios, invoices with the sums of
//                      their lines (SUMA_PRINCIPAL, SUMA_IVA, SUMA_IRPF), by community or by date;
//   honorarios         fsComunidades, the active communities with their fee;
//   discobancarioHono  fsRemesas, the fee remittances with their count of chargeable invoices.
// Every user value is a bound parameter.
#include "ReglasFacturaHonorario.h"
#include <memory>

class TablaInforme;
class TfrmImprimir;

namespace PlantillasHonorarios {
inline constexpr const char* kFactura = "facturahonorario";
inline constexpr const char* kFacturas = "facturahonorario2";
inline constexpr const char* kPorComunidad = "HonorariosEntreFechas";
inline constexpr const char* kPorFecha = "HonorariosEntreFechas2";
inline constexpr const char* kHonorarios = "honorarios";
inline constexpr const char* kRemesas = "discobancarioHono";
}

// The rows of a query as a report dataset (every value read into memory).
std::shared_ptr<TablaInforme> TablaHonorarios(const QString& sql, const QVector<QPair<QString, QVariant>>& parametros,
                                              Tdm& m = *dm);

// One invoice on the carrier (fsFacturas, fsConceptos, COMUNIDAD).
void PublicarFacturaHonorario(TfrmImprimir& imp, int codfactura, Tdm& m = *dm);
// The mass print's invoices (the filter of FacturasEmision, same order) with their lines.
// Returns the number of invoices.
int PublicarEmisionFacturas(TfrmImprimir& imp, const FiltroHonorarios& f, Tdm& m = *dm);

// The listing between dates: the filter plus the paid/pending ticks (both: no condition) and
// the order (by community name, else by date). Returns the rows; the template to use through
// `plantilla`.
struct FiltroListadoHonorarios : FiltroHonorarios {
    bool cobradas = true, pendientes = true;
    bool agrupar = false;
};
int PublicarListadoFacturas(TfrmImprimir& imp, const FiltroListadoHonorarios& f, QString* plantilla = nullptr,
                            Tdm& m = *dm);

// The active communities in the name range, by name: CODIGO, NOMBRE, DIRECCION, NUMERO,
// POBLACION, PROVINCIA, HONORARIOS.
std::shared_ptr<TablaInforme> ComunidadesHonorarios(const QString& desde, const QString& hasta, Tdm& m = *dm);

// The remittances newest first, each with NUMFACTURAS: its invoices with EUROIMPORTE above 0
// whose community's collection account exists.
std::shared_ptr<TablaInforme> RemesasHonorarios(Tdm& m = *dm);
