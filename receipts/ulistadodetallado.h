#pragma once
// The detailed copy of one receipt (never shown itself): its datasets for the template
// "\informes\listadodetallado.fr3", shown in the preview or written to a PDF file.
#include "FuenteInforme.h"
#include <QObject>
#include <memory>

class TfrmImprimir;

class Tfrmlistadodetallado : public QObject {
    Q_OBJECT
public:
    // Reads the receipt (from the settlement copies when cerrado), the firm, the collecting
    // account and the items, and publishes them on the carrier.
    Tfrmlistadodetallado(int recibo, bool cerrado, TfrmImprimir& imp);
    std::shared_ptr<TablaInforme> Datos, Detalle, Empresa, Cuenta;
};

void ImprimirListadoDetallado(int recibo, bool cerrado);
// Throws ErrorInforme / ErrorBD when the file cannot be written.
void ExportarListadoDetalladoPDF(int recibo, const QString& fichero);
