/*
 * Shows a dialog that narrows the receipts to mail by ranges of community, owner and issue date,
 * and returns their codes to the caller. The fields are read only when the user accepts; the query
 * runs at that point, and the dialog closes only when it returned at least one receipt.
 * SeleccionarRecibosMail runs the dialog modally and hands back both the list and whether it was
 * accepted.
 */
#include "uSelecremesas.h"
#include "ComunListados.h"
#include "ComunVentanas.h"
#include "umensajes.h"
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TfrmSelecremesas::TfrmSelecremesas(QWidget* parent) : QDialog(parent) {
    setObjectName("frmSelecremesas");
    setWindowTitle("Envio masivo de recibos por mail");
    auto* v = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    auto* pag = new QWidget(tabs);
    auto* f = new QFormLayout(pag);
    f->addRow("Desde la comunidad", EditComunidad(pag, edDesdeComu, "edDesdeComu"));
    f->addRow("Hasta la comunidad", EditComunidad(pag, edHastaComu, "edHastaComu"));
    f->addRow("Desde el Propietario", EditPropietario(pag, edDesdeCliente, "edDesdeCliente"));
    f->addRow("Hasta el Propietario", EditPropietario(pag, edHastaCliente, "edHastaCliente"));
    edDesdeFecha = CampoFechaVacia(pag);
    edHastaFecha = CampoFechaVacia(pag);
    f->addRow("Desde fecha Emision", edDesdeFecha);
    f->addRow("Hasta Fecha Emision", edHastaFecha);
    tabs->addTab(pag, "Filtrar por");
    v->addWidget(tabs);
    QHBoxLayout* fila = FilaAceptarCerrar(this, btnAceptar, btnCerrar, false);
    v->addLayout(fila);
    connect(btnAceptar, &QPushButton::clicked, this, &TfrmSelecremesas::AceptarClick);
    // Closing clears aceptar, so an earlier failed accept attempt is not reported as accepted.
    connect(btnCerrar, &QPushButton::clicked, this, [this] {
        aceptar = false;
        reject();
    });
}

void TfrmSelecremesas::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    edDesdeComu->setFocus();
}

// The dialog stays open when the dates are rejected or when the query finds no receipts, so the
// user can change the filters and try again.
void TfrmSelecremesas::AceptarClick() {
    aceptar = true;
    if (!FechasCorrectas(FechaDeCampo(edDesdeFecha), FechaDeCampo(edHastaFecha))) return;
    QStringList r;
    Proteger([&] {
        r = RecibosParaMail({edDesdeComu->text(), edHastaComu->text(), edDesdeCliente->text(),
                             edHastaCliente->text(), FechaDeCampo(edDesdeFecha), FechaDeCampo(edHastaFecha)});
    });
    if (r.isEmpty()) {
        MostrarMensaje(QString::fromUtf8(Listados::kSinRegistros), tmConfirmacion, bmOk);
        return;
    }
    // Disabled before accept so a second click cannot run the query again.
    btnAceptar->setEnabled(false);
    Lista = r;
    accept();
}

QStringList SeleccionarRecibosMail(bool* aceptado) {
    TfrmSelecremesas f;
    f.exec();
    // The list is only returned on an Accepted result; otherwise the caller gets an empty list.
    if (aceptado) *aceptado = f.aceptar && f.result() == QDialog::Accepted;
    return f.result() == QDialog::Accepted ? f.Lista : QStringList();
}
