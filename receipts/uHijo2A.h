#pragma once
// The small base dialog of the new-batch dialogs: fixed size, no border icons, "&Aceptar"
// (lAceptar true) and "&Cerrar" (lAceptar false), both closing the dialog. A descendant may
// check before accepting by overriding AceptarClick.
#include <QDialog>

class QPushButton;
class QVBoxLayout;

class TfrmHijo2A : public QDialog {
    Q_OBJECT
public:
    explicit TfrmHijo2A(QWidget* parent = nullptr);

    bool lAceptar = false;
    QPushButton* btnAceptar = nullptr;
    QPushButton* btnCerrar = nullptr;
    // Where descendants lay out their controls, above the buttons.
    QVBoxLayout* Cuerpo = nullptr;

    virtual void AceptarClick();
    virtual void CerrarClick();
};
