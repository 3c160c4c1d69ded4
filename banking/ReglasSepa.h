#pragma once
// SEPA Core direct-debit files (ISO 20022 pain.008.001.02): the text normaliser that every
// file goes through, the Windows-1252 code page the writer works in, the remittance text of a
// receipt and the writer itself. Pure functions of their inputs: the database step that fills
// the structures is in ReglasDomiciliados.h.
#include "Money.h"
#include <QByteArray>
#include <QDate>
#include <QString>
#include <vector>

namespace Sepa {

// ---- Windows-1252 -------------------------------------------------------------------------

// The text in the Windows-1252 code page; a character the page lacks becomes "?".
QByteArray CodificarWindows1252(const QString& texto);
// Windows-1252 bytes as text (the five bytes the page leaves undefined pass as U+0081 ...).
QString DecodificarWindows1252(const QByteArray& bytes);

// ---- Normalisation ------------------------------------------------------------------------

// The characters the banks' SEPA set does not take, replaced by the 55 pairs in their order
// (accented vowels lose the accent, ñ becomes n, a set of symbols become blanks). With
// `respetarEntidades` the entity references that an XML writer makes (&lt; &gt; &amp; &quot;
// &apos;) are kept whole; every other "&" becomes a blank.
QString NormalizarTextoSepa(const QString& linea, bool respetarEntidades = false);

// Rewrites the file in place: read as Windows-1252 lines (CR LF ends a line), each line
// normalised (entity references kept), written as UTF-8 with a byte-order mark and every line
// ended by CR LF. The file is replaced atomically and only after it was read to its end; on
// any error it stays as it was and std::runtime_error says why.
void ConvertirFicheroSepaUTF8(const QString& fichero);
// The same conversion of a file's bytes held in memory: what the file holds after it.
QByteArray ConvertirSepaUTF8(const QByteArray& bytes);

// ---- Texts --------------------------------------------------------------------------------

// The money text of the remittance information: truncated to whole cents, the given decimal
// separator, no trailing zeros, no thousands separator (45.5 -> "45,5", 12 -> "12").
QString TextoDineroSepa(Money m, QChar decimal);
// "%8.2f" with the given decimal separator, trimmed (a meter reading: 12.5 -> "12,50").
QString TextoLectura(Money m, QChar decimal);
// Year-month-day with two-digit month and day; `anyoCuatro` pads the year to four digits.
QString TextoFechaSepa(const QDate& d, bool anyoCuatro = false);

struct ConsumoUstrd {
    QString descripcion;
    Money importe;
    Money lecturaAnterior;
    Money lecturaActual;
    Money consumo;
};
struct PropiedadUstrd {
    QString nombre;                       // DEPARTAMENTO
    Money total;                          // lines with a non-consumption item
    std::vector<ConsumoUstrd> consumos;   // consumption items of its lines
};
// The remittance information of one receipt: the concept, then per property (at most five
// counted with their consumption items) its name and total and its consumption items with
// their readings; runs of blanks closed up, cut to 140 characters.
QString TextoUstrd(const QString& concepto, const std::vector<PropiedadUstrd>& propiedades,
                   const QString& moneda, QChar decimal);

// ---- The document -------------------------------------------------------------------------

struct TransaccionSepa {
    int recibo = 0;             // CODRECAUDACION (not written)
    QString referencia;         // REFRECIBO: EndToEndId and the debtor's id
    Money importe;              // written and collected rounded to cents
    QString mandato;            // REFDOMICI + DCREFDOMI
    QString refMandato;         // REFDOMICI alone, as stored (not written)
    QDate fechaMandato;
    QString banco;              // the debtor's bank code whose BIC is written (not written)
    QString propiedad;          // DEPARTAMENTO, to name the receipt (not written)
    QString bic;
    QString nombre;
    QString iban;               // account text
    QString direccion, numero, codigoPostal, poblacion, provincia;
    QString ustrd;
};

struct BloqueSepa {
    QString cuentaCorta;        // COMUN_CUENTASCLIENTE.CUENTA as stored (PmtInfId)
    QDate fechaCobro;           // ReqdColltnDt
    QString nombreAcreedor;
    QString ibanAcreedor;
    QString bicAcreedor;
    QString bancoAcreedor;      // the bank code of that BIC (not written)
    QString idAcreedor;
    std::vector<TransaccionSepa> transacciones;
    Money suma() const;
};

struct DocumentoSepa {
    QString idMensaje;
    QDate hoy;
    QString nombrePresentador;
    QString idPresentador;
    std::vector<BloqueSepa> bloques;
    int numTransacciones() const;
    Money suma() const;
};

// The identifier of each block in order: the date of the file and the block's stored account
// number; a block whose identifier an earlier block of the file already has (two accounts of
// different banks or communities with the same number) takes "-" and its position in the file.
std::vector<QString> IdentificadoresBloques(const DocumentoSepa& d);

// The document as the writer lays it out: one element per line, CR LF line ends, values
// normalised and escaped, in Windows-1252. A block without transactions is left out (the
// schema wants at least one per block).
QByteArray EscribirDocumentoSepa(const DocumentoSepa& d);
// The amount text of a transaction and of the sums: rounded to cents, "." and two decimals.
QString TextoImporteSepa(Money m);

}  // namespace Sepa
