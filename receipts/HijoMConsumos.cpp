/*
 * Adds two file actions to the consumption record editor, placed before the print action in the
 * frame's menu bar. Their click handlers are virtual and empty here. ActualizarFicheros runs at
 * construction and again on every state or data change of qryDatos. As a result, both actions are
 * enabled only while EnEdicion() is false.
 */
#include "HijoMConsumos.h"
#include "DatasetEditable.h"
#include <QAction>
#include <QToolBar>

TfrmHijoMConsumos::TfrmHijoMConsumos(QWidget* parent) : TfrmHijoM(parent) {
    setObjectName("frmHijoMConsumos");
    bEnviarFichero = new QAction("Enviar fichero", this);
    bEnviarFichero->setObjectName("bEnviarFichero");
    bEnviarFichero->setToolTip("Enviar fichero inicial a la lectora");
    bCargarFichero = new QAction("Cargar fichero", this);
    bCargarFichero->setObjectName("bCargarFichero");
    bCargarFichero->setToolTip("Cargar fichero proporcionado por la lectora");
    menuBar1->insertAction(bimprimir, bEnviarFichero);
    menuBar1->insertAction(bimprimir, bCargarFichero);
    connect(bEnviarFichero, &QAction::triggered, this, [this] { EnviarFicheroClick(); });
    connect(bCargarFichero, &QAction::triggered, this, [this] { CargarFicheroClick(); });
    connect(qryDatos, &DatasetEditable::estadoCambiado, this, &TfrmHijoMConsumos::ActualizarFicheros);
    connect(qryDatos, &DatasetEditable::datosCambiados, this, &TfrmHijoMConsumos::ActualizarFicheros);
    // Sets the initial state, since neither signal has fired yet.
    ActualizarFicheros();
}

void TfrmHijoMConsumos::ActualizarFicheros() {
    const bool libre = !EnEdicion();
    bEnviarFichero->setEnabled(libre);
    bCargarFichero->setEnabled(libre);
}
