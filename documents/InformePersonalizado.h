#pragma once
// The template engine: runs a stored word-processor template (LIST_INFORME, by its short name)
// over the rows of its data source and either shows the document (a .docx opened with the
// desktop's application) or writes one file per recipient (LibreOffice's PDF, or the .docx when
// the conversion fails). The entry routines at the end create one, set it up, run it and free it.
#include "CombinarDocx.h"
#include "entradas_documentos.h"
#include "Consulta.h"
#include <QString>

class TInformePersonalizado {
public:
    TInformePersonalizado() = default;

    // Setting the short name loads the template (both properties do the same). A short name
    // without a row: ErrorPlantilla "Informe no encontrado: " + name. An older .doc template is
    // converted by LibreOffice and the .docx written back to its row (and committed).
    void setNombreCorto(const QString& nombre);
    void setNombreCortopersonalizado(const QString& nombre) { setNombreCorto(nombre); }
    const QString& NombreCorto() const { return nombreCorto_; }

    QString where;                    // the caller's condition fragment
    QString Sql_Maestra;              // master query; empty for none
    bool wVisible = false;
    // False for a run among many (the mass mailing): no row is said by ejecutar's result
    // alone, without the "No existen registros" box.
    bool avisarSinRegistros = true;
    Entradas::ParametrosInforme parametros;
    std::function<void(const TablaFilas&, int, const QString&, QString&)> onGetText;

    // The data query as it runs: "%s" replaced by the fragment, the fragment once more at the
    // end, " ORDER BY FECHAEMISION" for the pending and returned-receipt letters, and the rent
    // condition widened for the others.
    QString SqlDatos() const;

    // Reads the rows and merges them; false (after "No existen registros") when there is no row.
    bool Combinar(QByteArray& documento);

    // Shows the document: written to the run's documents folder (kept while the word
    // processor has it, removed when the program ends) and opened. Returns its path.
    QString ejecutarInforme();
    // Writes DocumentoGenerado (a PDF); when LibreOffice cannot convert, DocumentoGenerado
    // becomes the ".docx" of the same name, which is written instead. True for the PDF.
    bool ejecutar();
    void editarPlantilla();

    int codListado() const { return codListado_; }
    int codFuente() const { return codFuente_; }
    const QByteArray& plantilla() const { return plantilla_; }
    const QString& nombreFuente() const { return nombreFuente_; }

private:
    void leerFilas(Consulta& q, TablaFilas& t) const;
    void ligar(Consulta& q, const TablaFilas* maestra, int fila) const;

    QString nombreCorto_;
    int codListado_ = 0;
    int codFuente_ = 0;
    QByteArray plantilla_;
    QString query_;
    QString nombreFuente_;
};

// A batch of per-recipient runs: while one lives, `ejecutar` only merges and its document
// waits; `terminar` converts them all with as few LibreOffice starts as it can and writes each
// recipient's file (its PDF, or the .docx under the same name when that one could not be
// converted). The caller attaches the files once the batch has ended. A batch that is
// destroyed without `terminar` (an error, a cancellation) writes nothing.
class LotePdf {
public:
    LotePdf();
    ~LotePdf();
    LotePdf(const LotePdf&) = delete;
    LotePdf& operator=(const LotePdf&) = delete;
    static LotePdf* activo();
    // The files written, in the order of the runs.
    QStringList terminar();
    int pendientes() const { return int(pendientes_.size()); }

private:
    friend class TInformePersonalizado;
    void anadir(const QByteArray& docx, const QString& destino);
    struct Pendiente {
        QString docx, destino;
    };
    QList<Pendiente> pendientes_;
    QString carpeta_;
    LotePdf* anterior_ = nullptr;
};

// Loads the row's document as a .docx: converts a compound-file document through LibreOffice
// and writes the result back (committed); refuses anything else naming the template, except
// an empty document (a template still to be designed).
QByteArray DocumentoPlantilla(int codListado, const QString& nombreCorto, const QByteArray& documento);

// The entry routines (see entradas_documentos.h).
void ejecutarInformeMaestro(const QString& nombre, const QString& maestra, const QString& where, bool visible,
                            const Entradas::ParametrosInforme& parametros = {});
void ejecutarInformeFiltro(const QString& nombre, const QString& where, bool visible,
                           const Entradas::ParametrosInforme& parametros = {});
void ejecutarPersonalizadoMaestro(const QString& nombre, const QString& maestra, const QString& where, bool visible,
                                  const Entradas::ParametrosInforme& parametros = {});
void ejecutarPersonalizadoFiltro(const QString& nombre, const QString& where, bool visible,
                                 const Entradas::ParametrosInforme& parametros = {});
void editarPlantillaInforme(const QString& nombre);
QString PlantillaEnPdf(int codListado, const QString& carpeta);

// The editor of a template (set by the editor's unit when it registers).
extern std::function<void(const QString&)> EditorPlantillas;
