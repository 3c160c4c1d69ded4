#include "VistaPrevia.h"
#include "ErrorInforme.h"
#include "ExportarInforme.h"
#include "umensajes.h"
#include "Pantalla.h"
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
#include <QSpinBox>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
EnvioCorreoInforme& envioCorreo() {
    static EnvioCorreoInforme f;
    return f;
}
}

void InstalarEnvioCorreoInforme(EnvioCorreoInforme f) { envioCorreo() = std::move(f); }

QImage ImagenPagina(const PaginaInforme& pagina, double zoom, const QString& resaltar) {
    const double dpi = 96.0 * zoom;
    const double escala = dpi / 25.4;
    QImage img(std::max(1, int(pagina.tamano.width() * escala + 0.5)), std::max(1, int(pagina.tamano.height() * escala + 0.5)),
               QImage::Format_RGB32);
    // Fonts take their size from the image's resolution, so the zoom scales them too.
    img.setDotsPerMeterX(int(dpi / 0.0254 + 0.5));
    img.setDotsPerMeterY(int(dpi / 0.0254 + 0.5));
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    PintarPagina(p, pagina, escala, resaltar);
    return img;
}

QImage ModeloMiniaturas::miniatura(int pagina) const {
    if (pagina < 0 || pagina >= inf_.numPaginas()) return {};
    auto it = cache_.constFind(pagina);
    if (it != cache_.constEnd()) return *it;
    const PaginaInforme& pg = inf_.paginas[pagina];
    const double zoom = kAncho / std::max(1.0, pg.tamano.width() / 25.4 * 96.0);
    return *cache_.insert(pagina, ImagenPagina(pg, zoom));
}

QVariant ModeloMiniaturas::data(const QModelIndex& i, int role) const {
    if (!i.isValid() || i.row() >= inf_.numPaginas()) return {};
    switch (role) {
    case Qt::DisplayRole: return QString::number(i.row() + 1);
    case Qt::DecorationRole: return miniatura(i.row());
    case Qt::ToolTipRole: return QString("Página %1").arg(i.row() + 1);
    default: return {};
    }
}

void ModeloMiniaturas::reiniciar() {
    beginResetModel();
    cache_.clear();
    endResetModel();
}

TfrmVistaPrevia::TfrmVistaPrevia(InformePreparado inf, QWidget* parent,
                                 std::function<InformePreparado(const PaginaPlantilla&)> repreparar)
    : QDialog(parent), inf_(std::move(inf)), repreparar_(std::move(repreparar)) {
    setObjectName("frmVistaPrevia");
    setWindowTitle(inf_.titulo.isEmpty() ? QString("Vista previa") : inf_.titulo);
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
    boton("<", "Página anterior", [this] { irAPagina(pagina_ - 1); });
    spPagina = new QSpinBox(this);
    spPagina->setRange(1, std::max(1, inf_.numPaginas()));
    connect(spPagina, &QSpinBox::valueChanged, this, [this](int v) { irAPagina(v - 1); });
    barra->addWidget(spPagina);
    lbPaginas = new QLabel(QString("de %1").arg(inf_.numPaginas()), this);
    barra->addWidget(lbPaginas);
    boton(">", "Página siguiente", [this] { irAPagina(pagina_ + 1); });
    boton(">|", "Última página", [this] { irAPagina(inf_.numPaginas() - 1); });
    barra->addSpacing(12);
    cbZoom = new QComboBox(this);
    for (int z : {50, 75, 100, 125, 150, 200, 300}) cbZoom->addItem(QString("%1%").arg(z), z / 100.0);
    cbZoom->setCurrentIndex(2);
    connect(cbZoom, &QComboBox::activated, this, [this](int i) { setZoom(cbZoom->itemData(i).toDouble()); });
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
    miniaturas = new ModeloMiniaturas(inf_, this);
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
        if (i.isValid() && lvMiniaturas->isVisible()) irAPagina(i.row());
    });
    cuerpo->addWidget(lvMiniaturas);
    scroll_ = new QScrollArea(this);
    scroll_->setAlignment(Qt::AlignHCenter);
    scroll_->setBackgroundRole(QPalette::Dark);
    imagen = new QLabel;
    scroll_->setWidget(imagen);
    cuerpo->addWidget(scroll_, 1);
    vl->addLayout(cuerpo, 1);
    pintar();
}

void TfrmVistaPrevia::irAPagina(int p) {
    p = std::clamp(p, 0, std::max(0, inf_.numPaginas() - 1));
    if (p == pagina_ && !imagen->pixmap().isNull()) return;
    pagina_ = p;
    pintar();
}

void TfrmVistaPrevia::setZoom(double z) {
    zoom_ = std::clamp(z, 0.1, 8.0);
    pintar();
}

void TfrmVistaPrevia::pintar() {
    if (spPagina->value() != pagina_ + 1) {
        QSignalBlocker b(spPagina);
        spPagina->setValue(pagina_ + 1);
    }
    marcarMiniatura();
    if (inf_.paginas.isEmpty()) {
        imagen->clear();
        return;
    }
    imagen->setPixmap(QPixmap::fromImage(ImagenPagina(inf_.paginas[pagina_], zoom_, buscado_)));
    imagen->adjustSize();
}

bool TfrmVistaPrevia::buscarSiguiente(const QString& texto) {
    const bool nuevo = texto.compare(buscado_, Qt::CaseInsensitive) != 0;
    buscado_ = texto;
    int p = inf_.buscar(texto, nuevo ? pagina_ : pagina_ + 1);
    if (p < 0 && !nuevo) p = inf_.buscar(texto, 0);   // wrap round to the first page
    if (p < 0) {
        buscado_.clear();
        pintar();
        return false;
    }
    pagina_ = p;
    pintar();
    return true;
}

void TfrmVistaPrevia::exportar(const QString& formato, const QString& fichero) {
    if (formato == "pdf") ExportarInforme::pdf(inf_, fichero);
    else if (formato == "xlsx") ExportarInforme::xlsx(inf_, fichero);
    else if (formato == "csv") ExportarInforme::csv(inf_, fichero);
    else if (formato == "html") ExportarInforme::html(inf_, fichero);
    else throw ErrorInforme("Formato de exportación desconocido: " + formato);
}

void TfrmVistaPrevia::exportarConDialogo(const QString& formato) {
    static const QHash<QString, QString> filtros = {{"pdf", "PDF (*.pdf)"}, {"xlsx", "Excel (*.xlsx)"},
                                                    {"csv", "CSV (*.csv)"}, {"html", "HTML (*.html *.htm)"}};
    const QString inicial = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                                .filePath(inf_.nombre + '.' + formato);
    const QString f = QFileDialog::getSaveFileName(this, "Exportar", inicial, filtros.value(formato));
    if (f.isEmpty()) return;
    try {
        exportar(formato, f);
    } catch (const ErrorInforme& e) {
        MostrarMensaje(e.texto(), tmError, bmOk);
    }
}

void TfrmVistaPrevia::enviarCorreo() {
    const QString f = QDir(QDir::tempPath()).filePath(inf_.nombre + ".pdf");
    try {
        ExportarInforme::pdf(inf_, f);
    } catch (const ErrorInforme& e) {
        MostrarMensaje(e.texto(), tmError, bmOk);
        return;
    }
    envioCorreo()(f, inf_.titulo.isEmpty() ? inf_.nombre : inf_.titulo);
}

void TfrmVistaPrevia::imprimir() {
    QPrinter impresora(QPrinter::HighResolution);
    QPrintDialog dlg(&impresora, this);
    dlg.setMinMax(1, std::max(1, inf_.numPaginas()));
    if (dlg.exec() != QDialog::Accepted) return;
    int desde = 1, hasta = 0;
    if (dlg.printRange() == QAbstractPrintDialog::PageRange) {
        desde = dlg.fromPage();
        hasta = dlg.toPage();
    } else if (dlg.printRange() == QAbstractPrintDialog::CurrentPage) {
        desde = hasta = pagina_ + 1;
    }
    try {
        ExportarInforme::imprimir(inf_, impresora, desde, hasta);
    } catch (const ErrorInforme& e) {
        MostrarMensaje(e.texto(), tmError, bmOk);
    }
}

void TfrmVistaPrevia::configurarPagina() {
    if (!repreparar_ || !inf_.plantilla) return;
    QPrinter impresora(QPrinter::HighResolution);
    const PaginaPlantilla& actual = inf_.plantilla->pagina;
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
    try {
        inf_ = repreparar_(nueva);
    } catch (const ErrorInforme& e) {
        MostrarMensaje(e.texto(), tmError, bmOk);
        return;
    }
    miniaturas->reiniciar();
    spPagina->setRange(1, std::max(1, inf_.numPaginas()));
    lbPaginas->setText(QString("de %1").arg(inf_.numPaginas()));
    pagina_ = std::min(pagina_, inf_.numPaginas() - 1);
    pintar();
}

void TfrmVistaPrevia::marcarMiniatura() {
    // Only while the panel is shown: scrolling a hidden list would paint pages for nothing.
    if (!lvMiniaturas || lvMiniaturas->isHidden() || inf_.paginas.isEmpty()) return;
    const QModelIndex i = miniaturas->index(pagina_);
    if (lvMiniaturas->currentIndex() != i) lvMiniaturas->setCurrentIndex(i);
    lvMiniaturas->scrollTo(i);
}

void TfrmVistaPrevia::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_PageDown: irAPagina(pagina_ + 1); return;
    case Qt::Key_PageUp: irAPagina(pagina_ - 1); return;
    case Qt::Key_Home: if (e->modifiers() & Qt::ControlModifier) { irAPagina(0); return; } break;
    case Qt::Key_End: if (e->modifiers() & Qt::ControlModifier) { irAPagina(inf_.numPaginas() - 1); return; } break;
    case Qt::Key_F3: buscarSiguiente(edBuscar->text()); return;
    default: break;
    }
    QDialog::keyPressEvent(e);
}
