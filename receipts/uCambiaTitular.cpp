/*
 * A modal dialog that moves one receipt to another owner of its community. It shows the current
 * owner's name and a list of owners led by a blank entry. Grabar requires a real choice and a
 * confirmation, calls CambiarTitular, and closes only when that succeeds.
 */
#include "uCambiaTitular.h"
#include "ErrorBD.h"
#include "moduloDatos.h"
#include "umensajes.h"
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmCambiaTitular::TfrmCambiaTitular(int recibo, int comunidad, QWidget* parent) : QDialog(parent), recibo_(recibo) {
    setWindowTitle(TextosRecibo::kTituloTitular);
    edtActual = new QLineEdit(this);
    edtActual->setReadOnly(true);
    cmbPropietario = new QComboBox(this);
    cmbPropietario->setEditable(false);
    btnGrabar = new QPushButton("&Grabar", this);
    btnCerrar = new QPushButton("&Cerrar", this);
    auto* f = new QFormLayout;
    f->addRow("Propietario Actual", edtActual);
    f->addRow("Cambiar al nuevo propietario", cmbPropietario);
    auto* h = new QHBoxLayout;
    h->addStretch();
    h->addWidget(btnGrabar);
    h->addWidget(btnCerrar);
    auto* v = new QVBoxLayout(this);
    v->addLayout(f);
    v->addLayout(h);
    // The current owner's name comes from the receipt's VOLUNTA row; if there is no row, the field
    // stays blank.
    auto q = dm->NuevaConsulta("SELECT APEYNOM FROM VOLUNTA WHERE CODRECAUDACION = :R");
    q->bind("R", recibo);
    if (q->abrirPrimera()) edtActual->setText(q->campo(0).asString());
    // The blank entry carries 0 and is selected first, so saving without a choice is refused.
    cmbPropietario->addItem(QString(), 0);
    // Each owner's code is stored as the item's data, which is what Grabar reads back.
    for (const auto& p : PropietariosComunidad(comunidad)) cmbPropietario->addItem(p.nombre, p.codigo);
    cmbPropietario->setCurrentIndex(0);
    cmbPropietario->setFocus();
    connect(btnGrabar, &QPushButton::clicked, this, &TfrmCambiaTitular::Grabar);
    connect(btnCerrar, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmCambiaTitular::Grabar() {
    const int nuevo = cmbPropietario->currentData().toInt();
    // A code of 0 or less means the blank entry is still selected; a message is shown and nothing
    // is changed.
    if (nuevo <= 0) {
        MostrarMensaje(TextosRecibo::kSinPropietario, tmInformacion, bmOk);
        return;
    }
    if (MostrarMensaje(TextosRecibo::kSeguroTitular, tmConfirmacion, bmSi | bmNo) != mrSi) return;
    try {
        // The chosen owner's own key: two owners of the same name stay apart.
        CambiarTitular(recibo_, nuevo, edtActual->text());
        MostrarMensaje(TextosRecibo::kTitularCambiado, tmInformacion, bmOk);
        accept();
    } catch (const ErrorBD& e) {
        MostrarMensaje(QString::fromUtf8(TextosRecibo::kErrorTitular) + e.mensaje(), tmError, bmOk);
    }
}

void CambiarTitularRecibo(int recibo, int comunidad) {
    // Runs modally; it returns nothing, so callers cannot tell a save from a close.
    TfrmCambiaTitular f(recibo, comunidad);
    f.exec();
}
