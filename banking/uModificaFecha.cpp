/*
 * A modal dialog changes a movement's date and, when the caller allows it, its amount too. The
 * constructor fills the date and amount fields from the caller's values, and AceptarClick checks
 * them, asks for confirmation and passes them to ModificarMovimiento. A refusal from the accounts
 * rules or a database error is shown, and the dialog stays open. ModificarMovimientoCuenta builds
 * the dialog and runs it modally.
 */
#include "uModificaFecha.h"
#include "CampoFecha.h"
#include "ErrorBD.h"
#include "FormatoRegion.h"
#include "ReglasCuentasMvto.h"
#include "umensajes.h"
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }
}

TfrmModificaFecha::TfrmModificaFecha(int movimiento, bool importeEditable, const Money& importe, const QDate& fecha,
                                     QWidget* parent)
    : QDialog(parent), movimiento_(movimiento), editable_(importeEditable) {
    setObjectName("frmModificaFecha");
    // The editable flag picks the title: the opening-balance text when the amount can change, the
    // return text otherwise.
    setWindowTitle(T(importeEditable ? TextosMovimientos::kTituloSaldoInicial : TextosMovimientos::kTituloDevolucion));
    auto* f = new QFormLayout(this);
    // An invalid incoming date falls back to today, so the field never opens empty.
    edFecha = new CampoFecha(fecha.isValid() ? fecha : QDate::currentDate(), this);
    edFecha->setObjectName("edFecha");
    edFecha->setCalendarPopup(true);
    edFecha->setDisplayFormat("dd/MM/yyyy");
    f->addRow("Fecha Movimiento", edFecha);
    edImporte = new QLineEdit(FormatoRegion::textoEdicion(importe), this);
    edImporte->setObjectName("edImporte");
    // A fixed amount is still shown, only disabled.
    edImporte->setEnabled(importeEditable);
    f->addRow("Importe", edImporte);
    auto* b = new QHBoxLayout;
    btnAceptar = new QPushButton("&Aceptar", this);
    btnAceptar->setObjectName("btnAceptar");
    btnCancelar = new QPushButton("&Cancelar", this);
    btnCancelar->setObjectName("btnCancelar");
    b->addStretch();
    b->addWidget(btnAceptar);
    b->addWidget(btnCancelar);
    f->addRow(b);
    connect(btnAceptar, &QPushButton::clicked, this, &TfrmModificaFecha::AceptarClick);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmModificaFecha::AceptarClick() {
    // edFecha is declared as a QDateEdit but is built as a CampoFecha, so this cast reaches
    // CampoFecha::fecha().
    const QDate fecha = static_cast<const CampoFecha*>(edFecha)->fecha();
    const std::optional<Money> importe = FormatoRegion::leerImporte(edImporte->text());
    if (!fecha.isValid()) {
        MostrarMensaje(T(TextosMovimientos::kFechaInvalida), tmError, bmOk);
        edFecha->setFocus();
        return;
    }
    // The amount takes the checks of money typed: a number, in whole cents, within the bound.
    const QString fallo = !editable_ ? QString()
                          : !importe ? T(TextosMovimientos::kImporteInvalido)
                                     : FormatoRegion::FalloDinero(*importe);
    if (!fallo.isEmpty()) {
        MostrarMensaje(fallo, tmError, bmOk);
        edImporte->setFocus();
        return;
    }
    if (MostrarMensaje(T(TextosMovimientos::kConfirmarGrabar), tmConfirmacion, bmSi | bmNo) != mrSi) return;
    try {
        // With the amount locked, a failed parse is never checked, and Money() is passed together
        // with editable_ false.
        ModificarMovimiento(movimiento_, editable_, importe.value_or(Money()), fecha);
    } catch (const ErrorCuentas& e) {
        MostrarMensaje(e.texto(), e.tipo(), bmOk);
        return;
    } catch (const ErrorBD&) {
        MostrarMensaje(T(TextosMovimientos::kNoRealizado), tmError, bmOk);
        return;
    }
    MostrarMensaje(T(TextosMovimientos::kFinalizado), tmInformacion, bmOk);
    accept();
}

void ModificarMovimientoCuenta(int movimiento, int cuenta, bool importeEditable, const Money& importe,
                               const QDate& fecha) {
    (void)cuenta;   // the movement knows its account
    // The dialog lives on the stack, and exec() blocks until it is accepted or cancelled.
    TfrmModificaFecha w(movimiento, importeEditable, importe, fecha);
    w.exec();
}
