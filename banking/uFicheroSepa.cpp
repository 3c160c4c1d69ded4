/*
 * Runs the generation of a SEPA direct-debit file from a PeticionSepa. It fills in the currency
 * and decimal mark, stops on a bank without a BIC, asks for the file name, writes the file through
 * GenerarFicheroSepa and reports the outcome. ElegirFicheroSepa is a replaceable function, so the
 * save dialog can be swapped out.
 */
#include "uFicheroSepa.h"
#include "ErrorBD.h"
#include "FormatoRegion.h"
#include "entradas_contabilidad.h"
#include "entradas_frame.h"
#include "entradas_recibos.h"
#include "umensajes.h"
#include "uproceso.h"
#include "utiles.h"
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <memory>

using namespace TextosDomiciliados;

std::function<QString(QWidget*)> ElegirFicheroSepa = [](QWidget* parent) {
    return QFileDialog::getSaveFileName(parent, QString(), QString(), "Fichero XML (*.xml)");
};

bool AvisarBancoSinBic(const std::optional<QString>& banco) {
    // An empty optional means every bank has a BIC. The bank picker opens only when that entry is
    // available.
    if (!banco) return false;
    MostrarMensaje(TextoBancoSinBic(*banco), tmAtencion, bmOk);
    if (Entradas::BuscarBancoSucursal.disponible()) Entradas::BuscarBancoSucursal(*banco, QString());
    return true;
}

bool EjecutarFicheroSepa(PeticionSepa p, QWidget* parent) {
    if (p.moneda.isEmpty()) p.moneda = RegionEmpresa.Moneda;
    // The decimal mark always follows the current regional format, while a currency given in the
    // request is kept.
    p.decimal = FormatoRegion::actual().decimal;
    try {
        if (AvisarBancoSinBic(ComprobarBicBancos(p))) return false;
        const QString elegido = ElegirFicheroSepa(parent);
        if (elegido.isEmpty()) return false;
        std::unique_ptr<TfrmProceso> espera;
        OpcionesGeneracion o;
        // Only a full remittance gets the wait window. Its progress callback shows each name and
        // processes events so the interface keeps repainting.
        if (p.variante == VarianteSepa::Remesa) {
            espera = std::make_unique<TfrmProceso>();
            QFont f = espera->Label1->font();
            f.setPointSize(10);
            espera->Label1->setFont(f);
            espera->Label1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            espera->show();
            o.progreso = [&](int, int, const QString& nombre) {
                espera->Label1->setText(QString(kGenerando) + nombre);
                QApplication::processEvents();
                return true;
            };
        }
        const QString fichero = GenerarFicheroSepa(p, elegido, o);
        // The wait window is closed before any closing message appears.
        espera.reset();
        // Every variant other than Remesa refreshes the cash-control window, and DevueltosRemesa
        // also refreshes the journal.
        if (p.variante != VarianteSepa::Remesa) RefrescarVentana(Entradas::kVentanaControlCaja);
        if (p.variante == VarianteSepa::DevueltosRemesa) RefrescarVentana(Entradas::kVentanaDiario);
        MostrarMensaje(QString(kGenerado) + fichero, tmInformacion, bmOk);
        if (p.variante == VarianteSepa::DevueltosComunidad) MostrarMensaje(QString(kCobrosDevueltos), tmInformacion, bmOk);
        return true;
    } catch (const ErrorDomiciliados& e) {
        MostrarMensaje(e.texto(), e.tipo(), bmOk);
    } catch (const ErrorBD& e) {
        MostrarMensaje(e.mensaje(), tmError, bmOk);
    } catch (const std::exception& e) {
        MostrarMensaje(QString::fromUtf8(e.what()), tmError, bmOk);
    }
    return false;
}
