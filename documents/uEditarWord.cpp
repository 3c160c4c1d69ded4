/*
 * Runs the template editor. Abrir reads the stored document of a short name, writes it (or an
 * empty .docx) into a fresh private folder and starts Writer on it through abrirWriter. The
 * toolbar and the special-fields menu do not touch the document: they only put tags on the
 * clipboard through Copiar, and the user pastes them in Writer. Guardar reads the file back and
 * stores it only when its bytes differ from guardado_ and form a valid package, then accepts.
 * Orientacion rewrites the file and starts Writer again. The folder is removed in done and again
 * in the destructor, whichever runs first.
 */
#include "uEditarWord.h"
#include "ComunVentanas.h"
#include "LibreOffice.h"
#include "PaqueteDocx.h"
#include "ReglasEditor.h"
#include "moduloDatos.h"
#include "uSeleccionarCampo.h"
#include "umensajes.h"
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }

// Returns an empty array both when the file cannot be opened and when it is empty; Guardar treats
// both cases as nothing saved.
QByteArray leer(const QString& f) {
    QFile q(f);
    return q.open(QIODevice::ReadOnly) ? q.readAll() : QByteArray();
}

bool escribir(const QString& f, const QByteArray& d) {
    QFile q(f);
    // Returns true only when every byte was written, so a short write counts as a failure.
    return q.open(QIODevice::WriteOnly | QIODevice::Truncate) && q.write(d) == d.size();
}
}  // namespace

TFormEditarWord::TFormEditarWord(QWidget* parent) : QDialog(parent) {
    setObjectName("FormEditarWord");
    setWindowTitle(T(TextosEditorPlantillas::kTitulo));
    auto* l = new QVBoxLayout(this);
    auto* menu = new QMenuBar(this);
    menuArchivo = menu->addMenu("&Archivo");
    connect(menuArchivo->addAction(T("Orientación Apaisada")), &QAction::triggered, this, [this] { Orientacion(true); });
    connect(menuArchivo->addAction(T("Orientación Vertical")), &QAction::triggered, this, [this] { Orientacion(false); });
    l->setMenuBar(menu);

    auto* barra = new QToolBar(this);
    btnCampos = barra->addAction("Insertar campos de datos");
    connect(btnCampos, &QAction::triggered, this, &TFormEditarWord::InsertarCampo);
    btnEspeciales = new QToolButton(barra);
    btnEspeciales->setText("Insertar campo especiales");
    btnEspeciales->setPopupMode(QToolButton::InstantPopup);
    menuEspeciales = new QMenu(btnEspeciales);
    // Each pair is the menu text and the tag that goes on the clipboard; the lambda captures its
    // own copy of the tag, because e does not outlive the loop.
    const QList<QPair<QString, QString>> especiales{
        {"&Repetir", "#$Repetir#"},
        {"&Fin repetir", "#$Fin Repetir#"},
        {"Registro &actual", "#$NumReg#"},
        {"&Total de registros", "#$TotalReg#"},
        {T("Fecha de Impresión ( modelo corto 12/12/1998 )"), "#Fecha_Corta#"},
        {T("Fecha de Impresión ( modelo largo 12 de Diciembre de 1998)"), "#Fecha_Larga#"}};
    for (const auto& e : especiales) {
        const QString etiqueta = e.second;
        connect(menuEspeciales->addAction(e.first), &QAction::triggered, this, [this, etiqueta] { Copiar(etiqueta); });
    }
    btnEspeciales->setMenu(menuEspeciales);
    barra->addWidget(btnEspeciales);
    btnGuardar = barra->addAction("Guardar");
    connect(btnGuardar, &QAction::triggered, this, &TFormEditarWord::Guardar);
    btnCerrar = barra->addAction("Cerrar");
    connect(btnCerrar, &QAction::triggered, this, &QDialog::reject);
    l->addWidget(barra);
    lbAviso = new QLabel(T(TextosEditorPlantillas::kAyuda), this);
    lbAviso->setWordWrap(true);
    l->addWidget(lbAviso);
    lbPortapapeles = new QLabel(this);
    lbPortapapeles->setObjectName("lbPortapapeles");
    l->addWidget(lbPortapapeles);
}

// The process object is unparented so it is not deleted as the window's child; the folder is then
// removed.
TFormEditarWord::~TFormEditarWord() {
    if (writer_) writer_->setParent(nullptr);   // Writer goes on with the user's other documents
    quitarCarpeta();
}

void TFormEditarWord::quitarCarpeta() {
    // Can run twice: once the path is cleared, the second call (from the destructor after done)
    // does nothing.
    if (!carpeta_.isEmpty()) QDir(carpeta_).removeRecursively();
    carpeta_.clear();
}

void TFormEditarWord::done(int r) {
    QDialog::done(r);
    // The file goes with the window, saved or not.
    quitarCarpeta();
}

bool TFormEditarWord::Abrir(const QString& nombreCorto) {
    Consulta q(dm->dbinformes, dm->transacion,
               "SELECT CODLISTADO, CODFUENTE, DOCUMENTO FROM LIST_INFORME WHERE NOMBRECORTO = :N");
    q.bind("N", nombreCorto.trimmed());
    // A missing row throws rather than returning false; false is kept for Writer failing to start.
    if (!q.abrirPrimera()) throw ErrorPlantilla("No existe el informe " + nombreCorto);
    nombreCorto_ = nombreCorto.trimmed();
    codListado_ = q.campo(0).asInt();
    // A null source becomes 0, which is the code later passed to SeleccionarCampo.
    codFuente_ = q.campo(1).isNull() ? 0 : q.campo(1).asInt();
    QByteArray doc = q.campo(2).isNull() ? QByteArray() : q.campo(2).asBlob();
    // leido_ records the document as stored, possibly empty, before an empty .docx is substituted;
    // Guardar hands it to GrabarDocumentoPlantilla.
    leido_ = DocumentoLeido(codListado_, doc);
    if (doc.isEmpty()) doc = DocxVacio();
    // The editor's own folder and a fixed name in it: a short name is the user's text (it may
    // hold "/", "..", control characters) and never becomes part of a path.
    quitarCarpeta();
    carpeta_ = TemporalesDocumentos::NuevaCarpeta("editor");
    fichero_ = QDir(carpeta_).filePath(QString::fromLatin1(kNombreFichero));
    if (!escribir(fichero_, doc)) throw ErrorPlantilla("No se puede escribir el documento " + fichero_);
    // guardado_ holds the bytes just written, so a Guardar before Writer saves finds the same
    // bytes and refuses.
    guardado_ = doc;
    setWindowTitle(T(TextosEditorPlantillas::kTitulo) + " " + nombreCorto_);
    return abrirWriter();
}

bool TFormEditarWord::abrirWriter() {
    writer_ = LibreOffice::AbrirEnWriter(fichero_, this);
    if (writer_) return true;
    MostrarMensaje(T(TextosEditorPlantillas::kNoWriter), tmError, bmOk);
    return false;
}

void TFormEditarWord::Copiar(const QString& etiqueta) {
    QGuiApplication::clipboard()->setText(etiqueta);
    lbPortapapeles->setText(T("Copiado al portapapeles: %1  (péguelo en el documento con Ctrl+V)").arg(etiqueta));
}

void TFormEditarWord::InsertarCampo() {
    const QString r = SeleccionarCampo(codFuente_, this);
    if (!r.isEmpty()) Copiar("#" + r + "#");
}

bool TFormEditarWord::Guardar() {
    const QByteArray actual = leer(fichero_);
    // Example: if the file is unchanged since Abrir, actual equals guardado_ and kSinGuardar is
    // shown; a vanished or unreadable file reads as empty and gets the same message.
    if (actual.isEmpty() || actual == guardado_) {
        MostrarMensaje(T(TextosEditorPlantillas::kSinGuardar), tmInformacion, bmOk);
        return false;
    }
    if (!PaqueteDocx::esValido(actual)) {
        MostrarMensaje(T(TextosEditorPlantillas::kNoDocx), tmError, bmOk);
        return false;
    }
    // On a failure, Proteger's message is shown and the window stays open; guardado_ and leido_
    // keep their old values.
    if (!Proteger([&] { GrabarDocumentoPlantilla(leido_, actual); })) return false;
    guardado_ = actual;
    // leido_ is rebuilt from the bytes just stored, so it matches the row as it now is.
    leido_ = DocumentoLeido(codListado_, actual);
    accept();
    return true;
}

void TFormEditarWord::Orientacion(bool apaisada) {
    try {
        // Only what Writer has saved to the file is read and reoriented here.
        const QByteArray d = CambiarOrientacion(leer(fichero_), apaisada);
        if (!escribir(fichero_, d)) throw ErrorPlantilla("No se puede escribir el documento " + fichero_);
    } catch (const ErrorPlantilla& e) {
        MostrarMensaje(e.mensaje(), tmError, bmOk);
        return;
    }
    // A new Writer is started on the rewritten file, and writer_ now points to that process.
    abrirWriter();
}

void EditarPlantillaWord(const QString& nombreCorto) {
    TFormEditarWord w;
    // When Writer cannot start, the window is never shown, and its destructor removes the folder;
    // an ErrorPlantilla from Abrir reaches the caller.
    if (!w.Abrir(nombreCorto)) return;
    w.exec();
}
