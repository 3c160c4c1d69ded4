/*
 * Prints a balance report for one community and period, built on a provisional settlement that is
 * deleted once the report has been printed. The button checks the period with
 * ComprobarPeriodoBalance and shows any rejection. Otherwise it builds the settlement behind a
 * progress window and hands it to ImprimirInformeLiquidacion. That call runs the installed print
 * routine, a function-local static that InstalarImpresionLiquidacion replaces. While the routine
 * is empty it finds the settlement menu action whose caption matches the report's `accion` and
 * prints that.
 */
#include "uBalanceSituacion.h"
#include "CampoFecha.h"
#include "ComunVentanas.h"
#include "ImpresionLiquidacion.h"
#include "ReglasBalances.h"
#include "defines.h"
#include "moduloDatos.h"
#include "uLiquidacionGastos.h"
#include "uProgreso.h"
#include "umensajes.h"
#include "utiles.h"
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <memory>

namespace {

QString T(const char* s) { return QString::fromUtf8(s); }

// A function-local static, created on first use and empty until a routine is installed; moving an
// empty function in restores the menu lookup.
ImpresionLiquidacion& impresion() {
    static ImpresionLiquidacion f;
    return f;
}

// The settlement report whose menu caption the dispatcher's report names, printed from the
// provisional settlement (the first of that caption in menu order: the printed balance before
// its spreadsheet export).
void imprimirDelMenu(int liquidacion, const InformeBalance& informe, QWidget* parent) {
    // A report with no action caption opens the settlements window on the provisional settlement
    // instead of printing.
    if (!informe.accion) {
        AbrirLiquidacionGastos(liquidacion);
        return;
    }
    const QString buscada = T(informe.accion).trimmed();
    // Captions are compared trimmed, and the first action in menu order with that caption wins.
    for (const AccionLiquidacion& a : AccionesLiquidacion()) {
        if (T(a.texto).trimmed() == buscada) {
            ImprimirLiquidacion(liquidacion, a.tipo, parent);
            return;
        }
    }
    // No action carries the caption: an information message naming it, and nothing printed.
    MostrarMensaje(T(TextosBalances::kSinInforme).arg(buscada), tmInformacion, bmOk);
}

}  // namespace

void InstalarImpresionLiquidacion(ImpresionLiquidacion f) { impresion() = std::move(f); }

void ImprimirInformeLiquidacion(int liquidacion, const InformeBalance& informe, QWidget* parent) {
    // std::function converts to false while empty, which selects the menu lookup below.
    if (impresion())
        impresion()(liquidacion, informe, parent);
    else
        imprimirDelMenu(liquidacion, informe, parent);
}

TfrmBalanceSituacion::TfrmBalanceSituacion(QWidget* parent) : TDialogoPeriodo(parent) {
    setObjectName("frmBalanceSituacion");
    setWindowTitle(T(TextosBalances::kTituloBalance));
    connect(btnImprimir, &QPushButton::clicked, this, &TfrmBalanceSituacion::btnImprimirClick);
}

void TfrmBalanceSituacion::Preparar(int n) {
    CodListado = n;
    // The title changes only when the report is known and has a title; otherwise the one set in
    // the constructor stays.
    if (const InformeBalance* i = BuscarInformeBalance(n); i && i->titulo) setWindowTitle(T(i->titulo));
    LlenarComunidades(CodigoComunidadActual);
}

void TfrmBalanceSituacion::btnImprimirClick() {
    const int c = ComunidadSeleccionada();
    // No community selected (code 0 or less) leaves the click without effect.
    if (c <= 0) return;
    const InformeBalance* informe = BuscarInformeBalance(CodListado);
    if (!informe) return;
    const QDate inicio = edFechaInicio->fecha(), fin = edFechaFin->fecha();
    RechazoBalance r;
    // A failure inside Proteger stops the click before any message or settlement.
    if (!Proteger([&] { r = ComprobarPeriodoBalance(*dm, c, inicio, fin); })) return;
    if (!r.vacio()) {
        MostrarMensaje(r.texto, r.tipo, bmOk);
        return;
    }
    Proteger([&] {
        std::unique_ptr<LiquidacionProvisional> liquidacion;
        {
            TfrmProgreso espera;
            espera.lbTexto->setText(T(TextosBalances::kGenerando));
            espera.show();
            QApplication::processEvents();
            liquidacion = std::make_unique<LiquidacionProvisional>(*dm, c, inicio, fin, informe->individualizado,
                                                                   DameNombreEquipo());
        }
        ImprimirInformeLiquidacion(liquidacion->codigo(), *informe, this);
        liquidacion->Borrar();
    });
}

void AbrirBalanceSituacion(int n) {
    TfrmBalanceSituacion d;
    if (!Proteger([&] { d.Preparar(n); })) return;
    d.exec();
}
