/*
 * Builds and runs the scanner dialog. The constructor lays out a toolbar, the device list and a
 * page view, opens a SANE session to fill the devices, and moves a reader object onto its own
 * thread. Escanear queues an acquisition on that thread; each page arrives through recibirPagina
 * into paginas_, and the reader's end signal clears escaneando_. botones derives every enabled
 * state and the page counter from escaneando_, actual_ and paginas_, so each method that changes
 * those calls it last. Guardar writes all the pages as one PDF and then empties the list.
 */
#include "uEscaner.h"
#include "PdfJpeg.h"
#include "umensajes.h"
#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QScrollArea>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }

// A function-local static, so one installed naming function serves every dialog; while it is
// empty, Guardar falls back to the real save dialog.
TfrmEscaner::PedirNombre& pedirNombre() {
    static TfrmEscaner::PedirNombre f;
    return f;
}

QString nombreDelDialogo(QWidget* padre) {
    QFileDialog d(padre, "Selecciona el nombre del fichero");
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setNameFilter("Ficheros PDF (*.pdf)");
    d.setDefaultSuffix("pdf");
    // A cancelled dialog, or one with no selection, gives an empty name, and Guardar then saves
    // nothing.
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return {};
    return d.selectedFiles().first();
}
}  // namespace

void TfrmEscaner::InstalarPedirNombre(PedirNombre f) { pedirNombre() = std::move(f); }

TfrmEscaner::TfrmEscaner(QWidget* parent) : QDialog(parent) {
    setObjectName("frmEscaner");
    setWindowTitle("Control de Escaner");
    auto* v = new QVBoxLayout(this);
    auto* barra = new QToolBar(this);
    v->addWidget(barra);
    auto accion = [&](const char* nombre, const QString& texto) {
        auto* a = barra->addAction(texto);
        a->setObjectName(nombre);
        return a;
    };
    btnEscanear = accion("btnEscanear", "Escanear");
    btnGuardar = accion("btnGuardar", "Guardar");
    btnEspejo = accion("btnEspejo", "Espejo");
    btnRotarVertical = accion("btnRotarVertical", "Rotar Vertical");
    btnCerrar = accion("btnCerrar", "Cerrar");
    barra->addSeparator();
    barra->addWidget(new QLabel("Calidad", this));
    cbCalidad = new QComboBox(this);
    cbCalidad->setObjectName("cbCalidad");
    // Eleven qualities, 50 to 100 in steps of 5. Guardar reads the current text as the JPEG
    // quality.
    for (int q = 50; q <= 100; q += 5) cbCalidad->addItem(QString::number(q));
    cbCalidad->setCurrentText("85");
    barra->addWidget(cbCalidad);

    auto* h = new QHBoxLayout;
    v->addLayout(h, 1);
    lista = new QListWidget(this);
    lista->setObjectName("lista");
    lista->setMaximumWidth(220);
    h->addWidget(lista);
    auto* derecha = new QVBoxLayout;
    h->addLayout(derecha, 1);
    auto* nav = new QHBoxLayout;
    derecha->addLayout(nav);
    // Held down, a page button pages on: first after 450 ms, then every 200 ms.
    auto boton = [&](const char* nombre, const QString& texto) {
        auto* b = new QToolButton(this);
        b->setObjectName(nombre);
        b->setText(texto);
        b->setAutoRepeat(true);
        b->setAutoRepeatDelay(450);
        b->setAutoRepeatInterval(200);
        // Starts disabled; botones enables a button only when there is a page before or after the
        // current one.
        b->setEnabled(false);
        nav->addWidget(b);
        return b;
    };
    btnAtras = boton("btnAtras", "<");
    nav->addWidget(new QLabel(T("Página Actual"), this));
    lbPagina = new QLabel("1", this);
    lbPagina->setObjectName("lbPagina");
    nav->addWidget(lbPagina);
    btnAdelante = boton("btnAdelante", ">");
    nav->addStretch();
    auto* area = new QScrollArea(this);
    imagen = new QLabel(area);
    imagen->setObjectName("imagen");
    imagen->setAlignment(Qt::AlignCenter);
    area->setWidget(imagen);
    area->setWidgetResizable(true);
    derecha->addWidget(area, 1);

    connect(btnEscanear, &QAction::triggered, this, &TfrmEscaner::Escanear);
    connect(btnGuardar, &QAction::triggered, this, &TfrmEscaner::Guardar);
    connect(btnEspejo, &QAction::triggered, this, [this] { Espejo(true); });
    connect(btnRotarVertical, &QAction::triggered, this, [this] { Espejo(false); });
    connect(btnCerrar, &QAction::triggered, this, &QDialog::close);
    connect(btnAtras, &QToolButton::clicked, this, [this] { if (actual_ > 0) Mostrar(actual_ - 1); });
    connect(btnAdelante, &QToolButton::clicked, this, [this] { if (actual_ + 1 < paginas_.size()) Mostrar(actual_ + 1); });

    sane_ = std::make_unique<SesionSane>();
    // Without a session the device list stays empty, so Escanear stays disabled and the warning at
    // the end of the constructor is shown.
    if (sane_->iniciada()) dispositivos_ = sane_->dispositivos();
    for (const DispositivoEscaner& d : dispositivos_) lista->addItem(d.texto());
    if (!dispositivos_.isEmpty()) lista->setCurrentRow(0);

    lector_ = new LectorEscaner;
    // Created without a parent so it can move to hilo_. It is deleted there through deleteLater
    // when the thread finishes.
    lector_->moveToThread(&hilo_);
    connect(&hilo_, &QThread::finished, lector_, &QObject::deleteLater);
    // The emitter lives on hilo_, so these connections are queued and the slots run on the
    // dialog's thread.
    connect(lector_, &LectorEscaner::pagina, this, &TfrmEscaner::recibirPagina);
    connect(lector_, &LectorEscaner::terminado, this, [this](const QString& error) {
        escaneando_ = false;
        botones();
        if (!error.isEmpty()) MostrarMensaje(T("Error al escanear: ") + error, tmError, bmOk);
        emit adquisicionTerminada();
    });
    hilo_.start();
    botones();
    if (!sane_->iniciada() || dispositivos_.isEmpty())
        MostrarMensaje(T("el driver del escaner no está instalado o no es compatible"), tmAtencion, bmOk);
}

TfrmEscaner::~TfrmEscaner() {
    // adquirir runs as a queued call in the thread's loop, so wait() cannot return until it does.
    // Cancelling first shortens that wait, and the SANE session is released only after the thread
    // has stopped.
    if (lector_) lector_->cancelar();
    hilo_.quit();
    hilo_.wait();
    sane_.reset();
}

void TfrmEscaner::closeEvent(QCloseEvent* e) {
    // A page being read is not waited for longer than its end.
    if (escaneando_ && lector_) lector_->cancelar();
    QDialog::closeEvent(e);
}

void TfrmEscaner::botones() {
    const bool libre = !escaneando_;
    btnEscanear->setEnabled(libre && lista->currentRow() >= 0);
    btnGuardar->setEnabled(libre);
    btnAtras->setEnabled(actual_ > 0);
    // actual_ is -1 before the first page and after a save. With -1 the counter shows max(0, -1) +
    // 1 = 1 and both page buttons are off.
    btnAdelante->setEnabled(actual_ >= 0 && actual_ + 1 < paginas_.size());
    lbPagina->setText(QString::number(std::max(0, actual_) + 1));
}

void TfrmEscaner::Escanear() {
    const int i = lista->currentRow();
    // A press while scanning, or with no device selected, does nothing.
    if (escaneando_ || i < 0 || i >= dispositivos_.size()) return;
    escaneando_ = true;
    botones();
    // Queued, so adquirir runs on hilo_ and not on the GUI thread. The device is passed by its
    // name.
    QMetaObject::invokeMethod(lector_, "adquirir", Qt::QueuedConnection, Q_ARG(QString, dispositivos_[i].nombre));
}

void TfrmEscaner::recibirPagina(const QImage& im) {
    paginas_ << im;
    // Only the first page into an empty list is shown at once. Later pages leave the view where it
    // is and only update the buttons, enabling ">".
    if (paginas_.size() == 1) Mostrar(0);
    else botones();
}

void TfrmEscaner::Mostrar(int indice) {
    if (indice < 0 || indice >= paginas_.size()) return;
    actual_ = indice;
    const QImage& p = paginas_[indice];
    // Scaled to fit 800×1100 with its proportions kept. For example, a 2480×3508 page is limited
    // by height and shows at about 777×1100. The stored page keeps its full size for the PDF.
    imagen->setPixmap(QPixmap::fromImage(p.scaled(800, 1100, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    botones();
}

void TfrmEscaner::Espejo(bool horizontal) {
    if (actual_ < 0 || actual_ >= paginas_.size()) return;
    // mirrored(true, false) flips left to right; mirrored(false, true) flips top to bottom for
    // "Rotar Vertical". The stored page itself is replaced, so the saved PDF includes the change.
    paginas_[actual_] = paginas_[actual_].mirrored(horizontal, !horizontal);
    Mostrar(actual_);
}

void TfrmEscaner::Guardar() {
    if (paginas_.isEmpty()) {
        MostrarMensaje(T("Debe escanear el documento antes de poder guardarlo"), tmInformacion, bmOk);
        return;
    }
    QString f = pedirNombre() ? pedirNombre()(this) : nombreDelDialogo(this);
    if (f.trimmed().isEmpty()) return;
    // A name with no suffix gets ".pdf", so "acta" becomes "acta.pdf". A name such as "acta.txt"
    // keeps its own suffix.
    if (QFileInfo(f).suffix().isEmpty()) f += ".pdf";
    try {
        EscribirPdfJpeg(paginas_, cbCalidad->currentText().toInt(), f);
    } catch (const ErrorPdfJpeg& e) {
        MostrarMensaje(T("No se ha podido guardar el documento %1: %2").arg(f, e.mensaje()), tmError, bmOk);
        return;
    }
    // Stored as an absolute path, so what EscanearDocumento returns does not depend on the working
    // directory.
    guardado_ = QFileInfo(f).absoluteFilePath();
    // The last page drawn stays on screen until the next acquisition.
    paginas_.clear();
    actual_ = -1;
    botones();
}

void AbrirEscaner() {
    TfrmEscaner w;
    w.setWindowState(Qt::WindowMaximized);
    w.exec();
}

// Blocks until the dialog closes. It returns the absolute path of the last successful save, or an
// empty string when nothing was saved.
QString EscanearDocumento() {
    TfrmEscaner w;
    w.setWindowState(Qt::WindowMaximized);
    w.exec();
    return w.ficheroGuardado();
}
