/*
 * A dialog that edits the single configuration row. A DatasetEditable with only select and modify
 * statements sits behind it. EnlaceCampos binds the check boxes from kCasillasConfiguracion and
 * the two upper-case text fields. The page-break spin box is kept in step by hand, in both
 * directions. Grabar pushes the bound widgets into the row, checks TEXTO_INTERESES, then writes
 * through GrabarConfiguracion. Cancelar drops the changes, and AbrirConfiguracion opens the data,
 * runs the dialog modally and closes the query.
 */
#include "uconfigura.h"
#include "DatasetEditable.h"
#include "EditorRegistros.h"
#include "EnlaceCampos.h"
#include "ErrorBD.h"
#include "ReglasEmpresa.h"
#include "moduloDatos.h"
#include "umensajes.h"
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Turns the UTF-8 literals, including those with accented letters, into QString.
QString T(const char* s) { return QString::fromUtf8(s); }
}

TfrmConfigura::TfrmConfigura(QWidget* parent) : QDialog(parent) {
    setObjectName("frmConfigura");
    setWindowTitle(T("Configuración de la aplicación"));
    qryDatos = new DatasetEditable(dm->datos, dm->transacion, this);
    qryDatos->setObjectName("qryDatos");
    qryDatos->setSelectSql(SqlConfiguracion::kSelect);
    qryDatos->setModifySql(SqlConfiguracion::kModify);
    dsDatos = new EnlaceCampos(*qryDatos, this);

    auto* l = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    auto* pagina = new QWidget;
    PageControl1->addTab(pagina, "Opciones");
    l->addWidget(PageControl1, 1);
    auto* lp = new QVBoxLayout(pagina);

    auto* salto = new QFormLayout;
    edSaltoPagina = new QSpinBox(pagina);
    edSaltoPagina->setObjectName("edSaltoPagina");
    edSaltoPagina->setRange(0, 999);
    salto->addRow(T("Salto de página en Impresora matricial"), edSaltoPagina);
    lp->addLayout(salto);
    // For each entry a box is named "cb" followed by its field, bound to that field, and kept in
    // casillas under the field name.
    for (const auto& c : kCasillasConfiguracion) {
        auto* cb = new QCheckBox(T(c.texto), pagina);
        cb->setObjectName(QString("cb") + c.campo);
        casillas[c.campo] = dsDatos->casilla(cb, c.campo);
        lp->addWidget(cb);
    }
    auto* textos = new QFormLayout;
    edPrefijo = new QLineEdit(pagina);
    edPrefijo->setObjectName("edPrefijo");
    edPrefijo->setMaxLength(3);
    dsDatos->texto(edPrefijo, "FACTURA_PREFIJO", EnlaceCampos::Caso::Mayusculas);
    edTextoIntereses = new QLineEdit(pagina);
    edTextoIntereses->setObjectName("edTextoIntereses");
    edTextoIntereses->setMaxLength(40);
    dsDatos->texto(edTextoIntereses, "TEXTO_INTERESES", EnlaceCampos::Caso::Mayusculas);
    textos->addRow("Prefijo para las facturas", edPrefijo);
    textos->addRow(T("Descripción para el concepto ( intereses, recargo ) en los recibos"), edTextoIntereses);
    lp->addLayout(textos);
    lp->addStretch();

    auto* botones = new QHBoxLayout;
    botones->addStretch();
    btnGrabar = new QPushButton("&Grabar", this);
    btnGrabar->setObjectName("btnGrabar");
    btnCancelar = new QPushButton("&Cancelar", this);
    btnCancelar->setObjectName("btnCancelar");
    botones->addWidget(btnGrabar);
    botones->addWidget(btnCancelar);
    l->addLayout(botones);

    connect(btnGrabar, &QPushButton::clicked, this, [this] { Grabar(); });
    connect(btnCancelar, &QPushButton::clicked, this, &TfrmConfigura::Cancelar);
    connect(edSaltoPagina, &QSpinBox::valueChanged, this, [this](int v) {
        // Written only when there is a row and the value differs from the stored one.
        if (qryDatos->fila() >= 0 && qryDatos->valor("SALTOPAGINA").toInt() != v) qryDatos->setValor("SALTOPAGINA", v);
    });
    connect(qryDatos, &DatasetEditable::filaCambiada, this, &TfrmConfigura::mostrarSalto);
}

void TfrmConfigura::AbrirDatos() {
    qryDatos->open();
    dsDatos->refrescar();
    mostrarSalto();
}

void TfrmConfigura::mostrarSalto() {
    // The blocker keeps the stored value, once shown, from flowing back through valueChanged into
    // the row.
    const QSignalBlocker b(edSaltoPagina);
    // With no row the box shows 0.
    edSaltoPagina->setValue(qryDatos->fila() >= 0 ? qryDatos->valor("SALTOPAGINA").toInt() : 0);
}

bool TfrmConfigura::Grabar() {
    // With no row nothing is saved and the dialog stays open.
    if (qryDatos->fila() < 0) return false;
    // The bound widgets are copied into the row first, so the check sees the text as typed.
    dsDatos->volcar();
    if (const auto f = ComprobarConfiguracion(qryDatos->valor("TEXTO_INTERESES").toString())) {
        MostrarMensaje(f->texto, tmError, bmOk);
        edTextoIntereses->setFocus(Qt::OtherFocusReason);
        return false;
    }
    try {
        GrabarConfiguracion(*qryDatos, dm->datos, dm->transacion);
    } catch (const std::exception& e) {
        const auto* bd = dynamic_cast<const ErrorBD*>(&e);
        MostrarMensaje(T(TextosEditor::kErrorGrabar) + (bd ? bd->mensaje() : QString::fromUtf8(e.what())), tmError, bmOk);
        return false;
    }
    accept();
    return true;
}

void TfrmConfigura::Cancelar() {
    // Cancels only when the query is open.
    if (qryDatos->activo()) qryDatos->cancelarCambios();
    QDialog::reject();
}

void AbrirConfiguracion() {
    TfrmConfigura w;
    try {
        w.AbrirDatos();
    } catch (const ErrorBD& e) {
        MostrarMensaje(e.mensaje(), tmError, bmOk);
        return;
    }
    w.exec();
    // The query is closed after the dialog ends, whatever its result.
    w.qryDatos->close();
}
