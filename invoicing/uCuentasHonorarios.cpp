/*
 * Maintenance of the fee bank accounts: a form tab and a list tab over the accounts
 * LeerCuentasHonorarios returns. The window is either browsing or editing (editando_); any typed
 * change starts editing, which locks the list tab and Nuevo, Borrar and Cerrar until Grabar or
 * Cancelar. actual_ is the index in cuentas_ of the account shown, -1 for a new one, and Datos
 * carries that account's codigo and leida into the save and Borrar passes leida to the deletion.
 * cargando_ keeps mostrar's own filling of the fields from starting an edit.
 */
#include "uCuentasHonorarios.h"
#include "BancosBD.h"
#include "ComunVentanas.h"
#include "ErrorBD.h"
#include "VentanasContabilidad.h"
#include "moduloDatos.h"
#include "ucalculoIBAN.h"
#include "umensajes.h"
#include "utiles.h"
#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace TextosCuentasHonorarios;

namespace {
// Turns the UTF-8 literals, which carry accented Spanish text, into QString.
QString T(const char* s) { return QString::fromUtf8(s); }
}

TfrmCuentasHonorarios::TfrmCuentasHonorarios(QWidget* parent) : QDialog(parent) {
    setObjectName("frmCuentasHonorarios");
    setWindowTitle(T(kTitulo));
    auto* raiz = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    btnNuevo = new QPushButton("Nuevo", this);
    btnGrabar = new QPushButton("Grabar", this);
    btnCancelar = new QPushButton("Cancelar", this);
    btnBorrar = new QPushButton("Borrar", this);
    btnCerrar = new QPushButton("&Cerrar", this);
    for (QPushButton* b : {btnNuevo, btnGrabar, btnCancelar, btnBorrar}) barra->addWidget(b);
    barra->addStretch();
    barra->addWidget(btnCerrar);
    // Without autoDefault, pressing Enter in the dialog triggers none of these buttons.
    for (QPushButton* b : {btnNuevo, btnGrabar, btnCancelar, btnBorrar, btnCerrar}) b->setAutoDefault(false);
    raiz->addLayout(barra);

    paginas = new QTabWidget(this);
    auto* ficha = new QWidget(paginas);
    auto* f = new QFormLayout(ficha);
    // Every field made here switches the window into editing on the first keystroke, except while
    // mostrar has cargando_ set.
    const auto campo = [&](int largo) {
        auto* e = new QLineEdit(ficha);
        e->setMaxLength(largo);
        connect(e, &QLineEdit::textEdited, this, [this] {
            if (!cargando_) editar(true);
        });
        return e;
    };
    edAlias = campo(30);
    f->addRow("Alias", edAlias);
    // The account is entered as six groups of up to 4 characters: the IBAN prefix, bank, branch
    // and three account parts.
    edIban = campo(4);
    edBanco = campo(4);
    edSucursal = campo(4);
    edCuenta1 = campo(4);
    edCuenta2 = campo(4);
    edCuenta3 = campo(4);
    lbBic = new QLabel(ficha);
    auto* cuenta = new QHBoxLayout;
    for (QLineEdit* e : {edIban, edBanco, edSucursal, edCuenta1, edCuenta2, edCuenta3}) cuenta->addWidget(e);
    cuenta->addWidget(lbBic);
    f->addRow("Cuenta", cuenta);
    lbDcCuenta = new QLabel(ficha);
    f->addRow("DC / Cuenta", lbDcCuenta);
    btnCalcular = new QPushButton(T("Calcular el IBAN a partir de un número de cuenta"), ficha);
    btnCalcular->setAutoDefault(false);
    f->addRow(btnCalcular);
    edSufijo = campo(3);
    // Up to 3 letters or digits, padded to 3 with zeros when the field is left.
    edSufijo->setValidator(new QRegularExpressionValidator(QRegularExpression("[A-Za-z0-9]*"), edSufijo));
    f->addRow("Sufijo", edSufijo);
    edCif = campo(15);
    f->addRow("Cif del ordenante", edCif);
    paginas->addTab(ficha, "Cuenta");
    grCuentas = new QTableWidget(0, 4, paginas);
    grCuentas->setHorizontalHeaderLabels({"Alias", "Cuenta", "Sufijo", "Cif"});
    grCuentas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grCuentas->setSelectionBehavior(QAbstractItemView::SelectRows);
    grCuentas->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    grCuentas->verticalHeader()->hide();
    paginas->addTab(grCuentas, "Listado de cuentas bancarias");
    raiz->addWidget(paginas, 1);

    // A Spanish account takes digits only; bank and branch are padded on leaving them.
    connect(edIban, &QLineEdit::textChanged, this, [this] { filtros(); });
    for (QLineEdit* e : {edBanco, edSucursal})
        connect(e, &QLineEdit::editingFinished, this, [this, e] {
            // Padding applies only while editing and to a non-empty value, e.g. "12" becomes
            // "0012"; the BIC label follows the bank code each time that field is left.
            if (editando_ && !e->text().trimmed().isEmpty()) e->setText(RellenarIzquierda(e->text().trimmed(), 4, '0'));
            if (e == edBanco) lbBic->setText(DameBic(edBanco->text()));
        });
    connect(edSufijo, &QLineEdit::editingFinished, this, [this] {
        if (editando_ && !edSufijo->text().trimmed().isEmpty())
            edSufijo->setText(RellenarIzquierda(edSufijo->text().trimmed(), 3, '0'));
    });
    // While an edit is open, moving in the list does not replace the form's contents.
    connect(grCuentas, &QTableWidget::currentCellChanged, this, [this](int fila) {
        if (!editando_) mostrar(fila);
    });
    connect(grCuentas, &QTableWidget::cellDoubleClicked, this, [this] { paginas->setCurrentIndex(0); });
    connect(btnNuevo, &QPushButton::clicked, this, &TfrmCuentasHonorarios::Nuevo);
    connect(btnGrabar, &QPushButton::clicked, this, &TfrmCuentasHonorarios::Grabar);
    connect(btnCancelar, &QPushButton::clicked, this, &TfrmCuentasHonorarios::Cancelar);
    connect(btnBorrar, &QPushButton::clicked, this, &TfrmCuentasHonorarios::Borrar);
    connect(btnCalcular, &QPushButton::clicked, this, &TfrmCuentasHonorarios::Calcular);
    connect(btnCerrar, &QPushButton::clicked, this, &QDialog::reject);
    // The default calculator opens the IBAN calculation dialog over this window; true only when
    // the user accepted a result.
    calculadora = [this](QString& iban, QString& banco, QString& sucursal, QString& dc, QString& cuenta) {
        bool aceptada = false;
        AbrirCalculoIban(iban, banco, sucursal, dc, cuenta, aceptada, this);
        return aceptada;
    };
    resize(720, 420);
    // Last, because Leer uses the buttons, tabs and grid created above.
    Leer();
}

void TfrmCuentasHonorarios::filtros() {
    // Case and leading spaces do not matter: " es12" counts as Spanish.
    const bool espanola = edIban->text().trimmed().toUpper().startsWith("ES");
    for (QLineEdit* e : {edBanco, edSucursal, edCuenta1, edCuenta2, edCuenta3}) {
        // Each new validator is owned by its field; a prefix other than ES removes the filter, and
        // text already in a field is not rechecked.
        e->setValidator(espanola ? new QRegularExpressionValidator(QRegularExpression("[0-9]*"), e) : nullptr);
    }
}

void TfrmCuentasHonorarios::Leer() {
    // If the read fails, cuentas_ keeps what it held before.
    Proteger([&] { cuentas_ = LeerCuentasHonorarios(); });
    // Signals blocked so selecting row 0 does not call mostrar here; it is called once below.
    grCuentas->blockSignals(true);
    grCuentas->setRowCount(cuentas_.size());
    for (int i = 0; i < cuentas_.size(); ++i) {
        const CuentaHonorarios& c = cuentas_[i];
        // The Cuenta column joins the six groups with spaces, e.g. "ES12", "0049", "1500", "0512",
        // "3456", "7890" give "ES12 0049 1500 0512 3456 7890".
        const QStringList v{c.alias, QStringList{c.iban, c.banco, c.sucursal, c.cuenta1, c.cuenta2, c.cuenta3}.join(' '),
                            c.sufijo, c.cif};
        for (int k = 0; k < v.size(); ++k) grCuentas->setItem(i, k, new QTableWidgetItem(v[k]));
    }
    if (!cuentas_.isEmpty()) grCuentas->setCurrentCell(0, 0);
    grCuentas->blockSignals(false);
    editar(false);
    mostrar(cuentas_.isEmpty() ? -1 : 0);
}

// Only the six account groups; shared by mostrar and Calcular.
void TfrmCuentasHonorarios::ponerCuenta(const CuentaHonorarios& c) {
    edIban->setText(c.iban);
    edBanco->setText(c.banco);
    edSucursal->setText(c.sucursal);
    edCuenta1->setText(c.cuenta1);
    edCuenta2->setText(c.cuenta2);
    edCuenta3->setText(c.cuenta3);
}

void TfrmCuentasHonorarios::mostrar(int fila) {
    actual_ = fila;
    // A row outside the list, such as -1 for a new account, shows an empty account.
    const CuentaHonorarios c = fila >= 0 && fila < cuentas_.size() ? cuentas_[fila] : CuentaHonorarios{};
    cargando_ = true;
    edAlias->setText(c.alias);
    ponerCuenta(c);
    edSufijo->setText(c.sufijo);
    edCif->setText(c.cif);
    // Shown as "dc / cuenta" only when a DC is stored.
    lbDcCuenta->setText(c.dc.isEmpty() ? QString() : c.dc + " / " + c.cuenta);
    lbBic->setText(c.banco.isEmpty() ? QString() : DameBic(c.banco));
    cargando_ = false;
}

void TfrmCuentasHonorarios::editar(bool si) {
    editando_ = si;
    btnGrabar->setEnabled(si);
    btnCancelar->setEnabled(si);
    btnNuevo->setEnabled(!si);
    // Borrar needs an account on show as well as browse mode.
    btnBorrar->setEnabled(!si && actual_ >= 0);
    btnCerrar->setEnabled(!si);
    // The list tab is locked during an edit so no other row can be picked mid-edit.
    paginas->setTabEnabled(1, !si);
}

CuentaHonorarios TfrmCuentasHonorarios::Datos() const {
    CuentaHonorarios c;
    // For a new account codigo and leida keep their defaults.
    if (actual_ >= 0 && actual_ < cuentas_.size()) {
        c.codigo = cuentas_[actual_].codigo;
        c.leida = cuentas_[actual_].leida;
    }
    c.alias = edAlias->text();
    c.iban = edIban->text();
    c.banco = edBanco->text();
    c.sucursal = edSucursal->text();
    c.cuenta1 = edCuenta1->text();
    c.cuenta2 = edCuenta2->text();
    c.cuenta3 = edCuenta3->text();
    c.sufijo = edSufijo->text();
    c.cif = edCif->text();
    return c;
}

void TfrmCuentasHonorarios::Nuevo() {
    mostrar(-1);
    editar(true);
    paginas->setCurrentIndex(0);
    edIban->setFocus();
}

bool TfrmCuentasHonorarios::Grabar() {
    // Moving focus fires editingFinished on the field being typed in, so its zero padding is
    // applied before Datos reads the fields.
    edAlias->setFocus();
    CuentaHonorarios c = Datos();
    try {
        GrabarCuentaHonorarios(c, RegionEmpresa.Pais);
    } catch (const ErrorHonorarios& e) {
        MostrarMensaje(e.texto(), e.tipo(), bmOk);
        // The field named by the error selects the edit to focus; a name not in this table gives
        // nullptr and focus stays on the alias.
        const QHash<QString, QLineEdit*> campos{{"IBAN", edIban},       {"BANCO", edBanco},     {"SUCURSAL", edSucursal},
                                                 {"CUENTA1", edCuenta1}, {"CUENTA2", edCuenta2}, {"CUENTA3", edCuenta3},
                                                 {"SUFIJO", edSufijo},   {"CIF", edCif}};
        if (QLineEdit* ed = campos.value(e.campo())) ed->setFocus();
        return false;
    } catch (const ErrorBD& e) {
        MostrarMensaje(e.mensaje(), tmError, bmOk);
        return false;
    }
    editando_ = false;
    Leer();
    // After Leer the list is searched for c.codigo so the saved account is selected and shown
    // again; no match leaves row 0.
    for (int i = 0; i < cuentas_.size(); ++i)
        if (cuentas_[i].codigo == c.codigo) {
            grCuentas->setCurrentCell(i, 0);
            mostrar(i);
        }
    return true;
}

void TfrmCuentasHonorarios::Cancelar() {
    editar(false);
    // Shows the list's current row again, or an empty form when there is none (-1).
    mostrar(grCuentas->currentRow());
}

void TfrmCuentasHonorarios::Borrar() {
    // Nothing happens unless a stored account is on show.
    if (actual_ < 0 || actual_ >= cuentas_.size()) return;
    if (MostrarMensaje(T("¿Está seguro de eliminar el registro actual?"), tmConfirmacion, bmSi | bmNo) != mrSi) return;
    // Also when changed or deleted elsewhere: the list shows what is stored now.
    ProtegerAccion([&] { EliminarCuentaHonorarios(cuentas_[actual_].leida); });
    Leer();
}

void TfrmCuentasHonorarios::Calcular() {
    QString iban, banco, sucursal, dc, cuenta;
    // With no calculator or a cancelled calculation the form is left untouched.
    if (!calculadora || !calculadora(iban, banco, sucursal, dc, cuenta)) return;
    // Starting from the form keeps the alias, suffix and CIF already typed; GruposDesdeCcc
    // rewrites only the account groups from the calculator's result.
    CuentaHonorarios c = Datos();
    GruposDesdeCcc(c, iban, banco, sucursal, dc, cuenta);
    // A calculation opens an edit as typing does.
    if (!editando_) editar(true);
    ponerCuenta(c);
    lbBic->setText(DameBic(c.banco));
}

void AbrirCuentasHonorarios() {
    // Built on the stack and run modally over the active window.
    TfrmCuentasHonorarios w(QApplication::activeWindow());
    w.exec();
}
