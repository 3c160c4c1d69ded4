/*
 * Implements the supplier-invoice report dialog on the shared invoice-list fields, adding a
 * supplier combo, a grouping choice and a breakdown box. The supplier rows are added at
 * campos.fila between campos.crear and campos.terminar. Imprimir passes the current Filtro and the
 * historic flag to ImprimirFacturasProveedor.
 */
#include "uListadoProveedor.h"
#include "ComunVentanas.h"
#include "moduloDatos.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TfrmListadoProveedor::TfrmListadoProveedor(bool historico, QWidget* parent) : QDialog(parent), historico_(historico) {
    setObjectName("frmListadoProveedor");
    setWindowTitle(QString::fromUtf8(TextosListadosGastos::kTituloProveedor));
    auto* l = new QVBoxLayout(this);
    campos.crear(this, l);
    cbProveedor = new QComboBox(this);
    // The empty first item carries 0, passed on as "every supplier"; the rest are sorted by name,
    // with the code breaking ties. If the query fails, the combo keeps only the items added before
    // the error.
    cbProveedor->addItem(QString(), 0);
    Proteger([this] {
        auto q = dm->NuevaConsulta("SELECT CODIGO, EMPRESA FROM PROVEEDORES ORDER BY EMPRESA, CODIGO");
        q->open();
        while (q->next()) cbProveedor->addItem(q->campo(1).asString().trimmed(), q->campo(0).asInt());
    });
    campos.rejilla->addWidget(new QLabel("Proveedor", this), campos.fila, 0);
    campos.rejilla->addWidget(cbProveedor, campos.fila, 1, 1, 2);
    // In historic mode the active-year box is hidden, and Filtro also forces soloActivo to false
    // so a hidden check has no effect.
    campos.chkActivo->setVisible(!historico);
    auto* orden = new QGroupBox(this);
    auto* lo = new QHBoxLayout(orden);
    rbComunidades = new QRadioButton("Agrupar por comunidades", orden);
    rbProveedores = new QRadioButton("Agrupar por proveedores", orden);
    lo->addWidget(rbComunidades);
    lo->addWidget(rbProveedores);
    // The two radio buttons share one group box, so they exclude each other; porProveedores is
    // true only when the second one is checked.
    rbComunidades->setChecked(true);
    l->addWidget(orden);
    chkDesglosar = new QCheckBox("Desglosar los importes de las facturas", this);
    l->addWidget(chkDesglosar);
    campos.terminar(this, l);
    connect(campos.btnImprimir, &QPushButton::clicked, this, [this] { Imprimir(); });
}

FiltroFacturasProveedor TfrmListadoProveedor::Filtro() const {
    FiltroFacturasProveedor f;
    f.desdeComunidad = campos.edDesdeComunidad->text();
    f.hastaComunidad = campos.edHastaComunidad->text();
    f.desde = campos.desde();
    f.hasta = campos.hasta();
    f.proveedor = cbProveedor->currentData().toInt();
    f.pendientes = campos.chkPendientes->isChecked();
    f.soloActivo = !historico_ && campos.chkActivo->isChecked();
    f.porProveedores = rbProveedores->isChecked();
    f.desglosar = chkDesglosar->isChecked();
    return f;
}

bool TfrmListadoProveedor::Imprimir() { return ImprimirFacturasProveedor(Filtro(), historico_, this); }

// Modal and on the stack, so each call starts from a fresh dialog with the supplier list read
// again.
void AbrirListadoProveedor(bool historico) {
    TfrmListadoProveedor d(historico);
    d.exec();
}
