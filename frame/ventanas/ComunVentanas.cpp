#include "ComunVentanas.h"
#include "ErrorBD.h"
#include "umensajes.h"
#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QTableView>

PrevisionTeclas::PrevisionTeclas(QWidget* ventana, std::function<bool(QKeyEvent*)> manejador)
    : QObject(ventana), ventana_(ventana), manejador_(std::move(manejador)) {
    qApp->installEventFilter(this);
}

PrevisionTeclas::~PrevisionTeclas() { qApp->removeEventFilter(this); }

bool PrevisionTeclas::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyRelease) {
        visto_ = nullptr;
        return false;
    }
    if (e->type() != QEvent::KeyPress || !o->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(o);
    if (w != ventana_ && !ventana_->isAncestorOf(w)) return false;
    // A key the control did not take climbs to its parents: the window looked at it once.
    if (e == visto_) return false;
    visto_ = e;
    return manejador_(static_cast<QKeyEvent*>(e));
}

namespace {
const char* kPropDatos = "tv_datos_lista";
}

void EnlazarRejilla(QTableView* rejilla, DatosLista* datos) {
    rejilla->setModel(datos->modelo());
    rejilla->setProperty(kPropDatos, QVariant::fromValue<QObject*>(datos));
    QPointer<QTableView> g(rejilla);
    auto alDataset = [g, datos](int fila) {
        if (!g) return;
        const QModelIndex actual = g->currentIndex();
        if (fila < 0) {
            g->selectionModel()->clearSelection();
            return;
        }
        if (actual.isValid() && actual.row() == fila) return;
        const int col = actual.isValid() ? actual.column() : 0;
        g->selectionModel()->setCurrentIndex(datos->modelo()->index(fila, col),
                                             QItemSelectionModel::ClearAndSelect |
                                                 QItemSelectionModel::Rows);
    };
    QObject::connect(datos, &DatosLista::filaCambiada, rejilla, alDataset);
    QObject::connect(datos->modelo(), &QAbstractItemModel::modelReset, rejilla,
                     [alDataset, datos] { alDataset(datos->fila()); });
    QObject::connect(rejilla->selectionModel(), &QItemSelectionModel::currentRowChanged, datos,
                     [datos](const QModelIndex& nuevo) {
                         if (nuevo.isValid() && nuevo.row() != datos->fila())
                             Proteger([&] { datos->irA(nuevo.row()); });
                     });
    alDataset(datos->fila());
}

DatosLista* DatosDeRejilla(QTableView* rejilla) {
    if (!rejilla) return nullptr;
    return qobject_cast<DatosLista*>(rejilla->property(kPropDatos).value<QObject*>());
}

bool Proteger(const std::function<void()>& accion) {
    try {
        accion();
        return true;
    } catch (const ErrorBD& e) {
        MostrarMensaje(e.mensaje(), tmError, bmOk);
    } catch (const std::exception& e) {
        MostrarMensaje(QString::fromUtf8(e.what()), tmError, bmOk);
    }
    return false;
}

int PanelDe(QWidget* w, const QVector<QPair<QWidget*, int>>& paneles) {
    for (; w; w = w->parentWidget())
        for (const auto& p : paneles)
            if (p.first == w) return p.second;
    return 0;
}
