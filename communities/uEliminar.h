#pragma once
// The confirmation of a deletion or deactivation by typing the access word it shows; the
// word is drawn anew each time the dialog opens.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace TextosEliminar {
inline constexpr const char* kVacia = "Debe indicar la palabra de acceso";
inline constexpr const char* kIncorrecta = "La palabra de acceso no es correcta";
}

class TfrmEliminar : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEliminar(QWidget* parent = nullptr);

    QLabel* lbPalabra = nullptr;      // the word to type
    QLineEdit* edPalabra = nullptr;   // "Palabra de acceso"
    QPushButton* btnAceptar = nullptr;
    QPushButton* btnCancelar = nullptr;
    bool aceptado = false;

    QString palabra() const { return palabra_; }
    void AceptarClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    QString palabra_;
};

// Shows the dialog modally; true when the user typed the word and accepted.
bool PedirAccesoEliminar();
