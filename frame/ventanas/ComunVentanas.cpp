/*
 * The window-side helpers: an application-wide key filter that lets a window see each key press
 * once before its focused control, a grid delegate that keeps style-drawn cells as pixmaps keyed
 * on everything the drawing reads, and the two-way link between a table view's current row and a
 * DatosLista. Also here are the timers deciding when a list's row count is shown, toolbar
 * show/hide and icon helpers, and small widget builders. The grid link stores the dataset on the
 * view as a dynamic property, which DatosDeRejilla reads back. User actions run through Proteger,
 * which catches std::exception and shows it with MostrarErrorEscapado instead of letting it
 * escape.
 */
#include "ComunVentanas.h"
#include "AplicacionProtegida.h"
#include <QPushButton>
#include <QHBoxLayout>
#include "ErrorBD.h"
#include "FormatoRegion.h"
#include "umensajes.h"
#include <QApplication>
#include <QComboBox>
#include <QCache>
#include <QHash>
#include <QHeaderView>
#include <QIcon>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>
#include <QToolBar>

PrevisionTeclas::PrevisionTeclas(QWidget* ventana, std::function<bool(QKeyEvent*)> manejador)
    : QObject(ventana), ventana_(ventana), manejador_(std::move(manejador)) {
    // Installed on the application, so every key press of every widget passes here; eventFilter
    // narrows it to this window. The window is the parent, so the filter lives as long as the
    // window.
    qApp->installEventFilter(this);
}

PrevisionTeclas::~PrevisionTeclas() { qApp->removeEventFilter(this); }

bool PrevisionTeclas::eventFilter(QObject* o, QEvent* e) {
    // A release ends the press, so a later press whose event happens to sit at the same address is
    // not taken for the one already seen.
    if (e->type() == QEvent::KeyRelease) {
        visto_ = nullptr;
        return false;
    }
    if (e->type() != QEvent::KeyPress || !o->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(o);
    // isAncestorOf stops at window boundaries, so dialogs opened from the window, even as its
    // children, are not seen here.
    if (w != ventana_ && !ventana_->isAncestorOf(w)) return false;
    // A key the control did not take climbs to its parents: the window looked at it once.
    if (e == visto_) return false;
    // Remembered so that the same event, re-sent to each parent when the control ignores it,
    // reaches the handler only once; a true from the handler stops the key.
    visto_ = e;
    return manejador_(static_cast<QKeyEvent*>(e));
}

namespace {
const char* kPropDatos = "tv_datos_lista";

// Everything the style's drawing of a plain text cell depends on.
struct ClaveCelda {
    QString texto;
    QSize tam;
    qreal escala = 1;
    int estado = 0, rasgos = 0, alineacion = 0, elision = 0, posicion = 0, direccion = 0;
    QFont fuente;
    // The six palette colours in the order of `papeles` in paint.
    QRgb colores[6] = {};
    QRgb fondo = 0;
    int estiloFondo = 0;
    // The style is compared by address: the same cell under another style object is a different
    // picture.
    const QStyle* estilo = nullptr;
    QString hoja;
    bool operator==(const ClaveCelda& o) const {
        return texto == o.texto && tam == o.tam && escala == o.escala && estado == o.estado && rasgos == o.rasgos &&
               alineacion == o.alineacion && elision == o.elision && posicion == o.posicion &&
               direccion == o.direccion && std::equal(std::begin(colores), std::end(colores), std::begin(o.colores)) &&
               fondo == o.fondo && estiloFondo == o.estiloFondo && estilo == o.estilo && fuente == o.fuente &&
               hoja == o.hoja;
    }
};

// Only some fields are hashed; each of them is also compared by operator==, so equal keys always
// hash alike, and the rest are settled by == on collisions.
size_t qHash(const ClaveCelda& c, size_t semilla = 0) {
    return qHashMulti(semilla, c.texto, c.tam.width(), c.tam.height(), c.estado, c.alineacion, c.colores[0],
                      c.colores[1], c.fondo, c.fuente);
}
}  // namespace

struct DelegadoCeldasGuardadas::Celdas {
    // Costs are kilobytes, so the cache holds at most kMaxKb (8192 KB) of pixmaps.
    QCache<ClaveCelda, QPixmap> cache{kMaxKb};
};

DelegadoCeldasGuardadas::DelegadoCeldasGuardadas(QObject* parent)
    : QStyledItemDelegate(parent), celdas_(std::make_unique<Celdas>()) {}

DelegadoCeldasGuardadas::~DelegadoCeldasGuardadas() = default;

void DelegadoCeldasGuardadas::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* w = opt.widget;
    QStyle* estilo = w ? w->style() : QApplication::style();
    // The same colour group the style would pick: Disabled first, then Inactive when the window is
    // not active, else Normal.
    const QPalette::ColorGroup g = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                   : !(opt.state & QStyle::State_Active) ? QPalette::Inactive
                                                                          : QPalette::Normal;
    const QBrush base = opt.palette.brush(g, QPalette::Base);
    // These cells are drawn by the style straight onto the view: a focus frame, icon, check box or
    // alternating row, a base that is not an opaque solid colour (a pixmap could not be pre-filled
    // with it), an empty rect, or a painter without a device.
    const bool directa = (opt.features & (QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration |
                                          QStyleOptionViewItem::Alternate)) ||
                         (opt.state & QStyle::State_HasFocus) ||
                         base.style() != Qt::SolidPattern || base.color().alpha() != 255 || opt.rect.isEmpty() ||
                         !p->device();
    if (directa) {
        estilo->drawControl(QStyle::CE_ItemViewItem, &opt, p, w);
        return;
    }
    ClaveCelda k;
    k.texto = opt.text;
    k.tam = opt.rect.size();
    k.escala = p->device()->devicePixelRatioF();
    k.estado = int(opt.state);
    k.rasgos = int(opt.features);
    k.alineacion = int(opt.displayAlignment);
    k.elision = int(opt.textElideMode);
    k.posicion = int(opt.viewItemPosition);
    k.direccion = int(opt.direction);
    k.fuente = opt.font;
    const QPalette::ColorRole papeles[] = {QPalette::Text, QPalette::HighlightedText, QPalette::Highlight,
                                           QPalette::Base, QPalette::Window, QPalette::WindowText};
    for (int i = 0; i < 6; ++i) k.colores[i] = opt.palette.color(g, papeles[i]).rgba();
    k.fondo = opt.backgroundBrush.color().rgba();
    k.estiloFondo = int(opt.backgroundBrush.style());
    k.estilo = estilo;
    if (w) k.hoja = w->styleSheet();
    // Every field above matches, so the stored picture is what the style would draw; it belongs to
    // the cache and is only drawn here.
    if (const QPixmap* hecha = celdas_->cache.object(k)) {
        p->drawPixmap(opt.rect.topLeft(), *hecha);
        return;
    }
    // Drawn over the view's own base, as on the grid, so the text is smoothed the same way.
    auto pm = std::make_unique<QPixmap>(opt.rect.size() * k.escala);
    pm->setDevicePixelRatio(k.escala);
    pm->fill(base.color());
    {
        QPainter q(pm.get());
        q.setRenderHints(p->renderHints());
        QStyleOptionViewItem o = opt;
        // Painted at the pixmap's origin, not at the cell's place in the view.
        o.rect = QRect(QPoint(0, 0), opt.rect.size());
        estilo->drawControl(QStyle::CE_ItemViewItem, &o, &q, w);
    }
    p->drawPixmap(opt.rect.topLeft(), *pm);
    // Cost in kilobytes, at least 1: the 150x30 pixmap at depth 32 is 150*30*32/8 = 18000 bytes,
    // 17 KB.
    const int kb = std::max(1, int(qint64(pm->width()) * pm->height() * pm->depth() / 8 / 1024));
    // Drawn before this insert because the cache takes ownership and may delete the pixmap at once
    // when it does not fit.
    celdas_->cache.insert(std::move(k), pm.release(), kb);
}

void EnlazarRejilla(QTableView* rejilla, DatosLista* datos) {
    rejilla->setModel(datos->modelo());
    rejilla->setProperty(kPropDatos, QVariant::fromValue<QObject*>(datos));
    // Guarded so alDataset does nothing once the grid is destroyed.
    QPointer<QTableView> g(rejilla);
    auto alDataset = [g, datos](int fila) {
        if (!g) return;
        const QModelIndex actual = g->currentIndex();
        // A negative row means the dataset has no current row: the grid shows none selected.
        if (fila < 0) {
            g->selectionModel()->clearSelection();
            return;
        }
        // Already there: this return ends the round trip where a selection change moves the
        // dataset, whose filaCambiada comes back here.
        if (actual.isValid() && actual.row() == fila) return;
        // Keeps the user in the column they were in; column 0 when nothing was current.
        const int col = actual.isValid() ? actual.column() : 0;
        g->selectionModel()->setCurrentIndex(datos->modelo()->index(fila, col),
                                             QItemSelectionModel::ClearAndSelect |
                                                 QItemSelectionModel::Rows);
    };
    QObject::connect(datos, &DatosLista::filaCambiada, rejilla, alDataset);
    // A reset drops the view's current index, so the dataset's row is selected again.
    QObject::connect(datos->modelo(), &QAbstractItemModel::modelReset, rejilla,
                     [alDataset, datos] { alDataset(datos->fila()); });
    QObject::connect(rejilla->selectionModel(), &QItemSelectionModel::currentRowChanged, datos,
                     [datos](const QModelIndex& nuevo) {
                         // Only a row the dataset is not already on moves it; irA may throw a
                         // database error, which Proteger shows instead of letting it leave the
                         // slot.
                         if (nuevo.isValid() && nuevo.row() != datos->fila())
                             Proteger([&] { datos->irA(nuevo.row()); });
                     });
    // The grid starts on the dataset's current row.
    alDataset(datos->fila());
}

DatosLista* DatosDeRejilla(QTableView* rejilla) {
    if (!rejilla) return nullptr;
    // Null when the grid was never linked or the property does not hold a DatosLista.
    return qobject_cast<DatosLista*>(rejilla->property(kPropDatos).value<QObject*>());
}

void ContarAlAbrir(QObject* dueno, DatosLista* datos, std::function<void()> accion) {
    // The count shown after a pause: a zero start runs accion on the next pass of the event loop,
    // kPausaConteoMs waits for typing to stop.
    auto* t = new QTimer(dueno);
    t->setSingleShot(true);
    QObject::connect(t, &QTimer::timeout, dueno, accion);
    // The background count starts once the keys stop coming fast, so that a word typed at
    // speed does not keep the server busy with counts nobody will see.
    auto* fondo = new QTimer(dueno);
    fondo->setSingleShot(true);
    QObject::connect(fondo, &QTimer::timeout, dueno, [t, datos] {
        // The dataset may have closed in the 120 ms since it opened.
        if (!datos->activo()) return;
        try {
            datos->contarEnFondo();
        } catch (const std::exception&) {
            // A query the background cannot count is counted when the user pauses.
            t->start(kPausaConteoMs);
        }
    });
    QObject::connect(datos, &DatosLista::abierta, t, [t, fondo, datos] {
        // Each opening cancels a background count still waiting from the previous one.
        fondo->stop();
        // With every row read the count needs no query; otherwise each open within 120 ms of the
        // last restarts the wait, so fast typing counts only the last search.
        if (!datos->puedeTraerMas()) t->start(0);
        else fondo->start(kPausaConteoFondoMs);
    });
    QObject::connect(datos, &DatosLista::conteoCambiado, dueno, [datos, accion] {
        // A count still pending means the figure is not final yet; accion runs again when it
        // arrives.
        if (datos->activo() && !datos->conteoPendiente()) accion();
    });
}

void FijarCampoClave(QLineEdit* ed) {
    ed->setEnabled(false);
    ed->setStyleSheet(QStringLiteral("QLineEdit { background-color: #f4f4f4; color: #9a9a9a; }"));
}

// Only std::exception is caught; returns false when the action threw and the message was shown.
bool Proteger(const std::function<void()>& accion) {
    try {
        accion();
        return true;
    } catch (const std::exception&) {
        MostrarErrorEscapado();
    }
    return false;
}

// The widget itself, then its parents upwards: the nearest registered ancestor decides. A field
// inside panel A nested in panel B gives A's tag.
int PanelDe(QWidget* w, const QVector<QPair<QWidget*, int>>& paneles) {
    for (; w; w = w->parentWidget())
        for (const auto& p : paneles)
            if (p.first == w) return p.second;
    return 0;
}

namespace {

enum class Dibujo { Lupa, Impresora, Pagos, Filtro, Excel, Duplicar };

// Drawn anew on each call, as a 32x32 icon on a transparent background.
QIcon dibujar(Dibujo d) {
    QPixmap px(32, 32);
    px.fill(Qt::transparent);
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor tinta(40, 40, 60);
    switch (d) {
    case Dibujo::Lupa:
        p.setPen(QPen(tinta, 3));
        p.setBrush(QColor(200, 225, 250));
        p.drawEllipse(QRectF(4, 4, 17, 17));
        p.setPen(QPen(tinta, 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(19, 19), QPointF(28, 28));
        break;
    case Dibujo::Impresora:
        p.setPen(QPen(tinta, 1.5));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9, 3, 14, 10));          // paper going in
        p.setBrush(QColor(150, 150, 160));
        p.drawRoundedRect(QRectF(3, 12, 26, 12), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9, 19, 14, 10));         // printed sheet
        p.setPen(QPen(tinta, 1));
        p.drawLine(QPointF(11, 23), QPointF(21, 23));
        p.drawLine(QPointF(11, 26), QPointF(19, 26));
        break;
    case Dibujo::Pagos:
        p.setPen(QPen(QColor(120, 90, 0), 1.5));
        p.setBrush(QColor(240, 200, 60));
        p.drawEllipse(QRectF(3, 12, 18, 18));
        p.drawEllipse(QRectF(11, 3, 18, 18));
        p.setPen(QPen(QColor(120, 90, 0), 2));
        p.setFont(QFont("Sans", 11, QFont::Bold));
        // The symbol sits in the second, front coin's circle.
        p.drawText(QRectF(11, 3, 18, 18), Qt::AlignCenter, QString::fromUtf8("€"));
        break;
    case Dibujo::Filtro: {
        QPainterPath e;
        e.moveTo(3, 4);
        e.lineTo(29, 4);
        e.lineTo(19, 16);
        e.lineTo(19, 28);
        e.lineTo(13, 24);
        e.lineTo(13, 16);
        e.closeSubpath();
        p.setPen(QPen(tinta, 1.5));
        p.setBrush(QColor(90, 140, 220));
        p.drawPath(e);
        break;
    }
    case Dibujo::Excel:
        p.setPen(QPen(QColor(20, 90, 50), 1.5));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(10, 4, 19, 24));
        for (int y = 10; y < 28; y += 6) p.drawLine(QPointF(10, y), QPointF(29, y));
        p.drawLine(QPointF(19, 4), QPointF(19, 28));
        p.setBrush(QColor(30, 120, 70));
        p.drawRect(QRectF(2, 8, 15, 16));
        p.setPen(QPen(Qt::white, 2.5));
        p.drawLine(QPointF(5, 11), QPointF(14, 21));
        p.drawLine(QPointF(14, 11), QPointF(5, 21));
        break;
    case Dibujo::Duplicar:
        p.setPen(QPen(tinta, 1.5));
        p.setBrush(QColor(220, 220, 230));
        p.drawRect(QRectF(4, 4, 16, 20));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(12, 9, 16, 20));
        break;
    }
    return QIcon(px);
}

}  // namespace

QAction* AccionEnBarra(const QToolBar* barra, const QWidget* boton) {
    // A button is found by the widget the bar shows for each action; null when it is not in this
    // bar.
    for (QAction* a : barra->actions())
        if (barra->widgetForAction(a) == boton) return a;
    return nullptr;
}

void MostrarEnBarra(QToolBar* barra, QWidget* boton, bool mostrar) {
    if (QAction* a = AccionEnBarra(barra, boton)) a->setVisible(mostrar);
}

bool MostradoEnBarra(const QToolBar* barra, const QWidget* boton) {
    const QAction* a = AccionEnBarra(barra, boton);
    // A button not in the bar counts as hidden.
    return a && a->isVisible();
}

// The caption must match exactly, "&" included ("&Grabar", not "Grabar"); the style's icons are
// looked up first, then the drawn ones, and anything else gets a null icon.
QIcon IconoBarra(const QString& texto) {
    static const QHash<QString, QStyle::StandardPixmap> estandar = {
        {"Nuevo", QStyle::SP_FileIcon},
        {"Modificar", QStyle::SP_FileDialogDetailedView},
        {"Borrar", QStyle::SP_TrashIcon},
        {"Anterior", QStyle::SP_ArrowUp},
        {"Siguiente", QStyle::SP_ArrowDown},
        {"Cambiar comunidad", QStyle::SP_DirHomeIcon},
        {"Cerrar", QStyle::SP_DialogCloseButton},
        {"&Grabar", QStyle::SP_DialogSaveButton},
        {"&Cancelar", QStyle::SP_DialogCancelButton},
        {"Publicar", QStyle::SP_DriveNetIcon},
        {"No publicar", QStyle::SP_BrowserStop},
    };
    static const QHash<QString, Dibujo> dibujados = {
        {"Buscar", Dibujo::Lupa},     {"Imprimir", Dibujo::Impresora}, {"Pagos", Dibujo::Pagos},
        {"Filtrar", Dibujo::Filtro},  {"Excel", Dibujo::Excel},        {"Duplicar", Dibujo::Duplicar},
    };
    // Taken from the application's style, not the bar's own.
    if (auto i = estandar.find(texto); i != estandar.end()) return qApp->style()->standardIcon(*i);
    if (auto i = dibujados.find(texto); i != dibujados.end()) return dibujar(*i);
    return {};
}

QHBoxLayout* FilaAceptarCerrar(QWidget* padre, QPushButton*& aceptar, QPushButton*& cerrar,
                               bool enterAcepta) {
    // The layout is returned without a parent: the caller places it in the dialog.
    auto* fila = new QHBoxLayout;
    fila->addStretch();
    aceptar = new QPushButton(QStringLiteral("&Aceptar"), padre);
    aceptar->setObjectName("btnAceptar");
    cerrar = new QPushButton(QStringLiteral("&Cerrar"), padre);
    cerrar->setObjectName("btnCerrar");
    // Without autoDefault neither button becomes the default when it gets focus, so Enter in the
    // dialog does not press them.
    if (!enterAcepta) {
        aceptar->setAutoDefault(false);
        cerrar->setAutoDefault(false);
    }
    fila->addWidget(aceptar);
    fila->addWidget(cerrar);
    return fila;
}

namespace {
class TeclaDecimal : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        // Only the keypad's key is changed; the main keyboard's "." and "," pass as typed.
        const bool tecladoNumerico = k->modifiers() & Qt::KeypadModifier;
        const bool decimal = k->key() == Qt::Key_Period || k->key() == Qt::Key_Comma || k->text() == "." ||
                             k->text() == ",";
        auto* ed = qobject_cast<QLineEdit*>(o);
        // Read-only boxes and objects that are not line edits get the key unchanged.
        if (!ed || !tecladoNumerico || !decimal || ed->isReadOnly()) return false;
        // The region's decimal mark replaces any selection, as typing would; returning true drops
        // the original key.
        ed->insert(QString(FormatoRegion::actual().decimal));
        return true;
    }
};
}  // namespace

void EntradaNumerica(QLineEdit* ed) {
    // The property marks a box already set up, so a second call adds no second filter.
    if (!ed || ed->property("tv_entrada_numerica").toBool()) return;
    ed->setProperty("tv_entrada_numerica", true);
    // The filter is a child of the box and is deleted with it.
    ed->installEventFilter(new TeclaDecimal(ed));
}

QTabWidget* PaginasDatosYLista(QWidget* panel, const QString& datos, QWidget*& tsDatos, const char* nombreLista,
                               const QString& lista, QWidget*& tsLista) {
    auto* l = new QVBoxLayout(panel);
    l->setContentsMargins(0, 0, 0, 0);
    auto* paginas = new QTabWidget(panel);
    paginas->setObjectName("PageControl1");
    l->addWidget(paginas);
    // The pages have no parent until addTab gives them the tab control.
    tsDatos = new QWidget;
    tsDatos->setObjectName("tsDatos");
    tsLista = new QWidget;
    tsLista->setObjectName(nombreLista);
    paginas->addTab(tsDatos, datos);
    paginas->addTab(tsLista, lista);
    return paginas;
}

QWidget* DelegadoListaFija::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const {
    auto* c = new QComboBox(parent);
    c->addItems(valores_);
    // activated fires only on a user's choice, and commitData sends it to the model at once,
    // without waiting for the editor to close; the const_cast is needed because createEditor is
    // const.
    connect(c, &QComboBox::activated, c, [this, c] { emit const_cast<DelegadoListaFija*>(this)->commitData(c); });
    return c;
}

void DelegadoListaFija::setEditorData(QWidget* editor, const QModelIndex& index) const {
    // Trimmed so a stored value with padding spaces still matches its list text.
    static_cast<QComboBox*>(editor)->setCurrentText(index.data(Qt::EditRole).toString().trimmed());
}

void DelegadoListaFija::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    model->setData(index, static_cast<QComboBox*>(editor)->currentText());
}

// Only exactly 1 takes the singular; 0 and every other count read "registros".
QString TextoRegistros(qint64 n) { return QString(n == 1 ? "%1 registro" : "%1 registros").arg(n); }
