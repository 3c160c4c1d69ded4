/*
 * Edits the bank account that a single receipt is charged to. The constructor loads the account
 * parts, owner name and reference from the receipt's VOLUNTA row. Grabar checks the six parts with
 * ValidarCuentaRecibo and writes them with GrabarDomiciliacion, and Calcular fills them from the
 * IBAN calculator. The length of the last group and digits-only typing depend on whether the IBAN
 * starts with "ES", which AjustarTercerGrupo and the event filter re-evaluate during typing.
 */
#include "uDomiRecibo.h"
#include "ErrorBD.h"
#include "ReglasRecibo.h"
#include "moduloDatos.h"
#include "ucalculoIBAN.h"
#include "umensajes.h"
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmDomiRecibo::TfrmDomiRecibo(int recibo, QWidget* parent) : QDialog(parent), recibo_(recibo) {
    setWindowTitle(QString::fromUtf8(TextosRecibo::kTituloDomi));
    auto mk = [this](int n) {
        auto* e = new QLineEdit(this);
        e->setMaxLength(n);
        return e;
    };
    edtPropietario = mk(50);
    edtReferencia = mk(10);
    // Owner and reference are for display only; without focus, tabbing skips them.
    for (QLineEdit* e : {edtPropietario, edtReferencia}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    edtIban = mk(4);
    edtBanco = mk(4);
    edtSucursal = mk(4);
    edtCuenta1 = mk(4);
    edtCuenta2 = mk(4);
    edtCuenta3 = mk(10);
    btnCalcular = new QPushButton(QString::fromUtf8("Calcular el IBAN a partir de un número de cuenta (ccc)"), this);
    btnGrabar = new QPushButton("&Grabar", this);
    btnCerrar = new QPushButton("&Cerrar", this);
    auto* f = new QFormLayout;
    f->addRow("Propietario", edtPropietario);
    f->addRow("Referencia", edtReferencia);
    auto* c = new QHBoxLayout;
    for (QLineEdit* e : {edtIban, edtBanco, edtSucursal, edtCuenta1, edtCuenta2, edtCuenta3}) {
        c->addWidget(e);
        e->installEventFilter(this);
    }
    c->addWidget(btnCalcular);
    f->addRow("Cuenta bancaria formato IBAN", c);
    auto* h = new QHBoxLayout;
    h->addStretch();
    h->addWidget(btnGrabar);
    h->addWidget(btnCerrar);
    auto* v = new QVBoxLayout(this);
    v->addLayout(f);
    v->addLayout(h);
    auto q = dm->NuevaConsulta("SELECT IBAN, BANCO, SUCURSAL, CUENTA1, CUENTA2, CUENTA3, APEYNOM, REFRECIBO "
                               "FROM VOLUNTA WHERE CODRECAUDACION = :R");
    q->bind("R", recibo);
    // The eight columns map in SELECT order onto the eight fields; with no VOLUNTA row, every
    // field stays empty.
    if (q->abrirPrimera()) {
        int i = 0;
        for (QLineEdit* e : {edtIban, edtBanco, edtSucursal, edtCuenta1, edtCuenta2, edtCuenta3, edtPropietario,
                             edtReferencia})
            e->setText(q->campo(i++).asString().trimmed());
    }
    AjustarTercerGrupo();
    edtIban->setFocus();
    connect(btnCalcular, &QPushButton::clicked, this, &TfrmDomiRecibo::Calcular);
    connect(btnGrabar, &QPushButton::clicked, this, &TfrmDomiRecibo::Grabar);
    connect(btnCerrar, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmDomiRecibo::AjustarTercerGrupo() {
    // With an "ES" prefix the last group is limited to 4 characters; any other prefix allows 10.
    edtCuenta3->setMaxLength(edtIban->text().trimmed().toUpper().startsWith("ES") ? 4 : 10);
}

bool TfrmDomiRecibo::eventFilter(QObject* o, QEvent* e) {
    // Leaving the IBAN field resizes the last group for the prefix just typed.
    if (o == edtIban && e->type() == QEvent::FocusOut) AjustarTercerGrupo();
    // Once the IBAN starts with "ES", printable non-digit keys in the other account parts are
    // swallowed; the IBAN field itself still takes letters.
    if (e->type() == QEvent::KeyPress && o != edtIban && edtIban->text().toUpper().startsWith("ES")) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (o == edtCuenta3) AjustarTercerGrupo();
        if (!k->text().isEmpty() && k->text()[0].isPrint() && !k->text()[0].isDigit()) return true;
    }
    return QDialog::eventFilter(o, e);
}

void TfrmDomiRecibo::Calcular() {
    QString iban, banco, sucursal, dc, cuenta;
    bool ok = false;
    AbrirCalculoIban(iban, banco, sucursal, dc, cuenta, ok, this);
    if (!ok) return;
    // The control digits and account number are joined and cut into three groups of four: dc "12"
    // and cuenta "3456789012" give "1234", "5678" and "9012".
    const QString g = dc + cuenta;
    edtIban->setText(iban);
    edtBanco->setText(banco);
    edtSucursal->setText(sucursal);
    edtCuenta1->setText(g.mid(0, 4));
    edtCuenta2->setText(g.mid(4, 4));
    edtCuenta3->setText(g.mid(8, 4));
}

void TfrmDomiRecibo::Grabar() {
    CuentaRecibo c{edtIban->text(), edtBanco->text(), edtSucursal->text(),
                   edtCuenta1->text(), edtCuenta2->text(), edtCuenta3->text()};
    // On failure nothing is written and focus returns to the IBAN.
    if (!ValidarCuentaRecibo(c)) {
        MostrarMensaje(TextosRecibo::kIbanIncorrecto, tmError, bmOk);
        edtIban->setFocus();
        return;
    }
    try {
        GrabarDomiciliacion(recibo_, c);
        MostrarMensaje(TextosRecibo::kDomiCambiada, tmInformacion, bmOk);
        // The dialog closes only after the write succeeds; a database error keeps it open.
        accept();
    } catch (const ErrorBD& e) {
        MostrarMensaje(e.mensaje(), tmError, bmOk);
    }
}

void CambiarDomiciliacionRecibo(int recibo) {
    TfrmDomiRecibo f(recibo);
    f.exec();
}
