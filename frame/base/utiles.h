#pragma once
// Small routines that every subsystem shares: texts filled to a width, rounding, mail address
// checks, SQL text routines and date literals, community lookups, the document counter, the
// fee-period text, the computer name, folder clean-up, bank return files and the windows found
// by name. They hold no state of their own, apart from the registered MDI area.
//
// Database lookups run in a query of their own on dm->datos and the shared transaction; they
// return the first column of the first row, and a lookup that finds no row gives 0 or an empty
// text. Their database errors (ErrorBD) go to the caller.
#include "Money.h"
#include "iban.h"   // LongitudRecortada: one definition for the whole program, kept there
#include <QColor>
#include <QDate>
#include <QDateTime>
#include "SqlTexto.h"
#include <QList>
#include <QPair>
#include <QString>

class QMdiArea;
class QMdiSubWindow;
class Tdm;
class QWidget;

// ---- Texts and numbers -------------------------------------------------------------------

// The trimmed text padded with `c` to exactly n characters; a longer text is cut to its first
// n characters.
QString RellenarIzquierda(const QString& texto, int n, QChar c);
QString RellenarDerecha(const QString& texto, int n, QChar c);
// n spaces (empty for n below 1).
QString Espacios(int n);

// Rounds to `decimales` decimals, halves away from zero (2.345 -> 2.35, -2.345 -> -2.35), over
// the whole range of Money. Money holds four decimals, so 4 or more decimals leave the value
// as it is. Decimals below 0 count as 0.
Money Redondear(int decimales, Money valor);
// The same for a value that arrives as floating point: the fractional part is taken to four
// decimal places first, so 100.4999999 (which stands for 100.5) counts as a half. Values that
// Money cannot hold (or NaN) throw std::out_of_range.
Money Redondear(int decimales, double valor);

// True when the text is a date in the region's date format.
bool EsFecha(const QString& texto);

// Name of a colour for the colour menus: "Automatic" for the system colour (an invalid QColor:
// the default, window and window-text colours, which are left to the platform's palette), else
// the standard name ("Black", "Maroon", ... "White", "MoneyGreen", "SkyBlue", "Cream",
// "MedGray"), else its hexadecimal form "#rrggbb".
QString NombreColor(const QColor& color);

// ---- Mail addresses ----------------------------------------------------------------------

// One address: not empty; only characters up to code 127 and no space, ",", "'", '"' or "`";
// exactly one "@", neither first nor last; the last "." at least two positions after the
// "@" and not the last character.
bool EsMailValido(const QString& direccion);
// Addresses separated by ";" (spaces do not split): every trimmed item must be valid; an empty
// text passes, an empty item between two ";" fails.
bool SonMailsValidos(const QString& direcciones);

// ---- SQL texts ---------------------------------------------------------------------------
// Prefer bound parameters for values; these literals are for texts that still build SQL.

// A date as 'dd.mm.yyyy' (with the quotes). An empty date (a null date or one before
// 09/04/1900, the "below 100" of the date serial numbers) is an open upper bound: today plus
// 18250 days.
QString FechaSQL(const QDate& fecha);
QString FechaSQL(const QDateTime& fecha);
// The same literal; an empty date gives '01.01.1900', a lower bound.
QString FechaSQLMinima(const QDate& fecha);
QString FechaSQLMinima(const QDateTime& fecha);
// True for the dates that count as empty above.
bool EsFechaVacia(const QDate& fecha);

// Inserts the clause before the query's own ORDER BY with a space on each side, or appends it
// after a space when the query has none. Only the top-level clauses count: an ORDER inside a
// sub-query, a quoted text, a quoted name, a comment or a longer word (ORDEN, ORDER_NUM) does
// not.
QString InsertarAntesDeOrder(const QString& sql, const QString& clausula);
// True when the query has a WHERE of its own (top level, as above).
bool TieneWhere(const QString& sql);

// A range of names between two typed texts, as every listing with "Desde"/"Hasta" takes it:
// from the lower text (trimmed, padded with blanks to the column's width) to every name that
// begins with the upper text, whatever character follows it (a bound padded with "Ú" alone
// misses a second letter that sorts after "Ú", as "MÜLLER" for "M"). Empty texts leave that
// end open; equal non-empty texts take exactly that name and no longer one that starts with
// it. `condicion` names the column (from the caller's fixed text) and the parameters
// <prefijo>_DESDE, <prefijo>_HASTA and (unless the texts are equal) <prefijo>_INICIO, whose
// values `parametros` gives in that order: the caller binds them, never pastes them.
struct RangoNombres {
    QString condicion;
    QList<QPair<QString, QString>> parametros;
};
RangoNombres CondicionRangoNombres(const QString& columna, const QString& desde, const QString& hasta,
                                   int ancho, const QString& prefijo = QStringLiteral("RANGO"));

// ---- Lookups in the database -------------------------------------------------------------

QString DameNombreComunidad(int codigo);
// Active communities by exact (trimmed) name.
bool ExisteComunidad(const QString& nombre);
int DameCodigoComunidad(const QString& nombre);
// The community's default collecting account (0 when none).
int DameCuentaCobroComunidad(int codigo);
QString DameCifEmpresa();
// The next document counter of the community's expenses for the prefix (trimmed, upper-cased;
// two digits of the year), as 6 digits; the caller puts the prefix in front. Each call hands
// out a new number, above every counter already stored for that prefix, and two workstations
// never receive the same one: the number is drawn by DAME_CONTADOR_DOCUMENTO in a transaction
// of its own, and a lock conflict with another workstation's draw is retried (for a few
// seconds, then the error goes to the caller).
QString DameContadorDocumento(int comunidad, const QString& prefijo);
// The same through another data module (another workstation's connection).
QString DameContadorDocumento(Tdm& modulo, int comunidad, const QString& prefijo);
// A document counter as its file number: six digits; a number that no longer fits keeps all its
// digits rather than turning into an older one.
QString NumeroContadorDocumento(qint64 contador);
// The mandate signature date for a direct-debit reference: the latest FECHA_MANDATO of its
// properties minus one day when that is on or after 24/08/2014, else 31/10/2009.
QDate DameFechaMandato(const QString& refdomici);
// The same rule on the latest FECHA_MANDATO less one day already read (invalid: none).
QDate FechaMandatoSepa(const QDate& ultimaMenosUno);
// The receipt-period text of the community's billing period for a date ("CUOTA 2º TRIM." ...);
// "CUOTA" for community 0, empty for an unknown period.
QString DamePeriodoCuota(int comunidad, const QDate& fecha);
// The same from the billing period code (1 monthly ... 6 yearly).
QString TextoPeriodoCuota(int tipoFacturacion, const QDate& fecha);
// Every ";" of VOLUNTA.DEPARTAMENTO and INMUEBLES.DEPARTAMENTO becomes ",". All or nothing
// (a savepoint); no commit of its own: the caller commits.
void CorregirDepartamentos();

// ---- Windows found by name ---------------------------------------------------------------

// The main window registers its MDI area at start (nullptr when it goes).
void RegistrarAreaMdi(QMdiArea* area);
QMdiArea* AreaMdi();
// Puts a window in the work area as a child whose frame goes with it: both are freed when
// closed, and the window closing itself (its own "Cerrar" or "Salir") closes the frame too.
QMdiSubWindow* AnadirVentanaMdi(QMdiArea* area, QWidget* w);
// True when an MDI child of the main window has exactly that object name (case-sensitive).
bool FormularioAbierto(const QString& nombre);
// The window of that object name: an MDI child first, else a visible top-level window.
QWidget* VentanaAbierta(const QString& nombre);
void CerrarVentana(const QString& nombre);
// Calls the slot RefrescarDatos() of that window when it is open and has one; true when called.
bool RefrescarVentana(const QString& nombre);

// ---- Folders, files and the machine ------------------------------------------------------

// The computer name (at most 31 characters), or "SIN ASIGNAR" when it cannot be read.
QString DameNombreEquipo();
// The computer name (at most 79 characters).
QString DameNombreOrdenador();
// Removes the empty subfolders of a folder (depth first when `recursivo`). Files are never
// deleted; a folder that still holds anything stays. Symbolic links are not followed. Never
// reports an error.
void BorrarCarpeta(const QString& carpeta, bool recursivo);
// Deletes the plain files of CarpetaPrograma/mail_files (not read-only or hidden files, not
// folders). Errors are ignored.
void BorrarMailFiles();

// True when the file's first line begins with "2119" (an older Spanish direct-debit return
// file). A file that cannot be read throws std::runtime_error.
bool EsFichero2119(const QString& fichero);
// True when a line of the file contains "OrgnlEndToEndId" (a SEPA return file). A file that
// cannot be read throws std::runtime_error.
bool EsFicheroSepaDevolucion(const QString& fichero);
