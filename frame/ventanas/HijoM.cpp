/*
 * Creates Panel3 as the stretching area below the bar for descendant controls.
 */
#include "HijoM.h"
#include <QVBoxLayout>

TfrmHijoM::TfrmHijoM(QWidget* parent) : TfrmEditorRegistros(Variante::M, parent) {
    setObjectName("frmHijoM");
    Panel3 = new QWidget(this);
    Panel3->setObjectName("Panel3");
    layoutPrincipal()->addWidget(Panel3, 1);
}
