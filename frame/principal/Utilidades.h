#pragma once
// Small routines of the main window's own items, apart from the window.
#include <QString>

class QPdfDocument;

namespace Principal {

// Removes the empty subfolders, at any depth, of the attachment folders of the documents
// folder: ARCHIVOS, then ARCHIVOS/GASTOS, GESTIONES, CONTRATOS and PROVEEDORES. Files are
// never removed, nor a folder that still holds anything (hidden files included), nor the
// attachment folders themselves. Never reports an error.
void CompactarCarpetasVacias(const QString& carpetaDocumentos);

// The firewall registration of the program and of its ports belongs to another platform;
// here they do nothing (their errors were never to stop the start anyway).
void AutorizarAplicacionFirewall(const QString& nombre);
void AbrirPuertoFirewall(int puerto, const QString& nombre);

// Loads the manual into `doc`; empty when it loaded, else the cause in the user's words: the
// file is missing (with its path), cannot be read, or is not a readable PDF.
QString CausaManualIlegible(const QString& fichero, QPdfDocument* doc);

// The manual installed with the program, beside it (never in the data folder that
// TORNAVELA_HOME names), as the templates are.
QString FicheroManual(const QString& carpetaPrograma);

// The desktop's calculator program, empty when there is none.
QString ProgramaCalculadora();

}
