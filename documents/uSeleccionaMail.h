#pragma once
// "Seleccione el programa para enviar los correos": our own SMTP client or the desktop's mail
// program. The last choice is kept in mail_montrel.ini (CarpetaPrograma) and offered again.
#include <QDialog>

class QRadioButton;

class TfrmSeleccionaMail : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSeleccionaMail(QWidget* parent = nullptr);
    QRadioButton* rbPropio = nullptr;
    QRadioButton* rbEscritorio = nullptr;
    void accept() override;
};

struct EleccionCorreo {
    bool escritorio = false;
    bool aceptado = false;
};
EleccionCorreo SeleccionarProgramaCorreo();
