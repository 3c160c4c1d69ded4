#pragma once
// Shared globals of the whole program: program folders, the database location read from
// fincas.sys, the documents folder, the logged user and the current community. They are set
// once at start (InicializarDefines) and then changed only by the main window, the log-in and
// the community picker. Nothing here is saved anywhere.
//
// Folders on Linux:
//  - CarpetaBase is the folder of the executable, or the folder named by the environment
//    variable TORNAVELA_HOME when it is set (tests and several installations on one machine).
//  - fincas.sys lives in CarpetaBase; a copy in the parent folder of CarpetaBase plays the part
//    of the copy "at the root of the drive": it is copied in when CarpetaBase has none.
//  - A documents folder that derives to a network path (\\SERVER\SHARE...) is replaced by the
//    folder where that share is mounted on this machine: the environment variable
//    TORNAVELA_DOCS_RED, or else the line "documentos_red=<folder>" of conexion.conf (the
//    installation settings file beside fincas.sys). Without either the network form is kept.
#include <QString>

// A list window opened as a picker (ftAyuda) or as maintenance (ftMantenimiento).
enum TFormTipo { ftAyuda, ftMantenimiento };
// Mode of the add-or-modify dialog.
enum TFormManten { fmAlta, fmModificacion };

// The logged user and the permission flags, each "S" or "N" (loaded at log-in). Every flag
// but VER_TODAS_LAS_AGENDAS forbids something when "S".
struct TRegistroPersonal {
    QString Usuario;
    QString PROHIBIR_ELIMINAR_COMU;
    QString PROHIBIR_ELIMINAR_PROPI;
    QString PROHIBIR_ELIMINAR_RECIBO;
    QString PROHIBIR_ELIMINAR_GASTO;
    QString PROHIBIR_ELIMINAR_CONSUMO;
    QString PROHIBIR_ELIMINAR_PAGOS;
    QString PROHIBIR_DAR_PAGOS;
    QString PROHIBIR_MODIFICAR_DIVISION;
    QString PROHIBIR_MODIFICAR_PRESU;
    QString PROHIBIR_MODIFICAR_TABL_IMPORTE;
    QString PROHIBIR_ENTRAR_USUARIOS;
    QString PROHIBIR_HONORARIOS;
    QString PROHIBIR_COM_INACTIVAS;
    QString VER_TODAS_LAS_AGENDAS;
};

// Identity of the invoicing system as the fee invoices send it to the tax agency. The frame
// only holds it; the invoicing subsystem fills it.
struct TRegistroSistemaInformatico {
    QString NombreRazon;               // producer of the system
    QString NIF;                       // producer's tax identifier
    QString NombreSistemaInformatico;
    QString IdSistemaInformatico;
    QString Version;
    QString NumeroInstalacion;
    QString TipoUsoPosibleSoloVerifactu;  // "S" / "N"
    QString TipoUsoPosibleMultiOT;        // "S" / "N"
    QString IndicadorMultiplesOT;         // "S" / "N"
    QString codigoqr;                     // base address of the invoices' QR text
    QString link_verifactu;               // the service's address the records are posted to
};

extern QString UnidadPrograma;     // "/" (or "X:\" when the executable's path has a drive)
extern QString CarpetaBase;        // installation folder: fincas.sys, bin, manual
extern QString CarpetaPrograma;    // the executable's folder (templates root, also with
                                   // TORNAVELA_HOME); the main window appends "cat" for Catalan
extern QString UbicacionDatos;     // first line of fincas.sys
// True when this start wrote fincas.sys because there was none: a new installation, the one
// case in which the data module creates the databases without asking.
extern bool UbicacionNueva;
extern QString CarpetaDocumentos;  // shared documents folder (attachments under ARCHIVOS)
extern QString IdiomaCatalan;      // "S" / "N", empty until the main window sets it
extern int IndiceIdioma;           // 0 Spanish, 1 Catalan
extern int ProgramaIniciado;       // 1 once the main window's first show has run
extern bool DobleBuffer;
extern QString UsuarioActual;
extern TRegistroPersonal PermisosUsuario;
extern QString CodigoComunidadActual;
extern QString NombreComunidadActual;
extern QString CodigoAsambleaActual;   // the meeting whose documents are being sent (empty when none)
extern TRegistroSistemaInformatico DatosSistemaInformatico;
extern QString AplicacionWord;
extern QString DocumentoGenerado;
// The letters' issue-date bounds as "yyyy-MM-dd" text, bound by the mailing's queries as dates.
extern QString FechaDesdeSQL;
extern QString FechaHastaSQL;

// Name of the location file and of the installation settings file, both in CarpetaBase.
inline constexpr const char* kFicheroUbicacion = "fincas.sys";
inline constexpr const char* kFicheroAjustes = "conexion.conf";
// Shown (in the platform's plain message box) when a second copy is started.
inline constexpr const char* kTextoAplicacionArrancada = "La aplicación está arrancada";

// Sets every global to its start value, fixes the folders from the executable's path (and
// TORNAVELA_HOME), brings in or creates fincas.sys, reads the location and derives the
// documents folder. Returns an empty text when all went well; otherwise the message to show
// before ending the program. On an error nothing already on disk is overwritten.
[[nodiscard]] QString InicializarDefines(const QString& ejecutable);

// The drive of a path: "X:\" when it begins with a drive letter, else the root "/".
QString UnidadDeRuta(const QString& ruta);

// The shared documents folder of a database location, kept in the Windows forms:
//   LOCALHOST:D:\tornavela -> D:\tornavela        D:\tornavela -> D:\tornavela
//   SERVIDOR:E:\datos\x    -> \\SERVIDOR\DATOS\X  \\SERVIDOR\D:\x -> \\SERVIDOR\X
// A location beginning with "/" is a local folder of this machine and is kept as it is.
QString DerivarCarpetaDocumentos(const QString& ubicacion);

// A derived network folder (beginning with "\\") becomes the mounted folder when one is
// given; anything else is returned unchanged.
QString AplicarCarpetaRed(const QString& derivada, const QString& montada);

// The mounted folder of the shared documents: TORNAVELA_DOCS_RED, else "documentos_red=" of
// conexion.conf in carpetaBase; empty when neither is set.
QString LeerCarpetaRed(const QString& carpetaBase);

// One line "nombre=valor" of the installation settings file (conexion.conf in carpetaBase),
// the name compared without regard to case, the value trimmed; lines beginning with "#" are
// comments. Empty when the file or the line is missing. Values may be secrets (service keys):
// callers never log or show them.
QString LeerAjusteInstalacion(const QString& carpetaBase, const QString& nombre);

// The folder where the program writes its own settings and generated files (the ".ini"
// files of its windows, markers, mail attachments, work folders): the data folder
// CarpetaBase, which TORNAVELA_HOME names, never the executable's folder, which may be
// read-only and serves every installation of the machine. CarpetaPrograma while CarpetaBase
// is not set.
QString CarpetaPropia();
// A file of that name in CarpetaPropia().
QString FicheroPropio(const QString& nombre);
// The same file for reading: FicheroPropio(nombre), or, while that does not exist yet, the
// copy an earlier version wrote beside the program (CarpetaPrograma) when there is one.
QString FicheroPropioLeido(const QString& nombre);
// The folder of FicheroPropioLeido(nombre), for the rules that take a folder.
QString CarpetaPropiaLeida(const QString& nombre);

// The desktop this process shows on: the Wayland or X display it was started for.
QString EscritorioActual();

// True when another process of this user on the same desktop (EscritorioActual) already holds
// the guard of that name (or the guard cannot be taken at all); a copy on another desktop of
// the same user does not count. Otherwise this process takes it and holds it until it ends, or
// until LiberarInstanciaUnica. The guard of a process that died does not count.
bool InstanciaUnica(const QString& nombre);
void LiberarInstanciaUnica(const QString& nombre);
