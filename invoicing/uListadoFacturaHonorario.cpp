/*
 * Invoice report window: it adds paid, pending and grouping checkboxes under the shared date and
 * community filter. FiltroListado joins the base filter with the three flags. Imprimir publishes
 * the report, gets the row count and the template from PublicarListadoFacturas, and shows the
 * preview.
 */
#include "uListadoFacturaHonorario.h"
#include "VentanasContabilidad.h"
#include "uimprimir.h"
#include <QApplication>
#include <QCheckBox>
#include <QVBoxLayout>

TfrmListadoFacturaHonorario::TfrmListadoFacturaHonorario(QWidget* parent)
    : TfrmFiltroHonorarios("Informes Factura de Honorarios", true, parent) {
    setObjectName("frmListadoFacturaHonorario");
    chkCobradas = new QCheckBox("Facturas cobradas", this);
    chkPendientes = new QCheckBox("Facturas Pendientes", this);
    chkAgrupar = new QCheckBox("Agrupar las facturas por comunidades", this);
    chkCobradas->setChecked(true);
    chkPendientes->setChecked(true);
    for (QCheckBox* c : {chkCobradas, chkPendientes, chkAgrupar}) cuerpo->addWidget(c);
    // At least one of the two stays ticked.
    auto unaAlMenos = [](QCheckBox* esta, QCheckBox* otra) {
        // Each box watches the other. With both ticked, unticking paid changes nothing; unticking
        // pending after that ticks paid again.
        connect(esta, &QCheckBox::toggled, esta, [esta, otra](bool marcada) {
            if (!marcada && !otra->isChecked()) otra->setChecked(true);
        });
    };
    unaAlMenos(chkCobradas, chkPendientes);
    unaAlMenos(chkPendientes, chkCobradas);
}

FiltroListadoHonorarios TfrmListadoFacturaHonorario::FiltroListado() const {
    FiltroListadoHonorarios f;
    // Assigning through the base reference copies only the FiltroHonorarios part; the three flags
    // are set below.
    static_cast<FiltroHonorarios&>(f) = Filtro();
    f.cobradas = chkCobradas->isChecked();
    f.pendientes = chkPendientes->isChecked();
    f.agrupar = chkAgrupar->isChecked();
    return f;
}

bool TfrmListadoFacturaHonorario::Imprimir() {
    TfrmImprimir imp;
    QString plantilla;
    int n = 0;
    // n is the number of rows published and plantilla is the template returned for them; with no
    // rows HayFilas stops the print.
    if (!ProtegerAccion([&] { n = PublicarListadoFacturas(imp, FiltroListado(), &plantilla); })) return false;
    if (!HayFilas(n)) return false;
    return imp.Mostrar(plantilla, this);
}

void AbrirListadoFacturaHonorarioVentana() {
    TfrmListadoFacturaHonorario w(QApplication::activeWindow());
    w.exec();
}
