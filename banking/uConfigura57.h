#pragma once
// "Configura los recibos en modalidad CSB 57": the issuer, suffix, payment period and banks of
// the receipts of one community paid at a bank counter.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

class TfrmConfigura57 : public QDialog {
    Q_OBJECT
public:
    explicit TfrmConfigura57(QWidget* parent = nullptr);
    int codcomunidad = 0;
    QLabel* lbComunidad;
    QLineEdit *edEmisora, *edSufijo, *edBancos;
    QSpinBox* edPlazo;
    QPushButton *btnGrabar, *btnCancelar, *btnCerrar;
    void Abrir(int comunidad);
    // Pads the suffix, asks, saves. True when saved.
    bool Grabar();
    void Cancelar();
    // Closing (Esc, "Cerrar", the window's own button) with changes not saved asks, as the
    // record editors do, whether to drop them; No keeps the window open.
    void reject() override;

private:
    void fijarEdicion(bool si);
};

void AbrirConfiguraCSB57();
