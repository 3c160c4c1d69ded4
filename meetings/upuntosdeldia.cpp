/*
 * A dialog that writes the text of one agenda item of a meeting. With punto > 0 the stored item is
 * read and its NOMBRE shown; otherwise the caller's text is shown. Typing is capped at 995
 * characters. Aceptar checks the text, then inserts or edits it. On failure it tells a deleted
 * item or meeting (message, then reject) apart from other errors, which leave the dialog open. The
 * two free functions run it modally and report whether it was accepted.
 */
#include "upuntosdeldia.h"
#include "AplicacionProtegida.h"
#include "ErrorBD.h"
#include "ReglasAsambleas.h"
#include "ReglasListadoAsambleas.h"
#include "umensajes.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tfrmpuntosdeldia::Tfrmpuntosdeldia(int comunidad, int asamblea, int punto, const QString& texto, QWidget* parent)
    : QDialog(parent), comunidad_(comunidad), asamblea_(asamblea), punto_(punto) {
    setObjectName("frmpuntosdeldia");
    setWindowTitle("Puntos del orden del dia");
    auto* l = new QVBoxLayout(this);
    l->addWidget(new QLabel(QString::fromUtf8("Descripción"), this));
    edTexto = new QPlainTextEdit(this);
    edTexto->setObjectName("edTexto");
    // leido_ is read only for an existing item. For a new one it stays empty, so tiene("NOMBRE")
    // is false and the caller's text is used.
    if (punto_ > 0) leido_ = ReglasListadoAsambleas::LeerPunto(comunidad_, asamblea_, punto_);
    edTexto->setPlainText(leido_.tiene("NOMBRE") ? leido_.valor("NOMBRE").toString() : texto);
    // At most 995 characters.
    connect(edTexto, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = edTexto->toPlainText();
        // setPlainText fires textChanged again, but the text is then exactly 995 characters, so it
        // stops there. Pasting 1000 characters keeps the first 995 and puts the cursor at the end.
        if (t.size() > 995) {
            edTexto->setPlainText(t.left(995));
            edTexto->moveCursor(QTextCursor::End);
        }
    });
    l->addWidget(edTexto, 1);
    auto* b = new QHBoxLayout;
    btnAceptar = new QPushButton("Aceptar", this);
    btnAceptar->setObjectName("btnAceptar");
    btnCerrar = new QPushButton("Cerrar", this);
    btnCerrar->setObjectName("btnCerrar");
    b->addStretch();
    b->addWidget(btnAceptar);
    b->addWidget(btnCerrar);
    l->addLayout(b);
    connect(btnAceptar, &QPushButton::clicked, this, &Tfrmpuntosdeldia::Aceptar);
    connect(btnCerrar, &QPushButton::clicked, this, &QDialog::reject);
    edTexto->setFocus();
}

void Tfrmpuntosdeldia::Aceptar() {
    const QString texto = edTexto->toPlainText();
    // A message from ComprobarPunto is shown and the dialog stays open with focus back in the
    // text.
    if (auto e = ReglasListadoAsambleas::ComprobarPunto(texto)) {
        MostrarMensaje(*e, tmError, bmOk);
        edTexto->setFocus();
        return;
    }
    try {
        // For a new item punto_ takes the stored number, which the caller can read through punto()
        // after acceptance.
        if (punto_ == 0)
            punto_ = ReglasAsambleas::NuevoPunto(comunidad_, asamblea_, texto, {});
        else
            ReglasListadoAsambleas::EditarPunto(leido_, texto);
    } catch (const std::exception& e) {
        // The item, or the meeting, deleted elsewhere: nothing left here to save.
        const bool perdido = punto_ > 0 ? ReglasListadoAsambleas::LeerPunto(comunidad_, asamblea_, punto_).vacia()
                                        : !ReglasListadoAsambleas::ExisteAsamblea(comunidad_, asamblea_);
        // punto_ is still 0 when NuevoPunto threw, so a new item checks whether its meeting still
        // exists, and an edited item is read again.
        if (perdido) {
            MostrarMensaje(QString::fromUtf8(TextosErrorBD::kCambiadoEnOtroPuesto), tmError, bmOk);
            reject();
            return;
        }
        // Any other error is shown and the dialog stays open, so the typed text is kept.
        MostrarErrorEscapado();
        return;
    }
    accept();
}

bool AbrirPuntoOrdenDia(int comunidad, int asamblea) {
    Tfrmpuntosdeldia d(comunidad, asamblea, 0, {});
    // Only Aceptar's accept() gives Accepted; Cerrar, a lost item and closing the window all
    // reject.
    return d.exec() == QDialog::Accepted;
}

bool EditarPuntoOrdenDia(int comunidad, int asamblea, int punto, const QString& texto) {
    Tfrmpuntosdeldia d(comunidad, asamblea, punto, texto);
    return d.exec() == QDialog::Accepted;
}
