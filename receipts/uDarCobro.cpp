/*
 * The payment dialog for a receipt or an expense, and the small dialog that asks which payments to
 * delete. The anonymous abrir fills a TfrmDarcobro with the codes, offers the pending amount and
 * today's date, loads the community's client accounts and runs it modally. DarCobro then builds a
 * PeticionCobro from the fields and passes it to ::DarCobro, with a callback that opens the
 * automatic delivery. Acepta carries the outcome back to the caller. cuentas_ and actual_ must
 * stay in step: AbrirCuentas refills both, while MostrarCuenta and CuentaActual only read them.
 */
#include "uDarCobro.h"
#include "CampoFecha.h"
#include "ErrorBD.h"
#include "FormatoRegion.h"
#include "ReglasCobros.h"
#include "entradas_bancos.h"
#include "moduloDatos.h"
#include "uEntregasAutomaticas.h"
#include "umensajes.h"
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// Decides two things: whether the income-account row is shown, and whether "." in the amount
// becomes ",".
bool enEspana() { return RegionEmpresa.Pais == QString::fromUtf8("España"); }
}

TfrmDarcobro::TfrmDarcobro(QWidget* parent) : QDialog(parent) {
    setWindowTitle(TextosCobros::kTitulo);
    setModal(true);
    edtImporte = new QLineEdit(this);
    edtImporte->setObjectName("edtImporte");
    edtFecha = new CampoFecha(this);
    edtFecha->setDisplayFormat("dd/MM/yyyy");
    edtCuenta = new QLineEdit(this);
    edtCuenta->setReadOnly(true);
    edtCuenta->setFocusPolicy(Qt::NoFocus);
    lblAlias = new QLabel(this);
    btnCuenta = new QPushButton("...", this);
    btnCobrar = new QPushButton("&Dar Cobro", this);
    btnCancelar = new QPushButton("&Cancelar", this);
    auto* f = new QFormLayout;
    f->addRow("Importe a Cobrar", edtImporte);
    f->addRow("Fecha de Cobro", edtFecha);
    auto* fila = new QHBoxLayout;
    fila->addWidget(edtCuenta, 1);
    fila->addWidget(btnCuenta);
    fila->addWidget(lblAlias);
    auto* lblCuenta = new QLabel("Cuenta de Ingreso", this);
    f->addRow(lblCuenta, fila);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(btnCobrar);
    botones->addWidget(btnCancelar);
    auto* v = new QVBoxLayout(this);
    v->addLayout(f);
    v->addLayout(botones);
    // Only the row is hidden, so CuentaActual still sends the account that AbrirCuentas picked.
    if (!enEspana()) {
        edtCuenta->hide();
        lblCuenta->hide();
    }
    edtImporte->installEventFilter(this);
    edtFecha->installEventFilter(this);
    connect(btnCobrar, &QPushButton::clicked, this, &TfrmDarcobro::DarCobro);
    connect(btnCancelar, &QPushButton::clicked, this, [this] {
        Acepta = false;
        reject();
    });
    connect(btnCuenta, &QPushButton::clicked, this, &TfrmDarcobro::ElegirCuenta);
}

bool TfrmDarcobro::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Return or Enter in the amount or date field clicks "Dar Cobro" instead of passing the
        // key on to the dialog.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            btnCobrar->click();
            return true;
        }
        // Only in Spain, and only in the amount field, a typed "." is swallowed and "," is
        // inserted, so the amount is read with the regional decimal separator.
        if (o == edtImporte && k->text() == "." && enEspana()) {
            edtImporte->insert(",");
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// texto joins columns 1 to 6, each trimmed, with single spaces. actual_ becomes the row whose
// CODIGO equals cuenta, else the first row, else -1 when the community has no accounts.
void TfrmDarcobro::AbrirCuentas(int cuenta) {
    cuentas_.clear();
    actual_ = -1;
    auto q = dm->NuevaConsulta("SELECT CODIGO, IBAN, BANCO, SUCURSAL, CUENTA1, CUENTA2, CUENTA3, ALIAS "
                               "FROM COMUN_CUENTASCLIENTE WHERE CODCOMUNIDAD = :C ORDER BY CODIGO");
    q->bind("C", cCodComunidad);
    q->open();
    while (q->next()) {
        QStringList partes;
        for (int i = 1; i <= 6; ++i) partes << q->campo(i).asString().trimmed();
        cuentas_.push_back({q->campo(0).asInt(), partes.join(' '), q->campo(7).asString()});
        if (cuentas_.back().codigo == cuenta) actual_ = int(cuentas_.size()) - 1;
    }
    if (actual_ < 0 && !cuentas_.empty()) actual_ = 0;
    MostrarCuenta();
}

// Returns 0 when the list is empty, so the request then carries no account.
int TfrmDarcobro::CuentaActual() const { return actual_ >= 0 ? cuentas_[actual_].codigo : 0; }

void TfrmDarcobro::MostrarCuenta() {
    edtCuenta->setText(actual_ >= 0 ? cuentas_[actual_].texto : QString());
    lblAlias->setText(actual_ >= 0 ? cuentas_[actual_].alias : QString());
}

// Does nothing when no account chooser is available. On accept, the list is reloaded so that the
// chosen code becomes the current one if it belongs to the community.
void TfrmDarcobro::ElegirCuenta() {
    if (!Entradas::DameCuenta.disponible()) return;
    const Entradas::CuentaElegida c = Entradas::DameCuenta(cCodComunidad);
    if (c.aceptado) AbrirCuentas(c.codigo.toInt());
}

void TfrmDarcobro::DarCobro() {
    PeticionCobro p;
    p.recibo = cCodRecaudacion;
    p.gasto = cCodGasto;
    p.comunidad = cCodComunidad;
    p.cliente = cCodcliente;
    p.cuenta = CuentaActual();
    p.fecha = edtFecha->fecha();
    // Text that can't be read as an amount is sent as a default Money().
    p.importe = FormatoRegion::leerImporte(edtImporte->text()).value_or(Money());
    try {
        // The callback ignores its Money argument and passes p.importe. A false result rejects the
        // dialog, and Acepta stays false.
        const bool hecho = ::DarCobro(p, [&](const Money&) {
            return AbrirEntregaAutomatica(p.recibo, p.cliente, p.comunidad, p.cuenta, p.fecha, p.importe);
        });
        Acepta = hecho;
        if (hecho) accept();
        else reject();
    } catch (const ErrorCobro& e) {
        MostrarMensaje(e.texto(), e.tipo(), bmOk);
        if (e.foco() == FocoCobro::Fecha) edtFecha->setFocus();
        else if (e.foco() == FocoCobro::Importe) edtImporte->setFocus();
    } catch (const ErrorBD& e) {
        MostrarMensaje(e.mensaje(), tmError, bmOk);
    }
}

namespace {
bool abrir(int comunidad, int cuenta, int recibo, int cliente, int gasto) {
    TfrmDarcobro f;
    f.cCodComunidad = comunidad;
    f.cCodRecaudacion = recibo;
    f.cCodcliente = cliente;
    f.cCodGasto = gasto;
    // A nonzero gasto selects the expense path; receipt calls pass gasto 0, and expense calls pass
    // recibo and cliente 0.
    f.ImportePendiente = gasto ? PendienteGasto(gasto) : PendienteRecibo(recibo);
    // Offered in whole cents, truncated as the payment compares it with what is pending.
    f.edtImporte->setText(FormatoRegion::importe(Money::fromCents(f.ImportePendiente.cents())));
    f.AbrirCuentas(cuenta);
    f.edtFecha->setDate(QDate::currentDate());
    f.edtFecha->setFocus();
    f.edtFecha->setSelectedSection(QDateTimeEdit::DaySection);
    f.exec();
    return f.Acepta;
}
}

bool DarCobroRecibo(int comunidad, int cuenta, int recibo, int cliente) {
    return abrir(comunidad, cuenta, recibo, cliente, 0);
}

// The amount argument is not used; the pending amount is read again by abrir.
bool DarPagoGasto(int comunidad, int cuenta, int gasto, const Money&) { return abrir(comunidad, cuenta, 0, 0, gasto); }

Tfrmeliminapagos::Tfrmeliminapagos(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Indique los pagos que desea eliminar");
    rbUltimo = new QRadioButton(QString::fromUtf8("Eliminar solo el último pago"), this);
    chktodos = new QRadioButton(QString::fromUtf8("Eliminar todos los pagos que no estén en un cierre"), this);
    rbUltimo->setChecked(true);
    auto* ok = new QPushButton("&Aceptar", this);
    auto* no = new QPushButton("&Cancelar", this);
    auto* v = new QVBoxLayout(this);
    v->addWidget(rbUltimo);
    v->addWidget(chktodos);
    auto* h = new QHBoxLayout;
    h->addStretch();
    h->addWidget(ok);
    h->addWidget(no);
    v->addLayout(h);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(no, &QPushButton::clicked, this, &QDialog::reject);
}

std::pair<bool, bool> PedirEliminarPagos() {
    Tfrmeliminapagos f;
    const bool ok = f.exec() == QDialog::Accepted;
    return {ok, ok && f.chktodos->isChecked()};
}
