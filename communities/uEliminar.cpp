/*
 * A modal confirmation that shows a freshly generated access word and accepts only when the user
 * types it back. PedirAccesoEliminar runs it and reports the outcome.
 */
#include "uEliminar.h"
#include "ComunVentanas.h"
#include "ReglasComunidad.h"
#include "umensajes.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }
}

TfrmEliminar::TfrmEliminar(QWidget* parent) : QDialog(parent) {
    setObjectName("frmEliminar");
    setWindowTitle(T("Confirmación"));
    setModal(true);
    auto* l = new QVBoxLayout(this);
    l->addWidget(new QLabel("Para continuar y como medida de seguridad debe indicar la siguiente", this));
    l->addWidget(new QLabel("palabra de acceso", this));
    lbPalabra = new QLabel(this);
    lbPalabra->setObjectName("lbPalabra");
    QFont f = lbPalabra->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 6);
    lbPalabra->setFont(f);
    lbPalabra->setAlignment(Qt::AlignCenter);
    l->addWidget(lbPalabra);
    l->addWidget(new QLabel("Palabra de acceso", this));
    edPalabra = new QLineEdit(this);
    edPalabra->setObjectName("edPalabra");
    // Input is limited to 7 characters and filtered through ValidadorMayusculas.
    edPalabra->setMaxLength(7);
    edPalabra->setValidator(new ValidadorMayusculas(edPalabra));
    l->addWidget(edPalabra);
    auto* fila = new QHBoxLayout;
    fila->addStretch();
    btnAceptar = new QPushButton("&Aceptar", this);
    btnAceptar->setObjectName("btnAceptar");
    btnAceptar->setDefault(true);
    btnCancelar = new QPushButton("&Cancelar", this);
    btnCancelar->setObjectName("btnCancelar");
    fila->addWidget(btnAceptar);
    fila->addWidget(btnCancelar);
    l->addLayout(fila);
    connect(btnAceptar, &QPushButton::clicked, this, &TfrmEliminar::AceptarClick);
    connect(btnCancelar, &QPushButton::clicked, this, [this] {
        aceptado = false;
        reject();
    });
}

void TfrmEliminar::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Events from the window system, such as restoring a minimized window, are skipped, so the
    // word changes only when the program shows the dialog.
    if (e->spontaneous()) return;
    palabra_ = NuevaPalabraAcceso();
    lbPalabra->setText(palabra_);
    edPalabra->clear();
    edPalabra->setFocus();
}

void TfrmEliminar::AceptarClick() {
    const QString t = edPalabra->text().trimmed();
    // An empty entry and a wrong one get different messages. Either way the dialog stays open,
    // with focus back on the field.
    if (t.isEmpty() || !EsPalabraAcceso(t, palabra_)) {
        MostrarMensaje(T(t.isEmpty() ? TextosEliminar::kVacia : TextosEliminar::kIncorrecta), tmInformacion, bmOk);
        edPalabra->setFocus();
        return;
    }
    aceptado = true;
    accept();
}

// Returns the flag that AceptarClick sets after a match; the Cancel button clears it.
bool PedirAccesoEliminar() {
    TfrmEliminar f;
    f.exec();
    return f.aceptado;
}
