#pragma once
// "Modifica el texto de la remesa": the batch text, upper case, at most 50 characters.
#include <QDialog>

class QLineEdit;
class QPushButton;

class TfrmModificaRemesa : public QDialog {
    Q_OBJECT
public:
    explicit TfrmModificaRemesa(QWidget* parent = nullptr);
    int ccodremesa = 0;
    QLineEdit* edTexto;
    QPushButton *btnAceptar, *btnCancelar;
    void AceptarClick();
};

// In: batch, its current text. Shows the dialog modally; the caller reopens its list.
void AbrirModificaRemesa(int remesa, const QString& texto);
