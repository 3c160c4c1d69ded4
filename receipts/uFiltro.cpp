/*
 * Builds the modal filter for the receipts ledger: a batch text and an owner name, each typed or
 * chosen with a "..." picker, an optional issue-date range and four receipt-state boxes. Filtro
 * copies the widgets into a FiltroLibro, and construyeVolunta hands that to CondicionLibro.
 * AceptarClick closes the dialog only when the dates are in order. PedirFiltroRecibos sets the
 * community before exec and builds the condition from the widgets however the dialog was closed.
 */
#include "uFiltro.h"
#include "ComunListados.h"
#include "ComunVentanas.h"
#include "moduloDatos.h"
#include "uBuscaContri.h"
#include "uBuscaRemesa.h"
#include "umensajes.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
inline constexpr const char* kFechasFiltro = "La fecha desde debe ser menor o igual que la fecha hasta";

QDateEdit* fecha(QWidget* p) { return CampoFechaVacia(p); }
QDate valor(QDateEdit* d) { return FechaDeCampo(d); }
}  // namespace

TfrmFiltro::TfrmFiltro(QWidget* parent) : QDialog(parent) {
    setObjectName("frmFiltro");
    setWindowTitle("Opciones de Filtrado");
    // With the close button and help hint removed, "&Aceptar" is the only button that closes the
    // dialog, so its date check runs on that path.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint & ~Qt::WindowCloseButtonHint);
    setModal(true);
    auto* v = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // Makes one row: an upper-case validated line edit beside a "..." button that runs pulsar. The
    // edit is stored through the reference into the member before the row is added.
    auto fila = [this](QLineEdit*& ed, const std::function<void()>& pulsar) {
        auto* w = new QWidget(this);
        auto* h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        ed = new QLineEdit(w);
        ed->setValidator(new ValidadorMayusculas(ed));
        h->addWidget(ed);
        auto* b = new QToolButton(w);
        b->setText("...");
        connect(b, &QToolButton::clicked, this, pulsar);
        h->addWidget(b);
        return w;
    };
    // cCodcomunidad is read when the button is clicked, so it may be set after construction; a
    // non-numeric code reaches the picker as 0.
    form->addRow("Remesa", fila(edRemesa, [this] {
        QString campo = "TEXTOREMESA";
        bool ok = false;
        TfrmBuscaRemesa::DameCampo(campo, cCodcomunidad.toInt(), ok);
        if (ok) edRemesa->setText(campo);
    }));
    // The picker yields the owner's CODIGO, but the field shows the trimmed APEYNOM found for it;
    // with no matching row the field keeps its text.
    form->addRow("Propietario", fila(edCliente, [this] {
        QString campo = "CODIGO";
        bool ok = false;
        TfrmBuscaContri::DameCampo(campo, cCodcomunidad.toInt(), ok);
        if (!ok) return;
        auto q = dm->NuevaConsulta("SELECT APEYNOM FROM CLIENTES WHERE CODIGO = :CODIGO");
        q->bind("CODIGO", campo.toInt());
        if (q->abrirPrimera()) edCliente->setText(q->campo(0).asString().trimmed());
    }));
    v->addLayout(form);
    auto* g = new QGroupBox(QString::fromUtf8("Fechas de Emisión ( Recibos comprendidos entre )"), this);
    auto* hg = new QHBoxLayout(g);
    edDesdeFecha = fecha(g);
    edHastaFecha = fecha(g);
    hg->addWidget(edDesdeFecha);
    hg->addWidget(edHastaFecha);
    v->addWidget(g);
    chkPagados = new QCheckBox("Recibos Cobrados", this);
    chkPendientes = new QCheckBox("Recibos Pendientes", this);
    chkDomiciliados = new QCheckBox("Recibos Domiciliados", this);
    chkNoDomiciliados = new QCheckBox("Recibos no Domiciliados", this);
    for (QCheckBox* c : {chkPagados, chkPendientes, chkDomiciliados, chkNoDomiciliados}) v->addWidget(c);
    btnAceptar = new QPushButton("&Aceptar", this);
    auto* h = new QHBoxLayout;
    h->addStretch();
    h->addWidget(btnAceptar);
    v->addLayout(h);
    connect(btnAceptar, &QPushButton::clicked, this, &TfrmFiltro::AceptarClick);
}

void TfrmFiltro::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    edRemesa->setFocus();
}

FiltroLibro TfrmFiltro::Filtro() const {
    FiltroLibro f;
    f.remesa = edRemesa->text();
    f.propietario = edCliente->text();
    f.desde = valor(edDesdeFecha);
    f.hasta = valor(edHastaFecha);
    f.cobrados = chkPagados->isChecked();
    f.pendientes = chkPendientes->isChecked();
    f.domiciliados = chkDomiciliados->isChecked();
    f.noDomiciliados = chkNoDomiciliados->isChecked();
    return f;
}

CondicionRecibos TfrmFiltro::construyeVolunta() const { return CondicionLibro(Filtro()); }

void TfrmFiltro::AceptarClick() {
    const FiltroLibro f = Filtro();
    // Only a range with both ends valid is checked: desde 10/03 and hasta 01/03 shows the message
    // and keeps the dialog open, while an end that is not a valid date passes.
    if (f.desde.isValid() && f.hasta.isValid() && f.hasta < f.desde) {
        MostrarMensaje(QString::fromUtf8(kFechasFiltro), tmError, bmOk);
        return;
    }
    accept();
}

CondicionRecibos PedirFiltroRecibos(const QString& codcomunidad) {
    TfrmFiltro f;
    f.cCodcomunidad = codcomunidad;
    f.exec();
    return f.construyeVolunta();
}
