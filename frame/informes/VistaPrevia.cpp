/*
 * Shows a prepared report in a preview dialog while its pages are still being laid out. A
 * zero-interval timer drives the layout in short steps, and after each step the page count, the
 * spin box range and the thumbnail list grow. Jumping to a later page, searching, printing,
 * exporting and mailing first push the layout as far as they need. An error in any step drops the
 * layout, shows the message and rejects the dialog. Thumbnails are painted on demand by a list
 * model that caches one image per page, and the zoom is either fixed or fitted to the scroll area
 * and saved in an ini file in the base folder.
 */
#include "VistaPrevia.h"
#include "ErrorBD.h"
#include "ErrorInforme.h"
#include "ExportarInforme.h"
#include "umensajes.h"
#include "Pantalla.h"
#include "defines.h"
#include "utildb.h"
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QItemSelectionModel>
#include <QListView>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStyle>
#include <QTemporaryDir>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QApplication>
#include <limits>

namespace {
// A function-local static, so the mail hook exists on first use whatever the initialisation order;
// it stays default-constructed until InstalarEnvioCorreoInforme is called, and construir offers
// the Correo menu entry only when it tests true.
EnvioCorreoInforme& envioCorreo() {
    static EnvioCorreoInforme f;
    return f;
}
}

// Replaces the hook; a dialog already built keeps the menu it was built with, because the hook is
// tested once, in construir.
void InstalarEnvioCorreoInforme(EnvioCorreoInforme f) { envioCorreo() = std::move(f); }

namespace {
// The workstation's own choices, beside its location file.
const char* const kFicheroPreferencias = "tornavela.ini";
// Stores the combo's data value: a factor such as 1.25, or one of the two fit markers.
const char* const kClaveZoom = "vista_previa/zoom";
// Empty before the folders are known: nothing is read or kept.
QString FicheroPreferencias() {
    return CarpetaBase.isEmpty() ? QString() : QDir(CarpetaBase).filePath(kFicheroPreferencias);
}
}  // namespace

// Renders one page at 96 dpi times the zoom. For A4 at zoom 1, escala is 96 / 25.4 ≈ 3.78 px per
// mm, so the image is int(793.7 + 0.5) = 794 by int(1122.5 + 0.5) = 1123 pixels; std::max keeps a
// zero-sized page from giving a null image.
QImage ImagenPagina(const PaginaInforme& pagina, double zoom, const QString& resaltar) {
    const double dpi = 96.0 * zoom;
    const double escala = dpi / 25.4;
    QImage img(std::max(1, int(pagina.tamano.width() * escala + 0.5)), std::max(1, int(pagina.tamano.height() * escala + 0.5)),
               QImage::Format_RGB32);
    // Fonts take their size from the image's resolution, so the zoom scales them too.
    img.setDotsPerMeterX(int(dpi / 0.0254 + 0.5));
    // At zoom 1 this is 96 / 0.0254 ≈ 3779.5, rounded to 3780 dots per metre.
    img.setDotsPerMeterY(int(dpi / 0.0254 + 0.5));
    // A QImage made from a size alone holds uninitialised pixels, so it is filled before painting.
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    PintarPagina(p, pagina, escala, resaltar);
    return img;
}

// Answers from the cache or paints the page at the zoom that makes its width kAncho pixels; rows
// outside the model, or no preparation, give a null image. Pages come from paginaProvisional, so a
// thumbnail can be drawn before the layout ends; refrescar discards these later.
QImage ModeloMiniaturas::miniatura(int pagina) const {
    if (!prep_ || pagina < 0 || pagina >= filas_) return {};
    auto it = cache_.constFind(pagina);
    if (it != cache_.constEnd()) return *it;
    const PaginaInforme pg = prep_->paginaProvisional(pagina);
    // A4 is 793.7 px wide at 96 dpi, so its zoom is kAncho / 793.7; std::max avoids dividing by
    // zero on a zero-width page.
    const double zoom = kAncho / std::max(1.0, pg.tamano.width() / 25.4 * 96.0);
    return *cache_.insert(pagina, ImagenPagina(pg, zoom));
}

// Rows are labelled with the 1-based page number, and the image is painted only when a view asks
// for the decoration role.
QVariant ModeloMiniaturas::data(const QModelIndex& i, int role) const {
    if (!i.isValid() || i.row() >= filas_) return {};
    switch (role) {
    case Qt::DisplayRole: return QString::number(i.row() + 1);
    case Qt::DecorationRole: return miniatura(i.row());
    case Qt::ToolTipRole: return QString("Página %1").arg(i.row() + 1);
    default: return {};
    }
}

// Starts the model over for another preparation, or none (zero rows); every cached image belonged
// to the old pages and is dropped.
void ModeloMiniaturas::reiniciar(const PreparacionInforme* prep) {
    beginResetModel();
    prep_ = prep;
    filas_ = prep ? prep->paginasListas() : 0;
    cache_.clear();
    endResetModel();
}

// Appends rows only for pages laid out since the last call; it never removes rows, so the count
// only grows until reiniciar.
void ModeloMiniaturas::crecer() {
    const int n = prep_ ? prep_->paginasListas() : 0;
    if (n <= filas_) return;
    beginInsertRows({}, filas_, n - 1);
    filas_ = n;
    endInsertRows();
}

// Drops every cached image and tells views all decorations changed, so each thumbnail is painted
// again from the current pages.
void ModeloMiniaturas::refrescar() {
    cache_.clear();
    if (filas_ > 0) emit dataChanged(index(0), index(filas_ - 1), {Qt::DecorationRole});
}

namespace {
// Wraps a finished report so both constructors and soltarPreparacion hold the same type; a
// default-constructed report gives the placeholder used after an abandoned layout.
std::unique_ptr<PreparacionInforme> yaPreparado(InformePreparado inf) {
    return std::make_unique<PreparacionInforme>(std::move(inf));
}
}  // namespace

// The optional callback that rebuilds the report for another page set-up is wrapped to return a
// PreparacionInforme, like the other constructor's; the Página button appears only when one is
// given.
TfrmVistaPrevia::TfrmVistaPrevia(InformePreparado inf, QWidget* parent,
                                 std::function<InformePreparado(const PaginaPlantilla&)> repreparar)
    : QDialog(parent), prep_(yaPreparado(std::move(inf))) {
    if (repreparar)
        repreparar_ = [r = std::move(repreparar)](const PaginaPlantilla& pg) { return yaPreparado(r(pg)); };
    construir();
}

// A null preparation is replaced by the placeholder, so every later prep_-> has an object.
TfrmVistaPrevia::TfrmVistaPrevia(std::unique_ptr<PreparacionInforme> prep, QWidget* parent, Repreparacion repreparar)
    : QDialog(parent), prep_(std::move(prep)), repreparar_(std::move(repreparar)) {
    if (!prep_) prep_ = yaPreparado({});
    construir();
}

TfrmVistaPrevia::~TfrmVistaPrevia() = default;

// Widgets are built before empezarPreparacion because actualizarCuenta writes to spPagina,
// lbPaginas and the thumbnail model; the saved zoom is restored before the first pintar.
void TfrmVistaPrevia::construir() {
    setObjectName("frmVistaPrevia");
    setWindowTitle(informe().titulo.isEmpty() ? QString("Vista previa") : informe().titulo);
    temporizador_ = new QTimer(this);
    // Interval 0: the timer fires whenever the event loop is idle, and each timeout runs one short
    // layout step.
    temporizador_->setInterval(0);
    connect(temporizador_, &QTimer::timeout, this, [this] { continuarPreparacion(); });
    AjustarAPantalla(this, QSize(900, 1000));
    auto* vl = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    auto boton = [&](const QString& texto, const QString& tip, auto slot) {
        auto* b = new QToolButton(this);
        b->setText(texto);
        b->setToolTip(tip);
        connect(b, &QToolButton::clicked, this, slot);
        barra->addWidget(b);
        return b;
    };
    // The button is checkable, so clicked passes the new checked state as ver.
    btMiniaturas = boton("Miniaturas", "Mostrar u ocultar las miniaturas de las páginas", [this](bool ver) {
        lvMiniaturas->setVisible(ver);
        if (ver) marcarMiniatura();
    });
    btMiniaturas->setCheckable(true);
    barra->addSpacing(12);
    boton("Imprimir", "Imprimir", [this] { imprimir(); });
    if (repreparar_) boton("Página", "Configurar página", [this] { configurarPagina(); });
    auto* bExportar = new QToolButton(this);
    bExportar->setText("Exportar");
    bExportar->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(bExportar);
    menu->addAction("PDF...", this, [this] { exportarConDialogo("pdf"); });
    menu->addAction("Excel (XLSX)...", this, [this] { exportarConDialogo("xlsx"); });
    menu->addAction("CSV...", this, [this] { exportarConDialogo("csv"); });
    menu->addAction("HTML...", this, [this] { exportarConDialogo("html"); });
    if (envioCorreo()) menu->addAction("Correo...", this, [this] { enviarCorreo(); });
    bExportar->setMenu(menu);
    barra->addWidget(bExportar);
    barra->addSpacing(12);
    boton("|<", "Primera página", [this] { irAPagina(0); });
    // irAPagina clamps, so going back from the first page stays on it.
    boton("<", "Página anterior", [this] { irAPagina(pagina_ - 1); });
    spPagina = new QSpinBox(this);
    // The spin box counts from 1 and pagina_ from 0.
    connect(spPagina, &QSpinBox::valueChanged, this, [this](int v) { irAPagina(v - 1); });
    barra->addWidget(spPagina);
    lbPaginas = new QLabel(this);
    barra->addWidget(lbPaginas);
    boton(">", "Página siguiente", [this] { irAPagina(pagina_ + 1); });
    // INT_MAX marks "the last page": irAPagina then finishes the whole layout instead of advancing
    // to a count.
    boton(">|", "Última página", [this] { irAPagina(std::numeric_limits<int>::max()); });
    barra->addSpacing(12);
    cbZoom = new QComboBox(this);
    // Each item's data is its factor (50% → 0.5); the two fit entries carry the marker values that
    // elegirZoom and setAjuste compare against.
    for (int z : {50, 75, 100, 125, 150, 200, 300}) cbZoom->addItem(QString("%1%").arg(z), z / 100.0);
    cbZoom->addItem(QString::fromUtf8("Ancho de página"), kZoomAnchoPagina);
    cbZoom->addItem(QString::fromUtf8("Página entera"), kZoomPaginaEntera);
    // Index 2 is 100%.
    cbZoom->setCurrentIndex(2);
    // activated comes only from the user, so setCurrentIndex calls in setAjuste and construir
    // neither re-enter elegirZoom nor rewrite the preference.
    connect(cbZoom, &QComboBox::activated, this, [this](int i) { elegirZoom(i); });
    barra->addWidget(cbZoom);
    barra->addSpacing(12);
    edBuscar = new QLineEdit(this);
    edBuscar->setPlaceholderText("Buscar");
    edBuscar->setMaximumWidth(180);
    connect(edBuscar, &QLineEdit::returnPressed, this, [this] {
        if (!buscarSiguiente(edBuscar->text())) MostrarMensaje("No se ha encontrado el texto", tmInformacion, bmOk);
    });
    barra->addWidget(edBuscar);
    barra->addStretch();
    boton("Cerrar", "Cerrar", [this] { accept(); });
    vl->addLayout(barra);
    auto* cuerpo = new QHBoxLayout;
    miniaturas = new ModeloMiniaturas(this);
    lvMiniaturas = new QListView(this);
    lvMiniaturas->setViewMode(QListView::IconMode);
    lvMiniaturas->setMovement(QListView::Static);
    lvMiniaturas->setResizeMode(QListView::Adjust);
    lvMiniaturas->setUniformItemSizes(true);   // the list does not paint every page to measure it
    lvMiniaturas->setSelectionMode(QAbstractItemView::SingleSelection);
    lvMiniaturas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    {
        // Room for a portrait page: A4 is 1.41 times as high as it is wide.
        const int alto = int(ModeloMiniaturas::kAncho * 1.42);
        lvMiniaturas->setIconSize(QSize(ModeloMiniaturas::kAncho, alto));
        lvMiniaturas->setGridSize(QSize(ModeloMiniaturas::kAncho + 16, alto + fontMetrics().height() + 12));
        lvMiniaturas->setFixedWidth(ModeloMiniaturas::kAncho + 40);
    }
    lvMiniaturas->setModel(miniaturas);
    lvMiniaturas->setVisible(false);
    connect(lvMiniaturas, &QListView::clicked, this, [this](const QModelIndex& i) { irAPagina(i.row()); });
    // The arrow keys walk the thumbnails too.
    connect(lvMiniaturas->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& i) {
        // marcarMiniatura also moves the current index; irAPagina then finds the page already
        // shown and returns without painting, so the two do not loop.
        if (i.isValid() && lvMiniaturas->isVisible()) irAPagina(i.row());
    });
    cuerpo->addWidget(lvMiniaturas);
    scroll_ = new QScrollArea(this);
    scroll_->setAlignment(Qt::AlignHCenter);
    scroll_->setBackgroundRole(QPalette::Dark);
    imagen = new QLabel;
    scroll_->setWidget(imagen);
    // Resizes of the scroll area refit the zoom in the fit modes.
    scroll_->installEventFilter(this);
    cuerpo->addWidget(scroll_, 1);
    vl->addLayout(cuerpo, 1);
    // The zoom the user chose last time.
    const QVariant ultimo = FicheroPreferencias().isEmpty()
                                ? QVariant()
                                : QSettings(FicheroPreferencias(), QSettings::IniFormat).value(kClaveZoom);
    // findData compares doubles, so only a stored value equal to one of the items is taken;
    // anything else leaves 100%. The fields are set directly and the single pintar below paints.
    if (ultimo.isValid()) {
        const int i = cbZoom->findData(ultimo.toDouble());
        if (i >= 0) {
            cbZoom->setCurrentIndex(i);
            const double d = cbZoom->itemData(i).toDouble();
            if (d == kZoomAnchoPagina) ajuste_ = Ajuste::AnchoPagina;
            else if (d == kZoomPaginaEntera) ajuste_ = Ajuste::PaginaEntera;
            else zoom_ = d;
        }
    }
    empezarPreparacion();
    pintar();
}

// Applies the choice and saves its data value for the next dialog; without a base folder nothing
// is saved.
void TfrmVistaPrevia::elegirZoom(int i) {
    const double d = cbZoom->itemData(i).toDouble();
    if (d == kZoomAnchoPagina) setAjuste(Ajuste::AnchoPagina);
    else if (d == kZoomPaginaEntera) setAjuste(Ajuste::PaginaEntera);
    else setZoom(d);
    if (FicheroPreferencias().isEmpty()) return;
    QSettings s(FicheroPreferencias(), QSettings::IniFormat);
    s.setValue(kClaveZoom, d);
}

// For a fixed zoom the combo is moved only if zoom_ is one of its items; a typed factor not in the
// list leaves it as it was.
void TfrmVistaPrevia::setAjuste(Ajuste a) {
    ajuste_ = a;
    const int i = cbZoom->findData(a == Ajuste::AnchoPagina ? kZoomAnchoPagina
                                   : a == Ajuste::PaginaEntera ? kZoomPaginaEntera : zoom_);
    if (i >= 0 && cbZoom->currentIndex() != i) cbZoom->setCurrentIndex(i);
    pintar();
}

// Compares the current page's size in 96-dpi pixels with the scroll area's inner room. With a 900
// px wide area, a frame of 1 and a 16 px bar, A4 by width gives (890 − 16) / 793.7 ≈ 1.10; a whole
// page takes the smaller ratio and reserves no bar. The result is clamped like setZoom.
double TfrmVistaPrevia::zoomAjustado() const {
    if (ajuste_ == Ajuste::Fijo || paginasListas() == 0) return zoom_;
    const QSizeF mm = prep_->paginaProvisional(pagina_).tamano;
    const double ancho = std::max(1.0, mm.width() / 25.4 * 96.0), alto = std::max(1.0, mm.height() / 25.4 * 96.0);
    // The room of the scroll area without its bars; fitting the width leaves room for the
    // vertical bar that a page taller than the window brings.
    const int marco = 2 * scroll_->frameWidth() + 8;
    const int barra = scroll_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const double w = scroll_->width() - marco, h = scroll_->height() - marco;
    const double porAncho = (w - barra) / ancho;
    const double z = ajuste_ == Ajuste::AnchoPagina ? porAncho : std::min(w / ancho, h / alto);
    return std::clamp(z, 0.1, 8.0);
}

// Reacts only to resizes of the scroll area and only in a fit mode; the event is always passed on.
bool TfrmVistaPrevia::eventFilter(QObject* o, QEvent* e) {
    if (o == scroll_ && e->type() == QEvent::Resize && ajuste_ != Ajuste::Fijo) pintar();
    return QDialog::eventFilter(o, e);
}

int TfrmVistaPrevia::paginasListas() const { return prep_->paginasListas(); }

bool TfrmVistaPrevia::preparando() const { return !prep_->terminada(); }

// Used at start and after a new page set-up: points the thumbnails at the current preparation and
// runs the timer only while work is left.
void TfrmVistaPrevia::empezarPreparacion() {
    miniaturas->reiniciar(prep_.get());
    actualizarCuenta();
    if (preparando()) temporizador_->start();
    else temporizador_->stop();
}

void TfrmVistaPrevia::actualizarCuenta() {
    const int n = paginasListas();
    // While pages are still coming, any page number may be asked for: it is waited for.
    {
        QSignalBlocker b(spPagina);
        // Blocked because setRange may clamp the value and emit valueChanged, which would call
        // irAPagina; the 999999 ceiling lets any page be typed while pages are still coming.
        spPagina->setRange(1, preparando() ? 999999 : std::max(1, n));
    }
    lbPaginas->setText(preparando() ? QString("de %1 páginas...").arg(n) : QString("de %1").arg(n));
    miniaturas->crecer();
}

// Runs accion and turns ErrorInforme, ErrorBD and std::exception into one message, empty on
// success; other exceptions pass through. A database error on "Balance" reads "Error al preparar
// el informe "Balance": ..." and, already holding the name, gets no second prefix.
QString ErrorAlPreparar(const QString& nombre, const std::function<void()>& accion) {
    QString error;
    try {
        accion();
        return {};
    } catch (const ErrorInforme& e) {
        error = e.texto();
    } catch (const ErrorBD& e) {
        error = QString("Error al preparar el informe \"%1\": %2").arg(nombre, e.mensaje());
    } catch (const std::exception& e) {
        error = QString("Error al preparar el informe \"%1\": %2").arg(nombre, QString::fromUtf8(e.what()));
    }
    // The template's own messages already name it; a data error gets the name added above.
    if (!error.contains(nombre, Qt::CaseInsensitive)) error = QString("Informe \"%1\": %2").arg(nombre, error);
    return error;
}

// On failure the preparation is dropped and the dialog rejected, so a caller receiving false must
// stop.
bool TfrmVistaPrevia::pasoSeguro(const std::function<void()>& paso) {
    const QString error = ErrorAlPreparar(informe().nombre, paso);
    if (error.isEmpty()) return true;
    // Half a report is not shown as if it were the report.
    soltarPreparacion();
    MostrarMensaje(error, tmError, bmOk);
    reject();
    return false;
}

// Timer slot: stops the timer once the layout has ended.
void TfrmVistaPrevia::continuarPreparacion() {
    if (!preparando()) {
        temporizador_->stop();
        return;
    }
    // Short steps, so that the window answers between them.
    if (pasoSeguro([this] { prep_->avanzarDurante(40); })) alAvanzar();
}

// Runs after every advance; once the layout ends and the template uses the page total, thumbnails
// and the current page are painted again, since they were drawn from provisional pages.
void TfrmVistaPrevia::alAvanzar() {
    actualizarCuenta();
    if (!preparando()) {
        temporizador_->stop();
        // The page totals are known now.
        if (informe().plantilla && informe().plantilla->usaTotalPaginas) {
            miniaturas->refrescar();
            pintar();
        }
    }
}

// Lays out every remaining page in one go under a wait cursor; the callers that need the whole
// report check preparando() again afterwards.
void TfrmVistaPrevia::completar() {
    if (!preparando()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool bien = pasoSeguro([this] { prep_->terminar(); });
    QApplication::restoreOverrideCursor();
    if (bien) alAvanzar();
}

// The timer stops before the swap so no step runs on the released preparation; the view returns to
// page 0 with no picture.
void TfrmVistaPrevia::soltarPreparacion() {
    temporizador_->stop();
    prep_ = yaPreparado({});
    miniaturas->reiniciar(prep_.get());
    pagina_ = 0;
    actualizarCuenta();
    imagen->clear();
}

// Every way of closing, including the reject from pasoSeguro, comes through here.
void TfrmVistaPrevia::done(int r) {
    // Closed half way: the layout stops and lets go of its pages and its datasets.
    temporizador_->stop();
    if (preparando()) soltarPreparacion();
    QDialog::done(r);
}

// A page not yet laid out is waited for. With 12 pages ready and page index 29 asked, the layout
// advances to 30 pages; if the report ends at 20, the clamp below settles on index 19.
void TfrmVistaPrevia::irAPagina(int p) {
    if (p >= paginasListas() && preparando()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // INT_MAX + 1 would overflow, so the marker is kept as it is and means finishing the
        // layout.
        const int hasta = p == std::numeric_limits<int>::max() ? p : p + 1;
        const bool bien = pasoSeguro([&] {
            if (hasta == std::numeric_limits<int>::max()) prep_->terminar();
            else prep_->avanzarHasta(hasta);
        });
        QApplication::restoreOverrideCursor();
        if (!bien) return;
        alAvanzar();
    }
    p = std::clamp(p, 0, std::max(0, paginasListas() - 1));
    // The pixmap is null after soltarPreparacion, so the same page is still painted then.
    if (p == pagina_ && !imagen->pixmap().isNull()) return;
    pagina_ = p;
    pintar();
}

// A typed zoom leaves the fit modes.
void TfrmVistaPrevia::setZoom(double z) {
    ajuste_ = Ajuste::Fijo;
    zoom_ = std::clamp(z, 0.1, 8.0);
    pintar();
}

// The spin box is synced with its signals blocked so it does not call irAPagina back; in a fit
// mode the zoom is recomputed on every paint, since pages may differ in size. Hits of buscado_ are
// highlighted.
void TfrmVistaPrevia::pintar() {
    if (spPagina->value() != pagina_ + 1) {
        QSignalBlocker b(spPagina);
        spPagina->setValue(pagina_ + 1);
    }
    marcarMiniatura();
    if (paginasListas() == 0) {
        imagen->clear();
        return;
    }
    if (ajuste_ != Ajuste::Fijo) zoom_ = zoomAjustado();
    imagen->setPixmap(QPixmap::fromImage(ImagenPagina(prep_->paginaProvisional(pagina_), zoom_, buscado_)));
    imagen->adjustSize();
}

// Needs every page, so the layout is completed first. The same text (ignoring case) searches from
// the page after the current one and wraps round; new text searches from the current page. Nothing
// found clears the highlight.
bool TfrmVistaPrevia::buscarSiguiente(const QString& texto) {
    completar();
    if (preparando()) return false;
    const InformePreparado& inf = informe();
    const bool nuevo = texto.compare(buscado_, Qt::CaseInsensitive) != 0;
    buscado_ = texto;
    int p = inf.buscar(texto, nuevo ? pagina_ : pagina_ + 1);
    if (p < 0 && !nuevo) p = inf.buscar(texto, 0);   // wrap round to the first page
    if (p < 0) {
        buscado_.clear();
        pintar();
        return false;
    }
    pagina_ = p;
    pintar();
    return true;
}

// Only the four formats are known; anything else throws ErrorInforme, which exportarConDialogo
// shows.
void TfrmVistaPrevia::exportar(const QString& formato, const QString& fichero) {
    completar();
    if (preparando()) return;
    const InformePreparado& inf = informe();
    if (formato == "pdf") ExportarInforme::pdf(inf, fichero);
    else if (formato == "xlsx") ExportarInforme::xlsx(inf, fichero);
    else if (formato == "csv") ExportarInforme::csv(inf, fichero);
    else if (formato == "html") ExportarInforme::html(inf, fichero);
    else throw ErrorInforme("Formato de exportación desconocido: " + formato);
}

// Proposes <report name>.<format> in the user's documents folder; a cancelled dialog returns an
// empty name.
void TfrmVistaPrevia::exportarConDialogo(const QString& formato) {
    static const QHash<QString, QString> filtros = {{"pdf", "PDF (*.pdf)"}, {"xlsx", "Excel (*.xlsx)"},
                                                    {"csv", "CSV (*.csv)"}, {"html", "HTML (*.html *.htm)"}};
    const QString inicial = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                                .filePath(informe().nombre + '.' + formato);
    const QString f = QFileDialog::getSaveFileName(this, "Exportar", inicial, filtros.value(formato));
    if (f.isEmpty()) return;
    try {
        exportar(formato, f);
    } catch (const ErrorInforme& e) {
        MostrarMensaje(e.texto(), tmError, bmOk);
    }
}

void TfrmVistaPrevia::enviarCorreo() {
    completar();
    if (preparando()) return;
    const InformePreparado& inf = informe();
    // A folder made for this file alone (unique, readable by this user only), so the report's
    // name can stay the file's: the message window takes the file and removes it when it
    // closes, and the folder goes when the message window has closed.
    const QString base = CarpetaEjecucion();
    // Qt replaces the XXXXXX with unique characters; without a run folder the system temporary
    // folder is used.
    QTemporaryDir carpeta(QDir(base.isEmpty() ? QDir::tempPath() : base).filePath("correo-informe-XXXXXX"));
    if (!carpeta.isValid()) {
        MostrarMensaje(QString::fromUtf8(kSinCarpetaCorreo), tmError, bmOk);
        return;
    }
    // The second argument is the title, or the name when there is no title.
    const QString f = QDir(carpeta.path()).filePath(NombreFicheroInforme(inf.nombre) + ".pdf");
    try {
        ExportarInforme::pdf(inf, f);
    } catch (const ErrorInforme& e) {
        MostrarMensaje(e.texto(), tmError, bmOk);
        return;
    }
    envioCorreo()(f, inf.titulo.isEmpty() ? inf.nombre : inf.titulo);
}

// Turns a report name into a file name: " Ventas 2/3 " becomes "Ventas 2_3"; an empty, "." or ".."
// name becomes "informe".
QString NombreFicheroInforme(const QString& nombre) {
    QString n = nombre.trimmed();
    // A name is the report's text, not a path: no folder separators, no control characters.
    for (QChar& c : n)
        if (c == '/' || c == '\\' || c.category() == QChar::Other_Control) c = '_';
    if (n.isEmpty() || n == "." || n == "..") n = "informe";
    return n;
}

// hasta stays 0 when every page is printed; the current page choice prints pagina_ + 1 alone.
void TfrmVistaPrevia::imprimir() {
    completar();
    if (preparando()) return;
    const InformePreparado& inf = informe();
    QPrinter impresora(QPrinter::HighResolution);
    QPrintDialog dlg(&impresora, this);
    dlg.setMinMax(1, std::max(1, inf.numPaginas()));
    if (dlg.exec() != QDialog::Accepted) return;
    int desde = 1, hasta = 0;
    if (dlg.printRange() == QAbstractPrintDialog::PageRange) {
        desde = dlg.fromPage();
        hasta = dlg.toPage();
    } else if (dlg.printRange() == QAbstractPrintDialog::CurrentPage) {
        desde = hasta = pagina_ + 1;
    }
    try {
        ExportarInforme::imprimir(inf, impresora, desde, hasta);
    } catch (const ErrorInforme& e) {
        MostrarMensaje(e.texto(), tmError, bmOk);
    }
}

// QPageSize is given upright with the orientation apart: a 297 × 210 landscape page becomes 210 ×
// 297 and Landscape. fullRect returns the size as printed, as the template keeps it. The new
// layout is built and advanced before the swap, so a failure leaves the old preview untouched.
void TfrmVistaPrevia::configurarPagina() {
    if (!repreparar_ || !informe().plantilla) return;
    QPrinter impresora(QPrinter::HighResolution);
    const PaginaPlantilla actual = informe().plantilla->pagina;
    const bool apaisada = actual.tamano.width() > actual.tamano.height();
    QSizeF vertical = apaisada ? actual.tamano.transposed() : actual.tamano;
    impresora.setPageLayout(QPageLayout(QPageSize(vertical, QPageSize::Millimeter),
                                        apaisada ? QPageLayout::Landscape : QPageLayout::Portrait,
                                        QMarginsF(actual.izquierda, actual.arriba, actual.derecha, actual.abajo),
                                        QPageLayout::Millimeter));
    QPageSetupDialog dlg(&impresora, this);
    if (dlg.exec() != QDialog::Accepted) return;
    const QPageLayout l = impresora.pageLayout();
    PaginaPlantilla nueva;
    nueva.tamano = l.fullRect(QPageLayout::Millimeter).size();
    const QMarginsF m = l.margins(QPageLayout::Millimeter);
    nueva.izquierda = m.left();
    nueva.arriba = m.top();
    nueva.derecha = m.right();
    nueva.abajo = m.bottom();
    std::unique_ptr<PreparacionInforme> otra;
    try {
        otra = repreparar_(nueva);
        otra->avanzarHasta(std::max(kPaginasIniciales, pagina_ + 1));
    } catch (const ErrorInforme& e) {
        MostrarMensaje(e.texto(), tmError, bmOk);
        return;
    } catch (const ErrorBD& e) {
        MostrarMensaje(e.mensaje(), tmError, bmOk);
        return;
    }
    temporizador_->stop();
    prep_ = std::move(otra);
    empezarPreparacion();
    // The new layout may have fewer pages than the old one.
    pagina_ = std::max(0, std::min(pagina_, paginasListas() - 1));
    pintar();
}

// The row may not exist yet while pages are still coming, hence the rowCount check.
void TfrmVistaPrevia::marcarMiniatura() {
    // Only while the panel is shown: scrolling a hidden list would paint pages for nothing.
    if (!lvMiniaturas || lvMiniaturas->isHidden() || pagina_ >= miniaturas->rowCount()) return;
    const QModelIndex i = miniaturas->index(pagina_);
    if (lvMiniaturas->currentIndex() != i) lvMiniaturas->setCurrentIndex(i);
    lvMiniaturas->scrollTo(i);
}

// PageUp and PageDown step, Ctrl+Home and Ctrl+End go to the ends, and F3 repeats the search
// without the not-found message that Enter shows; other keys go to QDialog.
void TfrmVistaPrevia::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_PageDown: irAPagina(pagina_ + 1); return;
    case Qt::Key_PageUp: irAPagina(pagina_ - 1); return;
    case Qt::Key_Home: if (e->modifiers() & Qt::ControlModifier) { irAPagina(0); return; } break;
    case Qt::Key_End: if (e->modifiers() & Qt::ControlModifier) { irAPagina(std::numeric_limits<int>::max()); return; } break;
    case Qt::Key_F3: buscarSiguiente(edBuscar->text()); return;
    default: break;
    }
    QDialog::keyPressEvent(e);
}
