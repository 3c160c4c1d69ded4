/*
 * Enters transfers between two accounts of one community in a dialog that stays open after each
 * one. The constructor fills both account lists from the same source and wires the two buttons.
 * RealizarClick packs the fields into a DatosTransferencia, validates it, asks for confirmation,
 * performs the transfer and then clears only the amount and the concept. AbrirTransferencias runs
 * the dialog modally for the current community.
 */
#include "uTransferencias.h"
#include "CampoFecha.h"
#include "ErrorBD.h"
#include "FormatoRegion.h"
#include "ComunVentanas.h"
#include "ReglasCuentasMvto.h"
#include "defines.h"
#include "moduloDatos.h"
#include "umensajes.h"
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Converts UTF-8 literals to QString so that accented text, such as the country compared below,
// matches exactly.
QString T(const char* s) { return QString::fromUtf8(s); }
}  // namespace

TfrmTransferencias::TfrmTransferencias(int comunidad, QWidget* parent) : QDialog(parent), comunidad_(comunidad) {
    setObjectName("frmTransferencias");
    setWindowTitle("Transferencias");
    auto* f = new QFormLayout(this);
    cbOrdenante = new QComboBox(this);
    cbOrdenante->setObjectName("cbOrdenante");
    cbDestino = new QComboBox(this);
    cbDestino->setObjectName("cbDestino");
    // Both combos get the same accounts in the same order, each item carrying the account code as
    // data; the second argument is true only when the company region's country is España.
    for (const CuentaTransferencia& c : CuentasTransferencia(comunidad, RegionEmpresa.Pais == T("España"))) {
        cbOrdenante->addItem(c.texto, c.codigo);
        cbDestino->addItem(c.texto, c.codigo);
    }
    f->addRow("Cuenta ordenante", cbOrdenante);
    f->addRow("Cuenta destino", cbDestino);
    edFecha = new CampoFecha(QDate::currentDate(), this);
    edFecha->setObjectName("edFecha");
    edFecha->setCalendarPopup(true);
    edFecha->setDisplayFormat("dd/MM/yyyy");
    f->addRow("Fecha transferencia", edFecha);
    // The field starts with the region's edit text for a default-constructed Money, not with an
    // empty string.
    edImporte = new QLineEdit(FormatoRegion::textoEdicion(Money()), this);
    edImporte->setObjectName("edImporte");
    f->addRow("Importe a Transferir", edImporte);
    edConcepto = new QLineEdit(this);
    edConcepto->setObjectName("edConcepto");
    // The concept is capped at 50 characters and goes through ValidadorMayusculas as it is typed.
    edConcepto->setMaxLength(50);
    edConcepto->setValidator(new ValidadorMayusculas(edConcepto));
    f->addRow("Concepto", edConcepto);
    auto* b = new QHBoxLayout;
    btnRealizar = new QPushButton("&Realizar Transferencia", this);
    btnRealizar->setObjectName("btnRealizar");
    btnCancelar = new QPushButton("&Cancelar", this);
    btnCancelar->setObjectName("btnCancelar");
    b->addStretch();
    b->addWidget(btnRealizar);
    b->addWidget(btnCancelar);
    f->addRow(b);
    connect(btnRealizar, &QPushButton::clicked, this, &TfrmTransferencias::RealizarClick);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmTransferencias::RealizarClick() {
    DatosTransferencia d;
    d.comunidad = comunidad_;
    // An empty combo has currentIndex -1, so code 0 is sent instead of reading the data of a
    // missing item; ValidarTransferencia decides what 0 means.
    d.ordenante = cbOrdenante->currentIndex() >= 0 ? cbOrdenante->currentData().toInt() : 0;
    d.destino = cbDestino->currentIndex() >= 0 ? cbDestino->currentData().toInt() : 0;
    // Text that leerImporte cannot read becomes a default Money rather than stopping here, so the
    // rejection comes from validation.
    d.importe = FormatoRegion::leerImporte(edImporte->text()).value_or(Money());
    // The header declares edFecha as a QDateEdit, but it was built as a CampoFecha, so this cast
    // is what reaches fecha().
    d.fecha = static_cast<const CampoFecha*>(edFecha)->fecha();
    d.concepto = edConcepto->text().trimmed();
    try {
        // Validation runs before the confirmation, so the user is only asked about a transfer that
        // passed the rules; the error's own type picks the kind of message box.
        ValidarTransferencia(d);
    } catch (const ErrorCuentas& e) {
        MostrarMensaje(e.texto(), e.tipo(), bmOk);
        return;
    }
    // The confirmation repeats the amount as the user typed it, not the parsed value.
    if (MostrarMensaje(T(TextosMovimientos::kConfirmarTransferencia) + edImporte->text(), tmConfirmacion, bmSi | bmNo) !=
        mrSi)
        return;
    try {
        // On an ErrorCuentas or an ErrorBD the message is shown and every field keeps its value,
        // so the user can correct the entry and try again.
        RealizarTransferencia(d);
    } catch (const ErrorCuentas& e) {
        MostrarMensaje(e.texto(), e.tipo(), bmOk);
        return;
    } catch (const ErrorBD& e) {
        MostrarMensaje(e.mensaje(), tmError, bmOk);
        return;
    }
    // After a successful transfer the accounts and the date stay selected for the next entry.
    MostrarMensaje(T(TextosMovimientos::kTransferenciaHecha), tmInformacion, bmOk);
    edImporte->setText(FormatoRegion::textoEdicion(Money()));
    edConcepto->clear();
}

void AbrirTransferencias() {
    try {
        // CodigoComunidadActual.toInt() gives 0 for text that is not a number; an ErrorBD thrown
        // while the dialog is built, for example while its account lists are read, is shown here.
        TfrmTransferencias w(CodigoComunidadActual.toInt());
        w.exec();
    } catch (const ErrorBD& e) {
        MostrarMensaje(e.mensaje(), tmError, bmOk);
    }
}
