/*
 * Adjusts the windows and grids of a graphical application through one application-wide event
 * filter set up by Instalar. When a widget is shown, table views get an AjusteColumnas and tool
 * bars outside a main window get an overflow menu. MDI subwindows are clamped to their area. Other
 * top-level windows are sized and centred on the free screen area, with their content wrapped in a
 * scroll area when even the minimum size does not fit. Moves and resizes in the first second after
 * a show keep the window on the screen. AjusteColumnas fits a grid's columns to their contents
 * after resizes and model changes, leaving alone the columns the user sized by hand.
 */
#include "AjusteVentanas.h"
#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QHeaderView>
#include <QIcon>
#include <QLayout>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

// There is one adjuster per view: an existing direct child is reused, so calling De on every show
// does not stack filters.
AjusteColumnas* AjusteColumnas::De(QTableView* v) {
    if (auto* a = v->findChild<AjusteColumnas*>(QString(), Qt::FindDirectChildrenOnly)) return a;
    return new AjusteColumnas(v);
}

// The adjuster is parented to the view and is deleted with it. The filter on the header's viewport
// tells drags by hand apart from resizes made by code.
AjusteColumnas::AjusteColumnas(QTableView* v) : QObject(v), v_(v) {
    v_->viewport()->installEventFilter(this);
    QHeaderView* h = v_->horizontalHeader();
    h->viewport()->installEventFilter(this);
    // Only a width dragged (or double-clicked) by the user's hand on the titles is the user's:
    // the stretch of the last column and our own sizing move sections too.
    connect(h, &QHeaderView::sectionResized, this, [this](int columna, int, int) {
        if (!ajustando_ && aMano_) fijadas_.insert(columna);
    });
    programar();
}

// Events are never consumed. aMano_ is true only between a press or double click on the titles and
// the next release.
bool AjusteColumnas::eventFilter(QObject* o, QEvent* e) {
    if (o == v_->viewport() && e->type() == QEvent::Resize) programar();
    if (o == v_->horizontalHeader()->viewport()) {
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) aMano_ = true;
        if (e->type() == QEvent::MouseButtonRelease) aMano_ = false;
    }
    return false;
}

// Many triggers in one pass of the event loop collapse into a single ajustar. For example, a reset
// followed by layoutChanged gives one sizing.
void AjusteColumnas::programar() {
    if (programado_) return;
    programado_ = true;
    QTimer::singleShot(0, this, [this] {
        programado_ = false;
        ajustar();
    });
}

// This runs from ajustar because the view's model can be replaced. A new model drops the hand-set
// columns, and removed columns drop them too, since the indexes shift.
void AjusteColumnas::seguirModelo() {
    QAbstractItemModel* m = v_->model();
    if (modelo_ == m) return;
    if (modelo_) disconnect(modelo_, nullptr, this, nullptr);
    modelo_ = m;
    fijadas_.clear();
    if (!m) return;
    connect(m, &QAbstractItemModel::modelReset, this, &AjusteColumnas::programar);
    connect(m, &QAbstractItemModel::layoutChanged, this, &AjusteColumnas::programar);
    connect(m, &QAbstractItemModel::rowsInserted, this, &AjusteColumnas::programar);
    connect(m, &QAbstractItemModel::columnsInserted, this, &AjusteColumnas::programar);
    connect(m, &QAbstractItemModel::columnsRemoved, this, [this] {
        fijadas_.clear();
        programar();
    });
    connect(m, &QAbstractItemModel::headerDataChanged, this, &AjusteColumnas::programar);
}

// Columns that are not Interactive, or were sized by hand, keep their width and count as taken
// room. Every other visible column wants the larger of its title width and its values' width.
void AjusteColumnas::ajustar() {
    seguirModelo();
    if (!v_->model()) return;
    QHeaderView* h = v_->horizontalHeader();
    // The last section takes whatever width is left over after the sizing.
    h->setStretchLastSection(true);
    const int sitio = v_->viewport()->width();
    if (h->count() == 0 || sitio <= 0) return;
    struct Col {
        int c, titulo, quiere;
    };
    std::vector<Col> libres;
    int ocupado = 0;
    for (int c = 0; c < h->count(); ++c) {
        if (h->isSectionHidden(c)) continue;
        if (h->sectionResizeMode(c) != QHeaderView::Interactive || fijadas_.contains(c)) {
            ocupado += h->sectionSize(c);
            continue;
        }
        const int titulo = h->sectionSizeHint(c);
        const int valores = static_cast<QAbstractItemView*>(v_)->sizeHintForColumn(c);
        libres.push_back({c, titulo, std::max(titulo, valores)});
    }
    // Too wide for the grid: the columns wider than their titles give up room in proportion
    // to what they hold beyond their title, never below it.
    long quiere = 0, recortable = 0;
    for (const Col& c : libres) {
        quiere += c.quiere;
        recortable += c.quiere - c.titulo;
    }
    const long exceso = quiere - std::max(0, sitio - ocupado);
    // For example, take 500 pixels of room and two free columns wanting 300 (title 100) and 400
    // (title 200). Then quiere is 700, recortable is 400 and exceso is 200. Each column gives up
    // its surplus times 200/400, which leaves 200 and 300, for 500 in all. When the excess passes
    // the surplus, every column drops to its title width.
    if (exceso > 0 && recortable > 0) {
        const long quitar = std::min(exceso, recortable);
        for (Col& c : libres) c.quiere -= int((c.quiere - c.titulo) * quitar / recortable);
    }
    // ajustando_ keeps these resizes out of fijadas_, even while a mouse button is held on the
    // titles.
    ajustando_ = true;
    for (const Col& c : libres)
        if (h->sectionSize(c.c) != c.quiere) h->resizeSection(c.c, c.quiere);
    ajustando_ = false;
}

namespace AjusteVentanas {

QRect AreaLibre(const QWidget* w) {
    QScreen* s = w && w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    // With no screen at all, a fixed rectangle is used.
    return s ? s->availableGeometry() : QRect(0, 0, 1366, 728);
}

namespace {

// The frame is not known before the first show: leave room for a usual one.
QSize Marco(const QWidget* w) {
    if (w->isVisible() && w->frameGeometry().size() != w->size()) return w->frameGeometry().size() - w->size();
    return QSize(16, 40);
}

// A window without a layout is left as it is.
void Envolver(QWidget* w) {
    QLayout* l = w->layout();
    if (!l) return;
    auto* contenido = new QWidget;
    contenido->setObjectName("tv_contenido");
    contenido->setLayout(l);   // takes the layout and its widgets from the window
    auto* area = new QScrollArea(w);
    area->setObjectName("tv_desplazamiento");
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(contenido);
    // Once the old layout has moved to the content, a margin-less layout holding only the scroll
    // area takes its place.
    auto* nuevo = new QVBoxLayout(w);
    nuevo->setContentsMargins(0, 0, 0, 0);
    nuevo->addWidget(area);
}

}  // namespace

// For example, take a free area of 1280×720 and the default frame, which leave 1264×680. A 900×700
// window with a minimum of 600×800 grows to 900×800 and gets a scroll bar's width added. It is
// then wrapped in a scroll area, its minimum is capped at 1264×680, and it is resized to 900 plus
// the bar by 680.
void Encajar(QWidget* w, const QRect& libre) {
    if (!w || !w->isWindow()) return;
    const QSize marco = Marco(w);
    const QSize cabe = (libre.size() - marco).expandedTo(QSize(1, 1));
    const QSize minimo = w->minimumSizeHint().expandedTo(w->minimumSize());
    QSize deseado = w->size().expandedTo(minimo);
    if (minimo.height() > cabe.height() || minimo.width() > cabe.width()) {
        // A scroll bar's room, so the content keeps its width when it scrolls.
        const int barra = w->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        if (minimo.height() > cabe.height()) deseado.rwidth() += barra;
        if (minimo.width() > cabe.width()) deseado.rheight() += barra;
        Envolver(w);
        w->setMinimumSize(w->minimumSize().boundedTo(cabe));
    }
    w->resize(deseado.boundedTo(cabe));
    // The window is centred together with its frame, so the title bar is inside the area too.
    QRect r(QPoint(), w->size() + marco);
    r.moveCenter(libre.center());
    w->move(r.topLeft());
}

// This acts only when the frame sticks out of the area; hidden, maximized and full-screen windows
// are left alone. The window shrinks to fit, never below its minimum size, and then slides back
// inside.
void MantenerEntera(QWidget* w, const QRect& libre) {
    if (!w || !w->isWindow() || !w->isVisible() || w->isMaximized() || w->isFullScreen() || libre.isEmpty()) return;
    QRect f = w->frameGeometry();
    if (libre.contains(f)) return;
    const QSize marco = f.size() - w->size();
    const QSize cabe = (libre.size() - marco).expandedTo(QSize(1, 1));
    if (w->width() > cabe.width() || w->height() > cabe.height()) {
        w->resize(w->size().boundedTo(cabe).expandedTo(w->minimumSize()));
        f = QRect(f.topLeft(), w->size() + marco);
    }
    // When it still cannot fit, its title bar stays on the screen, where it can be dragged.
    const int x = std::max(libre.left(), std::min(f.left(), libre.right() + 1 - f.width()));
    const int y = std::max(libre.top(), std::min(f.top(), libre.bottom() + 1 - f.height()));
    if (x != f.left() || y != f.top()) w->move(x, y);
}

// The overflowed actions are the visible actions, other than separators, whose widget is hidden by
// the bar's layout or that have no widget.
QList<QAction*> AccionesDesbordadas(QToolBar* barra) {
    QList<QAction*> r;
    for (QAction* a : barra->actions()) {
        if (!a->isVisible() || a->isSeparator()) continue;
        QWidget* w = barra->widgetForAction(a);
        if (w && w->isVisible()) continue;
        r << a;
    }
    return r;
}

// This applies only to tool bars outside a main window, and once per bar through tv_desbordado.
// The extension button's own connections are cut and replaced by a menu of the overflowed actions.
void MenuDesbordado(QToolBar* barra) {
    if (barra->property("tv_desbordado").toBool() || qobject_cast<QMainWindow*>(barra->parentWidget())) return;
    auto* ext = barra->findChild<QToolButton*>("qt_toolbar_ext_button");
    if (!ext) return;
    barra->setProperty("tv_desbordado", true);
    QObject::disconnect(ext, nullptr, nullptr, nullptr);
    ext->setCheckable(false);
    // Qt's layout turns the button off outside a main window, whatever the bar holds.
    struct Encendido : QObject {
        using QObject::QObject;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::EnabledChange && !static_cast<QWidget*>(o)->isEnabled())
                static_cast<QWidget*>(o)->setEnabled(true);
            return false;
        }
    };
    ext->installEventFilter(new Encendido(ext));
    ext->setEnabled(true);
    // The menu is rebuilt on each click, so it lists what is hidden at the bar's current width.
    QObject::connect(ext, &QToolButton::clicked, barra, [barra, ext] {
        QMenu menu(barra);
        menu.setObjectName("tv_menu_desbordado");
        for (QAction* a : AccionesDesbordadas(barra)) {
            auto* b = qobject_cast<QToolButton*>(barra->widgetForAction(a));
            // The button's text is used when the action has none. Tooltip and enabled state come
            // from the button when there is one.
            QAction* e = menu.addAction(b ? b->icon() : a->icon(), b && a->text().isEmpty() ? b->text() : a->text());
            e->setToolTip(b ? b->toolTip() : a->toolTip());
            e->setEnabled(b ? b->isEnabled() : a->isEnabled());
            // The pointers are guarded because the button or the action may be deleted while the
            // menu is open.
            QPointer<QToolButton> boton = b;
            QPointer<QAction> accion = a;
            QObject::connect(e, &QAction::triggered, barra, [boton, accion] {
                if (boton) boton->click();
                else if (accion) accion->trigger();
            });
        }
        if (!menu.isEmpty()) menu.exec(ext->mapToGlobal(QPoint(0, ext->height())));
    });
}

// The same 64-unit drawing is scaled by k to 16, 32 and 64 pixels. At 16 pixels k is 0.25, so the
// corner radius of 12 becomes 3.
QIcon IconoPrograma() {
    QIcon icono;
    for (int lado : {16, 32, 64}) {
        QPixmap p(lado, lado);
        p.fill(Qt::transparent);
        QPainter g(&p);
        g.setRenderHint(QPainter::Antialiasing);
        const double k = lado / 64.0;
        g.setPen(Qt::NoPen);
        g.setBrush(QColor(31, 78, 121));
        g.drawRoundedRect(QRectF(0, 0, lado, lado), 12 * k, 12 * k);
        // A sail over a hull.
        QPainterPath vela;
        vela.moveTo(34 * k, 8 * k);
        vela.lineTo(34 * k, 44 * k);
        vela.lineTo(12 * k, 44 * k);
        vela.closeSubpath();
        QPainterPath foque;
        foque.moveTo(38 * k, 16 * k);
        foque.lineTo(54 * k, 44 * k);
        foque.lineTo(38 * k, 44 * k);
        foque.closeSubpath();
        g.setBrush(Qt::white);
        g.drawPath(vela);
        g.drawPath(foque);
        QPainterPath casco;
        casco.moveTo(8 * k, 48 * k);
        casco.lineTo(56 * k, 48 * k);
        casco.lineTo(48 * k, 56 * k);
        casco.lineTo(16 * k, 56 * k);
        casco.closeSubpath();
        g.setBrush(QColor(242, 169, 0));
        g.drawPath(casco);
        g.end();
        icono.addPixmap(p);
    }
    return icono;
}

namespace {

// Instalar sets this filter on the application, so it sees every object's events and reacts only
// to widgets.
class Ajustes : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (!o->isWidgetType()) return false;
        if ((e->type() == QEvent::Move || e->type() == QEvent::Resize) && static_cast<QWidget*>(o)->isWindow()) {
            vigilarMarco(static_cast<QWidget*>(o));
            return false;
        }
        // Grids and tool bars are handled on every show, and De and tv_desbordado make repeats
        // harmless. Windows are handled once, marked by tv_encajada.
        if (e->type() != QEvent::Show) return false;
        auto* w = static_cast<QWidget*>(o);
        if (auto* g = qobject_cast<QTableView*>(w)) AjusteColumnas::De(g);
        if (auto* b = qobject_cast<QToolBar*>(w)) MenuDesbordado(b);
        if (auto* s = qobject_cast<QMdiSubWindow*>(w)) {
            encajarEnMdi(s);
            return false;
        }
        if (!w->isWindow() || w->property("tv_encajada").toBool()) return false;
        const Qt::WindowType tipo = w->windowType();
        if (tipo != Qt::Window && tipo != Qt::Dialog && tipo != Qt::Sheet) return false;
        w->setProperty("tv_encajada", true);
        // Main windows are not resized or centred, but they are still kept on the screen.
        if (!qobject_cast<QMainWindow*>(w)) Encajar(w, AreaLibre(w));
        // The frame is the window manager's: it arrives after the show, and the window is
        // kept whole on the screen as it does (and once more, for a manager that is late).
        w->setProperty("tv_mostrada", QDateTime::currentMSecsSinceEpoch());
        QPointer<QWidget> p(w);
        for (int ms : {0, 250})
            QTimer::singleShot(ms, w, [p] {
                if (p) MantenerEntera(p, AreaLibre(p));
            });
        return false;
    }

private:
    // The window manager's first placing of a window just shown (its frame, its moves to make
    // room for it), never the user's later moves.
    static void vigilarMarco(QWidget* w) {
        const QVariant v = w->property("tv_mostrada");
        // This runs only within a second of the show. tv_manteniendo stops the moves and resizes
        // that MantenerEntera itself causes from calling it again.
        if (!v.isValid() || QDateTime::currentMSecsSinceEpoch() - v.toLongLong() > 1000) return;
        if (w->property("tv_manteniendo").toBool()) return;
        w->setProperty("tv_manteniendo", true);
        MantenerEntera(w, AreaLibre(w));
        w->setProperty("tv_manteniendo", false);
    }

    // A module window inside the main window: no larger than the area, and inside it.
    static void encajarEnMdi(QMdiSubWindow* s) {
        QMdiArea* a = s->mdiArea();
        // Maximized subwindows are skipped, and each subwindow is adjusted only once.
        if (!a || s->isMaximized() || s->property("tv_encajada").toBool()) return;
        s->setProperty("tv_encajada", true);
        const QRect libre = a->viewport()->rect();
        if (libre.isEmpty()) return;
        s->resize(s->size().boundedTo(libre.size()));
        QRect r = s->geometry();
        if (r.right() > libre.right()) r.moveRight(libre.right());
        if (r.bottom() > libre.bottom()) r.moveBottom(libre.bottom());
        // Right and bottom are pulled in first and then left and top win, so a subwindow as big as
        // the area lands at its top-left corner.
        r.moveTopLeft(QPoint(std::max(r.left(), libre.left()), std::max(r.top(), libre.top())));
        s->move(r.topLeft());
    }
};

}  // namespace

void Instalar() {
    static Ajustes* ajustes = nullptr;
    // Windows only exist under a graphical application; a console run (a tool, a benchmark of
    // the rules) has nothing to adjust and no icon to paint.
    if (ajustes || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    // Repeat calls do nothing. The icon is painted only when the application has none.
    ajustes = new Ajustes(qApp);
    qApp->installEventFilter(ajustes);
    if (qApp->windowIcon().isNull()) qApp->setWindowIcon(IconoPrograma());
}

}  // namespace AjusteVentanas
