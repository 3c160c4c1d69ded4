/*
 * Base for the small report dialogs: a combo of the active communities plus the fiscal-year dates
 * of the one selected. The constructor is protected, so only subclasses build it. A subclass calls
 * LlenarComunidades to fill the combo, and each later change of selection reloads the dates
 * through comunidadCambiada. Imprimir and Cerrar sit after a stretch in botones; only Cerrar is
 * connected here, to reject.
 */
#include "DialogoPeriodo.h"
#include "CampoFecha.h"
#include "ComunVentanas.h"
#include "moduloDatos.h"
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TDialogoPeriodo::TDialogoPeriodo(QWidget* parent) : QDialog(parent) {
    auto* l = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    cbComunidad = new QComboBox(this);
    cbComunidad->setObjectName("cbComunidad");
    cbComunidad->setMinimumWidth(320);
    f->addRow("Comunidad", cbComunidad);
    l->addLayout(f);
    auto* grupo = new QGroupBox("Ejercicio Activo ", this);
    auto* g = new QFormLayout(grupo);
    edFechaInicio = new CampoFecha(grupo);
    edFechaInicio->setObjectName("edFechaInicio");
    edFechaFin = new CampoFecha(grupo);
    edFechaFin->setObjectName("edFechaFin");
    g->addRow("Fecha Inicio", edFechaInicio);
    g->addRow("Fecha Fin", edFechaFin);
    l->addWidget(grupo);
    botones = new QHBoxLayout;
    botones->addStretch();
    btnImprimir = new QPushButton("&Imprimir", this);
    btnImprimir->setObjectName("btnImprimir");
    btnCerrar = new QPushButton("&Cerrar", this);
    btnCerrar->setObjectName("btnCerrar");
    botones->addWidget(btnImprimir);
    botones->addWidget(btnCerrar);
    l->addLayout(botones);
    connect(btnCerrar, &QPushButton::clicked, this, &QDialog::reject);
    connect(cbComunidad, &QComboBox::currentIndexChanged, this, &TDialogoPeriodo::comunidadCambiada);
}

// Returns the code stored as item data, or 0 when nothing is selected; comunidadCambiada takes 0
// to mean no community.
int TDialogoPeriodo::ComunidadSeleccionada() const {
    return cbComunidad->currentIndex() >= 0 ? cbComunidad->currentData().toInt() : 0;
}

void TDialogoPeriodo::LlenarComunidades(const QString& actual) {
    // Signals are blocked so that clearing and adding items don't reload the dates once per
    // change. The single comunidadCambiada call at the end reloads them once, for the final
    // selection.
    cbComunidad->blockSignals(true);
    cbComunidad->clear();
    auto q = dm->NuevaConsulta("SELECT CODIGO, NOMBRE FROM COMUNIDAD WHERE ACTIVA = 'S' ORDER BY NOMBRE");
    q->open();
    while (q->next()) cbComunidad->addItem(q->campo(1).asString(), q->campo(0).asInt());
    q->close();
    int fila = cbComunidad->count() > 0 ? 0 : -1;
    // The match compares the number's text. For example, " 12 " trims to "12" and selects the item
    // with data 12, but "012" matches nothing and leaves the first row selected. An empty combo
    // keeps index -1.
    const QString codigo = actual.trimmed();
    if (!codigo.isEmpty())
        for (int i = 0; i < cbComunidad->count(); ++i)
            if (QString::number(cbComunidad->itemData(i).toInt()) == codigo) {
                fila = i;
                break;
            }
    cbComunidad->setCurrentIndex(fila);
    cbComunidad->blockSignals(false);
    comunidadCambiada();
}

void TDialogoPeriodo::comunidadCambiada() {
    const int c = ComunidadSeleccionada();
    // With no valid community the date edits keep what they already showed.
    if (c <= 0) return;
    Proteger([&] {
        auto q = dm->NuevaConsulta(
            "SELECT FECHA_INICIO_EJERCICIO, FECHA_FIN_EJERCICIO FROM COMUNIDAD WHERE CODIGO = :C");
        q->bind("C", c);
        // A community that isn't found leaves the dates unchanged; a null field shows as an empty
        // date.
        if (!q->abrirPrimera()) return;
        edFechaInicio->setFecha(q->campo(0).isNull() ? QDate() : q->campo(0).asDateTime().date());
        edFechaFin->setFecha(q->campo(1).isNull() ? QDate() : q->campo(1).asDateTime().date());
    });
}
