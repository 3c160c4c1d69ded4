#pragma once
// A transfer between two accounts of one community: the paying and the receiving account,
// the date, the amount and the concept; the window stays open for the next one.
#include <QDialog>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

class TfrmTransferencias : public QDialog {
    Q_OBJECT
public:
    explicit TfrmTransferencias(int comunidad, QWidget* parent = nullptr);

    QComboBox* cbOrdenante = nullptr;   // item data: the account's CODIGO
    QComboBox* cbDestino = nullptr;
    QDateEdit* edFecha = nullptr;
    QLineEdit* edImporte = nullptr;
    QLineEdit* edConcepto = nullptr;
    QPushButton* btnRealizar = nullptr;
    QPushButton* btnCancelar = nullptr;

    void RealizarClick();

private:
    int comunidad_;
};

// The entry: the transfers of CodigoComunidadActual (already asked for by the entry), modal.
void AbrirTransferencias();
