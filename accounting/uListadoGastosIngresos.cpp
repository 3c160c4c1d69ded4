/*
 * Implements the expenses-and-incomes report dialog on top of the shared invoice-list fields in
 * `campos`, adding a ledger-account range and a grouping box. campos.crear builds the common rows,
 * the two account rows are placed at campos.fila and the row after it, and campos.terminar closes
 * the layout. Imprimir hands the current Filtro and the `acumulado` mode to
 * ImprimirGastosIngresos.
 */
#include "uListadoGastosIngresos.h"
#include "uCuentaContable.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

TfrmListadoGastosIngresos::TfrmListadoGastosIngresos(bool acumulado, QWidget* parent)
    : QDialog(parent), acumulado_(acumulado) {
    setObjectName("frmListadoGastosIngresos");
    setWindowTitle(QString::fromUtf8(TextosListadosGastos::kTituloListado));
    auto* l = new QVBoxLayout(this);
    campos.crear(this, l);
    // Builds one account row: at most 7 digits, and a "..." button that opens the ledger-account
    // picker preloaded with the current text. The picked account replaces the text only when it is
    // not blank, so cancelling keeps what was typed.
    auto cuenta = [&](int columna, const char* etiqueta, QLineEdit*& e) {
        e = new QLineEdit(this);
        e->setMaxLength(7);
        // Digits only (backspace edits as usual).
        e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), e));
        auto* b = new QPushButton("...", this);
        campos.rejilla->addWidget(new QLabel(etiqueta, this), campos.fila + columna, 0);
        campos.rejilla->addWidget(e, campos.fila + columna, 1);
        campos.rejilla->addWidget(b, campos.fila + columna, 2);
        QLineEdit* ed = e;
        connect(b, &QPushButton::clicked, this, [ed] {
            QString c = ed->text();
            ElegirCuentaContable(c);
            if (!c.trimmed().isEmpty()) ed->setText(c.trimmed());
        });
    };
    cuenta(0, "Desde la cuenta", edDesdeCuenta);
    cuenta(1, "Hasta la cuenta", edHastaCuenta);
    campos.chkPendientes->setVisible(!acumulado);
    chkAgrupar = new QCheckBox("Agrupar por cuentas contables", this);
    l->addWidget(chkAgrupar);
    campos.terminar(this, l);
    connect(campos.btnImprimir, &QPushButton::clicked, this, [this] { Imprimir(); });
}

FiltroGastosIngresos TfrmListadoGastosIngresos::Filtro() const {
    FiltroGastosIngresos f;
    f.desdeComunidad = campos.edDesdeComunidad->text();
    f.hastaComunidad = campos.edHastaComunidad->text();
    f.desde = campos.desde();
    f.hasta = campos.hasta();
    f.desdeCuenta = edDesdeCuenta->text();
    f.hastaCuenta = edHastaCuenta->text();
    // In accumulated mode the pending box is hidden, and pendientes stays false even if that box
    // holds a check.
    f.pendientes = !acumulado_ && campos.chkPendientes->isChecked();
    f.soloActivo = campos.chkActivo->isChecked();
    f.agrupar = chkAgrupar->isChecked();
    return f;
}

bool TfrmListadoGastosIngresos::Imprimir() { return ImprimirGastosIngresos(Filtro(), acumulado_, this); }

// The dialog lives on the stack, so it is destroyed as soon as the modal run returns.
void AbrirListadoGastosIngresosVentana(bool acumulado) {
    TfrmListadoGastosIngresos d(acumulado);
    d.exec();
}
