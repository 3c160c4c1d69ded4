#pragma once
// Letters to owners: the runs of the template engine that make one owner's document for the
// mass mailing of documents, and the bounds and owner selections of the debtor and
// returned-receipt letters. Every value typed or picked reaches the queries as a parameter.
#include "entradas_documentos.h"
#include <QDate>
#include <QString>
#include <QStringList>

// ---- One owner's document ----------------------------------------------------------------

// The kinds of document the mass mailing renders.
namespace TiposDocumentoMail {
inline constexpr const char* kConvocatoria = "CONVOCATORIA";
inline constexpr const char* kActa = "ACTA";
inline constexpr const char* kCarta = "CARTA";
inline constexpr const char* kPendiente = "PENDIENTE";
inline constexpr const char* kDevuelto = "DEVUELTO";
}  // namespace TiposDocumentoMail

// The engine run of one kind for one owner: the master query (empty for none), the condition
// fragment and their parameter values.
struct RunDocumento {
    QString maestra;
    QString where;
    Entradas::ParametrosInforme parametros;
};
// For the debtor and returned-receipt kinds the dates are FechaDesdeSQL and FechaHastaSQL
// (ISO text, bound as dates); CARTA takes CodigoComunidadActual; the meeting kinds take
// CodigoAsambleaActual. An unknown kind is refused with ErrorPlantilla.
RunDocumento RunDelTipo(const QString& tipo, int codCliente);

// The documents of the owners, rendered first and all together (LibreOffice started once):
// for each owner, its file ("documento_" + code + ".pdf", or the ".docx" when it could not be
// converted) in `carpeta`, or an empty name when the run found no row for that owner. Any
// older file of the owner is deleted before the run, so none is ever sent again. The
// engine's own errors go to the caller (and nothing is written then).
QStringList DocumentosPropietarios(const QString& plantilla, const QString& tipo, const QList<int>& clientes,
                                   const QString& carpeta);

// ---- Debtor and returned-receipt letters -------------------------------------------------

// The name bounds are the program's one name range (CondicionRangoNombres): equal texts give
// that name only, an upper text every name that begins with it.
struct FiltroCircular {
    QString comunidadDesde, comunidadHasta;   // community names (40)
    QString propietarioDesde, propietarioHasta;   // owner names (50)
    QDate fechaDesde, fechaHasta;             // empty: 01.01.1900 / today plus 18250 days
    QStringList idiomas;                      // ticked languages; "1" always counts
    bool soloSinMail = false;                 // printing only
    bool devueltos = false;                   // the returned-receipt letters
};

// The bounds of the dates as the queries bind them.
QDate FechaDesdeCircular(const QDate& d);
QDate FechaHastaCircular(const QDate& d);

// The master query of the printed letters (owner codes, CODCLIENTE) and its values.
RunDocumento RunCircular(const FiltroCircular& f);
// The owners the letters are mailed to: with an address, unpaid (and for the returned kind
// also returned) receipts within the bounds; "only without mail" does not apply.
QList<int> PropietariosMailCircular(const FiltroCircular& f);
// The owners of the printed letters (the rows of RunCircular's master query).
QList<int> PropietariosCircular(const FiltroCircular& f);
