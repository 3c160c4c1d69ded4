#pragma once
// Rules of the metered consumption window apart from the window: the statements of the
// consumptions, readings and tranches, the checks of a save, the quota follow-up of the
// activation, the reading added by hand, the three listings, and the readings exchange file
// with the reading company (export and import).
#include "FormatoRegion.h"
#include "Money.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class TfrmImprimir;

namespace TextosConsumo {
inline constexpr const char* kTitulo = "Consumos de la comunidad: ";
inline constexpr const char* kSinFecha = "Debe indicar la fecha de la lectura";
inline constexpr const char* kSinDescripcion = "Debe indicar la descripción";
inline constexpr const char* kSinCuenta = "Debe indicar la cuenta contable";
inline constexpr const char* kCuentaNoExiste = "La cuenta no está dada de alta";
inline constexpr const char* kArrastrar = "¿Desea arrastrar los consumos de una lectura anterior?";
inline constexpr const char* kYaIncluida = "No se puede añadir esta propiedad ya está incluido en las \r\nlecturas";
inline constexpr const char* kAnadida = "La propiedad se ha añadido correctamente";
inline constexpr const char* kPistaActiva = "Si está marcada el consumo se tendrá en cuenta al generar los recibos";
inline constexpr const char* kNotaActiva = "*Lectura activa: Si está marcada el consumo se incluye en los recibos";
inline constexpr const char* kFicheroGenerado = "El fichero se ha generado correctamente";
inline constexpr const char* kAntesDeCargar = "Antes de carga el fichero debe cumplimentar los datos";
inline constexpr const char* kCargaTerminada = "El proceso ha terminado correctamente";
inline constexpr const char* kErrorCarga = "Se ha producido un error:";
inline constexpr const char* kOtraComunidad = "El fichero es de la comunidad %1 y el consumo de la comunidad %2";
inline constexpr const char* kSinComunidad = "El fichero no indica su comunidad (codcomunidad)";
inline constexpr const char* kCodigoNoValido = "El código de propiedad \"%1\" no es un número";
inline constexpr const char* kNumeroNoValido = "El valor \"%1\" de %2 no es un número";
inline constexpr const char* kLocalizaConsumo = "Localiza un consumo";
inline constexpr const char* kLocalizaPropiedad = "Localiza Propiedad";
}

namespace SqlConsumo {
inline constexpr const char* kSelect =
    "SELECT CODIGO, CODCOMUNIDAD, FECHALECTURA, OPERADOR, DESCRIPCION, IMPORTEFIJO, IMPORTEMINIMO, ACTIVA, "
    "CODIGOARRASTRA, CUENTACONTABLE FROM CONSUMO WHERE CODCOMUNIDAD = :CODCOMUNIDAD ORDER BY CODIGO DESC";
inline constexpr const char* kInsert =
    "INSERT INTO CONSUMO (CODIGO, CODCOMUNIDAD, FECHALECTURA, OPERADOR, DESCRIPCION, IMPORTEFIJO, IMPORTEMINIMO, "
    "ACTIVA, CODIGOARRASTRA, CUENTACONTABLE) VALUES (:CODIGO, :CODCOMUNIDAD, :FECHALECTURA, :OPERADOR, "
    ":DESCRIPCION, :IMPORTEFIJO, :IMPORTEMINIMO, :ACTIVA, :CODIGOARRASTRA, :CUENTACONTABLE)";
inline constexpr const char* kModify =
    "UPDATE CONSUMO SET FECHALECTURA = :FECHALECTURA, OPERADOR = :OPERADOR, DESCRIPCION = :DESCRIPCION, "
    "IMPORTEFIJO = :IMPORTEFIJO, IMPORTEMINIMO = :IMPORTEMINIMO, ACTIVA = :ACTIVA, "
    "CODIGOARRASTRA = :CODIGOARRASTRA, CUENTACONTABLE = :CUENTACONTABLE WHERE CODIGO = :OLD_CODIGO";
inline constexpr const char* kDelete = "DELETE FROM CONSUMO WHERE CODIGO = :OLD_CODIGO";
inline constexpr const char* kNuevaClave = "SELECT NEXT VALUE FOR GEN_CONSUMO_ID FROM RDB$DATABASE";

inline constexpr const char* kLecturas =
    "SELECT L.CODIGO, L.CODCONSUMO, L.CODINMUEBLE, L.DEPARTAMENTO, L.LECTURAANT, L.LECTURAACT, L.CONSUMO, "
    "L.IMPORTE_TARIFA, L.IMPORTE FROM CONSUMO_LECTURAS L WHERE L.CODCONSUMO = :CODIGO ORDER BY L.CODINMUEBLE";
inline constexpr const char* kLecturasModify =
    "UPDATE CONSUMO_LECTURAS SET CONSUMO = :CONSUMO, IMPORTE = :IMPORTE, IMPORTE_TARIFA = :IMPORTE_TARIFA, "
    "LECTURAACT = :LECTURAACT, LECTURAANT = :LECTURAANT WHERE CODIGO = :OLD_CODIGO";
inline constexpr const char* kLecturasDelete = "DELETE FROM CONSUMO_LECTURAS WHERE CODIGO = :OLD_CODIGO";
inline constexpr const char* kLecturasInsert =
    "INSERT INTO CONSUMO_LECTURAS (CODIGO, CODCONSUMO, CODINMUEBLE, DEPARTAMENTO, LECTURAANT, LECTURAACT, "
    "CONSUMO, IMPORTE_TARIFA, IMPORTE) VALUES (:CODIGO, :CODCONSUMO, :CODINMUEBLE, :DEPARTAMENTO, :LECTURAANT, "
    ":LECTURAACT, :CONSUMO, :IMPORTE_TARIFA, :IMPORTE)";

inline constexpr const char* kTramos =
    "SELECT CODIGO, CODCONSUMO, DESDE, HASTA, EUROSUNIDAD, EUROSTRAMO, ACUMULA FROM CONSUMO_TRAMOS "
    "WHERE CODCONSUMO = :CODIGO ORDER BY DESDE, CODIGO";
inline constexpr const char* kTramosInsert =
    "INSERT INTO CONSUMO_TRAMOS (CODIGO, CODCONSUMO, DESDE, HASTA, EUROSUNIDAD, EUROSTRAMO, ACUMULA) "
    "VALUES (:CODIGO, :CODCONSUMO, :DESDE, :HASTA, :EUROSUNIDAD, :EUROSTRAMO, :ACUMULA)";
inline constexpr const char* kTramosModify =
    "UPDATE CONSUMO_TRAMOS SET DESDE = :DESDE, HASTA = :HASTA, EUROSUNIDAD = :EUROSUNIDAD, "
    "EUROSTRAMO = :EUROSTRAMO, ACUMULA = :ACUMULA WHERE CODIGO = :OLD_CODIGO";
inline constexpr const char* kTramosDelete = "DELETE FROM CONSUMO_TRAMOS WHERE CODIGO = :OLD_CODIGO";
inline constexpr const char* kTramoClave = "SELECT NEXT VALUE FOR GEN_CONSUMO_TRAMOS_ID FROM RDB$DATABASE";

inline constexpr const char* kDameDepartamento =
    "SELECT departamento FROM INMUEBLES WHERE CODCOMUNIDAD = :CODCOMUNIDAD AND CODIGO = :CODIGO";
}

namespace Consumos {

// A failed check of a save: the field to focus and the warning to show.
struct AvisoConsumo {
    QString campo;
    QString texto;
};

// A reading date below day 100 of the calendar (09/04/1900) counts as empty.
bool FechaVacia(const QDate& d);
// The checks of "Grabar" in their order: date, trimmed description, trimmed account.
std::optional<AvisoConsumo> ComprobarConsumo(const QDate& fecha, const QString& descripcion, const QString& cuenta);
// True when the community has a consumption other than `excepto`.
bool HayConsumosAnteriores(int comunidad, int excepto);
// Ledger-account typing of the account field: digits, "." and "/".
bool CaracterCuenta(QChar c);
// True when the text is a CONTA_CUENTAS.CUENTA.
bool CuentaDeAlta(const QString& cuenta);

// CALCULACONSUMO: creates the readings of a new consumption and recomputes every charge.
void CalcularConsumo(int consumo);
// CALCULACUOTA_CONSUMO for one property: its readings, consumption and tariff amount.
struct Lectura {
    Money anterior, actual, consumo, importe;
};
Lectura CalcularLectura(int consumo, int inmueble);
// The consumption of a reading: current minus previous, an empty reading counting as 0.
Money ConsumoDeLectura(const QVariant& anterior, const QVariant& actual);

// After a saved edit: the consumption's ACTIVA as stored now; when it differs from `antes`,
// GRABA_CUOTA runs for the community. True when it ran. No commit.
bool SeguirActivacion(int consumo, int comunidad, const QString& antes);
QString ActivaDe(int consumo);

// The property's name for a new reading (dame_departamento), cut to 20 characters.
QString DameDepartamento(int comunidad, int inmueble);
enum class Anadido { SinLecturas, YaIncluida, Anadida };
// The "+" of the readings: only when the consumption has readings and not yet this property;
// inserts the reading (key from CODCONSULECT, readings 0, no manual amount). No commit.
Anadido AnadirLectura(int consumo, int comunidad, int inmueble);

// ---- Listings --------------------------------------------------------------------------
enum class Listado { Detallado, SoloPropiedad, SinDetalle };
// The carrier with every dataset of the listing and its template name in `plantilla`.
// SoloPropiedad selects the lines, the tranche breakdown and the totals by the property's key.
std::unique_ptr<TfrmImprimir> PrepararListado(Listado l, int consumo, int comunidad, int inmueble, QString& plantilla);

// ---- Readings exchange file ------------------------------------------------------------
// The character cleaning of every exported line.
QString LimpiarTextoLecturas(const QString& linea);
// The file name of the export: ".xml" added unless the chosen name already ends in it.
QString NombreFicheroLecturas(const QString& elegido);
// The export's lines (without their line ends) for the community's owned properties.
QStringList LineasLecturas(int comunidad, const QString& nombreComunidad);
// Writes the lines, each ended by CR LF, in UTF-8 without a byte-order mark: first to the
// name followed by "tmp", then in place of `fichero`. Throws std::runtime_error when the file
// cannot be written (nothing is left behind).
void ExportarLecturasXML(const QString& fichero, int comunidad, const QString& nombreComunidad);

class ErrorCargaLecturas : public std::runtime_error {
public:
    explicit ErrorCargaLecturas(const QString& t) : std::runtime_error(t.toStdString()), texto(t) {}
    QString texto;
};
// A number of the file in the company's format: with "," as the decimal mark every "." is a
// thousands mark ("1.250" is 1250, "12,5" is 12.50); with "." as the decimal mark "." is kept and
// "," dropped. Empty is 0. Nothing else is a number.
std::optional<Money> LeerNumeroLecturas(const QString& texto, QChar decimal);
// Reads the returned file into the consumption's readings: for each property block whose key
// has a reading, when the block holds importe_total, previous, current, consumption = current -
// previous, IMPORTE = the amount and IMPORTE_TARIFA 0; an element the block lacks leaves that
// value as stored (nothing carries from one block into another). The file's community must be
// the consumption's. All or nothing: any error (ErrorCargaLecturas, ErrorBD) leaves every
// reading as it was. No commit. Returns the readings updated; `avance` runs after each.
int CargarLecturasXML(const QString& fichero, int consumo, const FormatoRegion::Formato& formato,
                      const std::function<void()>& avance = {});

}  // namespace Consumos
