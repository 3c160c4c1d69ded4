/*
 * A modal dialog that fills the current branch row of a DatosLista that is already in insert or
 * edit state. The constructor loads the code, name and postal code from that row. Aceptar
 * normalizes the code, validates against the database and the postal rule, then writes the fields
 * and posts. Cerrar, Esc and the close button cancel the row's edit. The bank is fixed at
 * construction, taken from the argument or else from the row's CODBANCO.
 */
#include "uSucursales.h"
#include "uAltaBancos.h"
#include "BancosBD.h"
#include "ComunVentanas.h"
#include "DatosLista.h"
#include "ErrorBD.h"
#include "ReglasEmpresa.h"
#include "umensajes.h"
#include "uproceso.h"
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QVBoxLayout>


TfrmSucursal::TfrmSucursal(DatosLista& datos, bool alta, const QString& banco, QWidget* parent)
    : QDialog(parent), datos_(datos), alta_(alta), banco_(banco.trimmed()) {
    setObjectName("frmSucursal");
    setWindowTitle(QStringLiteral("Alta y Modificación de Sucursales"));

    auto* l = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    edCodigo = EditorCodigoBancario(this, 4, QStringLiteral("OFIC"));
    edNombre = EditorMayusculas(this, 30);
    edPostal = new QLineEdit(this);
    edPostal->setMaxLength(5);
    // The validator only keeps out non-digits; Validar judges a code that is too short.
    edPostal->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edPostal));
    f->addRow(QStringLiteral("Código Sucursal"), edCodigo);
    f->addRow(QStringLiteral("Descripción"), edNombre);
    f->addRow(QStringLiteral("Código Postal"), edPostal);
    l->addLayout(f);

    l->addLayout(FilaAceptarCerrar(this, btnAceptar, btnCerrar, false));

    // A blank bank argument (after trimming) falls back to the row's own CODBANCO.
    if (banco_.isEmpty()) banco_ = TextoCampo(datos_, "CODBANCO");
    edCodigo->setText(TextoCampo(datos_, "CODSUCUR"));
    edNombre->setText(TextoCampo(datos_, "DESSUCUR"));
    edPostal->setText(TextoCampo(datos_, "CODPOSTAL"));
    if (!alta_) {
        // A modified branch keeps its code: the duplicate test is made only for new ones,
        // and the accounts that name the branch would be left pointing nowhere.
        FijarCampoClave(edCodigo);
    }

    connect(edCodigo, &QLineEdit::editingFinished, this, &TfrmSucursal::SalirCodigo);
    connect(btnAceptar, &QPushButton::clicked, this, &TfrmSucursal::Aceptar);
    connect(btnCerrar, &QPushButton::clicked, this, &TfrmSucursal::Cerrar);
}

// Runs when the code field is left and again in Aceptar, so the normalized code replaces what was
// typed before validation.
void TfrmSucursal::SalirCodigo() { edCodigo->setText(NormalizarCodigoSucursal(edCodigo->text())); }

DatosSucursal TfrmSucursal::Datos() const {
    DatosSucursal s = NormalizarSucursal({banco_, edCodigo->text(), edNombre->text(), edPostal->text()});
    // The bank is the one of the file as stored (a code of the file is never re-padded here,
    // or the branch would name a bank that does not exist).
    s.banco = banco_;
    return s;
}

// Any unknown field name maps to the postal-code editor.
QLineEdit* TfrmSucursal::editorDe(const QString& campo) const {
    if (campo == QLatin1String("CODSUCUR")) return edCodigo;
    if (campo == QLatin1String("DESSUCUR")) return edNombre;
    return edPostal;
}

bool TfrmSucursal::Validar() {
    const DatosSucursal s = Datos();
    AvisosCampo avisos;
    // If the database check fails inside Proteger, validation fails without showing any notice
    // here.
    if (!Proteger([&] { avisos = ComprobarSucursalBD(s, alta_); })) return false;
    // The branches are Spanish banks': a postal code given takes five digits.
    if (avisos.isEmpty() && !s.codPostal.isEmpty() && !CodigoPostalEspanolValido(s.codPostal))
        avisos.append({QStringLiteral("CODPOSTAL"), QString::fromUtf8(TextosEmpresa::kCodPostalEspana)});
    return MostrarPrimerAviso(avisos, [this](const QString& c) { return editorDe(c); });
}

void TfrmSucursal::Aceptar() {
    SalirCodigo();
    if (!Validar()) return;
    const DatosSucursal s = Datos();
    const bool ok = Proteger([&] {
        // If the list has left edit state meanwhile, nothing is written and the dialog stays open.
        if (!datos_.editando()) throw ErrorBD(QStringLiteral("No hay ninguna sucursal en edición"));
        // Bank and code are written only for a new branch; a modified branch keeps its key
        // columns.
        if (alta_) {
            datos_.setValor(QStringLiteral("CODBANCO"), s.banco);
            datos_.setValor(QStringLiteral("CODSUCUR"), s.codigo);
        }
        datos_.setValor(QStringLiteral("DESSUCUR"), s.nombre);
        // ValorOpcional receives the postal code, which may be empty.
        datos_.setValor(QStringLiteral("CODPOSTAL"), ValorOpcional(s.codPostal));
        datos_.post();
    });
    if (ok) accept();
}

void TfrmSucursal::Cerrar() {
    // Cancels only if the row is still being edited.
    if (datos_.editando()) datos_.cancelar();
    QDialog::reject();
}

// Cerrar ends in the base QDialog::reject, so this override does not call itself again.
void TfrmSucursal::reject() { Cerrar(); }

void TfrmSucursal::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    CentrarEnPantalla(this);
    (edCodigo->isEnabled() ? edCodigo : edNombre)->setFocus();
}
