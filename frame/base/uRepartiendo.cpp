/*
 * Builds the wait dialog: one label, at least 320 pixels wide, in a vertical layout, kept above
 * other windows.
 */
#include "uRepartiendo.h"
#include <QLabel>
#include <QVBoxLayout>

TfrmRepartiendo::TfrmRepartiendo(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Espere un momento");
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    lbEstado = new QLabel(this);
    lbEstado->setObjectName("lbEstado");
    lbEstado->setMinimumWidth(320);
    (new QVBoxLayout(this))->addWidget(lbEstado);
}
