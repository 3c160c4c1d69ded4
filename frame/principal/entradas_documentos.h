#pragma once
// Entry routines of the documents, mail and labels subsystem.
// Unless a line says otherwise a routine returns nothing, works on dm's shared transaction
// without a commit of its own, and lets database errors (ErrorBD) reach the caller.
// "Asks for the community" is applied by Entrada.
#include "Entrada.h"
#include <QStringList>

namespace Entradas {

struct ProgramaCorreo {
    bool outlook = false;   // the desktop's mail program chosen instead of our own window
    bool aceptado = false;
};

// Modal scanning window.
inline Entrada<void()> AbrirEscaner{"AbrirEscaner"};
// Modal scanning window; returns the full name of the saved file, empty when none.
inline Entrada<QString()> EscanearDocumento{"EscanearDocumento"};
// Mail window with the first mail account as sender.
inline Entrada<void()> AbrirMail{"AbrirMail"};
// In: an address (nothing happens when it is blank). Modal mail window to that address.
inline Entrada<void(const QString&)> AbrirMailDestinatario{"AbrirMailDestinatario"};
// Modal choice of the program that sends mail.
inline Entrada<ProgramaCorreo()> SeleccionarCuentaMail{"SeleccionarCuentaMail"};
// In: codes (batches with many = 0, receipts with many = 1), settlements-only flag, many.
inline Entrada<void(const QStringList&, bool, int)> EnviarRemesaPorMail{"EnviarRemesaPorMail"};
// In: batch codes (the receipt's batch), receipt code, settlements-only flag.
inline Entrada<void(const QStringList&, int, bool)> EnviarReciboPorMail{"EnviarReciboPorMail"};
// In: template short name, condition on its data source (built from bound values by the
// caller, never from typed text), visibility. Merges and shows the document.
inline Entrada<void(const QString&, const QString&, bool)> ejecutarInformeFiltro{"ejecutarInformeFiltro"};
// In: template short name. Opens it in the template editor.
inline Entrada<void(const QString&)> editarPlantillaInforme{"editarPlantillaInforme"};
// Mass sending of text messages ("Envío masivo de SMS Comunidad " + name).
inline Entrada<void()> AbrirEnvios{"AbrirEnvios", Contratos::comunidad()};
// Address labels of owners, communities, suppliers; certified-letter files.
inline Entrada<void()> AbrirEtiquetas{"AbrirEtiquetas"};
inline Entrada<void()> AbrirEtiquetasComunidades{"AbrirEtiquetasComunidades"};
inline Entrada<void()> AbrirEtiquetasProveedores{"AbrirEtiquetasProveedores"};
inline Entrada<void()> AbrirCorreoDigital{"AbrirCorreoDigital"};
// Letter templates; letters or mails to the community's selected owners.
inline Entrada<void()> AbrirDisenoCartas{"AbrirDisenoCartas"};
inline Entrada<void()> AbrirMailing{"AbrirMailing", Contratos::comunidad()};
// Templates and letters for debtors and for returned receipts.
inline Entrada<void()> AbrirPlantillasDeudores{"AbrirPlantillasDeudores"};
inline Entrada<void()> AbrirPlantillasDevueltos{"AbrirPlantillasDevueltos"};
inline Entrada<void()> AbrirCircularPendientes{"AbrirCircularPendientes"};
inline Entrada<void()> AbrirCircularDevueltos{"AbrirCircularDevueltos"};

// The mail accounts window (modal); callers reopen their account lists afterwards.
inline Entrada<void()> AbrirConfiguraMail{"AbrirConfiguraMail"};
// In: a file (nothing attached when blank). Modal mail window with that file attached.
inline Entrada<void(const QString&)> AbrirMailAdjunto{"AbrirMailAdjunto"};

void RegistrarEntradasDocumentos();

}  // namespace Entradas
