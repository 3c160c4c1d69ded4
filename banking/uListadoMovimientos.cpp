/*
 * Builds the two filter dialogs for the account listings, each with a from/to pair of
 * community-name fields. Imprimir passes the fields to the listing functions, and Cancelar rejects
 * the dialog. The free functions open the dialogs, optionally preset to one community, or print a
 * single community directly without a dialog.
 */
#include "uListadoMovimientos.h"
#include "CampoFecha.h"
#include "ComunVentanas.h"
#include "ReglasListadosCuentas.h"
#include "uBuscaComu.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// Builds the shared Imprimir/Cancelar row. Only Cancelar is wired here; each dialog connects its
// own Imprimir.
QHBoxLayout* Botones(QDialog* d, QPushButton*& imprimir, QPushButton*& cancelar) {
    auto* b = new QHBoxLayout;
    imprimir = new QPushButton("&Imprimir", d);
    imprimir->setObjectName("btnImprimir");
    cancelar = new QPushButton("&Cancelar", d);
    cancelar->setObjectName("btnCancelar");
    b->addStretch();
    b->addWidget(imprimir);
    b->addWidget(cancelar);
    QObject::connect(cancelar, &QPushButton::clicked, d, &QDialog::reject);
    return b;
}
}  // namespace

// The field takes upper-case text of up to 40 characters, and its "..." button fills it from the
// community picker.
QWidget* CampoComunidad(QWidget* padre, QLineEdit*& ed, const char* nombre) {
    auto* w = new QWidget(padre);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    ed = new QLineEdit(w);
    ed->setObjectName(nombre);
    ed->setMaxLength(40);
    ed->setValidator(new ValidadorMayusculas(ed));
    h->addWidget(ed);
    auto* b = new QToolButton(w);
    b->setText("...");
    // The lambda keeps its own copy of the field pointer.
    QLineEdit* e = ed;
    QObject::connect(b, &QToolButton::clicked, w, [e] {
        const QString n = BuscarNombreComunidad();
        // A cancelled or empty pick leaves the field's text unchanged.
        if (!n.isEmpty()) e->setText(n.trimmed());
    });
    h->addWidget(b);
    return w;
}


TfrmListadoMovimientos::TfrmListadoMovimientos(QWidget* parent) : QDialog(parent) {
    setObjectName("frmListadoMovimientos");
    setWindowTitle("Informe movimiento de cuentas");
    auto* f = new QFormLayout(this);
    f->addRow("Desde la comunidad", CampoComunidad(this, edDesdeComu, "edDesdeComu"));
    f->addRow("Hasta la comunidad", CampoComunidad(this, edHastaComu, "edHastaComu"));
    edDesdeFecha = CampoFechaVacia(this, "edDesdeFecha");
    edHastaFecha = CampoFechaVacia(this, "edHastaFecha");
    f->addRow("Desde la Fecha", edDesdeFecha);
    f->addRow("Hasta la Fecha", edHastaFecha);
    chkConSaldo = new QCheckBox("Listar solo las cuentas bancarias que tienen saldo", this);
    chkConSaldo->setObjectName("chkConSaldo");
    f->addRow(chkConSaldo);
    f->addRow(Botones(this, btnImprimir, btnCancelar));
    connect(btnImprimir, &QPushButton::clicked, this, [this] { ImprimirClick(); });
}

// Returns the result of ImprimirExtractos. Nothing here accepts the dialog, so it stays open after
// printing.
bool TfrmListadoMovimientos::ImprimirClick() {
    FiltroExtractos filtro;
    filtro.desdeComunidad = edDesdeComu->text();
    filtro.hastaComunidad = edHastaComu->text();
    filtro.desde = FechaDeCampo(edDesdeFecha);
    filtro.hasta = FechaDeCampo(edHastaFecha);
    filtro.soloConSaldo = chkConSaldo->isChecked();
    return ImprimirExtractos(filtro, this);
}

TfrmListadoSaldos::TfrmListadoSaldos(QWidget* parent) : QDialog(parent) {
    setObjectName("frmListadoSaldos");
    setWindowTitle("Informe Saldo de Cuentas");
    auto* f = new QFormLayout(this);
    f->addRow("Desde la comunidad", CampoComunidad(this, edDesdeComu, "edDesdeComu"));
    f->addRow("Hasta la comunidad", CampoComunidad(this, edHastaComu, "edHastaComu"));
    f->addRow(Botones(this, btnImprimir, btnCancelar));
    connect(btnImprimir, &QPushButton::clicked, this, [this] { ImprimirClick(); });
}

// Passes the two community names as typed; the dialog stays open after printing.
bool TfrmListadoSaldos::ImprimirClick() { return ImprimirSaldos(edDesdeComu->text(), edHastaComu->text(), this); }

void AbrirListadoMovimientos() {
    TfrmListadoMovimientos w;
    w.exec();
}

void AbrirListadoMovimientosComunidad(const QString& nombre) {
    TfrmListadoMovimientos w;
    // Putting the same name at both ends limits the range to that one community. The name is
    // trimmed, as the picker's names are.
    w.edDesdeComu->setText(nombre.trimmed());
    w.edHastaComu->setText(nombre.trimmed());
    w.exec();
}

// Prints the community's statements for the given dates directly, without any dialog.
void ImprimirExtractosComunidad(int comunidad, const QDate& desde, const QDate& hasta) {
    ImprimirExtractosDeComunidad(comunidad, desde, hasta);
}

void AbrirListadoSaldos() {
    TfrmListadoSaldos w;
    w.exec();
}

void ImprimirSaldosCuentasComunidad(int comunidad) { ImprimirSaldosDeComunidad(comunidad); }
