/*
 * Asks whether mails go out through the program's own sender or through the desktop's mail
 * program. The dialog preselects the last answer read from an INI file. Only Aceptar stores the
 * new answer, under the key "escritorio"; Cancelar leaves the file as it was.
 * SeleccionarProgramaCorreo runs the dialog modally and returns both whether it was accepted and
 * which option was checked.
 */
#include "uSeleccionaMail.h"
#include "ReglasCorreo.h"
#include "defines.h"
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QVBoxLayout>

namespace {
// Path written on accept; the constructor reads through FicheroPropioLeido with the same name
// constant.
QString ficheroEleccion() { return FicheroPropio(kFicheroEleccionCorreo); }
}

TfrmSeleccionaMail::TfrmSeleccionaMail(QWidget* parent) : QDialog(parent) {
    setObjectName("frmSeleccionaMail");
    setWindowTitle("Seleccione el programa para enviar los correos");
    // No close box: the answer is one of the two buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* v = new QVBoxLayout(this);
    v->addWidget(new QLabel("Seleccione el programa que desea utilizar", this));
    rbPropio = new QRadioButton("Utlizar el software tornavela para enviar los correos", this);
    rbPropio->setObjectName("rbPropio");
    rbEscritorio = new QRadioButton("Utilizar el programa de correo del escritorio para enviar los correos", this);
    rbEscritorio->setObjectName("rbEscritorio");
    v->addWidget(rbPropio);
    v->addWidget(rbEscritorio);
    auto* botones = new QDialogButtonBox(this);
    auto* aceptar = botones->addButton("&Aceptar", QDialogButtonBox::AcceptRole);
    aceptar->setObjectName("btnAceptar");
    botones->addButton("&Cancelar", QDialogButtonBox::RejectRole)->setObjectName("btnCancelar");
    connect(botones, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
    v->addWidget(botones);
    QSettings s(FicheroPropioLeido(kFicheroEleccionCorreo), QSettings::IniFormat);
    (s.value("escritorio", false).toBool() ? rbEscritorio : rbPropio)->setChecked(true);
}

void TfrmSeleccionaMail::accept() {
    QSettings s(ficheroEleccion(), QSettings::IniFormat);
    s.setValue("escritorio", rbEscritorio->isChecked());
    QDialog::accept();
}

EleccionCorreo SeleccionarProgramaCorreo() {
    TfrmSeleccionaMail w;
    EleccionCorreo e;
    e.aceptado = w.exec() == QDialog::Accepted;
    // This value is read even when the dialog is cancelled; it then gives the option on screen,
    // which was not stored.
    e.escritorio = w.rbEscritorio->isChecked();
    return e;
}
