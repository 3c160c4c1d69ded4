/*
 * Adapts the community-and-period dialog to the journal reports. Preparar records the report
 * number, sets the caption and shows the export button for report 1 only. Both buttons go through
 * conDiario, which checks the choice, opens a TfrmDiario for the community and period and runs the
 * report on it.
 */
#include "uListadosDiario.h"
#include "CampoFecha.h"
#include "ComunVentanas.h"
#include "ReglasBalances.h"
#include "ReglasListadosDiario.h"
#include "moduloDatos.h"
#include "uDiario.h"
#include "umensajes.h"
#include <QHBoxLayout>
#include <QPushButton>
#include <functional>

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }
}

TfrmListadosDiario::TfrmListadosDiario(QWidget* parent) : TDialogoPeriodo(parent) {
    setObjectName("frmListadosDiario");
    btnExportar = new QPushButton("&Exportar a Excel", this);
    btnExportar->setObjectName("btnExportar");
    btnExportar->setVisible(false);
    botones->insertWidget(2, btnExportar);
    connect(btnImprimir, &QPushButton::clicked, this, &TfrmListadosDiario::btnImprimirClick);
    connect(btnExportar, &QPushButton::clicked, this, &TfrmListadosDiario::btnExportarClick);
}

void TfrmListadosDiario::Preparar(int n) {
    codlistado = n;
    setWindowTitle(TituloListadoDiario(n));
    btnExportar->setVisible(n == 1);
    LlenarComunidades();
}

// The community must be positive and the start no later than the end; for example a start of 31/12
// with an end of 01/01 gives the error message and nothing is opened.
bool TfrmListadosDiario::conDiario(const std::function<void(TfrmDiario&)>& informe) {
    const int c = ComunidadSeleccionada();
    if (c <= 0) return false;
    const QDate inicio = edFechaInicio->fecha(), fin = edFechaFin->fecha();
    if (inicio > fin) {
        MostrarMensaje(T(TextosBalances::kFechasInvertidas), tmError, bmOk);
        return false;
    }
    // The journal window for this report only; the period is handed to it, never written
    // into the community.
    TfrmDiario diario;
    // The journal window is a local, so it is shown for the report and destroyed when conDiario
    // returns; a failed opening returns false before anything is shown.
    if (!Proteger([&] { diario.Abrir(c, inicio, fin); })) return false;
    diario.show();
    informe(diario);
    return true;
}

bool TfrmListadosDiario::btnImprimirClick() {
    return conDiario([this](TfrmDiario& d) {
        // Report numbers other than 1 to 3 print nothing, yet the call still returns true because
        // the journal did open.
        switch (codlistado) {
        case 1: d.ImprimirEstudio(); break;
        case 2: d.ImprimirPropietarios(); break;
        case 3: d.ImprimirMovimientos(); break;
        default: break;
        }
    });
}

bool TfrmListadosDiario::btnExportarClick() {
    return conDiario([](TfrmDiario& d) { d.ExportarEstudio(); });
}

// Preparar runs under Proteger; if loading the communities fails, the dialog is never shown.
void AbrirListadosDiario(int n) {
    TfrmListadosDiario d;
    if (!Proteger([&] { d.Preparar(n); })) return;
    d.exec();
}
