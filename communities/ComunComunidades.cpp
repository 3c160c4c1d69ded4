/*
 * Wraps a line edit in two ways: a key filter that lets a printable keystroke through, swallows
 * it, turns it into a backspace or replaces it with another character, and a manual binding
 * between the edit and one field of a DatasetEditable. The binding writes typed text into the
 * field through `escribir` and rewrites the text through `mostrar` whenever the dataset's state,
 * data or current row changes. A flag suppresses that rewrite while the binding's own write is in
 * progress. Factories build bindings for whole numbers and for coefficients.
 */
#include "ComunComunidades.h"
#include "DatasetEditable.h"
#include "ModeloDataset.h"
#include "moduloDatos.h"
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>

// The filter is a child of the edit, so it is destroyed together with it.
FiltroTeclas::FiltroTeclas(QLineEdit* ed, Filtro f) : QObject(ed), ed_(ed), f_(std::move(f)) {
    ed->installEventFilter(this);
}

bool FiltroTeclas::eventFilter(QObject* o, QEvent* e) {
    // Only key presses on its own edit are examined; every other event goes on unchanged.
    if (o != ed_ || e->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    const QString t = k->text();
    // Only a single printable character typed without Ctrl or Alt reaches the filter, so shortcuts
    // and navigation keys keep their normal behaviour.
    if (t.size() != 1 || !t[0].isPrint() || (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) return false;
    const TeclaFiltrada r = f_(ed_->text(), t[0]);
    if (r.descartar) return true;
    if (r.retroceso) {
        ed_->backspace();
        return true;
    }
    // When the filter returns the same character, the edit inserts it itself; otherwise the
    // substitute is inserted at the cursor and the original key is swallowed.
    if (r.caracter == t[0]) return false;
    ed_->insert(QString(r.caracter));
    return true;
}

EnlaceManual::EnlaceManual(QLineEdit* ed, DatasetEditable& ds, const QString& campo,
                           std::function<QVariant(const QString&)> escribir,
                           std::function<QString(const QVariant&)> mostrar)
    : QObject(ed), ed_(ed), ds_(ds), campo_(campo), escribir_(std::move(escribir)), mostrar_(std::move(mostrar)) {
    // textEdited fires only on user edits, not on setText, so refrescar's own writes never come
    // back here. A write happens only with the dataset active and a row current.
    connect(ed, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (!ds_.activo() || ds_.fila() < 0) return;
        // setValor may emit datosCambiados; the flag keeps refrescar from rewriting the text under
        // the cursor during that write.
        escribiendo_ = true;
        ds_.setValor(campo_, escribir_(t));
        escribiendo_ = false;
    });
    for (auto senal : {&DatasetEditable::estadoCambiado, &DatasetEditable::datosCambiados})
        connect(&ds, senal, this, &EnlaceManual::refrescar);
    connect(&ds, &DatasetEditable::filaCambiada, this, &EnlaceManual::refrescar);
}

void EnlaceManual::refrescar() {
    if (escribiendo_ || !ed_) return;
    // With no active dataset or no current row, `mostrar` receives a null value.
    const QVariant v = ds_.activo() && ds_.fila() >= 0 ? ds_.valor(campo_) : QVariant();
    const QString t = mostrar_(v);
    // The text is set only when it differs, which avoids needless cursor resets and signals.
    if (ed_->text() != t) ed_->setText(t);
}

EnlaceManual* EnlazarEntero(QLineEdit* ed, DatasetEditable& ds, const QString& campo) {
    return new EnlaceManual(
        ed, ds, campo,
        [](const QString& t) -> QVariant {
            if (t.trimmed().isEmpty()) return QVariant();
            bool ok = false;
            const int v = t.trimmed().toInt(&ok);
            // Example: "" or "  " gives NULL, " 12 " gives 12, and "12a" is stored as the text
            // "12a".
            return ok ? QVariant(v) : QVariant(t);
        },
        [](const QVariant& v) { return v.isNull() ? QString() : v.toString(); });
}

EnlaceManual* EnlazarCoeficiente(QLineEdit* ed, DatasetEditable& ds, const QString& campo) {
    return new EnlaceManual(
        ed, ds, campo,
        [](const QString& t) -> QVariant {
            bool ok = true;
            const auto m = LeerCoeficiente(t, &ok);
            if (!ok) return QVariant(t);
            // An unreadable text is kept as text; a readable but empty coefficient becomes NULL.
            return m ? QVariant::fromValue(*m) : QVariant();
        },
        [](const QVariant& v) { return TextoCoeficiente(v, EmpresaEspanola()); });
}

// Exact comparison with the company's country name, read on each call.
bool EmpresaEspanola() { return RegionEmpresa.Pais == QString::fromUtf8("España"); }
