/*
 * Lets the user pick one merge field of a template source and turns the choice into a tag body.
 * The list is filled from CamposDeFuente for the source code. The total box, the date format and
 * the decimals go with the field name to CampoElegido. Aceptar refuses when no field is current,
 * while a double click on an item accepts directly. SeleccionarCampo returns an empty string when
 * the dialog is cancelled or when no item is current.
 */
#include "uSeleccionarCampo.h"
#include "ReglasEditor.h"
#include "umensajes.h"
#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

TdlgSeleccionarCampo::TdlgSeleccionarCampo(int codFuente, QWidget* parent) : QDialog(parent) {
    setObjectName("dlgSeleccionarCampo");
    setWindowTitle("Seleccionar Campo");
    auto* l = new QVBoxLayout(this);
    lbCampos = new QListWidget(this);
    lbCampos->setObjectName("lbCampos");
    lbCampos->addItems(CamposDeFuente(codFuente));
    l->addWidget(lbCampos);
    cbTotal = new QCheckBox("Total del campo", this);
    cbTotal->setObjectName("cbTotal");
    l->addWidget(cbTotal);
    auto* fecha = new QGroupBox("Formato Fecha", this);
    auto* lf = new QHBoxLayout(fecha);
    rgFormatoFecha = new QButtonGroup(this);
    // Ids 0 to 2 follow the button order. No button starts checked, so a null checked button means
    // no date format.
    int id = 0;
    for (const char* t : {"C- Corto", "L- Largo", "H- Con Hora"}) {
        auto* r = new QRadioButton(t, fecha);
        rgFormatoFecha->addButton(r, id++);
        lf->addWidget(r);
    }
    l->addWidget(fecha);
    auto* dec = new QGroupBox("Decimales", this);
    auto* ld = new QHBoxLayout(dec);
    seDecimales = new QSpinBox(dec);
    seDecimales->setObjectName("seDecimales");
    seDecimales->setRange(0, 4);
    // The number cannot be typed, so the value stays within 0 to 4.
    if (auto* e = seDecimales->findChild<QLineEdit*>()) e->setReadOnly(true);
    ld->addWidget(seDecimales);
    l->addWidget(dec);
    auto* botones = new QHBoxLayout;
    btnAceptar = new QPushButton("&Aceptar", this);
    btnAceptar->setObjectName("btnAceptar");
    btnCancelar = new QPushButton("&Cancelar", this);
    btnCancelar->setObjectName("btnCancelar");
    botones->addStretch();
    botones->addWidget(btnAceptar);
    botones->addWidget(btnCancelar);
    l->addLayout(botones);
    connect(btnAceptar, &QPushButton::clicked, this, &TdlgSeleccionarCampo::Aceptar);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // A double click makes that item current before accepting, so Resultado still has a field.
    connect(lbCampos, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

QString TdlgSeleccionarCampo::Resultado() const {
    if (!lbCampos->currentItem()) return {};
    const QAbstractButton* f = rgFormatoFecha->checkedButton();
    return CampoElegido(lbCampos->currentItem()->text(), cbTotal->isChecked(), seDecimales->value(),
                        f ? f->text().at(0) : QChar());
}

void TdlgSeleccionarCampo::Aceptar() {
    if (!lbCampos->currentItem()) {
        MostrarMensaje(TextosEditorPlantillas::kSinCampo, tmInformacion, bmOk);
        return;
    }
    accept();
}

QString SeleccionarCampo(int codFuente, QWidget* parent) {
    TdlgSeleccionarCampo d(codFuente, parent);
    return d.exec() == QDialog::Accepted ? d.Resultado() : QString();
}
