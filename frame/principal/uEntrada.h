#pragma once
// The log-in window and IdentificarUsuario, which the main window calls at start and for the
// change of user.
#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class TfrmEntrada : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEntrada(QWidget* parent = nullptr);

    QLineEdit* edUsuario = nullptr;
    QLineEdit* edContrasena = nullptr;
    QPushButton* bAceptar = nullptr;
    QPushButton* bCancelar = nullptr;
    // How long until the next attempt, after a failed one.
    QLabel* lbEspera = nullptr;

    // True once "&Entrar" accepted the user (PermisosUsuario then holds his flags).
    bool Respuesta() const { return respuesta_; }

public slots:
    void bAceptarClick();
    void bCancelarClick();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void reject() override;   // Esc and the window manager's close answer as "&Salir"

private:
    bool ValidarAcceso();
    void ActualizarEspera();
    bool respuesta_ = false;
    QTimer* espera_ = nullptr;
};

// Asks for the user when USUARIOS has any row; with none, the answer is true at once, as
// "TODOS" with no prohibition. Sets UsuarioActual and PermisosUsuario. False when the user
// left with "&Salir". Database errors (ErrorBD) of the count go to the caller.
bool IdentificarUsuario();

// In tests the window is not run modally: the hook receives it, types and clicks as the user
// would, and its answer (Respuesta) is taken once the hook returns.
using RespondedorEntrada = std::function<void(TfrmEntrada&)>;
void InstalarRespondedorEntrada(RespondedorEntrada r);
void QuitarRespondedorEntrada();
