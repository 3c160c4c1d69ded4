/*
 * Collects the print options for one batch and runs the print from the dialog. Filtro packs the
 * batch code with the combo positions and check boxes. ImprimirClick passes that, the layout
 * position and two progress callbacks to ImprimirRecibosRemesa. AbrirImprimirRecibos sets the
 * batch and asteriscos before exec.
 */
#include "uImprimirRecibos.h"
#include "ComunListados.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TfrmImprimirRecibos::TfrmImprimirRecibos(QWidget* parent) : QDialog(parent) {
    setObjectName("frmImprimirRecibos");
    setWindowTitle(QString::fromUtf8("Impresión masiva de Recibos"));
    auto* v = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    auto* pag = new QWidget(tabs);
    auto* f = new QFormLayout(pag);
    cbOrden = new QComboBox(pag);
    // Filtro and ImprimirClick pass positions in these lists, not their texts.
    cbOrden->addItems(ImprimirRemesa::Ordenes());
    edReferencia = new QLineEdit(pag);
    edReferencia->setMaxLength(10);
    chkSoloReferencia = new QCheckBox("Solo esta Referencia", pag);
    cbFormato = new QComboBox(pag);
    for (const auto& fm : ImprimirRemesa::Formatos()) cbFormato->addItem(QString::fromUtf8(fm.titulo));
    cbFormato->setCurrentIndex(ImprimirRemesa::kFormatoDefecto);
    cbDomiciliacion = new QComboBox(pag);
    cbDomiciliacion->addItems(ImprimirRemesa::Domiciliaciones());
    chkMail = new QCheckBox("No imprimir los recibos que tienen cuenta de mail", pag);
    for (QComboBox* c : {cbOrden, cbFormato, cbDomiciliacion}) SinTeclear(c);
    f->addRow("Ordenar por:", cbOrden);
    f->addRow("Desde la Referencia", edReferencia);
    f->addRow("", chkSoloReferencia);
    f->addRow("Formato Recibos", cbFormato);
    f->addRow(QString::fromUtf8("Filtro según domiciliación"), cbDomiciliacion);
    f->addRow("", chkMail);
    tabs->addTab(pag, QString::fromUtf8("Opciones de impresión"));
    v->addWidget(tabs);
    Progreso = new QProgressBar(this);
    // A range of 0 to 20 at value 0 is the idle state, restored after each run.
    Progreso->setRange(0, 20);
    Progreso->setValue(0);
    v->addWidget(Progreso);
    auto* h = new QHBoxLayout;
    h->addStretch();
    btnImprimir = new QPushButton("&Imprimir", this);
    btnCerrar = new QPushButton("&Cerrar", this);
    h->addWidget(btnImprimir);
    h->addWidget(btnCerrar);
    v->addLayout(h);
    connect(btnImprimir, &QPushButton::clicked, this, &TfrmImprimirRecibos::ImprimirClick);
    connect(btnCerrar, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmImprimirRecibos::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    cbOrden->setFocus();
}

FiltroRemesa TfrmImprimirRecibos::Filtro() const {
    FiltroRemesa f;
    f.remesa = CodRemesa;
    f.orden = cbOrden->currentIndex();
    f.referencia = edReferencia->text();
    f.soloReferencia = chkSoloReferencia->isChecked();
    f.domiciliacion = cbDomiciliacion->currentIndex();
    f.sinMail = chkMail->isChecked();
    return f;
}

void TfrmImprimirRecibos::ImprimirClick() {
    // The button stays disabled until the print call returns, so a second click cannot start
    // another run meanwhile.
    btnImprimir->setEnabled(false);
    ProgresoImpresion p;
    // inicio resets the bar to the run's count. paso moves the bar to the number done, ignores its
    // second argument and always returns true.
    p.inicio = [this](int maximo) {
        Progreso->setRange(0, maximo);
        Progreso->setValue(0);
    };
    p.paso = [this](int hechos, int) {
        Progreso->setValue(hechos);
        return true;
    };
    ImprimirRecibosRemesa(Filtro(), cbFormato->currentIndex(), p, this);
    btnImprimir->setEnabled(true);
    Progreso->setRange(0, 20);
    Progreso->setValue(0);
}

void AbrirImprimirRecibos(int remesa) {
    TfrmImprimirRecibos f;
    f.CodRemesa = remesa;
    // The answer of LeerAsteriscos is stored as "S" or "N".
    f.asteriscos = LeerAsteriscos() ? "S" : "N";
    f.exec();
}
