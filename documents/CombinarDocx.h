#pragma once
// The template merge: fills the tags of a .docx template (its word/document.xml) with rows of
// data. Tags are found on a paragraph's text gathered across its runs, so a tag that the
// word processor split into several runs (a proofing mark or a bookmark between) is still one
// tag; the value takes the formatting of the tag's first run. Only the template's own tags
// are replaced: a value is never searched again.
//
//   #FIELD#, #FIELD,n# (n decimals), #FIELD,C# / #FIELD,H# / #FIELD,L# (dates)
//   #$NumReg#, #$TotalReg#                       record number and count
//   #$TOTAL(FIELD)#, #$TOTAL(FIELD,n)#           sum of FIELD over the repeat blocks' rows
//   #$Repetir# ... #$Fin Repetir#                table rows repeated once per data row
//   special tags (lists, president, pictures, meeting data, dates of printing): see
//   EspecialesCombinacion.
#include "PaqueteDocx.h"
#include "Money.h"
#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

// Rows read from a query: column names as the query gives them and values as Campo gives
// them (Money for scaled numbers, QDate / QDateTime for dates, a null QVariant for NULL).
struct TablaFilas {
    QStringList columnas;
    QList<QVariantList> filas;
    int columna(const QString& nombre) const;   // letter case ignored; -1 when absent
    QVariant valor(int fila, const QString& nombre) const;
};

// A tag's output: text (line breaks "\r" or "\n" start a new line), a picture (the file's
// bytes) or a rich text (HTML).
struct PiezaValor {
    enum Tipo { Texto, Imagen, Html };
    Tipo tipo = Texto;
    QString texto;
    QByteArray datos;
};
using ValorEtiqueta = QList<PiezaValor>;
inline ValorEtiqueta ValorTexto(const QString& t) { return {PiezaValor{PiezaValor::Texto, t, {}}}; }

// The row a tag is filled from.
struct ContextoFila {
    const TablaFilas* datos = nullptr;
    int fila = -1;
    const TablaFilas* maestra = nullptr;
    int filaMaestra = -1;
};

// The special tags. `etiqueta` is the whole tag in capitals, "#" included.
class EspecialesCombinacion {
public:
    virtual ~EspecialesCombinacion() = default;
    // A tag of the first group whose column the data query has.
    virtual ValorEtiqueta primerGrupo(const QString& etiqueta, const ContextoFila& c) = 0;
    // A tag that names no column of either query; "???" when it is no special tag either.
    virtual ValorEtiqueta segundoGrupo(const QString& etiqueta, const ContextoFila& c) = 0;
};
// Whether a tag (in capitals, with its "#") belongs to the first group.
bool EsEtiquetaPrimerGrupo(const QString& etiqueta);

// The data rows of one master row (or of the whole run without a master query).
struct GrupoCombinacion {
    int filaMaestra = -1;
    TablaFilas datos;
};

// Value formats of the field tags (exposed for the tests and the special tags).
namespace FormatoEtiqueta {
QString fecha(const QVariant& v, const QString& formato);   // "C", "H", anything else long
QString numero(const QVariant& v, int decimales);           // thousands marks; {} when not a number
QString texto(const QVariant& v);                           // the value as a field's text
}

class CombinadorDocx {
public:
    // Refused (ErrorPlantilla naming the template) when the bytes are no valid package.
    CombinadorDocx(const QByteArray& plantilla, const QString& nombre);
    ~CombinadorDocx();

    EspecialesCombinacion* especiales = nullptr;
    // May change each ordinary field value before it is written.
    std::function<void(const TablaFilas&, int fila, const QString& campo, QString& valor)> onGetText;
    // Called after each copy with (done, total); returning false cancels the run
    // (ErrorPlantilla "Cancelado por el usuario").
    std::function<bool(int, int)> progreso;

    // One copy per data row, each after a page break, under the template's final section; a
    // template with a repeat block gives one copy per group, the block repeated over its rows.
    // With a master query (maestra not null) each group is one master row and the record count
    // is the number of master rows.
    void combinar(const QList<GrupoCombinacion>& grupos, const TablaFilas* maestra = nullptr);

    int copias() const { return copias_; }
    QByteArray documento() const;   // the merged .docx
    void guardar(const QString& fichero) const;

    struct Impl;

private:
    std::unique_ptr<Impl> d_;
    int copias_ = 0;
};

// The text of a document's body, one line per paragraph ("\n"), table cells separated by
// "\t": for tests and checks of merged documents.
QString TextoDocumento(const QByteArray& docx);
