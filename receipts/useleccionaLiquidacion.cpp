/*
 * A dialog for choosing settlement layout 1, 2 or 3. The constructor preselects the layout stored
 * in the program folder, and done() stores the checked layout however the dialog is closed.
 * ElegirModeloLiquidacion returns that choice whatever result exec gives.
 */
#include "useleccionaLiquidacion.h"
#include "ReglasRecibo.h"
#include "defines.h"
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TfrmSeleccionaLiquidacion::TfrmSeleccionaLiquidacion(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QString::fromUtf8(TextosRecibo::kTituloModelo));
    rb1 = new QRadioButton(QString::fromUtf8("Modelo 1: No detallar la relación de gastos"), this);
    rb2 = new QRadioButton("Modelo 2: Detallar los gastos y agruparlos por grupos de reparto", this);
    rb3 = new QRadioButton("Modelo 3: Detallar los gastos y agruparlos por cuentas contables", this);
    auto* ok = new QPushButton("&Ok", this);
    auto* v = new QVBoxLayout(this);
    for (QWidget* w : std::initializer_list<QWidget*>{rb1, rb2, rb3, ok}) v->addWidget(w);
    // Any stored value other than 2 or 3 selects layout 1.
    const int m = LeerModeloLiquidacion(CarpetaPropiaLeida(TextosRecibo::kFicheroModelo));
    (m == 3 ? rb3 : m == 2 ? rb2 : rb1)->setChecked(true);
    ok->setFocus();
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

// The three sibling radio buttons are auto-exclusive, so when neither 1 nor 2 is checked the
// layout is 3.
int TfrmSeleccionaLiquidacion::Modelo() const { return rb1->isChecked() ? 1 : rb2->isChecked() ? 2 : 3; }

void TfrmSeleccionaLiquidacion::done(int r) {
    // done() runs for both accept and reject, so closing with Escape stores the choice as well.
    GuardarModeloLiquidacion(CarpetaPropia(), Modelo());
    QDialog::done(r);
}

int ElegirModeloLiquidacion() {
    TfrmSeleccionaLiquidacion f;
    f.exec();
    // exec's result is ignored; the checked layout is returned either way.
    return f.Modelo();
}
