#pragma once
// "Editando plantilla de Word": the template is edited in LibreOffice Writer, started on a
// private copy of the stored document; this window stays beside it and puts the chosen merge
// field or command on the clipboard, to be pasted in the document. "Guardar" stores the file
// once Writer has saved it; "Cerrar" stores nothing.
#include "GrabacionFila.h"
#include <QDialog>

class QAction;
class QLabel;
class QMenu;
class QProcess;
class QToolButton;

class TFormEditarWord : public QDialog {
    Q_OBJECT
public:
    explicit TFormEditarWord(QWidget* parent = nullptr);
    ~TFormEditarWord() override;

    // Reads the row of the short name ("No existe el informe " + name when there is none),
    // writes its document (an empty one when it has none) to a private file and starts Writer
    // on it. False (after the message) when Writer cannot start.
    bool Abrir(const QString& nombreCorto);

    // Puts a tag on the clipboard and says so.
    void Copiar(const QString& etiqueta);
    void InsertarCampo();
    // Stores the saved file and closes; refused while Writer has not saved it, or when the
    // file is not a valid .docx. A template changed or deleted at another workstation since
    // it was opened is not written over: the frame's message, and the window stays with the
    // file as Writer saved it.
    bool Guardar();
    // Sets the saved file's orientation and opens it again in Writer.
    void Orientacion(bool apaisada);

    // The document as Writer edits it: kNombreFichero in a private folder of this window under
    // the run's folder, removed when the window closes.
    static constexpr const char* kNombreFichero = "plantilla.docx";
    const QString& nombreDocumentoTemporal() const { return fichero_; }
    const QString& carpetaTemporal() const { return carpeta_; }

    void done(int r) override;
    int codFuente() const { return codFuente_; }

    QAction* btnCampos = nullptr;        // "Insertar campos de datos"
    QToolButton* btnEspeciales = nullptr;   // "Insertar campo especiales"
    QMenu* menuEspeciales = nullptr;
    QMenu* menuArchivo = nullptr;        // "&Archivo"
    QAction* btnGuardar = nullptr;
    QAction* btnCerrar = nullptr;
    QLabel* lbAviso = nullptr;
    QLabel* lbPortapapeles = nullptr;

private:
    bool abrirWriter();
    void quitarCarpeta();

    int codListado_ = 0;
    int codFuente_ = 0;
    QString nombreCorto_;
    QString carpeta_;
    QString fichero_;
    QByteArray guardado_;     // the file's bytes when last read or stored
    FilaLeida leido_;         // the stored document as read
    QProcess* writer_ = nullptr;
};

// Opens the editor on the template of that short name; returns when the window closes.
void EditarPlantillaWord(const QString& nombreCorto);
