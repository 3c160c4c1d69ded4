/*
 * Records an amount as a payment on account through a modal dialog that asks for a payment date
 * and a ledger account, then calls GrabarEntregaAutomatica with the receipt, client, community,
 * collection account and total it was given. EnlazarCuentaContable pairs an account line edit with
 * a picker button: F2 in the edit clicks the button, leaving the edit checks that the account
 * exists, and the button runs the account picker. AbrirEntregaAutomatica fills the dialog's
 * fields, runs it, and returns whether the save succeeded.
 */
#include "uEntregasAutomaticas.h"
#include "CampoFecha.h"
#include "ErrorBD.h"
#include "ReglasCobros.h"
#include "uCuentaContable.h"
#include "umensajes.h"
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The filter takes the edit as its QObject parent, so it is deleted together with the edit.
class FiltroCuenta : public QObject {
public:
    FiltroCuenta(QLineEdit* e, QPushButton* b) : QObject(e), e_(e), b_(b) {}
    bool eventFilter(QObject*, QEvent* ev) override {
        // F2 opens the picker by clicking the button, and the key press is consumed so the edit
        // never receives it.
        if (ev->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(ev)->key() == Qt::Key_F2) {
            b_->click();
            return true;
        }
        // When focus leaves the edit, a non-blank account that ExisteCuentaContable rejects is
        // reported and cleared, while blank text is left alone; returning false lets the focus
        // change go ahead.
        if (ev->type() == QEvent::FocusOut) {
            const QString c = e_->text().trimmed();
            if (!c.isEmpty() && !ExisteCuentaContable(c)) {
                MostrarMensaje(TextosCobros::kCuentaNoExiste, tmError, bmOk);
                e_->clear();
            }
        }
        return false;
    }

private:
    QLineEdit* e_;
    QPushButton* b_;
};
}

void EnlazarCuentaContable(QLineEdit* edit, QPushButton* boton) {
    edit->setToolTip("Pulsa F2 para acceder a las cuentas");
    edit->installEventFilter(new FiltroCuenta(edit, boton));
    // The picker works on a copy of the edit's text, which is trimmed before being written back.
    QObject::connect(boton, &QPushButton::clicked, edit, [edit] {
        QString c = edit->text();
        ElegirCuentaContable(c);
        edit->setText(c.trimmed());
    });
}

TfrmEntregaAutomatica::TfrmEntregaAutomatica(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QString::fromUtf8(TextosCobros::kTituloExceso));
    setModal(true);
    edtFecha = new CampoFecha(this);
    edtFecha->setDisplayFormat("dd/MM/yyyy");
    edtCuenta = new QLineEdit(this);
    edtCuenta->setMaxLength(7);
    btnBuscarCuenta = new QPushButton("...", this);
    btnCobrar = new QPushButton("&Dar Cobro", this);
    btnCancelar = new QPushButton("&Cancelar", this);
    auto* v = new QVBoxLayout(this);
    v->addWidget(new QLabel(QString::fromUtf8(TextosCobros::kAtencionExceso), this));
    v->addWidget(new QLabel(QString::fromUtf8(TextosCobros::kPreguntaExceso), this));
    auto* f = new QFormLayout;
    f->addRow("Fecha de pago", edtFecha);
    auto* fila = new QHBoxLayout;
    fila->addWidget(edtCuenta);
    fila->addWidget(btnBuscarCuenta);
    f->addRow("Cuenta contable de la Entrega", fila);
    v->addLayout(f);
    auto* h = new QHBoxLayout;
    h->addStretch();
    h->addWidget(btnCobrar);
    h->addWidget(btnCancelar);
    v->addLayout(h);
    EnlazarCuentaContable(edtCuenta, btnBuscarCuenta);
    connect(btnCobrar, &QPushButton::clicked, this, &TfrmEntregaAutomatica::DarCobro);
    connect(btnCancelar, &QPushButton::clicked, this, &TfrmEntregaAutomatica::Cancelar);
}

bool TfrmEntregaAutomatica::eventFilter(QObject* o, QEvent* e) { return QDialog::eventFilter(o, e); }

void TfrmEntregaAutomatica::DarCobro() {
    // With no account entered, the click does nothing and the dialog stays open.
    if (edtCuenta->text().trimmed().isEmpty()) return;
    try {
        GrabarEntregaAutomatica(cCodrecaudacion, cCodcliente, cCodcomunidad, cCuentaCobro, edtFecha->fecha(),
                                cImporteTotal, edtCuenta->text());
        // Hecho is set only when the save call returns without throwing.
        Hecho = true;
        MostrarMensaje(TextosCobros::kEntregaGrabada, tmInformacion, bmOk);
    } catch (const ErrorCobro& e) {
        MostrarMensaje(QString::fromUtf8(TextosCobros::kErrorEntrega) + e.texto(), tmError, bmOk);
    } catch (const ErrorBD& e) {
        MostrarMensaje(QString::fromUtf8(TextosCobros::kErrorEntrega) + e.mensaje(), tmError, bmOk);
    }
    // The dialog closes with accept() even after an error, so callers must read Hecho rather than
    // the result of exec().
    accept();
}

void TfrmEntregaAutomatica::Cancelar() {
    MostrarMensaje(TextosCobros::kExcesoCancelado, tmInformacion, bmOk);
    Hecho = false;
    reject();
}

bool AbrirEntregaAutomatica(int recibo, int cliente, int comunidad, int cuenta, const QDate& fecha,
                            const Money& importe) {
    TfrmEntregaAutomatica f;
    f.cCodrecaudacion = recibo;
    f.cImporteTotal = importe;
    f.cCodcliente = cliente;
    f.cCodcomunidad = comunidad;
    f.cCuentaCobro = cuenta;
    f.edtFecha->setDate(fecha);
    // The date comes from the caller, and the account starts as ProponerCuentaEntrega's proposal
    // for the community, which the user may change.
    f.edtCuenta->setText(ProponerCuentaEntrega(comunidad));
    f.exec();
    // DarCobro sets Hecho true only after a successful save, and Cancelar sets it false.
    return f.Hecho;
}
