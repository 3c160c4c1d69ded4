/*
 * A fixed-size base dialog whose descendants fill Cuerpo. FilaAceptarCerrar creates both buttons,
 * which call the virtual AceptarClick and CerrarClick through lambdas so that a descendant's
 * override runs.
 */
#include "uHijo2A.h"
#include "ComunVentanas.h"
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TfrmHijo2A::TfrmHijo2A(QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    auto* l = new QVBoxLayout(this);
    l->setSizeConstraint(QLayout::SetFixedSize);
    Cuerpo = new QVBoxLayout;
    l->addLayout(Cuerpo);
    l->addLayout(FilaAceptarCerrar(this, btnAceptar, btnCerrar, false));
    connect(btnAceptar, &QPushButton::clicked, this, [this] { AceptarClick(); });
    connect(btnCerrar, &QPushButton::clicked, this, [this] { CerrarClick(); });
}

void TfrmHijo2A::AceptarClick() {
    lAceptar = true;
    accept();
}

void TfrmHijo2A::CerrarClick() {
    lAceptar = false;
    reject();
}
