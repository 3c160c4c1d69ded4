/*
 * A frameless dialog in which the user types the four parts of a CCC. The search button fills bank
 * and branch through the replaceable elegirBancoSucursal. Calcular hands the four texts to
 * CalcularIbanDesdeCcc and accepts only when that result approves. Otherwise it shows the result's
 * notice and focuses the field the notice names. resultado_ is cleared on every refusal and on
 * Cancelar, and AbrirCalculoIban copies it out only when both the dialog and the result say
 * accepted.
 */
#include "ucalculoIBAN.h"
#include "Pantalla.h"
#include "uBancos.h"
#include "umensajes.h"
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace {
QLineEdit* editorDigitos(QWidget* padre, int longitud) {
    auto* ed = new QLineEdit(padre);
    ed->setMaxLength(longitud);
    // Digits only: any other key is ignored (backspace still edits).
    ed->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), ed));
    // The width fits longitud plus two zeros, plus 12 pixels. The 10-digit account editor is
    // therefore as wide as twelve zeros plus 12.
    ed->setFixedWidth(ed->fontMetrics().horizontalAdvance(QString(longitud + 2, QLatin1Char('0'))) + 12);
    return ed;
}
} // namespace

TfrmCalculoIban::TfrmCalculoIban(QWidget* parent) : QDialog(parent) {
    setObjectName("frmCalculoIban");
    setWindowTitle(TextosCalculoIban::kTitulo);
    // With no window frame, the QFrame box below draws the dialog's border.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);

    auto* marco = new QFrame(this);
    marco->setFrameShape(QFrame::Box);
    auto* exterior = new QVBoxLayout(this);
    exterior->setContentsMargins(0, 0, 0, 0);
    exterior->addWidget(marco);
    auto* l = new QVBoxLayout(marco);

    lbTitulo = new QLabel(TextosCalculoIban::kCabecera, marco);
    QFont f = lbTitulo->font();
    f.setBold(true);
    lbTitulo->setFont(f);
    l->addWidget(lbTitulo);

    auto* fila = new QHBoxLayout;
    fila->addWidget(new QLabel(TextosCalculoIban::kNumeroCuenta, marco));
    edBanco = editorDigitos(marco, 4);
    edSucursal = editorDigitos(marco, 4);
    edDc = editorDigitos(marco, 2);
    edCuenta = editorDigitos(marco, 10);
    for (QLineEdit* ed : {edBanco, edSucursal, edDc, edCuenta}) fila->addWidget(ed);
    btnBuscar = new QPushButton(marco);
    btnBuscar->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    btnBuscar->setToolTip(TextosFicheroBancos::kTituloFichero);
    btnBuscar->setAutoDefault(false);
    fila->addWidget(btnBuscar);
    fila->addStretch();
    l->addLayout(fila);

    auto* botones = new QHBoxLayout;
    botones->addStretch();
    btnCalcular = new QPushButton(TextosCalculoIban::kCalcular, marco);
    btnCancelar = new QPushButton(TextosCalculoIban::kCancelar, marco);
    btnCalcular->setAutoDefault(false);
    btnCancelar->setAutoDefault(false);
    botones->addWidget(btnCalcular);
    botones->addWidget(btnCancelar);
    l->addLayout(botones);

    // The default picker is the bank file, opened modally with this dialog as parent.
    elegirBancoSucursal = [this](QString& banco, QString& sucursal) { BuscarBancoSucursal(banco, sucursal, this); };

    connect(btnBuscar, &QPushButton::clicked, this, &TfrmCalculoIban::BuscarBanco);
    connect(btnCalcular, &QPushButton::clicked, this, &TfrmCalculoIban::ValidarCuentaCcc);
    connect(btnCancelar, &QPushButton::clicked, this, &TfrmCalculoIban::Cancelar);
}

// Any other field name, including the account's, maps to the account editor.
QLineEdit* TfrmCalculoIban::editorDe(const QString& campo) const {
    if (campo == QLatin1String("BANCO")) return edBanco;
    if (campo == QLatin1String("SUCURSAL")) return edSucursal;
    if (campo == QLatin1String("DC")) return edDc;
    return edCuenta;
}

void TfrmCalculoIban::BuscarBanco() {
    QString banco, sucursal;
    if (elegirBancoSucursal) elegirBancoSucursal(banco, sucursal);
    // With no picker, or when nothing is chosen, the bank is empty and both fields keep their
    // text.
    if (banco.isEmpty()) return;
    // Set as text, not typed: the cash pseudo-account's letters come in too.
    edBanco->setText(banco);
    edSucursal->setText(sucursal);
    edDc->setFocus();
}

void TfrmCalculoIban::ValidarCuentaCcc() {
    const ResultadoCalculoIban r =
        CalcularIbanDesdeCcc(edBanco->text(), edSucursal->text(), edDc->text(), edCuenta->text());
    if (!r.aceptada) {
        // Cleared so that a result accepted earlier cannot be read after a refusal.
        resultado_ = {};
        MostrarMensaje(r.aviso.texto, r.aviso.tipo, bmOk);
        editorDe(r.aviso.campo)->setFocus();
        return;
    }
    resultado_ = r;
    accept();
}

void TfrmCalculoIban::Cancelar() {
    resultado_ = {};
    reject();
}

void TfrmCalculoIban::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    CentrarEnPantalla(this);
    edBanco->setFocus();
}

void AbrirCalculoIban(QString& iban, QString& banco, QString& sucursal, QString& dc, QString& cuenta,
                      bool& aceptada, QWidget* parent) {
    TfrmCalculoIban f(parent);
    f.exec();
    // Both must hold: the dialog was accepted and the kept result was approved.
    aceptada = f.result() == QDialog::Accepted && f.Aceptada();
    // When not accepted, the output strings are left as the caller passed them.
    if (!aceptada) return;
    const ResultadoCalculoIban& r = f.Resultado();
    iban = r.iban;
    banco = r.banco;
    sucursal = r.sucursal;
    dc = r.dc;
    cuenta = r.cuenta;
}
