#pragma once
// Entry routines of the documents, mail and labels subsystem.
// Unless a line says otherwise a routine returns nothing, works on dm's shared transaction
// without a commit of its own, and lets database errors (ErrorBD) reach the caller.
// "Asks for the community" is applied by Entrada.
#include "Entrada.h"
#include <QList>
#include <QPair>
#include <QStringList>
#include <QVariant>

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
// Values of the named parameters (":NAME") of a template's condition fragment and master
// query, by name; empty when the caller's conditions are fixed text.
using ParametrosInforme = QList<QPair<QString, QVariant>>;
// In: template short name, condition on its data source (fixed text: any value a user typed or
// picked goes in `parametros`), visibility, parameter values. Merges and shows the document
// (a .docx opened with the desktop's application). Throws ErrorPlantilla; "No existen
// registros" is shown (not thrown) when the query has no row.
inline Entrada<void(const QString&, const QString&, bool, const ParametrosInforme&)> ejecutarInformeFiltro{
    "ejecutarInformeFiltro"};
// In: short name, master SQL (its rows' columns feed the data query's named parameters),
// condition, visibility, parameter values. One copy per data row of each master row.
inline Entrada<void(const QString&, const QString&, const QString&, bool, const ParametrosInforme&)>
    ejecutarInformeMaestro{"ejecutarInformeMaestro"};
// The same two writing one file per recipient: a PDF at DocumentoGenerado, or the .docx (the
// name with ".docx" for ".pdf") when LibreOffice cannot convert it.
inline Entrada<void(const QString&, const QString&, bool, const ParametrosInforme&)> ejecutarPersonalizadoFiltro{
    "ejecutarPersonalizadoFiltro"};
inline Entrada<void(const QString&, const QString&, const QString&, bool, const ParametrosInforme&)>
    ejecutarPersonalizadoMaestro{"ejecutarPersonalizadoMaestro"};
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

// In: owner codes (CLIENTES.CODIGO, as text, in sending order), template short name, kind
// ("CONVOCATORIA", "ACTA", "CARTA", "PENDIENTE", "DEVUELTO"). The modal window that mails each
// owner that owner's own document.
inline Entrada<void(const QStringList&, const QString&, const QString&)> AbrirEnvioMailWord{"AbrirEnvioMailWord"};

// In: a template's key (LIST_INFORME.CODLISTADO), a folder. The template's document written
// there as a .docx and converted by LibreOffice to a PDF beside it; returns the PDF's full
// name, empty when the row has no valid document or the conversion fails (never throws).
inline Entrada<QString(int, const QString&)> PlantillaEnPdf{"PlantillaEnPdf"};

void RegistrarEntradasDocumentos();

}  // namespace Entradas
