#pragma once
// What "Generar fichero" does on the three remittance windows once the presenter dialog has
// given the concept: the banks' BIC, the file name, the file written with its wait window,
// the closing messages and the windows of other modules re-read.
#include "ReglasDomiciliados.h"
#include <QString>
#include <functional>

class QWidget;

// The save dialog ("Fichero XML|*.xml"); empty when cancelled. Tests put their own answer.
extern std::function<QString(QWidget*)> ElegirFicheroSepa;

// The warning of a bank without BIC, then the bank picker on it; false when every bank has one.
bool AvisarBancoSinBic(const std::optional<QString>& banco);

// True when the file was written. A bank without BIC shows its warning and opens the bank
// picker on it; nothing to send, a cancel or any error is told and leaves nothing written.
bool EjecutarFicheroSepa(PeticionSepa p, QWidget* parent = nullptr);
