/*
 * Prints in one run the fee invoices chosen by the shared date and community filter. Imprimir
 * lists them, stops on an empty list, runs the mass-issue check on that same list and only then
 * publishes the data and opens the invoice template preview; a false result from any step ends the
 * print.
 */
#include "uEmisionFacturas.h"
#include "VentanasContabilidad.h"
#include "Permisos.h"
#include "uimprimir.h"
#include <QApplication>

TfrmEmisionFacturas::TfrmEmisionFacturas(QWidget* parent)
    : TfrmFiltroHonorarios(QString::fromUtf8("Emisión e Impresión masiva de Facturas"), true, parent) {
    setObjectName("frmEmisionFacturas");
}

bool TfrmEmisionFacturas::Imprimir() {
    const FiltroHonorarios f = Filtro();
    QVector<int> facturas;
    if (!ProtegerAccion([&] { facturas = FacturasEmision(f); })) return false;
    if (!HayFilas(int(facturas.size()))) return false;
    // The check covers exactly the invoices counted above, and it runs before anything is
    // published to the print window.
    if (!ProtegerAccion([&] { ComprobarEmisionMasiva(facturas); })) return false;
    TfrmImprimir imp;
    if (!ProtegerAccion([&] { PublicarEmisionFacturas(imp, f); })) return false;
    return imp.Mostrar(QString::fromUtf8(PlantillasHonorarios::kFacturas), this);
}

void AbrirEmisionFacturas() {
    if (!ComprobarPermiso(Permiso::Honorarios)) return;
    TfrmEmisionFacturas w(QApplication::activeWindow());
    w.exec();
}
