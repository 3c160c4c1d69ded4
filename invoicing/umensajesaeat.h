#pragma once
// The message box of the invoice-register settings: the contract of MostrarMensaje (kinds,
// button mask, modal result, line breaks removed, the tests' responder) under its own heading.
#include "umensajes.h"

inline constexpr const char* kTituloMensajesAeat = "INFORMACIÓN IMPORTANTE VERIFACTU";

class Tfrmmensajesaeat : public TfrmMensajes {
    Q_OBJECT
public:
    explicit Tfrmmensajesaeat(QWidget* parent = nullptr);
    void Preparar(const QString& texto, int tipo, int botones);
};

int MostrarMensajeAeat(const QString& texto, int tipo, int botones);
