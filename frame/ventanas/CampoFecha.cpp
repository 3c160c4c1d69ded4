#include "CampoFecha.h"
#include "FormatoRegion.h"
#include "umensajes.h"
#include "utiles.h"
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalBlocker>

const char* const CampoFecha::kFechaImposible = "La fecha \"%1\" no es válida. Escríbala como dd/mm/aaaa.";

namespace {

bool esSeparador(QChar c) { return c == '/' || c == '-' || c == '.'; }
bool esTecleable(QChar c) { return c.isDigit() || esSeparador(c); }

int anyoDe(const QString& s) {
    const int y = s.toInt();
    if (s.size() == 4) return y;
    return y < 50 ? 2000 + y : 1900 + y;
}

}  // namespace

CampoFecha::CampoFecha(QWidget* padre) : QDateEdit(padre) {
    setDisplayFormat(FormatoRegion::actual().formatoFecha);
    setCalendarPopup(true);
    setMinimumDate(Vacia());
    setSpecialValueText(" ");
    setDate(Vacia());
    // A date set from outside (the calendar, a binding, the window) ends any typing.
    connect(this, &QDateEdit::dateChanged, this, [this] {
        if (!aceptando_) tecleando_ = false;
    });
}

QDate CampoFecha::Vacia() { return QDate(1899, 12, 30); }

bool CampoFecha::vacia() const { return date() == minimumDate() || EsFechaVacia(date()); }

void CampoFecha::vaciar() { setFecha(QDate()); }

QDate CampoFecha::fecha() const {
    // Read while still being typed (a window that takes Enter before the field does): what is
    // typed counts, and an impossible text gives no date.
    if (tecleando_) return Leer(lineEdit()->text()).fecha;
    return vacia() ? QDate() : date();
}

void CampoFecha::setFecha(const QDate& d) {
    tecleando_ = false;
    setDate(d.isValid() ? d : minimumDate());
    restaurar();
}

CampoFecha::Tecleo CampoFecha::Leer(const QString& texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) return {};
    Tecleo imposible{Lectura::Imposible, {}, false};
    QString d, m, y;
    static const QRegularExpression conSeparador(R"(^(\d{1,2})[/.\-](\d{1,2})[/.\-](\d{2}|\d{4})$)");
    static const QRegularExpression seguida(R"(^(\d{2})(\d{2})(\d{2}|\d{4})$)");
    QRegularExpressionMatch r = conSeparador.match(t);
    if (!r.hasMatch()) r = seguida.match(t);
    if (!r.hasMatch()) return imposible;
    d = r.captured(1);
    m = r.captured(2);
    y = r.captured(3);
    const QDate f(anyoDe(y), m.toInt(), d.toInt());
    if (!f.isValid() || EsFechaVacia(f)) return imposible;
    return {Lectura::Fecha, f, y.size() == 4};
}

// While typing, the text is the user's: the spin box's validator neither checks nor mends it.
QValidator::State CampoFecha::validate(QString& input, int& pos) const {
    return tecleando_ ? QValidator::Intermediate : QDateEdit::validate(input, pos);
}

void CampoFecha::fixup(QString& input) const {
    if (!tecleando_) QDateEdit::fixup(input);
}

void CampoFecha::mostrarTexto(const QString& t, int cursor) {
    QLineEdit* ed = lineEdit();
    const QSignalBlocker b(ed);
    ed->setText(t);
    ed->setCursorPosition(cursor);
}

void CampoFecha::restaurar() {
    // Blank only at the minimum, as the spin box itself shows it.
    const QString t = date() == minimumDate() ? specialValueText() : textFromDateTime(dateTime());
    if (lineEdit()->text() != t) mostrarTexto(t, int(t.size()));
}

void CampoFecha::editar(const QString& texto, int borrar) {
    QLineEdit* ed = lineEdit();
    QString t = ed->text();
    int desde = ed->cursorPosition(), hasta = desde;
    if (!tecleando_ && vacia()) {
        t.clear();
        desde = hasta = 0;
    } else if (ed->hasSelectedText()) {
        desde = ed->selectionStart();
        hasta = desde + int(ed->selectedText().size());
    } else if (borrar < 0) {
        desde = std::max(0, desde - 1);
    } else if (borrar > 0) {
        hasta = std::min(int(t.size()), hasta + 1);
    }
    t = t.left(desde) + texto + t.mid(hasta);
    tecleando_ = true;
    mostrarTexto(t, desde + int(texto.size()));
    // A whole date with its four-digit year counts at once, so a button that takes no focus
    // still reads it; the text stays as typed until the field is left.
    const Tecleo r = Leer(t);
    if (r.tipo == Lectura::Fecha && r.completa && r.fecha != date()) {
        const int cursor = ed->cursorPosition();
        aceptando_ = true;
        setDate(r.fecha);
        aceptando_ = false;
        mostrarTexto(t, cursor);
    }
}

bool CampoFecha::aceptarTecleo() {
    if (!tecleando_) return true;
    const QString t = lineEdit()->text();
    const Tecleo r = Leer(t);
    tecleando_ = false;
    if (r.tipo == Lectura::Imposible) {
        restaurar();
        MostrarMensaje(QString::fromUtf8(kFechaImposible).arg(t.trimmed()), tmError, bmOk);
        return false;
    }
    aceptando_ = true;
    setDate(r.tipo == Lectura::Vacia ? minimumDate() : r.fecha);
    aceptando_ = false;
    restaurar();
    return true;
}

void CampoFecha::keyPressEvent(QKeyEvent* e) {
    const Qt::KeyboardModifiers mods = e->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    const QString texto = e->text();
    if (isReadOnly()) return QDateEdit::keyPressEvent(e);
    if (mods == Qt::NoModifier && texto.size() == 1 && esTecleable(texto[0])) {
        editar(texto);
        return e->accept();
    }
    if (mods == Qt::NoModifier && (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete)) {
        if (tecleando_ || !vacia()) editar({}, e->key() == Qt::Key_Backspace ? -1 : 1);
        return e->accept();
    }
    if (e->matches(QKeySequence::SelectAll)) {
        // The whole text, typed or shown, so that what is typed next replaces it.
        const QSignalBlocker b(lineEdit());
        lineEdit()->selectAll();
        return e->accept();
    }
    if (e->matches(QKeySequence::Paste)) {
        QString pegado;
        for (QChar c : QApplication::clipboard()->text().trimmed())
            if (esTecleable(c)) pegado += c;
        if (!pegado.isEmpty()) editar(pegado);
        return e->accept();
    }
    switch (e->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
        if (tecleando_) {
            // Moving inside the typed text; the sections of the spin box do not apply.
            const QSignalBlocker b(lineEdit());
            QKeyEvent copia(e->type(), e->key(), e->modifiers(), e->text());
            QCoreApplication::sendEvent(lineEdit(), &copia);
            return e->accept();
        }
        break;
    case Qt::Key_Escape:
        if (tecleando_) {
            tecleando_ = false;
            restaurar();
            return e->accept();
        }
        break;
    case Qt::Key_Enter:
    case Qt::Key_Return:
        if (!aceptarTecleo()) return e->accept();
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if (mods & Qt::AltModifier) break;   // Alt+Down opens the calendar
        if (!aceptarTecleo()) return e->accept();
        // Stepping an empty field starts from today, ready to be typed over whole.
        if (vacia()) {
            setDate(QDate::currentDate());
            const QSignalBlocker b(lineEdit());
            lineEdit()->selectAll();
            return e->accept();
        }
        break;
    default:
        break;
    }
    QDateEdit::keyPressEvent(e);
    calendarioEnMesActual();
}

void CampoFecha::focusInEvent(QFocusEvent* e) {
    QDateEdit::focusInEvent(e);
    // Entered from the keyboard, the whole date is selected, so typing replaces it.
    if (e->reason() != Qt::MouseFocusReason && e->reason() != Qt::PopupFocusReason) {
        const QSignalBlocker b(lineEdit());
        lineEdit()->selectAll();
    }
}

void CampoFecha::focusOutEvent(QFocusEvent* e) {
    // A popup (the calendar, a message) takes the focus only for a while: the typing goes on.
    if (e->reason() != Qt::PopupFocusReason) aceptarTecleo();
    QDateEdit::focusOutEvent(e);
}

bool CampoFecha::focusNextPrevChild(bool siguiente) {
    if (!aceptarTecleo()) {
        // The message took the focus for a while; the field keeps it, its text selected.
        setFocus(Qt::OtherFocusReason);
        const QSignalBlocker b(lineEdit());
        lineEdit()->selectAll();
        return true;
    }
    return QWidget::focusNextPrevChild(siguiente);
}

void CampoFecha::mousePressEvent(QMouseEvent* e) {
    if (tecleando_ && !aceptarTecleo()) return;
    QDateEdit::mousePressEvent(e);
    calendarioEnMesActual();
}

void CampoFecha::calendarioEnMesActual() {
    if (!calendarPopup() || !vacia()) return;
    QCalendarWidget* c = calendarWidget();
    if (!c || !c->isVisible()) return;
    const QDate hoy = QDate::currentDate();
    c->setCurrentPage(hoy.year(), hoy.month());
}

CampoFecha* CampoFechaVacia(QWidget* padre, const char* nombre) {
    auto* d = new CampoFecha(padre);
    if (nombre) d->setObjectName(nombre);
    d->setDisplayFormat("dd/MM/yyyy");
    return d;
}

QDate FechaDeCampo(const QDateEdit* d) { return d->date() == d->minimumDate() ? QDate() : d->date(); }
