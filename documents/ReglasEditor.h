#pragma once
// Rules of the template editor apart from its windows: the tag the field chooser builds, the
// fields of a source, an empty template, the page orientation of a saved document, and the
// stored document written over the one read.
#include "GrabacionFila.h"
#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

namespace TextosEditorPlantillas {
inline constexpr const char* kTitulo = "Editando plantilla de Word";
inline constexpr const char* kSinCampo = "Debe seleccionar un campo";
inline constexpr const char* kSinGuardar = "Guarde el documento en el procesador de textos antes de grabar";
inline constexpr const char* kNoDocx =
    "El documento guardado no es un documento de Word (.docx): guárdelo en el procesador de textos con el formato "
    "\"Word 2007-365\" antes de grabar";
inline constexpr const char* kNoWriter = "No se ha podido abrir el procesador de textos (LibreOffice Writer)";
inline constexpr const char* kAyuda =
    "Escriba la plantilla en el procesador de textos. El campo o el comando que elija aquí se copia al portapapeles: "
    "péguelo en el documento con Ctrl+V. Guarde el documento en el procesador de textos y pulse \"Guardar\".";
}

// The tag body chosen in the field dialog: "$TOTAL(" when a total, the trimmed field name,
// "," and the decimals when above 0, "," and the date format's letter when one is chosen,
// ")" for a total; the whole trimmed. The editor puts "#" around it.
QString CampoElegido(const QString& campo, bool total, int decimales, QChar formatoFecha);
// DESCRIP of the source's LIST_CAMPOS rows, ordered by NOMBRE, trimmed.
QStringList CamposDeFuente(int codFuente);
// A new empty .docx (one empty paragraph, A4 portrait).
QByteArray DocxVacio();
// The document with its final section turned landscape (true) or portrait: orientation
// and page size swapped as needed. Refused (ErrorPlantilla) when it is not a valid package.
QByteArray CambiarOrientacion(const QByteArray& docx, bool apaisada);

// The template's stored document as read (LIST_INFORME, key CODLISTADO): what a later write of
// that document compares against. A template without a document reads as NULL.
FilaLeida DocumentoLeido(int codListado, const QByteArray& documento);
// Stores `documento` as the template's document, only while the stored one is still the one
// read; committed at once unless a caller's unit of work is open. The template changed or
// deleted at another workstation since: ErrorBD (esCambiadoEnOtroPuesto) and nothing written.
// False, writing nothing, when the document is the one read.
bool GrabarDocumentoPlantilla(const FilaLeida& leido, const QByteArray& documento);
