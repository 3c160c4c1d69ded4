/*
 * Dialog that edits one community's CSB57 receipt settings: issuer, suffix, payment term in days
 * and the banks where payment is accepted. Abrir loads the values with LeerCsb57 and puts the
 * buttons in their unmodified state. Any user edit enables Grabar and Cancelar and disables
 * Cerrar, so the enabled state of Grabar serves as the pending-changes flag that reject checks.
 * Grabar normalises the fields with NormalizarCsb57, asks for confirmation and stores them inside
 * Proteger, while Cancelar reloads from storage. AbrirConfiguraCSB57 shows the dialog modally for
 * the current community.
 */
#include "uConfigura57.h"
#include "ComunVentanas.h"
#include "EditorRegistros.h"
#include "ReglasDomiciliaciones.h"
#include "defines.h"
#include "umensajes.h"
#include "utiles.h"
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Reads literals as UTF-8 so the accented labels and messages display correctly.
QString T(const char* s) { return QString::fromUtf8(s); }
}

TfrmConfigura57::TfrmConfigura57(QWidget* parent) : QDialog(parent) {
    setObjectName("frmConfigura57");
    setWindowTitle("Configura los recibos en modalidad CSB 57");
    auto* v = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    btnGrabar = new QPushButton("Grabar", this);
    btnCancelar = new QPushButton("Cancelar", this);
    btnCerrar = new QPushButton("Cerrar", this);
    for (QPushButton* b : {btnGrabar, btnCancelar, btnCerrar}) barra->addWidget(b);
    barra->addStretch();
    v->addLayout(barra);
    lbComunidad = new QLabel(this);
    v->addWidget(lbComunidad);
    auto* paginas = new QTabWidget(this);
    auto* pagina = new QWidget(paginas);
    auto* f = new QFormLayout(pagina);
    auto* digitos = new QRegularExpressionValidator(QRegularExpression("[0-9]*"), this);
    edEmisora = new QLineEdit(pagina);
    edEmisora->setMaxLength(8);
    edEmisora->setValidator(digitos);
    edSufijo = new QLineEdit(pagina);
    edSufijo->setMaxLength(3);
    edSufijo->setValidator(digitos);
    edPlazo = new QSpinBox(pagina);
    edPlazo->setRange(0, 365);
    edBancos = new QLineEdit(pagina);
    edBancos->setMaxLength(100);
    edBancos->setValidator(new ValidadorMayusculas(edBancos));
    f->addRow("Emisora", edEmisora);
    f->addRow("Sufijo", edSufijo);
    f->addRow(T("Plazo en días a pagar después de la fecha de emisión"), edPlazo);
    f->addRow("Bancos donde se puede pagar", edBancos);
    paginas->addTab(pagina, T("Configuración recibos modalidad csb57"));
    v->addWidget(paginas, 1);
    for (QLineEdit* e : {edEmisora, edSufijo, edBancos})
        connect(e, &QLineEdit::textEdited, this, [this] { fijarEdicion(true); });
    connect(edPlazo, &QSpinBox::valueChanged, this, [this] { fijarEdicion(true); });
    connect(btnGrabar, &QPushButton::clicked, this, [this] { Grabar(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { Cancelar(); });
    connect(btnCerrar, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmConfigura57::Abrir(int comunidad) {
    codcomunidad = comunidad;
    lbComunidad->setText("COMUNIDAD : " + DameNombreComunidad(comunidad));
    const DatosCsb57 d = LeerCsb57(comunidad);
    // The spin box's valueChanged also fires on setValue, so its signals are blocked while the
    // stored value is loaded.
    const QSignalBlocker b(edPlazo);
    edEmisora->setText(d.emisora.trimmed());
    edSufijo->setText(d.sufijo.trimmed());
    edPlazo->setValue(d.plazo);
    edBancos->setText(d.bancos.trimmed());
    fijarEdicion(false);
}

void TfrmConfigura57::fijarEdicion(bool si) {
    btnGrabar->setEnabled(si);
    btnCancelar->setEnabled(si);
    btnCerrar->setEnabled(!si);
}

bool TfrmConfigura57::Grabar() {
    const DatosCsb57 d = NormalizarCsb57({edEmisora->text(), edSufijo->text(), edBancos->text(), edPlazo->value()});
    // The normalised suffix is shown even if the confirmation is then declined; the other fields
    // are not written back.
    edSufijo->setText(d.sufijo);
    if (MostrarMensaje(T("¿Está seguro de grabar los cambios?"), tmConfirmacion, bmSi | bmNo) != mrSi) return false;
    // When storing fails, the edit state is kept so the changes remain pending.
    if (!Proteger([&] { GrabarCsb57(codcomunidad, d); })) return false;
    fijarEdicion(false);
    return true;
}

void TfrmConfigura57::Cancelar() {
    if (MostrarMensaje(T("¿Está seguro de cancelar los cambios?"), tmConfirmacion, bmSi | bmNo) != mrSi) return;
    Proteger([&] { Abrir(codcomunidad); });
}

// Escape, closing the window and Cerrar all pass through here. An enabled Grabar means there are
// unsaved edits, so the dialog asks before closing.
void TfrmConfigura57::reject() {
    if (btnGrabar->isEnabled() &&
        MostrarMensaje(T(TextosEditor::kPendientes), tmConfirmacion, bmSi | bmNo) != mrSi)
        return;
    QDialog::reject();
}

void AbrirConfiguraCSB57() {
    TfrmConfigura57 w;
    // If loading fails, the dialog is never shown.
    if (!Proteger([&] { w.Abrir(CodigoComunidadActual.toInt()); })) return;
    w.exec();
}
