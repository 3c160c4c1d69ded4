#include "AltaModiSQL.h"
#include "ComunVentanas.h"
#include "umensajes.h"
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TwndAltaModiSQL::TwndAltaModiSQL(QWidget* owner) : QDialog(owner) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    auto* l = new QVBoxLayout(this);
    Titulo = new QLabel(this);
    Titulo->setObjectName("Titulo");
    Titulo->setAlignment(Qt::AlignCenter);
    Titulo->setFocusPolicy(Qt::StrongFocus);
    QFont f = Titulo->font();
    f.setBold(true);
    Titulo->setFont(f);
    l->addWidget(Titulo);
    Cuerpo = new QWidget(this);
    l->addWidget(Cuerpo, 1);
    Panel1 = new QWidget(this);
    auto* b = new QHBoxLayout(Panel1);
    SpeedButton2 = new QPushButton("&Grabar", Panel1);
    SpeedButton2->setToolTip("Pulsa para Grabar");
    SpeedButton1 = new QPushButton("&Terminar", Panel1);
    SpeedButton1->setToolTip("Pulsa para terminar");
    for (auto* btn : {SpeedButton2, SpeedButton1}) {
        btn->setAutoDefault(false);
        b->addWidget(btn);
    }
    l->addWidget(Panel1);
    connect(SpeedButton2, &QPushButton::clicked, this, &TwndAltaModiSQL::SpeedButton2Click);
    connect(SpeedButton1, &QPushButton::clicked, this, &TwndAltaModiSQL::SpeedButton1Click);
    teclas_ = new PrevisionTeclas(this, [this](QKeyEvent* e) { return FormKeyPress(e); });
    if (DobleBuffer) setAttribute(Qt::WA_PaintOnScreen, false);
}

TwndAltaModiSQL::~TwndAltaModiSQL() = default;

void TwndAltaModiSQL::EnlazarTexto(QLineEdit* editor, const QString& campo) {
    enlaces_.push_back({editor, campo});
    connect(editor, &QLineEdit::textEdited, this, [this, campo](const QString& t) {
        if (Tabla && Tabla->fila() >= 0)
            Proteger([&] { Tabla->setValor(campo, t.isEmpty() ? QVariant() : QVariant(t)); });
    });
}

void TwndAltaModiSQL::CargarControles() {
    for (const auto& e : enlaces_) {
        QVariant v = Tabla ? Tabla->valor(e.campo) : QVariant();
        e.editor->setText(v.isNull() ? QString() : v.toString());
    }
}

void TwndAltaModiSQL::FormShow() {
    Titulo->setText(QString::fromUtf8(Tipo == fmAlta ? kTituloAlta : kTituloModificacion) + DescTitu);
    CargarControles();
}

void TwndAltaModiSQL::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!e->spontaneous()) FormShow();
}

void TwndAltaModiSQL::SpeedButton2Click() {
    if (OnValida) {
        // The control being edited hands its value to the row before it is checked.
        Titulo->setFocus();
        if (!OnValida()) return;
    }
    const bool ok = Proteger([&] {
        if (Tabla && Tabla->editando()) Tabla->post();
        if (ApplyUpdates && Tabla && Tabla->cambiosPendientes()) Tabla->aplicarCambios();
    });
    // A database error leaves the dialog open, the row still in edit.
    if (!ok) {
        if (Tabla && !Tabla->editando()) Tabla->editar();
        return;
    }
    if (Tipo == fmModificacion || !Insert) {
        cerrando_ = true;
        accept();
        cerrando_ = false;
        return;
    }
    Proteger([&] { Tabla->insertar(); });
    CargarControles();
}

void TwndAltaModiSQL::SpeedButton1Click() { close(); }

bool TwndAltaModiSQL::FormCloseQuery() {
    if (Titulo->isVisible()) Titulo->setFocus();
    if (Tabla && Tabla->modificado()) {
        if (MostrarMensaje(QString::fromUtf8(kPreguntaCancelarCambios), tmAtencion, bmSi | bmNo) != mrSi)
            return false;
        Tabla->cancelar();
    }
    return true;
}

void TwndAltaModiSQL::closeEvent(QCloseEvent* e) {
    if (cerrando_ || FormCloseQuery()) {
        // QDialog's own close goes through reject(): the question is not asked twice.
        const bool antes = cerrando_;
        cerrando_ = true;
        e->accept();
        QDialog::closeEvent(e);
        cerrando_ = antes;
    } else {
        e->ignore();
    }
}

void TwndAltaModiSQL::reject() {
    if (cerrando_ || FormCloseQuery()) {
        cerrando_ = true;
        QDialog::reject();
        cerrando_ = false;
    }
}

bool TwndAltaModiSQL::FormKeyPress(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        focusNextChild();
        return true;
    }
    if (e->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    return false;
}
