#pragma once
// The message dialog that carries almost every message of the program, and the hook through
// which tests answer it.
#include <QDialog>
#include <QString>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// Kinds (second argument of MostrarMensaje).
enum TipoMensaje { tmAtencion = 0, tmError = 1, tmInformacion = 2, tmConfirmacion = 3 };
// Buttons (a mask): 1 "&Si", 2 "&No", 4 "&Ok", 8 "&No" (the same button as 2).
enum BotonMensaje { bmSi = 1, bmNo = 2, bmOk = 4, bmNo2 = 8 };
// Modal results.
enum ResultadoMensaje { mrOk = 1, mrSi = 6, mrNo = 7 };

// Shows the message modally and returns the modal result of the pressed button (6, 7 or 1).
int MostrarMensaje(const QString& texto, int tipo, int botones);

// While the session ends (desktop log-out, TERM) nobody is there to answer: every message is
// answered without showing it, never confirming an action on the user's behalf: "&No" when
// offered, else "&Ok", else the only button. The text goes to the error output.
void AvisarFinDeSesion(bool terminando);
bool FinDeSesion();
int RespuestaFinDeSesion(int botones);

// When a responder is installed, MostrarMensaje shows nothing and returns what it answers.
// The text it receives is the text as the dialog would show it (line breaks removed).
using RespondedorMensajes = std::function<int(const QString& texto, int tipo, int botones)>;
void InstalarRespondedorMensajes(RespondedorMensajes r);
void QuitarRespondedorMensajes();
RespondedorMensajes RespondedorMensajesActual();

class TfrmMensajes : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMensajes(QWidget* parent = nullptr);
    // Prepares texts, caption, picture and buttons as MostrarMensaje does.
    void Preparar(const QString& texto, int tipo, int botones);
    static QString TextoSinSaltos(const QString& texto);
    // The button of the default answer, which has the focus when the dialog shows: "&Si" when
    // shown, else "&Ok", else "&No". Enter presses the focused button, so after Tab moves the
    // focus to another one Enter presses that one.
    QPushButton* BotonPorDefecto() const;
    // Ends the shown dialog with the session end's answer (RespuestaFinDeSesion).
    void TerminarPorFinDeSesion();

    QLabel* lbTitulo = nullptr;
    QLabel* imgInformacion = nullptr;
    QLabel* imgAtencion = nullptr;
    QLabel* imgPregunta = nullptr;
    QLabel* imgError = nullptr;
    QPlainTextEdit* edLibro = nullptr;
    QPushButton* bYes = nullptr;
    QPushButton* bOk = nullptr;
    QPushButton* bNo = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void reject() override;   // Esc and the window manager's close do nothing
    bool eventFilter(QObject* o, QEvent* e) override;
};
