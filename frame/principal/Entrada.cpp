/*
 * Keeps the community question used by Entrada contracts, brings an open module window forward,
 * and shows new module windows. The question lives in a function-local static, so an installed
 * function replaces the picker until another is installed. Installing an empty function brings the
 * picker back.
 */
#include "Entrada.h"
#include "uBuscaComu.h"
#include "utiles.h"
#include <QMdiArea>
#include <QMdiSubWindow>

namespace Entradas {
namespace {
PreguntaComunidad& pregunta() {
    static PreguntaComunidad f;
    return f;
}
}
void InstalarPreguntaComunidad(PreguntaComunidad f) { pregunta() = std::move(f); }
bool HayPreguntaComunidad() { return true; }
bool PreguntarComunidad() {
    if (pregunta()) return pregunta()();
    // The community picker sets the current community when the user accepts.
    QString campo = "CODIGO";
    bool aceptado = false;
    ::BuscarComunidad(campo, aceptado);
    return aceptado;
}

QWidget* TraerAlFrente(const QString& nombre) {
    QWidget* w = VentanaAbierta(nombre);
    if (!w) return nullptr;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
        // A minimised MDI child comes back maximised, the way MostrarVentanaModulo first shows it.
        if (sub->isMinimized()) sub->showMaximized();
        if (QMdiArea* area = sub->mdiArea()) area->setActiveSubWindow(sub);
        sub->raise();
    } else {
        QWidget* ventana = w->window();
        if (ventana->isMinimized()) ventana->showNormal();
        ventana->raise();
        ventana->activateWindow();
    }
    return w;
}

void MostrarVentanaModulo(QWidget* w, const QString& nombre) {
    if (!nombre.isEmpty()) w->setObjectName(nombre);
    if (QMdiArea* area = AreaMdi()) {
        AnadirVentanaMdi(area, w)->showMaximized();
        return;
    }
    // This top-level path frees the window on close itself.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
}
}
