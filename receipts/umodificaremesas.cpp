/*
 * A modal dialog for editing a batch's text. The constructor builds a single field that takes
 * upper case only and at most 50 characters, with Accept and Cancel buttons. AceptarClick
 * validates the text, asks for confirmation, saves it through GrabarTextoRemesa and closes only
 * when the save succeeds. AbrirModificaRemesa sets the batch code and the trimmed current text
 * before showing the dialog, so the save uses the right batch.
 */
#include "umodificaremesas.h"
#include "ComunVentanas.h"
#include "ErrorBD.h"
#include "ReglasRemesaImpresion.h"
#include "umensajes.h"
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmModificaRemesa::TfrmModificaRemesa(QWidget* parent) : QDialog(parent) {
    setObjectName("frmModificaRemesa");
    setWindowTitle("Modifica el texto de la remesa");
    auto* v = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    edTexto = new QLineEdit(this);
    edTexto->setMaxLength(50);
    edTexto->setValidator(new ValidadorMayusculas(edTexto));
    f->addRow("Texto de la remesa", edTexto);
    v->addLayout(f);
    auto* h = new QHBoxLayout;
    h->addStretch();
    btnAceptar = new QPushButton("&Aceptar", this);
    btnAceptar->setDefault(true);
    btnCancelar = new QPushButton("&Cancelar", this);
    h->addWidget(btnAceptar);
    h->addWidget(btnCancelar);
    v->addLayout(h);
    connect(btnAceptar, &QPushButton::clicked, this, &TfrmModificaRemesa::AceptarClick);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmModificaRemesa::AceptarClick() {
    using namespace ImprimirRemesa;
    // A text that ValidarTextoRemesa rejects leaves the dialog open, and no confirmation is asked.
    if (!ValidarTextoRemesa(edTexto->text())) return;
    if (MostrarMensaje(QString::fromUtf8(kPreguntaGrabar), tmConfirmacion, bmSi | bmNo) != mrSi) return;
    try {
        GrabarTextoRemesa(ccodremesa, edTexto->text());
    } catch (const ErrorBD&) {
        MostrarMensaje(QString::fromUtf8(kNoRealizado), tmError, bmOk);
        return;
    }
    MostrarMensaje(QString::fromUtf8(kFinalizado), tmInformacion, bmOk);
    accept();
}

void AbrirModificaRemesa(int remesa, const QString& texto) {
    TfrmModificaRemesa f;
    // This must be set before exec, because AceptarClick writes to ccodremesa; without it the
    // default 0 would be used.
    f.ccodremesa = remesa;
    f.edTexto->setText(texto.trimmed());
    f.exec();
}
