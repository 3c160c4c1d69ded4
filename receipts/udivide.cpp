/*
 * Splits one chosen property off a receipt into a receipt of its own. The list shows the receipt's
 * properties as formatted lines, a double click copies one into the read-only field, and accepting
 * converts that line back into a property with PropiedadDeLinea and calls SegregarPropiedad.
 * Dividido tells the caller whether the split went through.
 */
#include "udivide.h"
#include "ErrorBD.h"
#include "ReglasRecibo.h"
#include "umensajes.h"
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TfrmDivide::TfrmDivide(int recibo, QWidget* parent) : QDialog(parent), recibo_(recibo) {
    setWindowTitle(TextosRecibo::kTituloDivide);
    lstPropiedades = new QListWidget(this);
    lstPropiedades->setToolTip("Haz doble clic para seleccionar la propiedad");
    edtElegida = new QLineEdit(this);
    edtElegida->setReadOnly(true);
    btnAceptar = new QPushButton("&Aceptar", this);
    btnAceptar->setDefault(true);
    btnCancelar = new QPushButton("&Cancelar", this);
    auto* v = new QVBoxLayout(this);
    v->addWidget(new QLabel("Propiedades incluidas en el recibo", this));
    v->addWidget(lstPropiedades);
    v->addWidget(new QLabel("Propiedad que desea extraer del recibo", this));
    v->addWidget(edtElegida);
    auto* h = new QHBoxLayout;
    h->addStretch();
    h->addWidget(btnAceptar);
    h->addWidget(btnCancelar);
    v->addLayout(h);
    // Each property is shown as text built by LineaPropiedad, and Aceptar relies on
    // PropiedadDeLinea to read that same text back.
    for (const auto& p : PropiedadesRecibo(recibo)) lstPropiedades->addItem(LineaPropiedad(p));
    connect(lstPropiedades, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* i) { edtElegida->setText(i->text()); });
    connect(btnAceptar, &QPushButton::clicked, this, &TfrmDivide::Aceptar);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

// A blank choice only shows a message, and a database error only shows its text; in both cases the
// dialog stays open and Dividido stays false.
void TfrmDivide::Aceptar() {
    if (edtElegida->text().trimmed().isEmpty()) {
        MostrarMensaje(TextosRecibo::kSinPropiedadDivide, tmInformacion, bmOk);
        return;
    }
    try {
        SegregarPropiedad(recibo_, PropiedadDeLinea(edtElegida->text()));
        MostrarMensaje(TextosRecibo::kDivideHecho, tmInformacion, bmOk);
        Dividido = true;
        accept();
    } catch (const ErrorBD& e) {
        MostrarMensaje(e.mensaje(), tmError, bmOk);
    }
}

// Returns true only after SegregarPropiedad succeeded; cancelling or closing the dialog leaves it
// false.
bool DividirRecibo(int recibo) {
    TfrmDivide f(recibo);
    f.exec();
    return f.Dividido;
}
