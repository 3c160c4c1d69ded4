#pragma once
// LibreOffice, the office's word processor: headless conversions (an older .doc to .docx, a
// .docx to PDF) and opening a file in Writer. It always runs with a profile of this program's
// own (a folder of the run), so a Writer the user has open neither takes nor blocks the work.
// The program is "soffice" from the PATH unless the setting TORNAVELA_SOFFICE names another.
#include <QString>
#include <QStringList>

class QObject;
class QProcess;

namespace LibreOffice {

QString Programa();
// file:// address of the private profile (created on first use, removed when the program ends).
QString PerfilPrivado();

// Converts the files with one start of LibreOffice (one per 200 files) into `carpeta`, to the filter (for example
// "pdf" or "docx:MS Word 2007 XML"); returns the written files, in order, named as the sources
// with the extension `extension`. A failed start, a timeout (the process is ended) or a
// missing or empty result is refused with ErrorPlantilla; nothing is taken for success.
QStringList Convertir(const QStringList& ficheros, const QString& filtro, const QString& extension,
                      const QString& carpeta, int segundos = 180);

// The same for many files, as few starts as LibreOffice allows: an empty name stands for a
// file that could not be converted (a failed start or a timeout still throws).
QStringList ConvertirLote(const QStringList& ficheros, const QString& filtro, const QString& extension,
                          const QString& carpeta, int segundos = 1800);

// Converts an older word-processor document into a .docx at `destino`.
void ConvertirADocx(const QString& origen, const QString& destino);

// Starts Writer on a file for the user (an argument list, never a shell line). The process is
// handed to the caller, who may wait for it; nullptr when it cannot start.
QProcess* AbrirEnWriter(const QString& fichero, QObject* padre);

}  // namespace LibreOffice

// Folders of this run: the run's own (CarpetaEjecucion, where shown documents stay while Writer
// has them) and a private one per task under it. Both go when the program ends.
namespace TemporalesDocumentos {
// CarpetaEjecucion(), refused with ErrorPlantilla when it cannot be made.
QString Carpeta();
// A new private folder under the run's folder (the caller removes it at the end of its task).
QString NuevaCarpeta(const QString& prefijo);
}
