/*
 * The log-in dialog and the routine that runs it. IdentificarUsuario skips the dialog when no user
 * is counted, and otherwise hands the dialog to an installed responder or runs it modally, then
 * takes the typed name as the current user. The dialog checks the name and password through
 * Acceso, whose entry brake imposes a wait after wrong attempts. A 250 ms timer keeps Entrar
 * disabled and counts the wait down. The dialog accepts only once the password is right and the
 * user's rights have loaded; every other outcome leaves it open.
 */
#include "uEntrada.h"
#include "Acceso.h"
#include "Permisos.h"
#include "defines.h"
#include "ErrorBD.h"
#include "umensajes.h"
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// A function-local static, so it exists on first use; while it is empty, IdentificarUsuario runs
// the dialog with exec().
RespondedorEntrada& respondedor() {
    static RespondedorEntrada r;
    return r;
}
}

void InstalarRespondedorEntrada(RespondedorEntrada r) { respondedor() = std::move(r); }
void QuitarRespondedorEntrada() { respondedor() = nullptr; }

TfrmEntrada::TfrmEntrada(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName("frmEntrada");
    setWindowTitle(QString::fromUtf8("Acceso mediante contraseña"));
    setModal(true);
    auto* marco = new QVBoxLayout(this);
    auto* titulo = new QLabel(QString::fromUtf8("Acceso mediante contraseña"), this);
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    titulo->setFont(f);
    marco->addWidget(titulo);

    auto* lu = new QLabel("Usuario", this);
    edUsuario = new QLineEdit(this);
    edUsuario->setObjectName("edUsuario");
    edUsuario->setMaxLength(20);
    auto* lc = new QLabel(QString::fromUtf8("Contraseña"), this);
    edContrasena = new QLineEdit(this);
    edContrasena->setObjectName("edContrasena");
    edContrasena->setMaxLength(15);
    edContrasena->setEchoMode(QLineEdit::Password);
    marco->addWidget(lu);
    marco->addWidget(edUsuario);
    marco->addWidget(lc);
    marco->addWidget(edContrasena);
    lbEspera = new QLabel(this);
    lbEspera->setObjectName("lbEspera");
    marco->addWidget(lbEspera);

    auto* botones = new QHBoxLayout;
    bAceptar = new QPushButton("&Entrar", this);
    bAceptar->setObjectName("bAceptar");
    bCancelar = new QPushButton("&Salir", this);
    bCancelar->setObjectName("bCancelar");
    // Enter is handled in the password field only; no button is pressed by default.
    bAceptar->setAutoDefault(false);
    bCancelar->setAutoDefault(false);
    botones->addStretch();
    botones->addWidget(bAceptar);
    botones->addWidget(bCancelar);
    marco->addLayout(botones);
    setStyleSheet("TfrmEntrada { border: 1px solid #1f4e79; }");
    resize(360, 220);

    connect(bAceptar, &QPushButton::clicked, this, &TfrmEntrada::bAceptarClick);
    connect(bCancelar, &QPushButton::clicked, this, &TfrmEntrada::bCancelarClick);
    edUsuario->installEventFilter(this);
    edContrasena->installEventFilter(this);
    espera_ = new QTimer(this);
    espera_->setInterval(250);
    connect(espera_, &QTimer::timeout, this, &TfrmEntrada::ActualizarEspera);
    // Run once here so the dialog opens with Entrar disabled and the wait shown if a brake from
    // earlier attempts still holds.
    ActualizarEspera();
}

void TfrmEntrada::ActualizarEspera() {
    const qint64 ms = Acceso::FrenoEntrada().restante();
    bAceptar->setEnabled(ms == 0);
    // Seconds round up: 1200 ms left gives (1200 + 999) / 1000 = 2, so the text never reads 0
    // while Entrar is still disabled.
    lbEspera->setText(ms == 0 ? QString() : QString::fromUtf8(Acceso::kEspere).arg((ms + 999) / 1000));
    // The timer runs only while a wait remains and stops itself once the brake is free.
    if (ms == 0) espera_->stop();
    else if (!espera_->isActive()) espera_->start();
}

void TfrmEntrada::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        QRect r = s->availableGeometry();
        // Centred on the available area of its own screen, or of the primary screen when it has
        // none yet.
        move(r.center() - rect().center());
    }
    edUsuario->setFocus();
}

bool TfrmEntrada::eventFilter(QObject* o, QEvent* e) {
    if ((o == edUsuario || o == edContrasena) && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        auto* ed = static_cast<QLineEdit*>(o);
        // Names and passwords hold no spaces: a space deletes the character before the cursor.
        if (k->key() == Qt::Key_Space) {
            ed->backspace();
            return true;
        }
        if (o == edContrasena && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            // click() does nothing while Entrar is disabled, so Enter during the wait is ignored
            // just as the button is.
            bAceptar->click();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

bool TfrmEntrada::ValidarAcceso() {
    // While the brake holds, an attempt is not even looked at.
    if (Acceso::FrenoEntrada().restante() > 0) {
        ActualizarEspera();
        return false;
    }
    Acceso::Resultado r;
    try {
        r = Acceso::ValidarCredenciales(edUsuario->text(), edContrasena->text());
    } catch (const ErrorBD& e) {
        // The dialog stays open for another attempt.
        MostrarMensaje(e.mensaje(), tmError, bmOk);
        return false;
    }
    switch (r) {
    // Only this case reports a success to the brake.
    case Acceso::Resultado::Correcto: Acceso::FrenoEntrada().exito(); return true;
    case Acceso::Resultado::FaltanDatos:
        MostrarMensaje(QString::fromUtf8(Acceso::kFaltanDatos), tmAtencion, bmOk);
        edUsuario->setFocus();
        return false;
    case Acceso::Resultado::Incorrecto:
        // Only a wrong name or password counts against the brake; missing data and database errors
        // do not.
        Acceso::FrenoEntrada().fallo();
        ActualizarEspera();
        MostrarMensaje(QString::fromUtf8(Acceso::kIncorrecta), tmAtencion, bmOk);
        edUsuario->clear();
        edContrasena->clear();
        edUsuario->setFocus();
        return false;
    }
    // Reached only by a value outside the three handled cases.
    return false;
}

void TfrmEntrada::bAceptarClick() {
    if (!ValidarAcceso()) return;
    try {
        if (!CargarPermisosUsuario(edUsuario->text())) {
            // The row went between the password check and this read: no rights to give.
            MostrarMensaje(QString::fromUtf8(Acceso::kIncorrecta), tmAtencion, bmOk);
            edUsuario->clear();
            edContrasena->clear();
            edUsuario->setFocus();
            return;
        }
    } catch (const ErrorBD& e) {
        MostrarMensaje(e.mensaje(), tmError, bmOk);
        return;
    }
    // The flag that Respuesta() gives back to IdentificarUsuario.
    respuesta_ = true;
    accept();
}

void TfrmEntrada::bCancelarClick() {
    respuesta_ = false;
    QDialog::reject();
}

// Escape and closing the window both come through reject, so they give the same false answer as
// Salir.
void TfrmEntrada::reject() { bCancelarClick(); }

bool IdentificarUsuario() {
    bool respuesta = false;
    TfrmEntrada frm;
    // With no users, no dialog is shown: the user becomes kTodos, rights load for an empty name,
    // and that load's result is not checked.
    if (Acceso::ContarUsuarios() < 1) {
        respuesta = true;
        UsuarioActual = QString::fromLatin1(Acceso::kTodos);
        CargarPermisosUsuario(QString());
        return respuesta;
    }
    // The responder gets the dialog in place of exec(), so tests can fill the fields and press the
    // buttons; the answer is read afterwards in the same way.
    if (respondedor()) {
        respondedor()(frm);
    } else {
        frm.exec();
    }
    respuesta = frm.Respuesta();
    // The name is taken even after a cancel.
    UsuarioActual = frm.edUsuario->text().trimmed();
    return respuesta;
}
