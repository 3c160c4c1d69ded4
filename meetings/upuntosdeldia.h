#pragma once
// The dialog of one agenda item: a new one ("alta") or one rewritten ("editar").
#include "GrabacionFila.h"
#include <QDialog>

class QPlainTextEdit;
class QPushButton;

class Tfrmpuntosdeldia : public QDialog {
    Q_OBJECT
public:
    // `punto` 0: a new item of the meeting; otherwise the item is read as it is stored, and
    // "Aceptar" writes over it only while it still holds what was read. An item or meeting
    // deleted elsewhere is told and the dialog closes unsaved.
    Tfrmpuntosdeldia(int comunidad, int asamblea, int punto, const QString& texto, QWidget* parent = nullptr);
    void Aceptar();
    int punto() const { return punto_; }

    QPlainTextEdit* edTexto = nullptr;
    QPushButton* btnAceptar = nullptr;
    QPushButton* btnCerrar = nullptr;

private:
    int comunidad_, asamblea_, punto_;
    FilaLeida leido_;
};

// True when an item was stored.
bool AbrirPuntoOrdenDia(int comunidad, int asamblea);
bool EditarPuntoOrdenDia(int comunidad, int asamblea, int punto, const QString& texto);
