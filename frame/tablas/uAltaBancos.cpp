/*
 * Adds or modifies a bank row of a DatosLista. The constructor fills the edits from the row, and
 * leaving the code box normalizes the code. "&Aceptar" builds a DatosBanco from the edits, runs
 * the database check inside Proteger, and shows only the first warning. It then writes the values
 * into the row and posts it, and closes the dialog only when the post succeeds. Every way of
 * closing without accepting goes through Cerrar, which cancels the row's edit.
 */
#include "uAltaBancos.h"
#include "BancosBD.h"
#include "ComunVentanas.h"
#include "DatosLista.h"
#include "ErrorBD.h"
#include "umensajes.h"
#include "uproceso.h"
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

QString TextoCampo(const DatosLista& d, const char* campo) {
    // The field is read as text and trimmed, so a NULL or blank-padded column fills the edit with
    // its bare value.
    return d.valor(QString::fromLatin1(campo)).toString().trimmed();
}

// An empty text becomes a null QVariant, so a blank optional column is stored as NULL and not as
// an empty string.
QVariant ValorOpcional(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }

QLineEdit* EditorMayusculas(QWidget* padre, int longitud) {
    auto* ed = new QLineEdit(padre);
    ed->setValidator(new ValidadorMayusculas(ed));
    ed->setMaxLength(longitud);
    return ed;
}

namespace {
// Upper-cases the input in place. It accepts any all-digit text, including the empty one, and the
// cash code itself; a prefix of the cash code is Intermediate. With "CAJA": "0049" and "caja"
// pass, "CA" is Intermediate, and "C1" or "12A" are Invalid.
class ValidadorCodigoBancario : public QValidator {
public:
    ValidadorCodigoBancario(const QString& caja, QObject* padre) : QValidator(padre), caja_(caja) {}
    State validate(QString& input, int&) const override {
        input = input.toUpper();
        bool digitos = true;
        for (QChar c : input)
            if (c < '0' || c > '9') digitos = false;
        if (digitos) return Acceptable;
        if (input == caja_) return Acceptable;
        return caja_.startsWith(input) ? Intermediate : Invalid;
    }

private:
    QString caja_;
};
}  // namespace

QLineEdit* EditorCodigoBancario(QWidget* padre, int longitud, const QString& caja) {
    auto* ed = new QLineEdit(padre);
    ed->setValidator(new ValidadorCodigoBancario(caja, ed));
    ed->setMaxLength(longitud);
    return ed;
}

TfrmAltaBancos::TfrmAltaBancos(DatosLista& datos, bool alta, QWidget* parent)
    : QDialog(parent), datos_(datos), alta_(alta) {
    setObjectName("frmAltaBancos");
    setWindowTitle(QStringLiteral("Alta y Modificación de Bancos"));

    auto* l = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    tsEntidad = new QWidget(PageControl1);
    PageControl1->addTab(tsEntidad, QStringLiteral("Datos de la entidad bancaria"));
    auto* f = new QFormLayout(tsEntidad);
    // Widths of the columns of COMUN_BANCOS; the suffix is stored with three characters, so
    // a longer one would be cut when padded.
    edCodigo = EditorCodigoBancario(tsEntidad, 6, QStringLiteral("CAJA"));
    edNombre = EditorMayusculas(tsEntidad, 32);
    edSwift = EditorMayusculas(tsEntidad, 11);
    edSufijo = EditorMayusculas(tsEntidad, 3);
    f->addRow(QStringLiteral("Código Banco"), edCodigo);
    f->addRow(QStringLiteral("Nombre del banco"), edNombre);
    f->addRow(QStringLiteral("Codigo BIC-SWIFT"), edSwift);
    f->addRow(QStringLiteral("Sufijo"), edSufijo);
    l->addWidget(PageControl1);

    l->addLayout(FilaAceptarCerrar(this, btnAceptar, btnCerrar, false));

    edCodigo->setText(TextoCampo(datos_, "CODBANCO"));
    edNombre->setText(TextoCampo(datos_, "DESBANCO"));
    edSwift->setText(TextoCampo(datos_, "SWIFT"));
    edSufijo->setText(TextoCampo(datos_, "SUFIJO"));
    if (!alta_) {
        // The code is the key that accounts and branches refer to: it is not changed here.
        FijarCampoClave(edCodigo);
    }

    // Leaving the code box replaces its text with NormalizarCodigoBanco's form of it.
    connect(edCodigo, &QLineEdit::editingFinished, this, &TfrmAltaBancos::SalirCodigo);
    connect(btnAceptar, &QPushButton::clicked, this, &TfrmAltaBancos::Aceptar);
    connect(btnCerrar, &QPushButton::clicked, this, &TfrmAltaBancos::Cerrar);
}

void TfrmAltaBancos::SalirCodigo() { edCodigo->setText(NormalizarCodigoBanco(edCodigo->text())); }

DatosBanco TfrmAltaBancos::Datos() const {
    return NormalizarBanco({edCodigo->text(), edNombre->text(), edSwift->text(), edSufijo->text()});
}

QLineEdit* TfrmAltaBancos::editorDe(const QString& campo) const {
    if (campo == QLatin1String("CODBANCO")) return edCodigo;
    if (campo == QLatin1String("DESBANCO")) return edNombre;
    if (campo == QLatin1String("SWIFT")) return edSwift;
    // Any other field name, not only SUFIJO, maps to the suffix edit.
    return edSufijo;
}

bool TfrmAltaBancos::validar() {
    const DatosBanco b = Datos();
    AvisosCampo avisos;
    // When Proteger reports a failure of the database check, validation fails without a field
    // warning or a focus change.
    if (!Proteger([&] { avisos = ComprobarBancoBD(b, alta_); })) return false;
    return MostrarPrimerAviso(avisos, [this](const QString& c) { return editorDe(c); });
}

bool MostrarPrimerAviso(const AvisosCampo& avisos, const std::function<QLineEdit*(const QString&)>& editorDe) {
    if (avisos.isEmpty()) return true;
    const AvisoCampo& a = avisos.first();
    MostrarMensaje(a.texto, a.tipo, bmOk);
    // A disabled edit does not receive focus.
    if (QLineEdit* ed = editorDe(a.campo); ed && ed->isEnabled()) ed->setFocus();
    return false;
}

void TfrmAltaBancos::Aceptar() {
    // The code is normalized again so that the checks and the stored value see the same form, even
    // if editingFinished did not run.
    SalirCodigo();
    if (!validar()) return;
    const DatosBanco b = Datos();
    // The suffix edit shows the stored form of the suffix before the row is written.
    edSufijo->setText(b.sufijo);
    const bool ok = Proteger([&] {
        // Throwing inside Proteger turns a row that is not in edit or insert state into a failure:
        // nothing is written and the dialog stays open.
        if (!datos_.editando()) throw ErrorBD(QStringLiteral("No hay ningún banco en edición"));
        // The code is written only on an add; a modify leaves the key as the row holds it.
        if (alta_) datos_.setValor(QStringLiteral("CODBANCO"), b.codigo);
        datos_.setValor(QStringLiteral("DESBANCO"), b.nombre);
        datos_.setValor(QStringLiteral("SWIFT"), ValorOpcional(b.swift));
        datos_.setValor(QStringLiteral("SUFIJO"), ValorOpcional(b.sufijo));
        datos_.post();
    });
    // If any step failed, the dialog stays open with what was typed.
    if (ok) accept();
}

void TfrmAltaBancos::Cerrar() {
    if (datos_.editando()) datos_.cancelar();
    // This calls the base reject and not the override, because the override calls Cerrar and would
    // recurse.
    QDialog::reject();
}

void TfrmAltaBancos::reject() { Cerrar(); }

void TfrmAltaBancos::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    CentrarEnPantalla(this);
    (alta_ ? edCodigo : edNombre)->setFocus();
}
