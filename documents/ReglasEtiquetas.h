#pragma once
// Address labels and the postal service's certified-letter files: the merge data file
// ETIQUETAS.txt and the two fixed-width files, all in Windows-1252 with CR LF, written beside
// their names and put in place by one rename at the end (a failed write leaves no half file).
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class TablaInforme;

struct DireccionEtiqueta {
    int codigo = 0;
    QString apeynom, cp, dir, dirletra, dirnum, dirpiso, dirsigla, nif, pais, pob, provincia, mail;
};

// The text in Windows-1252. A character the code page cannot hold becomes "?" or, with `ok`,
// sets *ok to false.
QByteArray A1252(const QString& texto, bool* ok = nullptr);
// The characters of the text that Windows-1252 cannot hold, each once, in order.
QString CaracteresSin1252(const QString& texto);

inline constexpr const char* kCabeceraEtiquetas = "APEYNOM\tCP\tDIR\tDIRLETRA\tDIRNUM\tDIRPISO\tDIRSIGLA\tPAIS\tPOB\tPROVINCIA";
// One label line, cleaned. `conPais`: the owners' window, where a country other than
// "ESPAÑA" follows the province.
QString LineaEtiqueta(const DireccionEtiqueta& d, bool conPais);
// The street type code of DIRSIGLA.
QString CodigoVia(const QString& sigla);
// The fields of a certified-letter line (30) and of an identification line (25).
QStringList CamposCertificado(const DireccionEtiqueta& d, bool primero, bool certificada);
QStringList CamposIdentificacion(const DireccionEtiqueta& d);

// ---- Label sheets ----------------------------------------------------------------------------

// The six label sheets of the "Formato" list, by position: caption and template.
struct FormatoEtiquetas {
    const char* titulo;
    const char* plantilla;
};
inline constexpr FormatoEtiquetas kFormatosEtiquetas[] = {
    {"Formato 7x2", "Etiquetas7x2"},          {"Formato 7x3", "Etiquetas7x3"},
    {"Formato 8x2", "Etiquetas8x2"},          {"Formato 8x3 (apli)", "Etiquetas8x3"},
    {"Formato 8x3 (standard)", "Etiquetas8x3_0"}, {"Formato 10x2", "Etiquetas10x2"},
};
// The labels' dataset fsEtiquetas: the merge file's ten fields (CP empty, POB the postal code
// and the town, PROVINCIA with the country as in the merge file), each cleaned as its line is
// and trimmed, and DIRECCION, the street type, street, number, floor and door joined by blanks.
std::shared_ptr<TablaInforme> TablaEtiquetas(const QList<DireccionEtiqueta>& filas, bool conPais);

struct ResultadoFichero {
    bool escrito = false;   // the file is in place
    int lineas = 0;         // data lines written
    QString error;          // why not, for the user
};
// ETIQUETAS.txt: the header and one line per address.
ResultadoFichero MontarTXT(const QString& fichero, const QList<DireccionEtiqueta>& filas, bool conPais);
// The certified-letter file (identificacion false) or the identification file. A character
// Windows-1252 cannot hold stops the file, naming the owner.
ResultadoFichero FicheroCorreos(const QString& fichero, const QList<DireccionEtiqueta>& filas, bool identificacion,
                                bool certificada);

// ---- The owners' filter ----------------------------------------------------------------------

struct FiltroEtiquetas {
    QString comunidadDesde, comunidadHasta;       // community names (40)
    QString propietarioDesde, propietarioHasta;   // owner names (50)
    QStringList idiomas;                          // none ticked: no owner
    enum Domiciliacion { Todos, Domiciliados, NoDomiciliados } domiciliacion = Todos;
    bool sinMail = false, presidente = false, deudas = false;
    enum Rgpd { RgpdTodos, ConRgpd, SinRgpd } rgpd = RgpdTodos;
    bool porDireccion = false;                    // else by name
};
// The distinct owners of a property of an active community within the bounds; every one found
// is ticked (MARCA "S") and committed, as one unit.
QList<DireccionEtiqueta> FiltrarPropietariosEtiquetas(const FiltroEtiquetas& f);
// The ticks as stored now, for the rows in their order.
QList<DireccionEtiqueta> Marcadas(const QList<DireccionEtiqueta>& filas);

// ---- Suppliers and communities ---------------------------------------------------------------

enum class OrigenEtiquetas { Propietarios, Proveedores, Comunidades };
// Suppliers by EMPRESA, or active communities by NOMBRE, within the name bounds (50 and 40),
// by name; every one found is ticked and committed, as one unit. A supplier's DOMICILIO is
// its street, CODPOSTAL and POBLACION its postal code and town, EMAIL its mail.
QList<DireccionEtiqueta> FiltrarEtiquetas(OrigenEtiquetas origen, const QString& desde, const QString& hasta);
// The rows of that origin whose mark is "S" now, in their order.
QList<DireccionEtiqueta> Marcadas(OrigenEtiquetas origen, const QList<DireccionEtiqueta>& filas);
// "Marcar Todos" / "Desmarcar Todos": every listed row's mark, one unit, committed.
void MarcarTodasEtiquetas(OrigenEtiquetas origen, const QList<DireccionEtiqueta>& filas, bool marcada);
// A tick of one row written at once and committed.
void MarcarEtiqueta(OrigenEtiquetas origen, int codigo, bool marcada);
