/*
 * Binds edit controls to the fields of a DatasetEditable in both directions. Each binding (Enlace)
 * keeps the widget, the field name in capitals and its kind. The dataset's row, data and state
 * signals refill every control through mostrar, and each control's edit signal writes into the row
 * through escribir. The flag mostrando_ stops the signals a refill raises from writing back, and
 * escribiendo_ stops a write from refilling the control still being typed in. Amounts are checked
 * as they are typed and reformatted when the field is left, and volcar pushes any amount still
 * held only by its control.
 */
#include "EnlaceCampos.h"
#include "ComunVentanas.h"
#include "DatasetEditable.h"
#include "FormatoRegion.h"
#include "umensajes.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>

EnlaceCampos::EnlaceCampos(DatasetEditable& ds, QObject* parent) : QObject(parent), ds_(ds) {
    // A refill during a write would reset the control being typed in, losing its cursor and
    // half-typed text, so the refill is skipped while escribiendo_ is set.
    auto seguir = [this] {
        if (!escribiendo_) refrescar();
    };
    connect(&ds_, &DatasetEditable::filaCambiada, this, seguir);
    connect(&ds_, &DatasetEditable::datosCambiados, this, seguir);
    connect(&ds_, &DatasetEditable::estadoCambiado, this, seguir);
    // The column lengths are known once the select has run.
    connect(&ds_, &DatasetEditable::estadoCambiado, this, [this] {
        for (const auto& e : enlaces_)
            if (e.tipo == Tipo::Texto && e.w) limitar(static_cast<QLineEdit*>(e.w.data()), e.campo);
    });
}

// The editor's own limit is stored once in a property, so later calls take the minimum against the
// original and not against the limit already lowered. Example: own limit 50, column 30 gives 30;
// if the column later reports 40, the result is min(50, 40) = 40, not 30.
void EnlaceCampos::limitar(QLineEdit* ed, const QString& campo) {
    const int n = ds_.longitud(campo);
    // A length of zero or less means the column's length is not known yet, so the current limit
    // stays.
    if (n <= 0) return;
    const int propio = ed->property("tv_longitud_propia").isValid() ? ed->property("tv_longitud_propia").toInt()
                                                                     : ed->maxLength();
    ed->setProperty("tv_longitud_propia", propio);
    ed->setMaxLength(std::min(propio, n));
}

// There is a row only when the dataset is active and positioned (fila >= 0); without one mostrar
// disables the controls and escribir does nothing.
bool EnlaceCampos::hayFila() const { return ds_.activo() && ds_.fila() >= 0; }

void EnlaceCampos::alta(QWidget* w, const QString& campo, Tipo tipo, Caso caso, int decimales) {
    // Field names are kept in capitals, so control() finds a field whatever case it is asked in.
    enlaces_.push_back({w, campo.toUpper(), tipo, caso, decimales});
    mostrar(enlaces_.back());
}

// Writes made while filling from the row, or with no row, are dropped. An unchanged value is not
// written, so an edit signal that changes nothing leaves the row's state alone.
void EnlaceCampos::escribir(const QString& campo, const QVariant& v) {
    if (mostrando_ || !hayFila()) return;
    if (ds_.valor(campo) == v) return;
    escribiendo_ = true;
    try {
        ds_.setValor(campo, v);
    } catch (...) {
        escribiendo_ = false;
        throw;
    }
    escribiendo_ = false;
}

QLineEdit* EnlaceCampos::texto(QLineEdit* ed, const QString& campo, Caso caso) {
    const QString c = campo.toUpper();
    connect(ed, &QLineEdit::textEdited, this, [this, ed, c, caso](const QString& t) {
        QString s = t;
        if (caso == Caso::Mayusculas) s = t.toUpper();
        if (caso == Caso::Minusculas) s = t.toLower();
        // setText moves the cursor to the end, so its position is saved and restored when the case
        // is forced. setText does not raise textEdited, so this does not loop.
        if (s != t) {
            int pos = ed->cursorPosition();
            ed->setText(s);
            ed->setCursorPosition(pos);
        }
        // An emptied field stores a null QVariant, that is, NULL.
        escribir(c, s.isEmpty() ? QVariant() : QVariant(s));
    });
    alta(ed, c, Tipo::Texto, caso);
    limitar(ed, c);
    return ed;
}

QPlainTextEdit* EnlaceCampos::memo(QPlainTextEdit* ed, const QString& campo) {
    const QString c = campo.toUpper();
    connect(ed, &QPlainTextEdit::textChanged, this, [this, ed, c] {
        const QString s = ed->toPlainText();
        escribir(c, s.isEmpty() ? QVariant() : QVariant(s));
    });
    alta(ed, c, Tipo::Memo);
    return ed;
}

QCheckBox* EnlaceCampos::casilla(QCheckBox* cb, const QString& campo) {
    const QString c = campo.toUpper();
    connect(cb, &QCheckBox::toggled, this, [this, c](bool on) { escribir(c, on ? "S" : "N"); });
    alta(cb, c, Tipo::Casilla);
    return cb;
}

QDateEdit* EnlaceCampos::fecha(QDateEdit* ed, const QString& campo) {
    const QString c = campo.toUpper();
    // The single-space special value text makes the minimum date show as blank. This is how NULL
    // is shown, and picking the minimum date stores NULL.
    ed->setSpecialValueText(" ");
    ed->setCalendarPopup(true);
    ed->setDisplayFormat(FormatoRegion::actual().formatoFecha);
    connect(ed, &QDateEdit::dateChanged, this, [this, ed, c](const QDate& d) {
        escribir(c, d == ed->minimumDate() ? QVariant() : QVariant(d));
    });
    alta(ed, c, Tipo::Fecha);
    return ed;
}

QLineEdit* EnlaceCampos::dinero(QLineEdit* ed, const QString& campo) { return numerico(ed, campo, Tipo::Dinero, 2); }

QLineEdit* EnlaceCampos::numero(QLineEdit* ed, const QString& campo, int decimales) {
    return numerico(ed, campo, Tipo::Numero, decimales);
}

QLineEdit* EnlaceCampos::numerico(QLineEdit* ed, const QString& campo, Tipo tipo, int decimales) {
    const QString c = campo.toUpper();
    // Shape only: digits, separators, a sign and the currency symbol; the amount itself is
    // read by the region's rules.
    ed->setValidator(new QRegularExpressionValidator(QRegularExpression(R"([-+]?[0-9.,\s]*\S{0,3})"), ed));
    ed->setAlignment(Qt::AlignRight);
    EntradaNumerica(ed);
    // Money takes whole cents within the bound: an amount refused is never written, and when
    // the field is left the user reads why.
    auto rechazo = [tipo](const QString& t) {
        const auto m = FormatoRegion::leerImporte(t);
        return tipo == Tipo::Dinero && m ? FormatoRegion::FalloDinero(*m) : QString();
    };
    connect(ed, &QLineEdit::textEdited, this, [this, c, rechazo](const QString& t) {
        // Blank text stores NULL. A refused amount or unreadable text writes nothing, so the row
        // keeps its previous value.
        if (t.trimmed().isEmpty()) { escribir(c, QVariant()); return; }
        if (!rechazo(t).isEmpty()) return;
        if (auto m = FormatoRegion::leerImporte(t)) escribir(c, QVariant::fromValue(*m));
    });
    connect(ed, &QLineEdit::editingFinished, this, [this, ed, rechazo] {
        const QString fallo = rechazo(ed->text());
        // Leaving the field refills it from the row, so an accepted amount shows formatted and a
        // refused or unreadable one goes back to the stored value.
        for (const auto& e : enlaces_)
            if (e.w == ed) mostrar(e);
        // avisando_ keeps a second message from opening while the first is shown, since the
        // message box taking the focus can end the editing again.
        if (!fallo.isEmpty() && !avisando_) {
            avisando_ = true;
            MostrarMensaje(fallo, tmError, bmOk);
            avisando_ = false;
        }
    });
    alta(ed, c, tipo, Caso::Tal, decimales);
    return ed;
}

QWidget* EnlaceCampos::control(const QString& campo) const {
    const QString c = campo.toUpper();
    for (const auto& e : enlaces_)
        if (e.campo == c && e.w) return e.w;
    return nullptr;
}

QStringList EnlaceCampos::campos() const {
    QStringList r;
    for (const auto& e : enlaces_) r << e.campo;
    return r;
}

void EnlaceCampos::refrescar() {
    for (const auto& e : enlaces_) mostrar(e);
}

void EnlaceCampos::mostrar(const Enlace& e) {
    if (!e.w) return;
    mostrando_ = true;
    const bool fila = hayFila();
    const QVariant v = fila ? ds_.valor(e.campo) : QVariant();
    // Controls are enabled only while there is a row, so nothing can be typed with no row.
    e.w->setEnabled(fila);
    switch (e.tipo) {
    case Tipo::Texto: {
        auto* ed = static_cast<QLineEdit*>(e.w.data());
        const QString s = v.isNull() ? QString() : v.toString();
        if (ed->text() != s) ed->setText(s);
        break;
    }
    case Tipo::Memo: {
        auto* ed = static_cast<QPlainTextEdit*>(e.w.data());
        const QString s = v.isNull() ? QString() : v.toString();
        if (ed->toPlainText() != s) ed->setPlainText(s);
        break;
    }
    case Tipo::Casilla:
        // Any value other than "S" after trimming, NULL included, shows the box unticked.
        static_cast<QCheckBox*>(e.w.data())->setChecked(v.toString().trimmed() == "S");
        break;
    case Tipo::Fecha: {
        auto* ed = static_cast<QDateEdit*>(e.w.data());
        ed->setDate(v.isNull() ? ed->minimumDate() : v.toDate());
        break;
    }
    case Tipo::Dinero:
    case Tipo::Numero: {
        auto* ed = static_cast<QLineEdit*>(e.w.data());
        QString s;
        if (!v.isNull()) {
            // A value already held as Money is used as it is; any other number goes through
            // double.
            Money m = v.canConvert<Money>() && v.metaType() == QMetaType::fromType<Money>()
                          ? v.value<Money>()
                          : Money::fromDouble(v.toDouble());
            s = e.tipo == Tipo::Dinero ? FormatoRegion::importe(m, 2) : FormatoRegion::textoEdicion(m, e.decimales);
        }
        // setText is called only when the text differs, which keeps the cursor and the selection
        // of an unchanged field.
        if (ed->text() != s) ed->setText(s);
        break;
    }
    }
    mostrando_ = false;
}

// Only amount fields are handled, because they are the only controls that can hold text not yet
// written. An unreadable or refused amount is skipped, and only values that differ from the row
// are written, so an untouched row does not go into edit.
void EnlaceCampos::volcar() {
    if (!hayFila()) return;
    for (const auto& e : enlaces_) {
        if (!e.w) continue;
        if (e.tipo == Tipo::Dinero || e.tipo == Tipo::Numero) {
            const QString t = static_cast<QLineEdit*>(e.w.data())->text();
            QVariant v;
            if (!t.trimmed().isEmpty()) {
                auto m = FormatoRegion::leerImporte(t);
                if (!m || (e.tipo == Tipo::Dinero && !FormatoRegion::FalloDinero(*m).isEmpty())) continue;
                v = QVariant::fromValue(*m);
            }
            if (ds_.valor(e.campo) != v) escribir(e.campo, v);
        }
    }
}
