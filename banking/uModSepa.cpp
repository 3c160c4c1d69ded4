/*
 * Two small dialogs for a remittance's SEPA details. TfrmModSepa shows a community's presenter tax
 * id, name and suffix plus the concept, checks them and saves the presenter. TfrmModificaFechas
 * asks for a new charge date and applies it. AbrirModSepa and ModificarFechaCargo build, load and
 * run these dialogs modally.
 */
#include "uModSepa.h"
#include "CampoFecha.h"
#include "ComunVentanas.h"
#include "ReglasDomiciliados.h"
#include "ErrorBD.h"
#include "FormatoRegion.h"
#include "umensajes.h"
#include "utiles.h"
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace TextosDomiciliados;

namespace {
QPushButton* boton(QHBoxLayout* h, QWidget* w, const char* texto) {
    auto* b = new QPushButton(QString::fromUtf8(texto), w);
    h->addWidget(b);
    return b;
}
}

TfrmModSepa::TfrmModSepa(QWidget* parent) : QDialog(parent) {
    setObjectName("frmModSepa");
    setWindowTitle("Modalidad domiciliados SEPA");
    auto* v = new QVBoxLayout(this);
    auto* g1 = new QGroupBox("Datos del presentador del fichero ", this);
    auto* f1 = new QFormLayout(g1);
    edCif = new QLineEdit(g1);
    edCif->setMaxLength(9);
    edCif->setValidator(new ValidadorMayusculas(edCif));
    edNombre = new QLineEdit(g1);
    edNombre->setMaxLength(40);
    edSufijo = new QLineEdit(g1);
    edSufijo->setMaxLength(3);
    f1->addRow("Cif", edCif);
    f1->addRow("Nombre", edNombre);
    f1->addRow("Sufijo", edSufijo);
    v->addWidget(g1);
    auto* g2 = new QGroupBox(QString::fromUtf8("Descripción del concepto"), this);
    auto* f2 = new QFormLayout(g2);
    edConcepto = new QLineEdit(g2);
    edConcepto->setMaxLength(65);
    edConcepto->setValidator(new ValidadorMayusculas(edConcepto));
    f2->addRow("Concepto", edConcepto);
    v->addWidget(g2);
    auto* h = new QHBoxLayout;
    h->addStretch();
    btnAceptar = boton(h, this, "Aceptar");
    btnCancelar = boton(h, this, "&Cancelar");
    v->addLayout(h);
    connect(btnAceptar, &QPushButton::clicked, this, &TfrmModSepa::AceptarClick);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

// Bank and branch are not on screen; they are kept so AceptarClick saves them back unchanged. The
// concept defaults to DamePeriodoCuota for the community and date.
void TfrmModSepa::Cargar(int codigo, const QDate& fecha) {
    comunidad = codigo;
    const DatosPresentador d = LeerPresentador(codigo);
    edCif->setText(d.nif.trimmed());
    edNombre->setText(d.nombre.trimmed());
    edSufijo->setText(d.sufijo.trimmed());
    banco = d.banco;
    sucursal = d.sucursal;
    edConcepto->setText(DamePeriodoCuota(codigo, fecha));
    edCif->setFocus();
}

void TfrmModSepa::AceptarClick() {
    // The struct is filled in the order nif, nombre, banco, sucursal, sufijo, matching its use in
    // Cargar.
    const DatosPresentador d{edCif->text(), edNombre->text(), banco, sucursal, edSufijo->text()};
    // ComprobarPresentador gives the failing field as an index into campos (0 Cif, 1 Nombre, 2
    // Sufijo, 3 Concepto) together with its message.
    if (const auto e = ComprobarPresentador(d, edConcepto->text())) {
        MostrarMensaje(e->second, tmError, bmOk);
        QLineEdit* campos[] = {edCif, edNombre, edSufijo, edConcepto};
        campos[e->first]->setFocus();
        return;
    }
    // Only the presenter is saved; AbrirModSepa reads the concept back. A failed save keeps the
    // dialog open.
    if (!Proteger([&] { GrabarPresentador(comunidad, d); })) return;
    accept();
}

QString AbrirModSepa(int comunidad, const QDate& fecha, bool& aceptado) {
    TfrmModSepa f;
    aceptado = false;
    // When loading fails, an empty concept and aceptado false are returned and the dialog is not
    // shown.
    if (!Proteger([&] { f.Cargar(comunidad, fecha); })) return {};
    aceptado = f.exec() == QDialog::Accepted;
    // The concept is returned even after a cancel, so callers must check aceptado.
    return f.edConcepto->text().trimmed();
}

TfrmModificaFechas::TfrmModificaFechas(QWidget* parent) : QDialog(parent) {
    setObjectName("frmModificaFechas");
    setWindowTitle("Modifica la Fecha");
    auto* v = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    edFechaCargo = new CampoFecha(this);
    f->addRow("Fecha Cargo", edFechaCargo);
    v->addLayout(f);
    auto* h = new QHBoxLayout;
    h->addStretch();
    btnAceptar = boton(h, this, "&Aceptar");
    btnCancelar = boton(h, this, "&Cancelar");
    v->addLayout(h);
    connect(btnAceptar, &QPushButton::clicked, this, &TfrmModificaFechas::AceptarClick);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmModificaFechas::AceptarClick() {
    const QDate fecha = edFechaCargo->fecha();
    // An invalid or empty date keeps the dialog open with the date field focused.
    if (!fecha.isValid()) {
        MostrarMensaje(QString::fromUtf8(kFechaInvalida), tmError, bmOk);
        edFechaCargo->setFocus();
        return;
    }
    if (MostrarMensaje(QString::fromUtf8(kConfirmarFecha), tmConfirmacion, bmSi | bmNo) != mrSi) return;
    try {
        // An ErrorDomiciliados from the change is shown with its own message kind and leaves the
        // dialog open without the success message.
        CambiarFechaCargo(remesa, fecha);
    } catch (const ErrorDomiciliados& e) {
        MostrarMensaje(e.texto(), e.tipo(), bmOk);
        return;
    }
    MostrarMensaje(QString::fromUtf8(kFechaGrabada), tmInformacion, bmOk);
    accept();
}

void ModificarFechaCargo(int remesa, const QDate&, const QDate& cargo) {
    TfrmModificaFechas f;
    // remesa must be set before exec, because AceptarClick applies the date to that remittance.
    f.remesa = remesa;
    f.edFechaCargo->setFecha(cargo);
    f.edFechaCargo->setFocus();
    f.exec();
}
