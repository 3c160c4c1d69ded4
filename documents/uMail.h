#pragma once
// The program's own mail client. TfrmComponerCorreo holds what the compose window and the
// receipts' mailing share: the sender account, the subject, the extra files, the rich-text
// body with the signature, and the choice of road at each sending. TfrmMail sends one
// message per recipient of "Para".
#include "ReglasCorreo.h"
#include <QDialog>
#include <QPointer>
#include <functional>
#include <memory>

class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QTemporaryDir;
class QTextEdit;
class QToolBar;
#include "uEnviarMail.h"

class TfrmComponerCorreo : public QDialog {
    Q_OBJECT
public:
    explicit TfrmComponerCorreo(QWidget* parent = nullptr);
    ~TfrmComponerCorreo() override;

    QToolBar* barra = nullptr;
    QComboBox* edCuenta = nullptr;     // the sender, by MAIL
    QLineEdit* edAsunto = nullptr;
    QListWidget* edAdjunto = nullptr;  // full paths
    QTextEdit* editor = nullptr;
    class CintaFormato* cinta = nullptr;   // the body's rich-text commands
    QLabel* lbAdjuntos = nullptr;      // "Adjuntos"
    QAction* btnEnviar = nullptr;
    QAction* btnConfigurar = nullptr;
    QAction* btnAdjuntos = nullptr;
    QAction* btnQuitarAdjunto = nullptr;
    QAction* btnImagen = nullptr;
    QAction* btnCrearFirma = nullptr;
    QAction* btnGuardarFirma = nullptr;
    QAction* btnCerrar = nullptr;

    // The accounts list again, keeping the chosen one when it is still there (else the first).
    void cargarCuentas();
    // firma_montrel.html into the body, replacing it, when the file exists.
    void cargarFirma();
    void guardarFirma();
    void anadirAdjunto(const QString& fichero);
    // The selected extra file, or the first when none is selected; nothing when empty.
    void quitarAdjunto();
    QStringList adjuntos() const;
    // A file of ours (an exported report): moved into this window's folder, which goes when
    // the window goes, and attached.
    void adoptarFichero(const QString& fichero);
    // A folder that lives with this window (files made for the SMTP road).
    QString carpetaVentana();
    // The log of the last sending (tests).
    TfrmEnviarMail* ultimoEnvio() const { return envio_; }
    bool enviando() const { return enviando_; }

protected:
    // The road and, for our own client, the account of the sender box with its password.
    // False (after saying why, when it is an error) when the sending does not go on.
    bool prepararEnvio(bool& escritorio, CuentaMail& cuenta);
    // The body saved to mail.html (pictures into mail_files) and read back as a message.
    MensajeCorreo mensajeDelCuerpo();
    TfrmEnviarMail* abrirRegistro();
    // One message per item (0 .. n-1) on the road chosen, in order, through `uno`; `contador`
    // shows "Correos enviados: n" as they go. Closing the window stops it after the message
    // under way.
    using EnvioUno = std::function<void(EnvioCorreos& envio, int item, const MensajeCorreo& base)>;
    void enviarEnSerie(bool escritorio, const CuentaMail& cuenta, int n, QLabel* contador, const EnvioUno& uno);
    // The sender box, checked with its warning: false when empty.
    bool compruebaCuenta();
    // While a sending runs the window stays: closing it stops the sending after the message
    // under way (each message goes whole or not at all), then closes.
    void closeEvent(QCloseEvent* e) override;
    class Enviando {
    public:
        explicit Enviando(TfrmComponerCorreo& w) : w_(w) { w_.enviando_ = true; w_.parar_ = false; }
        ~Enviando();
    private:
        TfrmComponerCorreo& w_;
    };
    bool pararEnvio() const { return parar_; }

    QFormLayout* formulario_ = nullptr;   // sender, subject, files: descendants add rows
    QPointer<TfrmEnviarMail> envio_;
    bool enviando_ = false;
    bool parar_ = false;
    bool cerrarAlAcabar_ = false;
    std::unique_ptr<QTemporaryDir> carpeta_;
};

class TfrmMail : public TfrmComponerCorreo {
    Q_OBJECT
public:
    explicit TfrmMail(QWidget* parent = nullptr);
    QLineEdit* edDestinatario = nullptr;   // "Para"
    QAction* btnPropietarios = nullptr;
    QAction* btnProveedores = nullptr;
    void Enviar();
};

void AbrirMail();
void AbrirMailDestinatario(const QString& direccion);
void AbrirMailAdjunto(const QString& fichero);
// The report preview's mail: the exported file goes with the window and is gone when it
// closes (a copy handed to the desktop's mail program stays until the program ends).
void EnviarInformePorCorreo(const QString& fichero, const QString& asunto);
