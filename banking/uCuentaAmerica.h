#pragma once
// The bank accounts of one community where the company's country has no IBAN: one free
// account number per account, kept in a grid.
#include "uHijo3.h"

class QPushButton;

class TfrmCuentaAmerica : public TfrmHijo3 {
    Q_OBJECT
public:
    explicit TfrmCuentaAmerica(QWidget* parent = nullptr);

    QPushButton* btnCambiarComunidad = nullptr;
    int comunidad = 0;

    // Opens the community's accounts and titles the window with its name.
    void AbrirComunidad(int codigo);
    // An account with movements is kept, as in the IBAN window.
    void bDeleteClick() override;

protected:
    void NuevaFila(DatasetEditable& ds) override;
    void DespuesDeInsertar() override;
};

// The accounts of CodigoComunidadActual (already asked for by the entry), modal.
void AbrirCuentasComunidadAmerica();
