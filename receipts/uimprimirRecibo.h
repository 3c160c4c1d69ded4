#pragma once
// Printing one receipt in one of the receipt layouts, and the receipt datasets that every
// receipt printout publishes to its template: fsRecibo (the IMP_RECIBO rows), and for the
// "recibopresupuesto" layout fsAtrivar (the receipt's concept totals) and fsGastos (the
// batch's expense lines of those concepts). The firm (fsEmpresa) comes from the carrier.
#include "uimprimir.h"
#include <QString>
#include <memory>

class Consulta;
class QWidget;

namespace ImprimirRecibos {
inline constexpr const char* kPreguntaIntereses = "¿Desea añadir los intereses de demora a este recibo?";
inline constexpr const char* kPresupuesto = "RECIBOPRESUPUESTO";
}

// The receipt datasets of one printout on a report carrier (TfrmImprimir).
class DatosRecibo {
public:
    explicit DatosRecibo(TfrmImprimir& imp);
    ~DatosRecibo();
    // fsRecibo: the print-table row of that key / the rows of one run (keys from the first to
    // the last it was handed: a sequence gives them in rising order), in order of preparation.
    void UnaFila(int clave);
    void Filas(int primera, int ultima);
    // fsAtrivar and fsGastos of one receipt (the "recibopresupuesto" layout).
    void Presupuesto(int codrecaudacion);

private:
    TfrmImprimir& imp_;
    std::unique_ptr<Consulta> qryRecibo_, qryAtrivar_, qryGastos_;
};

// True when TIENE_INT_RECIBO answers 1 for the receipt today.
bool TieneInteresRecibo(int codrecaudacion);

// Empties the print table, offers the late interest (and charges it on Yes), prepares the
// receipt and shows it in the preview in that layout (a template name of the informes folder,
// without regard to case). A missing or faulty template is reported, naming it; false then, and
// when the receipt could not be prepared. Shared transaction; no commit.
bool ImprimirRecibo(int codrecaudacion, const QString& formato, QWidget* parent = nullptr);
// The same for a receipt of a closed year (read from LIQUIDACIONES_VOLUNTA).
bool ImprimirReciboHistorico(int codrecaudacion, const QString& formato, QWidget* parent = nullptr);
// Writes the receipt to a PDF file, asking only the late-interest question. Throws ErrorInforme
// (template missing or faulty, nothing prepared) or ErrorBD; no file is left on failure.
void ExportarReciboPDF(int codrecaudacion, const QString& formato, const QString& fichero);

// The shared steps: empty the print table (its errors ignored), ask and charge the late
// interest when the receipt has it.
void VaciarImpresionRecibos();
void OfrecerInteresRecibo(int codrecaudacion);
