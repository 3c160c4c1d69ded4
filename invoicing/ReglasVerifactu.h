#pragma once
// The invoice-register records of the fee invoices, apart from any window: the issuer's
// settings, the texts of amounts and dates, the chained SHA-256 fingerprint, the breakdown by
// tax rate, the QR text and the SOAP envelopes of a registration and of a cancellation, built
// in memory. No Qt Widgets here.
#include "Money.h"
#include "defines.h"
#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

class BaseDatos;
class Transaccion;

namespace TextosVerifactu {
inline constexpr const char* kComunidadNoExiste = "La comunidad de la factura no existe";
inline constexpr const char* kFacturaNoExiste = "La factura no existe";
inline constexpr const char* kFaltaAjuste =
    "Falta el ajuste de instalación \"%1\" de los datos del sistema informático (fichero %2)";
inline constexpr const char* kMovAlta = "alta";
inline constexpr const char* kMovSubsanacion = "subsanacion";
inline constexpr const char* kMovAnulacion = "anulacion";
// The register state of an invoice whose record left for the agency and whose answer never
// came: the record is kept to be sent again, and the invoice is neither changed nor deleted
// nor given another record meanwhile.
inline constexpr const char* kEstadoSinRespuesta = "sin respuesta";
}

// The issuer's settings, as the one VERIFACTU row holds them.
struct ConfigVerifactu {
    bool obligada = false;
    QString tipoFactura;   // "F1" / "F2"
    QString impuesto;      // first two characters of IMPUESTO, "01" when empty
    QString cif;           // EMPRESA_CIF as stored (trim where used)
    QString nombre;        // EMPRESA_NOMBRE with every "&" as "&amp;" (trim where used)
    QDate fechaInicio;     // whole day
};

// The settings of the last CargarConfigVerifactu.
extern QString TipoFacturaVerifactu;
extern QString ImpuestoVerifactu;
extern QString CifEmisorVerifactu;
extern QString NombreEmisorVerifactu;
extern QDate FechaInicioVerifactu;

// The VERIFACTU row through the given transaction (a missing row reads as not obliged).
ConfigVerifactu LeerConfigVerifactu(BaseDatos& db, Transaccion& tr);
// Reads the row through dm into the globals above; true when the company is obliged.
bool CargarConfigVerifactu();

// Identity of the invoicing system: eleven lines "nombre=valor" of the installation settings
// file (conexion.conf in carpetaBase), in this order.
inline constexpr const char* kAjustesSistema[11] = {
    "verifactu_nombre_razon",  "verifactu_nif",           "verifactu_nombre_sistema", "verifactu_id_sistema",
    "verifactu_version",       "verifactu_numero_instalacion", "verifactu_solo_verifactu",
    "verifactu_multi_ot",      "verifactu_indicador_multiples_ot", "verifactu_codigoqr", "verifactu_link"};
// Fills `datos` from the settings file; returns the name of the first missing (empty) one,
// or nothing when all eleven are there (then DatosSistemaInformatico may take them).
std::optional<QString> LeerSistemaInformatico(const QString& carpetaBase, TRegistroSistemaInformatico& datos);

// SHA-256 of the UTF-8 bytes, 64 upper-case hexadecimal characters.
QString HuellaSHA256(const QString& texto);
// Two decimals, "." as separator, no thousands separator: 1234.5 -> "1234.50", -3 -> "-3.00".
QString ImportePunto(Money importe);
// The shortest form inside records and fingerprints: 21, 12.5, 0, -3, 0.0001.
QString ImporteCorto(Money importe);
// The date text with the region's date separator ("/") replaced by "-".
QString FechaGuiones(const QString& fecha);
// dd-mm-yyyy.
QString FechaExpedicion(const QDate& fecha);
// ISO 8601 with the offset of the given time, whole seconds, "Z" for a zero offset:
// 2025-10-01T09:30:00+02:00, 2025-10-01T09:30:00-03:30, 2025-10-01T07:30:00Z.
QString MarcaTiempo(const QDateTime& momento);

// One line of an invoice as the breakdown reads it.
struct LineaFactura {
    Money porcentajeIva;
    Money base;
    Money iva;
};
struct DetalleDesglose {
    QString impuesto;
    QString calificacion;   // "S1" taxed, "S2" untaxed
    Money tipo;
    Money base;
    Money cuota;
};
struct ImportesFactura {
    std::vector<DetalleDesglose> desglose;
    Money cuotaTotal;   // sum of the VAT of every line
    Money baseTotal;    // sum of the bases of every line
    Money importeTotal() const { return cuotaTotal + baseTotal; }
};
// Taxed lines (VAT other than 0, negative too) grouped by rate, highest rate first, each an
// "S1" line; then one "S2" line with the sum of every untaxed base, when there is any
// untaxed line. So the breakdown adds up to the totals.
ImportesFactura CalcularImportes(const std::vector<LineaFactura>& lineas, const QString& impuesto);

// The invoice and its community (left join: the community may have been deleted).
struct FacturaVerifactu {
    int codfactura = 0;
    QString numero;
    QDate fecha;
    Money euroimporte;
    QString estado;
    bool hayComunidad = false;
    QString nombreComunidad;
    QString nifComunidad;
    int registrosAceptados = 0;   // HUELLAS rows of the invoice
    std::vector<LineaFactura> lineas;
};
// Nothing when the invoice does not exist.
std::optional<FacturaVerifactu> LeerFacturaVerifactu(BaseDatos& db, Transaccion& tr, int codfactura);

// The previous link of the chain, as DAME_HUELLA_ANTERIOR gives it.
struct EslabonAnterior {
    QString huella, emisor, fechaExpedicion, numero;
    bool primero() const { return huella.trimmed().isEmpty(); }
};
EslabonAnterior DameHuellaAnterior(BaseDatos& db, Transaccion& tr);

// "subsanacion" once the invoice has an accepted record or the agency said it holds it
// already ("duplicado"); else "alta".
QString TipoMovimientoAlta(const FacturaVerifactu& f);

// Fingerprint texts (fields joined by "&"); the previous fingerprint is trimmed.
QString TextoHuellaAlta(const QString& cif, const QString& numero, const QString& fechaExpedicion,
                        const QString& tipoFactura, Money cuotaTotal, Money importeTotal,
                        const QString& huellaAnterior, const QString& marca);
QString TextoHuellaAnulacion(const QString& cif, const QString& numero, const QString& fechaExpedicion,
                             const QString& huellaAnterior, const QString& marca);
// The QR text: base + "?nif=" ... with every value percent-encoded.
QString TextoQR(const QString& base, const QString& cif, const QString& numero, const QString& fechaExpedicion,
                Money importe);

// A record ready to send.
struct RegistroVerifactu {
    QString movimiento;        // alta, subsanacion, anulacion
    QString xml;               // the whole envelope, with its XML declaration
    QString huella;
    QString textoHuella;
    QString huellaAnterior;    // the previous fingerprint it names (empty for the first record)
    QString codigoQR;
    QString emisorCif;         // trimmed
    QString numSerie;
    QString fechaExpedicion;   // dd-mm-yyyy
};
RegistroVerifactu ConstruirAlta(const ConfigVerifactu& c, const TRegistroSistemaInformatico& s,
                                const FacturaVerifactu& f, const EslabonAnterior& anterior, const QDateTime& momento);
RegistroVerifactu ConstruirAnulacion(const ConfigVerifactu& c, const TRegistroSistemaInformatico& s,
                                     const FacturaVerifactu& f, const EslabonAnterior& anterior,
                                     const QDateTime& momento);
