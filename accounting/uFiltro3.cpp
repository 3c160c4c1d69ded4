/*
 * Builds the dialog that filters the expense window's invoices and turns its choices into an SQL
 * fragment with parameters. The constructor lays out two date fields, two disabled community
 * fields, two radio groups that both start on "Ambos", and an accept button. Opciones reads the
 * widgets into an OpcionesFiltroGastos. DameFiltroGastos shows the dialog modally and hands those
 * options to FragmentoFiltroGastos.
 */
#include "uFiltro3.h"
#include "CampoFecha.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }

// Creates one radio button for each pointer in botones, labelled by the text at the same position
// in textos, and stores it through that pointer. textos must have at least as many entries as
// botones, because its iterator is advanced once per button. Each group box is its own parent, so
// the radio buttons are exclusive only within their group.
QGroupBox* grupo(QWidget* padre, const QString& titulo, std::initializer_list<QRadioButton**> botones,
                 std::initializer_list<const char*> textos) {
    auto* g = new QGroupBox(titulo, padre);
    auto* l = new QHBoxLayout(g);
    auto t = textos.begin();
    for (QRadioButton** b : botones) {
        *b = new QRadioButton(T(*t++), g);
        l->addWidget(*b);
    }
    return g;
}
}  // namespace

TfrmFiltro3::TfrmFiltro3(QWidget* parent) : QDialog(parent) {
    setObjectName("frmFiltro3");
    setWindowTitle(T(TextosListadosGastos::kTituloFiltro));
    auto* l = new QVBoxLayout(this);
    auto* fechas = new QGroupBox("Entre las Fechas", this);
    auto* lf = new QHBoxLayout(fechas);
    edDesde = new CampoFecha(fechas);
    edHasta = new CampoFecha(fechas);
    // Both date fields get vaciar() before they are laid out.
    for (CampoFecha* e : {edDesde, edHasta}) {
        e->vaciar();
        lf->addWidget(e);
    }
    l->addWidget(fechas);
    auto* comunidades = new QGridLayout;
    edDesdeComunidad = new QLineEdit(this);
    edHastaComunidad = new QLineEdit(this);
    comunidades->addWidget(new QLabel("Desde la comunidad", this), 0, 0);
    comunidades->addWidget(edDesdeComunidad, 0, 1);
    comunidades->addWidget(new QLabel("Hasta la comunidad", this), 1, 0);
    comunidades->addWidget(edHastaComunidad, 1, 1);
    edDesdeComunidad->setEnabled(false);
    edHastaComunidad->setEnabled(false);
    l->addLayout(comunidades);
    l->addWidget(grupo(this, "Tipo", {&rbGastos, &rbIngresos, &rbAmbos}, {"Gastos", "Ingresos", "Ambos"}));
    l->addWidget(grupo(this, "Importes", {&rbPagados, &rbPendientes, &rbAmbosImportes}, {"Pagados", "Pendientes", "Ambos"}));
    // With both "Ambos" checked, an untouched dialog gives the last branch of each choice in
    // Opciones.
    rbAmbos->setChecked(true);
    rbAmbosImportes->setChecked(true);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    btnAceptar = new QPushButton("&Aceptar", this);
    btnAceptar->setObjectName("btnAceptar");
    btnAceptar->setDefault(true);
    botones->addWidget(btnAceptar);
    l->addLayout(botones);
    connect(btnAceptar, &QPushButton::clicked, this, &QDialog::accept);
}

OpcionesFiltroGastos TfrmFiltro3::Opciones() const {
    OpcionesFiltroGastos o;
    o.desde = edDesde->fecha();
    o.hasta = edHasta->fecha();
    // Gastos is checked first, then Ingresos; any other state, including none checked, maps to
    // Ambos. The amounts choice follows the same order.
    o.tipo = rbGastos->isChecked()     ? TipoFiltroGastos::Gastos
             : rbIngresos->isChecked() ? TipoFiltroGastos::Ingresos
                                       : TipoFiltroGastos::Ambos;
    o.importes = rbPagados->isChecked()      ? ImportesFiltroGastos::Pagados
                 : rbPendientes->isChecked() ? ImportesFiltroGastos::Pendientes
                                             : ImportesFiltroGastos::Ambos;
    return o;
}

SqlConParametros DameFiltroGastos(QWidget* parent) {
    TfrmFiltro3 d(parent);
    // The result of exec is not looked at, so the fragment is built from whatever the widgets
    // hold, whether the dialog was accepted or closed.
    d.exec();
    return FragmentoFiltroGastos(d.Opciones());
}
