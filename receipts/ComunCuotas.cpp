/*
 * Shared helpers for the budget windows: Intentar runs a database step and turns an ErrorBD or
 * std::exception into an error message and a false result, and EscribirFila, BorrarFila and
 * GrabarDialogo build on it to write one dataset row. The rest build widgets: a named button, a
 * date editor that shows its minimum date as blank, and CampoCuenta, which links a line edit
 * holding an accounting account to a dataset field through F2, a picker button and a check on
 * leaving.
 */
#include "ComunCuotas.h"
#include "CampoFecha.h"
#include "DatasetEditable.h"
#include "ErrorBD.h"
#include "ReglasPresupuestos.h"
#include "moduloDatos.h"
#include "uCuentaContable.h"
#include "umensajes.h"
#include <QDateEdit>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace Presupuestos {

// Other exception types are not caught here and pass on to the caller.
bool Intentar(const std::function<void()>& f) {
    try {
        f();
        return true;
    } catch (const ErrorBD& e) {
        MostrarMensaje(TextoError(e), tmError, bmOk);
    } catch (const std::exception& e) {
        MostrarMensaje(QString::fromUtf8(e.what()), tmError, bmOk);
    }
    return false;
}

// When post or aplicarCambios fails, the pending changes are cancelled and the error is rethrown,
// so Intentar still shows it and returns false.
bool EscribirFila(DatasetEditable& ds) {
    return Intentar([&] {
        try {
            ds.post();
            ds.aplicarCambios();
        } catch (...) {
            ds.cancelarCambios();
            throw;
        }
    });
}

bool BorrarFila(DatasetEditable& ds) {
    return Intentar([&] {
        // A failure in borrar itself reaches Intentar without cancelarCambios; only a failing
        // aplicarCambios cancels.
        ds.borrar();
        try {
            ds.aplicarCambios();
        } catch (...) {
            ds.cancelarCambios();
            throw;
        }
    });
}

// The dialog is accepted only after the row is posted, applied and committed; on failure it stays
// open.
bool GrabarDialogo(QDialog& d, DatasetEditable& ds) {
    const bool ok = Intentar([&] {
        ds.post();
        ds.aplicarCambios();
        dm->CommitRetaining();
    });
    if (!ok) {
        // After a failed post the dataset may be back in browsing, so it is put back in editing to
        // let the user correct the row and save again.
        if (ds.estado() == DatasetEditable::Estado::Navegando && ds.fila() >= 0) ds.editar();
        return false;
    }
    d.accept();
    return true;
}

QString NombreComunidad(int codComunidad) {
    auto q = dm->NuevaConsulta("SELECT NOMBRE FROM COMUNIDAD WHERE CODIGO = :c");
    q->bind("c", codComunidad);
    // An empty string when no community has that code.
    return q->abrirPrimera() ? q->campo(0).asString().trimmed() : QString();
}

QPushButton* Boton(QWidget* padre, const QString& nombre, const QString& texto, const QString& pista) {
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(nombre);
    b->setToolTip(pista);
    return b;
}

QDateEdit* EditFecha(QWidget* padre, const QString& nombre) {
    auto* e = new CampoFecha(padre);
    e->setObjectName(nombre);
    e->setCalendarPopup(true);
    e->setDisplayFormat("dd/MM/yyyy");
    // 30/12/1899 is the "no date" value: specialValueText shows it blank, and the editor starts
    // there, so it starts empty.
    e->setMinimumDate(QDate(1899, 12, 30));
    e->setSpecialValueText(" ");
    e->setDate(e->minimumDate());
    return e;
}

CampoCuenta::CampoCuenta(QLineEdit* ed, QPushButton* boton, DatasetEditable& ds, const QString& campo)
    : QObject(ed), ed_(ed), ds_(ds), campo_(campo) {
    ed->setMaxLength(7);
    ed->installEventFilter(this);
    if (boton) connect(boton, &QPushButton::clicked, this, &CampoCuenta::Elegir);
    connect(ed, &QLineEdit::editingFinished, this, &CampoCuenta::Salida);
}

bool CampoCuenta::eventFilter(QObject* o, QEvent* e) {
    if (o == ed_ && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_F2) {
            Elegir();
            return true;
        }
        const QString t = k->text();
        if (t.size() == 1 && t[0].isPrint() && !CaracterCuentaValido(t[0])) {
            ed_->backspace();
            return true;
        }
    }
    return QObject::eventFilter(o, e);
}

void CampoCuenta::Elegir() {
    // Does nothing without an active dataset, a current row, or when the edit is disabled.
    if (!ds_.activo() || ds_.fila() < 0 || !ed_->isEnabled()) return;
    QString cuenta = ed_->text();
    BuscarCuentaContable(cuenta);
    if (ds_.estado() == DatasetEditable::Estado::Navegando) ds_.editar();
    cuenta = cuenta.trimmed();
    // An empty choice stores a null value, not an empty string.
    ds_.setValor(campo_, cuenta.isEmpty() ? QVariant() : QVariant(cuenta));
    ed_->setText(cuenta);
}

void CampoCuenta::Salida() {
    const QString c = ed_->text().trimmed();
    // An empty account is accepted; an unknown one is refused, and the text and the field are
    // cleared.
    if (c.isEmpty() || ExisteCuenta(c)) return;
    MostrarMensaje(QString::fromUtf8(Textos::kCuentaNoExiste), tmError, bmOk);
    ed_->clear();
    if (ds_.activo() && ds_.fila() >= 0) ds_.setValor(campo_, QVariant());
    ed_->setFocus();
}

}  // namespace Presupuestos
