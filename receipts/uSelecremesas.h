#pragma once
// "Envio masivo de recibos por mail": the receipts of several batches, narrowed by community,
// owner and issue date, whose owners have an e-mail address.
#include <QDialog>
#include <QStringList>

class QDateEdit;
class QLineEdit;
class QPushButton;

class TfrmSelecremesas : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSelecremesas(QWidget* parent = nullptr);
    bool aceptar = false;
    QStringList Lista;
    QLineEdit *edDesdeComu, *edHastaComu, *edDesdeCliente, *edHastaCliente;
    QDateEdit *edDesdeFecha, *edHastaFecha;
    QPushButton *btnAceptar, *btnCerrar;
    void AceptarClick();

protected:
    void showEvent(QShowEvent* e) override;
};

// The chosen receipt codes and whether the user accepted.
QStringList SeleccionarRecibosMail(bool* aceptado = nullptr);
