/*
 * Builds the program's compose-mail dialog and the sending steps that its descendants share.
 * TfrmComponerCorreo lays out a toolbar, a sender combo, a subject, an attachment list and a
 * rich-text editor. TfrmMail adds a "Para" row and sends one message per recipient. Each send runs
 * inside Enviar or enviarEnSerie: an Enviando guard marks the window busy, a new TfrmEnviarMail
 * log window receives progress lines, and the editor body is saved as HTML and read back as a
 * MensajeCorreo. closeEvent and the Enviando destructor share enviando_, parar_ and
 * cerrarAlAcabar_, so a close requested mid-send stops the loop between messages and closes once
 * the send returns. The free functions build a TfrmMail that deletes itself on close, load its
 * accounts and signature, let the caller pre-fill fields, and then run it modally.
 */
#include "uMail.h"
#include "CintaFormato.h"
#include "ClaveCorreo.h"
#include "defines.h"
#include "uConfiguraMail.h"
#include "uEnviarMail.h"
#include "uEtiquetas.h"
#include "uSeleccionaMail.h"
#include "umensajes.h"
#include "utiles.h"
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextImageFormat>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// Turns the UTF-8 C strings of TextosCorreo into QString before they are shown.
QString T(const char* s) { return QString::fromUtf8(s); }
// The signature is the office's own: written in the data folder, read from there or from
// where an earlier version kept it.
QString ficheroFirma() { return FicheroPropio(kFicheroFirma); }
}  // namespace

TfrmComponerCorreo::TfrmComponerCorreo(QWidget* parent) : QDialog(parent) {
    auto* v = new QVBoxLayout(this);
    barra = new QToolBar(this);
    barra->setObjectName("barra");
    v->addWidget(barra);
    // Each action gets an object name, so findChild can locate it by that name.
    auto accion = [this](const char* nombre, const QString& texto) {
        auto* a = new QAction(texto, this);
        a->setObjectName(nombre);
        return a;
    };
    btnEnviar = accion("btnEnviar", "Enviar");
    btnConfigurar = accion("btnConfigurar", "Configurar");
    btnConfigurar->setToolTip("Configurar cuenta");
    btnAdjuntos = accion("btnAdjuntos", "Adjuntos");
    btnQuitarAdjunto = accion("btnQuitarAdjunto", "Quitar adjunto");
    btnImagen = accion("btnImagen", "Imagen");
    btnCrearFirma = accion("btnCrearFirma", "Crear la firma");
    btnGuardarFirma = accion("btnGuardarFirma", "Guardar la firma");
    btnCerrar = accion("btnCerrar", "Cerrar");
    // The two signature actions live only in this menu. The instant-popup tool button opens the
    // menu on a plain click instead of needing the arrow.
    auto* firma = new QMenu("Firma", this);
    firma->addAction(btnCrearFirma);
    firma->addAction(btnGuardarFirma);
    barra->addAction(btnEnviar);
    barra->addAction(btnConfigurar);
    barra->addAction(btnAdjuntos);
    barra->addAction(btnImagen);
    auto* bf = new QToolButton(barra);
    bf->setText("Firma");
    bf->setMenu(firma);
    bf->setPopupMode(QToolButton::InstantPopup);
    barra->addWidget(bf);
    barra->addAction(btnCerrar);

    auto* f = new QFormLayout;
    // Kept so that descendants can insert rows. TfrmMail puts "Para" at row 1, between Cuenta (row
    // 0) and Asunto.
    formulario_ = f;
    v->addLayout(f);
    edCuenta = new QComboBox(this);
    edCuenta->setObjectName("edCuenta");
    f->addRow("Cuenta", edCuenta);
    edAsunto = new QLineEdit(this);
    edAsunto->setObjectName("edAsunto");
    f->addRow("Asunto", edAsunto);
    auto* filaAdj = new QHBoxLayout;
    edAdjunto = new QListWidget(this);
    edAdjunto->setObjectName("edAdjunto");
    edAdjunto->setMaximumHeight(70);
    filaAdj->addWidget(edAdjunto);
    // The button takes its text and its trigger from btnQuitarAdjunto through setDefaultAction.
    // That action is never added to the toolbar itself.
    auto* quitar = new QToolButton(this);
    quitar->setDefaultAction(btnQuitarAdjunto);
    filaAdj->addWidget(quitar);
    lbAdjuntos = new QLabel("Adjuntos", this);
    f->addRow(lbAdjuntos, filaAdj);
    editor = new QTextEdit(this);
    editor->setObjectName("editor");
    editor->setAcceptRichText(true);
    cinta = new CintaFormato(editor, this);
    v->addWidget(cinta);
    // The stretch factor of 1 gives the editor all the extra height, while the format ribbon stays
    // above it at its natural size.
    v->addWidget(editor, 1);
    resize(820, 620);

    connect(btnConfigurar, &QAction::triggered, this, [this] {
        AbrirConfiguraMail();
        // Reloaded after configuring so that added or removed accounts show up. cargarCuentas
        // keeps the current choice when that account still exists.
        cargarCuentas();
    });
    connect(btnAdjuntos, &QAction::triggered, this, [this] {
        // Only one file per click. A cancelled dialog returns an empty string and nothing is
        // added.
        const QString f = QFileDialog::getOpenFileName(this, "Adjuntos", {}, "*.*");
        if (!f.isEmpty()) anadirAdjunto(f);
    });
    connect(btnQuitarAdjunto, &QAction::triggered, this, [this] { quitarAdjunto(); });
    connect(btnImagen, &QAction::triggered, this, [this] {
        const QString f = QFileDialog::getOpenFileName(this, "Imagen", {}, "Imagenes (*.jpg *.jpeg *.png *.bmp *.gif)");
        if (f.isEmpty()) return;
        QImage im(f);
        // Files that QImage cannot decode are dropped without any message.
        if (im.isNull()) return;
        const QUrl nombre(QUrl::fromLocalFile(f));
        // The decoded image is registered under its file URL, and the inserted image format uses
        // the same name, so the document finds the picture among its resources. It is inserted at
        // the cursor position.
        editor->document()->addResource(QTextDocument::ImageResource, nombre, im);
        QTextImageFormat fi;
        fi.setName(nombre.toString());
        editor->textCursor().insertImage(fi);
    });
    connect(btnCrearFirma, &QAction::triggered, this, [this] { cargarFirma(); });
    connect(btnGuardarFirma, &QAction::triggered, this, [this] { guardarFirma(); });
    connect(btnCerrar, &QAction::triggered, this, &QDialog::close);
}

TfrmComponerCorreo::~TfrmComponerCorreo() = default;

void TfrmComponerCorreo::closeEvent(QCloseEvent* e) {
    // During a send the window refuses to close. parar_ makes the sending loop stop before its
    // next message, and cerrarAlAcabar_ asks the Enviando destructor to close the window later.
    if (enviando_) {
        parar_ = true;
        cerrarAlAcabar_ = true;
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

TfrmComponerCorreo::Enviando::~Enviando() {
    // Runs when the sending method returns, including after a break out of its loop. enviando_ is
    // cleared first so that the queued close passes closeEvent. The close is queued, so it runs
    // from the event loop after the send has unwound, not inside it.
    w_.enviando_ = false;
    if (w_.cerrarAlAcabar_) {
        w_.cerrarAlAcabar_ = false;
        QMetaObject::invokeMethod(&w_, "close", Qt::QueuedConnection);
    }
}

void TfrmComponerCorreo::cargarCuentas() {
    const QString actual = edCuenta->currentText();
    edCuenta->clear();
    edCuenta->addItems(DireccionesCuentasMail());
    const int i = edCuenta->findText(actual);
    // Example: the choice is "b" and the new list is [a, b], so index 1 is kept. If "b" is gone
    // the choice falls to index 0, and on an empty list it becomes -1, meaning no choice.
    edCuenta->setCurrentIndex(i >= 0 ? i : (edCuenta->count() ? 0 : -1));
}

void TfrmComponerCorreo::cargarFirma() {
    // The signature is read through FicheroPropioLeido, which may resolve to a different place
    // from ficheroFirma, where it is saved. If the file does not open, the editor is left as it
    // is.
    const QString fichero = FicheroPropioLeido(kFicheroFirma);
    QFile f(fichero);
    if (!f.open(QIODevice::ReadOnly)) return;
    // Its pictures are found beside it.
    editor->document()->setBaseUrl(QUrl::fromLocalFile(QFileInfo(fichero).absolutePath() + '/'));
    editor->setHtml(QString::fromUtf8(f.readAll()));
}

void TfrmComponerCorreo::guardarFirma() {
    // The whole editor content becomes the signature, and its pictures go into the
    // kCarpetaFirmaFiles folder.
    GuardarCuerpoHtml(*editor->document(), ficheroFirma(), QString::fromLatin1(kCarpetaFirmaFiles));
    MostrarMensaje(T(TextosCorreo::kFirmaGuardada), tmInformacion, bmOk);
}

void TfrmComponerCorreo::anadirAdjunto(const QString& fichero) {
    // The path is stored trimmed. Blank paths are ignored, and the same path can be added more
    // than once.
    if (!fichero.trimmed().isEmpty()) edAdjunto->addItem(fichero.trimmed());
}

void TfrmComponerCorreo::quitarAdjunto() {
    if (edAdjunto->count() == 0) return;
    // A list can have a current item that is not selected, so the selection is checked as well.
    // Example: three files and none selected means row 0 is removed.
    const int fila = edAdjunto->currentRow() >= 0 && edAdjunto->currentItem() && edAdjunto->currentItem()->isSelected()
                         ? edAdjunto->currentRow()
                         : 0;
    // takeItem hands the item over to the caller, so it is deleted here.
    delete edAdjunto->takeItem(fila);
}

QStringList TfrmComponerCorreo::adjuntos() const {
    QStringList l;
    // The files come out in the order they were added.
    for (int i = 0; i < edAdjunto->count(); ++i) l << edAdjunto->item(i)->text();
    return l;
}

QString TfrmComponerCorreo::carpetaVentana() {
    // Created on first use, and owned by the window through carpeta_, so QTemporaryDir deletes the
    // folder with the window. QTemporaryDir replaces XXXXXX with random characters. If creation
    // fails, carpeta_ stays invalid and is not retried, and an empty path is returned.
    if (!carpeta_) carpeta_ = std::make_unique<QTemporaryDir>(QDir(QDir::tempPath()).filePath("tornavela-correo-XXXXXX"));
    return carpeta_->isValid() ? carpeta_->path() : QString();
}

void TfrmComponerCorreo::adoptarFichero(const QString& fichero) {
    const QString carpeta = carpetaVentana();
    QString destino = fichero;
    if (!carpeta.isEmpty()) {
        destino = QDir(carpeta).filePath(QFileInfo(fichero).fileName());
        // Any earlier file with the same name is removed, because QFile::rename does not
        // overwrite.
        QFile::remove(destino);
        if (!QFile::rename(fichero, destino)) {
            // When rename fails, for example across file systems, the file is copied and the
            // original deleted. If the copy also fails, the original path is attached in place.
            if (QFile::copy(fichero, destino)) QFile::remove(fichero);
            else destino = fichero;
        }
    }
    anadirAdjunto(destino);
}

bool TfrmComponerCorreo::compruebaCuenta() {
    if (!edCuenta->currentText().trimmed().isEmpty()) return true;
    MostrarMensaje(T(TextosCorreo::kFaltaCuenta), tmAtencion, bmOk);
    // Focus goes to the sender combo so the user can fill it in.
    edCuenta->setFocus();
    return false;
}

bool TfrmComponerCorreo::prepararEnvio(bool& escritorio, CuentaMail& cuenta) {
    // Cancelling the road choice returns false with no message.
    const EleccionCorreo e = SeleccionarProgramaCorreo();
    if (!e.aceptado) return false;
    escritorio = e.escritorio;
    // The desktop road needs no account, so cuenta is left untouched.
    if (escritorio) return true;
    try {
        const auto c = LeerCuentaMail(edCuenta->currentText());
        // LeerCuentaMail gives nothing when the chosen address has no stored account. The message
        // names that address, trimmed.
        if (!c) {
            MostrarMensaje(T(TextosCorreo::kSinCuenta).arg(edCuenta->currentText().trimmed()), tmError, bmOk);
            return false;
        }
        cuenta = *c;
    } catch (const ErrorClaveCorreo& x) {
        // An ErrorClaveCorreo raised while reading the account is shown with its own text, and the
        // send is abandoned.
        MostrarMensaje(x.mensaje(), tmError, bmOk);
        return false;
    }
    return true;
}

MensajeCorreo TfrmComponerCorreo::mensajeDelCuerpo() {
    const QString html = FicheroPropio(kFicheroMailHtml);
    // The body as written, even when the program folder does not let mail.html be kept.
    const CuerpoCorreo c = CuerpoDeHtml(GuardarCuerpoHtml(*editor->document(), html),
                                        QFileInfo(html).absoluteDir().filePath(kCarpetaMailFiles), editor->toPlainText());
    MensajeCorreo m;
    m.asunto = edAsunto->text();
    m.texto = c.texto;
    m.html = c.html;
    m.imagenes = c.imagenes;
    return m;
}

TfrmEnviarMail* TfrmComponerCorreo::abrirRegistro() {
    // Each send opens a new log parented to this window. envio_ is a QPointer, so ultimoEnvio
    // gives null once that log is destroyed.
    envio_ = new TfrmEnviarMail(this);
    envio_->show();
    return envio_;
}

void TfrmComponerCorreo::enviarEnSerie(bool escritorio, const CuentaMail& cuenta, int n, QLabel* contador,
                                       const EnvioUno& uno) {
    // Constructed first so that the busy state covers the whole series, and released when this
    // method returns.
    const Enviando enCurso(*this);
    // A destroyed log window both drops later lines, through the check in the lambda, and ends the
    // loop.
    QPointer<TfrmEnviarMail> registro(abrirRegistro());
    EnvioCorreos envio(
        escritorio, cuenta, [registro](const QString& l) { if (registro) registro->linea(l); },
        [](const QString& m) { MostrarMensaje(m, tmError, bmOk); });
    // The body is built once and shared by every item. `uno` adds whatever is particular to item
    // i.
    const MensajeCorreo base = mensajeDelCuerpo();
    contador->setText(envio.textoContador());
    for (int i = 0; i < n; ++i) {
        // Checked before each item. Example with n = 3: a close requested during item 1 lets item
        // 1 finish, and item 2 is never sent.
        if (!registro || pararEnvio()) break;
        uno(envio, i, base);
        contador->setText(envio.textoContador());
    }
    if (registro) registro->terminar();
}

// ---- TfrmMail ----------------------------------------------------------------------------

TfrmMail::TfrmMail(QWidget* parent) : TfrmComponerCorreo(parent) {
    setObjectName("frmMail");
    setWindowTitle("Mail");
    edDestinatario = new QLineEdit(this);
    edDestinatario->setObjectName("edDestinatario");
    // Row 1 places "Para" between Cuenta and Asunto.
    formulario_->insertRow(1, "Para", edDestinatario);
    // The owners' and suppliers' address windows give the addresses.
    btnPropietarios = new QAction("Propietarios", this);
    btnPropietarios->setObjectName("btnPropietarios");
    // The addresses chosen replace "Para" (none chosen leave it empty).
    auto poner = [this](void (*seleccionar)(QStringList&), bool quitarComillas) {
        QStringList l;
        seleccionar(l);
        edDestinatario->setText(TextoParaDirecciones(l, quitarComillas));
    };
    connect(btnPropietarios, &QAction::triggered, this, [poner] { poner(&SeleccionarMailsPropietarios, true); });
    btnProveedores = new QAction("Proveedores", this);
    btnProveedores->setObjectName("btnProveedores");
    connect(btnProveedores, &QAction::triggered, this, [poner] { poner(&SeleccionarMailsProveedores, false); });
    // Inserted before Configurar, giving the order Enviar, Propietarios, Proveedores, Configurar.
    barra->insertAction(btnConfigurar, btnPropietarios);
    barra->insertAction(btnConfigurar, btnProveedores);
    // Only this class connects Enviar. In the base class btnEnviar is left unconnected.
    connect(btnEnviar, &QAction::triggered, this, &TfrmMail::Enviar);
}

void TfrmMail::Enviar() {
    // The checks run in this order: account, recipient, subject. Each failure warns and focuses
    // the field at fault.
    if (!compruebaCuenta()) return;
    if (edDestinatario->text().trimmed().isEmpty()) {
        MostrarMensaje(T(TextosCorreo::kFaltaDestinatario), tmAtencion, bmOk);
        edDestinatario->setFocus();
        return;
    }
    if (edAsunto->text().trimmed().isEmpty()) {
        MostrarMensaje(T(TextosCorreo::kFaltaAsunto), tmAtencion, bmOk);
        edAsunto->setFocus();
        return;
    }
    // Pictures of an earlier message are not sent with this one.
    BorrarMailFiles();
    bool escritorio = false;
    CuentaMail cuenta;
    // prepararEnvio has already explained any failure, or the user cancelled.
    if (!prepararEnvio(escritorio, cuenta)) return;
    const Enviando enCurso(*this);
    TfrmEnviarMail* registro = abrirRegistro();
    QPointer<TfrmEnviarMail> vivo(registro);
    EnvioCorreos envio(
        escritorio, cuenta, [vivo](const QString& l) { if (vivo) vivo->linea(l); },
        [](const QString& m) { MostrarMensaje(m, tmError, bmOk); });
    MensajeCorreo m = mensajeDelCuerpo();
    // Every recipient gets the same message, attachments included.
    m.ficheros = adjuntos();
    for (const QString& d : DestinatariosPara(edDestinatario->text())) {
        // Unlike enviarEnSerie, a destroyed log window does not end this loop; only its lines are
        // dropped.
        if (pararEnvio()) break;
        envio.enviar(d, m);
    }
    if (vivo) vivo->terminar();
}

namespace {
TfrmMail* nuevoMail() {
    auto* w = new TfrmMail;
    // Once exec returns, the window deletes itself, so callers use it only before exec.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->cargarCuentas();
    // The signature fills the body before the caller pre-fills any field. None of the callers
    // touch the body.
    w->cargarFirma();
    return w;
}
}  // namespace

void AbrirMail() { nuevoMail()->exec(); }

void AbrirMailDestinatario(const QString& direccion) {
    // A blank address opens no window at all.
    if (direccion.trimmed().isEmpty()) return;
    TfrmMail* w = nuevoMail();
    w->edDestinatario->setText(direccion.trimmed());
    w->exec();
}

void AbrirMailAdjunto(const QString& fichero) {
    TfrmMail* w = nuevoMail();
    // A blank path is ignored by anadirAdjunto, and the window still opens.
    w->anadirAdjunto(fichero);
    w->exec();
}

void EnviarInformePorCorreo(const QString& fichero, const QString& asunto) {
    TfrmMail* w = nuevoMail();
    // The report file is moved into the window's temporary folder, so it is deleted together with
    // the window.
    w->adoptarFichero(fichero);
    w->edAsunto->setText(asunto);
    w->exec();
}
