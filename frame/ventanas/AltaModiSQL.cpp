/*
 * Edits one row of a DatosLista through the controls placed in Cuerpo. Each Enlazar call records a
 * control with its column and kind and connects its edit signal to escribir, which writes into
 * Tabla's current row. CargarControles copies the row back into every recorded control, and a
 * non-spontaneous show sets the title and runs it. Grabar runs OnValida, then posts and optionally
 * applies the row; it then either closes or, when adding with Insert set, inserts a fresh row and
 * reloads. Terminar, the window's close and Escape all pass through FormCloseQuery, and cerrando_
 * stops that question from being asked twice.
 */
#include "AltaModiSQL.h"
#include "ComunVentanas.h"
#include "ErrorBD.h"
#include "FormatoRegion.h"
#include "umensajes.h"
#include <QCheckBox>
#include <QDateEdit>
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
        // With no auto-default button, Return in the dialog presses neither button; FormKeyPress
        // uses it to move focus instead.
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

void TwndAltaModiSQL::escribir(const QString& campo, const QVariant& v) {
    // Loading sets the controls, and their dateChanged and toggled signals would otherwise write
    // the same values back into the row.
    if (cargando_ || !Tabla || Tabla->fila() < 0) return;
    // An unchanged value is not written, so merely visiting a control leaves the row alone.
    if (Tabla->valor(campo) == v) return;
    Proteger([&] { Tabla->setValor(campo, v); });
}

void TwndAltaModiSQL::enlazarLinea(QLineEdit* editor, const QString& campo, TipoEnlace tipo) {
    enlaces_.push_back({editor, campo, tipo});
    if (tipo == TipoEnlace::Mayusculas) editor->setValidator(new ValidadorMayusculas(editor));
    if (tipo == TipoEnlace::Dinero) {
        editor->setAlignment(Qt::AlignRight);
        EntradaNumerica(editor);
        // Reloading on leaving the field shows the amount reformatted with two decimals, e.g.
        // "1234,5" becomes the region's form of 1234.50.
        connect(editor, &QLineEdit::editingFinished, this, [this] { CargarControles(); });
    }
    connect(editor, &QLineEdit::textEdited, this, [this, campo, tipo](const QString& t) {
        if (tipo != TipoEnlace::Dinero) {
            const QString s = tipo == TipoEnlace::Mayusculas ? t.toUpper() : t;
            // Cleared text stores NULL rather than an empty string.
            escribir(campo, s.isEmpty() ? QVariant() : QVariant(s));
        } else if (t.trimmed().isEmpty()) {
            escribir(campo, QVariant());
        } else if (auto m = FormatoRegion::leerImporte(t)) {
            escribir(campo, QVariant::fromValue(*m));
        }
    });
}

void TwndAltaModiSQL::EnlazarTexto(QLineEdit* editor, const QString& campo) { enlazarLinea(editor, campo, TipoEnlace::Texto); }

void TwndAltaModiSQL::EnlazarMayusculas(QLineEdit* editor, const QString& campo) {
    enlazarLinea(editor, campo, TipoEnlace::Mayusculas);
}

void TwndAltaModiSQL::EnlazarDinero(QLineEdit* editor, const QString& campo) { enlazarLinea(editor, campo, TipoEnlace::Dinero); }

void TwndAltaModiSQL::EnlazarFecha(QDateEdit* editor, const QString& campo) {
    enlaces_.push_back({editor, campo, TipoEnlace::Fecha});
    // The blank special text appears only at the minimum date, which the dateChanged handler below
    // turns into NULL.
    editor->setSpecialValueText(" ");
    editor->setCalendarPopup(true);
    editor->setDisplayFormat(FormatoRegion::actual().formatoFecha);
    connect(editor, &QDateEdit::dateChanged, this, [this, editor, campo](const QDate& d) {
        escribir(campo, d == editor->minimumDate() ? QVariant() : QVariant(d));
    });
}

void TwndAltaModiSQL::EnlazarCasilla(QCheckBox* casilla, const QString& campo) {
    enlaces_.push_back({casilla, campo, TipoEnlace::Casilla});
    connect(casilla, &QCheckBox::toggled, this, [this, campo](bool on) { escribir(campo, on ? "S" : "N"); });
}

void TwndAltaModiSQL::CargarControles() {
    // Held for the whole loop, so escribir ignores every signal that the setters below raise.
    cargando_ = true;
    for (const auto& e : enlaces_) {
        const QVariant v = Tabla && Tabla->fila() >= 0 ? Tabla->valor(e.campo) : QVariant();
        switch (e.tipo) {
        case TipoEnlace::Texto:
        case TipoEnlace::Mayusculas: {
            auto* ed = static_cast<QLineEdit*>(e.editor);
            // Typing stops at the column's length (the editor's own limit when shorter).
            if (Tabla && Tabla->activo()) {
                int n = 0;
                try {
                    // A column whose size cannot be read leaves n at 0 and the editor's limit
                    // untouched; a 30-character column under the default limit of 32767 gives 30.
                    n = Tabla->info(e.campo).tamano;
                } catch (const ErrorBD&) {
                }
                if (n > 0 && n < ed->maxLength()) ed->setMaxLength(n);
            }
            ed->setText(v.isNull() ? QString() : v.toString());
            break;
        }
        case TipoEnlace::Dinero: {
            QString t;
            if (!v.isNull()) {
                // A value not held as Money, such as a double read from the database, is converted
                // to Money first.
                const Money m = v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>() : Money::fromDouble(v.toDouble());
                t = FormatoRegion::importe(m, 2);
            }
            static_cast<QLineEdit*>(e.editor)->setText(t);
            break;
        }
        case TipoEnlace::Fecha: {
            auto* ed = static_cast<QDateEdit*>(e.editor);
            ed->setDate(v.isNull() ? ed->minimumDate() : v.toDate());
            break;
        }
        case TipoEnlace::Casilla:
            // Only "S" after trimming ticks the box; NULL and any other text leave it unticked.
            static_cast<QCheckBox*>(e.editor)->setChecked(v.toString().trimmed() == "S");
            break;
        }
    }
    cargando_ = false;
}

void TwndAltaModiSQL::FormShow() {
    Titulo->setText(QString::fromUtf8(Tipo == fmAlta ? kTituloAlta : kTituloModificacion) + DescTitu);
    CargarControles();
}

void TwndAltaModiSQL::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Spontaneous shows, such as restoring from minimised, do not reload, so values already typed
    // stay.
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
        // Puts the row back into edit if posting left it browsing, so the user can correct it and
        // save again.
        if (Tabla && !Tabla->editando()) Tabla->editar();
        return;
    }
    // A modification, or an addition without Insert, closes through accept() after a successful
    // save, with no close query.
    if (Tipo == fmModificacion || !Insert) {
        cerrando_ = true;
        accept();
        cerrando_ = false;
        return;
    }
    // Adding with Insert keeps the dialog open on a new empty row for the next entry.
    Proteger([&] { Tabla->insertar(); });
    CargarControles();
}

void TwndAltaModiSQL::SpeedButton1Click() { close(); }

bool TwndAltaModiSQL::FormCloseQuery() {
    // Taking the focus lets the control being edited hand over its value before modified() is
    // checked.
    if (Titulo->isVisible()) Titulo->setFocus();
    if (Tabla && Tabla->modificado()) {
        if (MostrarMensaje(QString::fromUtf8(kPreguntaCancelarCambios), tmAtencion, bmSi | bmNo) != mrSi)
            return false;
        // The user agreed to discard, so the row's edits are dropped before the dialog closes.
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
        // Restored rather than cleared, because reject() may be running this close with cerrando_
        // already set.
        cerrando_ = antes;
    } else {
        e->ignore();
    }
}

void TwndAltaModiSQL::reject() {
    if (cerrando_ || FormCloseQuery()) {
        // Set while QDialog::reject runs, so a closeEvent reached from inside it does not ask
        // again.
        cerrando_ = true;
        QDialog::reject();
        cerrando_ = false;
    }
}

bool TwndAltaModiSQL::FormKeyPress(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Enter moves to the next control instead of saving.
        focusNextChild();
        return true;
    }
    if (e->key() == Qt::Key_Escape) {
        // Escape takes the same path as the close button, so unsaved changes are still asked
        // about.
        reject();
        return true;
    }
    return false;
}
